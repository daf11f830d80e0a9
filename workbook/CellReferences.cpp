/*
 * Converts between column letters, column numbers and A1 references, and rewrites range lists and
 * formula text after rows are deleted. parseCellReference underlies the rest. shiftRange and
 * shiftReferenceAt parse the two ends of a reference, shiftedEnds works out where those ends land,
 * and withRow writes the new row back while keeping the letters and dollar signs. shiftFormula
 * walks a formula one character at a time and copies string constants untouched. It reads quoted
 * and bare sheet qualifiers to decide whether the reference after '!' belongs to the changed
 * sheet, and at each word boundary it tries referenceLength, so function and defined names are not
 * taken for references.
 */
#include "workbook/CellReferences.h"

#include <QStringList>

namespace workbook {

// Bijective base 26: subtracting one before each step makes 26 map to "Z" rather than "A0".
// Example 28: digit 27 % 26 = 1 prepends "B" and column becomes 27 / 26 = 1; then digit 0 prepends
// "A", giving "AB". A column of zero or less gives an empty string.
QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(QLatin1Char('A').unicode() + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

// Takes one to three letters in either case. Anything else, or a result past maxSheetColumns,
// gives 0, which callers treat as failure. Example: "xfd" gives (24 * 26 + 6) * 26 + 4 = 16384,
// the last column, while "XFE" gives 0.
int columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        const ushort u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        column = column * 26 + (u - 'A' + 1);
    }
    return column <= maxSheetColumns ? column : 0;
}

// The accepted form is an optional '$', ASCII letters, an optional '$', then ASCII digits and
// nothing after them. row and column are written only on success. More than 7 digits can never be
// a valid row. "B0" fails the row check, and "B12x" fails because i stops before the end.
bool parseCellReference(const QString &ref, int &row, int &column)
{
    int i = 0;
    const int size = ref.size();
    if (i < size && ref.at(i) == QLatin1Char('$'))
        ++i;
    const int lettersStart = i;
    // isLetter alone would accept non-ASCII letters, so the < 128 test keeps them out;
    // columnNumber then rejects an empty or over-long run.
    while (i < size && ref.at(i).isLetter() && ref.at(i).unicode() < 128)
        ++i;
    const int c = columnNumber(ref.mid(lettersStart, i - lettersStart));
    if (i < size && ref.at(i) == QLatin1Char('$'))
        ++i;
    const int digitsStart = i;
    while (i < size && ref.at(i).isDigit() && ref.at(i).unicode() < 128)
        ++i;
    if (c == 0 || i != size || digitsStart == size || size - digitsStart > 7)
        return false;
    const int r = ref.mid(digitsStart).toInt();
    if (r < 1 || r > maxSheetRows)
        return false;
    row = r;
    column = c;
    return true;
}

