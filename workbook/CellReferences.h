#pragma once

#include <QString>

// A1-style cell references in worksheets and formulas, and how they move when a row is deleted.
namespace workbook {

constexpr int maxSheetRows = 1048576;
constexpr int maxSheetColumns = 16384;

QString columnLetters(int column);                        // 1 -> "A", 28 -> "AB"
int columnNumber(const QString &letters);                  // "AB" -> 28, 0 when not a column
bool parseCellReference(const QString &ref, int &row, int &column); // "$B$12" -> 12, 2
QString cellReference(int row, int column);                // 12, 2 -> "B12"

// A space-separated list of cells and ranges ("A1:B3 D5") after deleting `row` (and the count - 1 rows after it):
// later rows move up, ranges through the rows shrink, cells and ranges inside only those rows vanish. "" when
// nothing is left.
QString shiftRangeList(const QString &ranges, int row, int count = 1);

// A formula after deleting `row` of the sheet named `sheet`: references to its later rows move up, ranges through
// the row shrink, a reference to the row itself becomes #REF!. Unqualified references count as the sheet's when the
// formula is on that sheet (ownSheet); references qualified with another sheet or workbook are left alone. With a
// count, the rows row to row + count - 1 go at once.
QString shiftFormula(const QString &formula, int row, const QString &sheet = QString(), bool ownSheet = true,
                     int count = 1);

} // namespace workbook
