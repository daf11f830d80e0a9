#pragma once

#include <QString>

// Spreadsheet number formats: renders a cell value the way a spreadsheet displays it under a format code.
namespace workbook {

// The longest format code a spreadsheet accepts; a workbook holding a longer one is damaged.
constexpr int maxFormatCodeLength = 255;

// The value under the format code ("General" or "" for the general format), as plain text: colours and padding
// characters are dropped, "_x" leaves one blank, "*x" leaves nothing. date1904 selects the 1904 date system.
// A date or time format on a value outside the calendar range shows "#" signs, as a spreadsheet does.
QString formatNumber(double value, const QString &formatCode, bool date1904 = false);

// A text cell under the format code: the fourth section (or a single section holding "@") with "@" replaced by
// the text; the text itself when the code has no text section.
QString formatText(const QString &text, const QString &formatCode);

// The code of a built-in number format (ids 0 to 49, United States English); "General" for ids without one.
QString builtInFormatCode(int id);

// True when the format code shows a date or time.
bool isDateFormat(const QString &formatCode);

} // namespace workbook