// No check is made here: a column of 0 gives just the row number.
QString cellReference(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

namespace {

// Replaces the row number in a reference like "$B$12", keeping its dollar signs.
QString withRow(const QString &ref, int row)
{
    // Only the trailing digits are walked back over, so the column letters and both '$' signs
    // before them stay as written: "$B$12" with row 9 gives "$B$9".
    int i = ref.size();
    while (i > 0 && ref.at(i - 1).isDigit())
        --i;
    return ref.left(i) + QString::number(row);
}

// Gives 0 when ref does not parse, because row starts at 0 and parseCellReference writes it only
// on success.
int rowOf(const QString &ref)
{
    int row = 0, column = 0;
    parseCellReference(ref, row, column);
    return row;
}

// The rows a range's ends take after deleting rows row to row + count - 1: false when every row of the range goes.
bool shiftedEnds(int top, int bottom, int row, int count, int &newTop, int &newBottom)
{
    // An end inside the deleted block moves to the block's edge: the top goes to row, where the
    // first surviving later row lands, and the bottom goes to row - 1. Example: deleting rows 5 to
    // 6 (count 2) turns range 3..10 into 3..8 and range 5..8 into 5..6.
    const int last = row + count - 1;
    if (top >= row && bottom <= last)
        return false;
    newTop = top < row ? top : (top > last ? top - count : row);
    newBottom = bottom < row ? bottom : (bottom > last ? bottom - count : row - 1);
    return true;
}

// One cell or range after deleting rows row to row + count - 1; "" when it vanishes.
QString shiftRange(const QString &range, int row, int count)
{
    // A single cell has no colon, so first and last are the same text and the cell is treated as a
    // one-row range.
    const int colon = range.indexOf(QLatin1Char(':'));
    const QString first = colon < 0 ? range : range.left(colon);
    const QString last = colon < 0 ? range : range.mid(colon + 1);
    int top = 0, bottom = 0, column = 0;
    if (!parseCellReference(first, top, column) || !parseCellReference(last, bottom, column))
        return range; // whole columns or rows, or something this code does not know: left alone
    // Sorting lets shiftedEnds see top <= bottom. Since first gets newTop below, a reversed range
    // such as "A9:A3" comes back in top-to-bottom order.
    if (top > bottom)
        std::swap(top, bottom);
    // A range wholly above the deleted rows keeps its exact text.
    if (bottom < row)
        return range;
    int newTop = 0, newBottom = 0;
    if (!shiftedEnds(top, bottom, row, count, newTop, newBottom))
        return QString();
    if (colon < 0)
        return withRow(first, newTop);
    return withRow(first, newTop) + QLatin1Char(':') + withRow(last, newBottom);
}

bool isNameChar(QChar c)
{
    // These are characters that can continue a name or a reference. They are used both to find
    // word boundaries and to reject a reference that runs on into a longer name, as with "A1B".
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('\\');
}

// Length of a cell reference ("$A$1") starting at i, 0 when none starts there.
int referenceLength(const QString &text, int i)
{
    // Unlike parseCellReference, this may stop inside longer text, so it returns a length instead
    // of requiring the whole string to match. At most 4 letters are read, and columnNumber rejects
    // 4. A following name character, '(' or '!' marks a name, a function call or a sheet
    // qualifier: "LOG10(" has valid letters and digits but is rejected by its '('.
    const int start = i;
    const int size = text.size();
    if (i < size && text.at(i) == QLatin1Char('$'))
        ++i;
    const int lettersStart = i;
    while (i < size && i - lettersStart < 4 && text.at(i).unicode() < 128 && text.at(i).isLetter())
        ++i;
    if (i == lettersStart || columnNumber(text.mid(lettersStart, i - lettersStart)) == 0)
        return 0;
    if (i < size && text.at(i) == QLatin1Char('$'))
        ++i;
    const int digitsStart = i;
    while (i < size && text.at(i).unicode() < 128 && text.at(i).isDigit())
        ++i;
    if (i == digitsStart)
        return 0;
    if (i < size && (isNameChar(text.at(i)) || text.at(i) == QLatin1Char('(') || text.at(i) == QLatin1Char('!')))
        return 0;
    return i - start;
}

} // namespace

// Each space-separated item is shifted on its own, and items that vanish are dropped. The rest are
// joined with single spaces, so repeated spaces in the input are not kept.
QString shiftRangeList(const QString &ranges, int row, int count)
{
    QStringList kept;
    for (const QString &range : ranges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString shifted = shiftRange(range, row, count);
        if (!shifted.isEmpty())
            kept << shifted;
    }
    return kept.join(QLatin1Char(' '));
}

namespace {

// The reference or range starting at i after deleting rows row to row + count - 1; false when no reference starts
// there.
bool shiftReferenceAt(const QString &formula, int i, int row, int count, QString &replacement, int &end)
{
    // A second reference after ':' makes a range. When the text after the colon is not a
    // reference, end stays after the first reference, and the caller later copies the colon as an
    // ordinary character.
    const int size = formula.size();
    const int firstLength = referenceLength(formula, i);
    if (firstLength <= 0)
        return false;
    const QString first = formula.mid(i, firstLength);
    end = i + firstLength;
    QString last;
    if (end < size && formula.at(end) == QLatin1Char(':')) {
        const int secondLength = referenceLength(formula, end + 1);
        if (secondLength > 0) {
            last = formula.mid(end + 1, secondLength);
            end = end + 1 + secondLength;
        }
    }
    int top = rowOf(first);
    int bottom = last.isEmpty() ? top : rowOf(last);
    // reversed keeps the order the references were written in. For "A9:A3" the new bottom row goes
    // back onto the first reference.
    const bool reversed = top > bottom;
    if (reversed)
        std::swap(top, bottom);
    int newTop = 0, newBottom = 0;
    // A reference wholly above the deleted rows is copied as written, colon included.
    if (bottom < row) {
        replacement = last.isEmpty() ? first : first + QLatin1Char(':') + last;
    } else if (!shiftedEnds(top, bottom, row, count, newTop, newBottom)) {
        // Every row the reference covered was deleted, so the whole cell or range becomes #REF!.
        replacement = QStringLiteral("#REF!");
    } else if (last.isEmpty()) {
        replacement = withRow(first, newTop);
    } else {
        replacement = reversed ? withRow(first, newBottom) + QLatin1Char(':') + withRow(last, newTop)
                               : withRow(first, newTop) + QLatin1Char(':') + withRow(last, newBottom);
    }
    return true;
}

// Copies a qualifier's reference, shifted when the qualifier names the sheet that lost the row.
int copyQualified(const QString &formula, int afterBang, bool matches, int row, int count, QString &out)
{
    // When the qualifier does not match, or no reference follows the '!', the run of name
    // characters, '$' and ':' is copied unchanged. This way "Other!A5:A9" is skipped whole instead
    // of being read as references to this sheet. Returns the index just past what was copied.
    QString replacement;
    int end = 0;
    if (matches && shiftReferenceAt(formula, afterBang, row, count, replacement, end)) {
        out += replacement;
        return end;
    }
    int k = afterBang;
    while (k < formula.size() &&
           (isNameChar(formula.at(k)) || formula.at(k) == QLatin1Char('$') || formula.at(k) == QLatin1Char(':')))
        ++k;
    out += formula.mid(afterBang, k - afterBang);
    return k;
}

} // namespace

QString shiftFormula(const QString &formula, int row, const QString &sheet, bool ownSheet, int count)
{
    QString out;
    const int size = formula.size();
    int i = 0;
    while (i < size) {
        const QChar c = formula.at(i);
        if (c == QLatin1Char('"')) {
            // A string constant, with "" inside.
            int j = i + 1;
            while (j < size) {
                if (formula.at(j) == QLatin1Char('"')) {
                    if (j + 1 < size && formula.at(j + 1) == QLatin1Char('"')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With an unterminated string, j reaches size, and mid copies through to the end of
            // the formula.
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // A quoted sheet name, with '' inside.
            int j = i + 1;
            while (j < size) {
                if (formula.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < size && formula.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // The name is unescaped only for the comparison; out receives the quoted text as it
            // was written.
            const QString name = formula.mid(i + 1, j - i - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            if (i < size && formula.at(i) == QLatin1Char('!')) {
                out += QLatin1Char('!');
                // An empty sheet argument matches no qualifier, so qualified references stay as
                // they are whatever ownSheet says.
                const bool matches = !sheet.isEmpty() && name.compare(sheet, Qt::CaseInsensitive) == 0;
                i = copyQualified(formula, i + 1, matches, row, count, out);
            }
            continue;
        }
        // A word can start only after a character that cannot belong to a name or reference. In
        // the number 1E5, the "E5" follows the digit 1 and so is not read as a reference.
        const bool boundary = i == 0 || !(isNameChar(formula.at(i - 1)) || formula.at(i - 1) == QLatin1Char('$'));
        if (boundary && (c.isLetter() || c == QLatin1Char('$') || c == QLatin1Char('[') || c == QLatin1Char('_'))) {
            // A word: a name, a function, a sheet-qualified reference, or a reference to this sheet.
            int j = i;
            // '[' and ']' are part of the word, so an external workbook prefix such as "[1]Sheet"
            // stays one word.
            while (j < size && (isNameChar(formula.at(j)) || formula.at(j) == QLatin1Char('$') ||
                                formula.at(j) == QLatin1Char('[') || formula.at(j) == QLatin1Char(']')))
                ++j;
            if (j < size && formula.at(j) == QLatin1Char('!')) {
                // Other workbooks ("[1]Sheet") are never this sheet.
                const QString name = formula.mid(i, j - i);
                const bool matches = !sheet.isEmpty() && !name.contains(QLatin1Char('[')) &&
                                     name.compare(sheet, Qt::CaseInsensitive) == 0;
                out += name + QLatin1Char('!');
                i = copyQualified(formula, j + 1, matches, row, count, out);
                continue;
            }
            QString replacement;
            int end = 0;
            // Unqualified references belong to the sheet only when the formula sits on it
            // (ownSheet); otherwise the word is copied unchanged.
            if (ownSheet && shiftReferenceAt(formula, i, row, count, replacement, end)) {
                out += replacement;
                i = end;
                continue;
            }
            // Names and functions are copied whole, so a reference-like tail inside them is never
            // rewritten.
            out += formula.mid(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace workbook
