#pragma once

#include <QString>

// Spreadsheet number formats: renders a cell value the way a spreadsheet displays it under a format code.
namespace workbook {

// What a number format may cost. Every cell under a format is displayed by walking its parts (placeholders, date
// letters, runs of literal text), so the parts bound the time a cell takes and the length bounds the text it shows
// and the memory the format holds. Both lie far above any real format (spreadsheet programs let users type 255
// characters, and other writers go beyond that with long literal texts); a workbook holding a format beyond either
// is refused as damaged.
constexpr int maxFormatCodeLength = 32767; // characters, as many as a cell's text may hold
constexpr int maxFormatCodeParts = 1024;   // parts of all its sections together

// True when the format code stays within both bounds.
bool formatCodeWithinBounds(const QString &formatCode);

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
