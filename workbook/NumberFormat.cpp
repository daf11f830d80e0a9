/*
 * Renders numbers and text through spreadsheet format codes, giving the plain text a cell would
 * show. A code is split into semicolon sections and each section is tokenized by parseSection.
 * Number sections also get a NumberLayout worked out once, and PreparedFormat holds the result,
 * which a thread-local cache keeps for codes in recent use. formatNumber picks a section by sign
 * or condition and hands it to date, General, literal-only or number rendering. Number rendering
 * goes through Decimal, a decimal form of at most 15 significant digits, so rounding follows
 * decimal digits rather than binary ones. HeldFormats keeps prepared formats by index within a
 * cost allowance.
 */
#include "workbook/NumberFormat.h"

#include <QDate>
#include <QHash>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <list>

namespace workbook {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// Decimal arithmetic on the value as a spreadsheet keeps it: 15 significant digits, rounded half away from zero.

struct Decimal
{
    // Example: 123.45 is digits "12345" with pointPos 3, and 0.005 is digits "5" with pointPos -2.
    QByteArray digits; // significant digits without leading or trailing zeros; empty for zero
    int pointPos = 0;  // digits before the decimal point: value = 0.digits * 10^pointPos
};

// Zero, negative values, NaN and infinities all give the empty Decimal, which stands for zero, so
// callers pass the magnitude. Example: 1234.5 prints as "1.2345e+03", giving digits "12345" and
// pointPos 3 + 1 = 4.
Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (!(magnitude > 0) || !std::isfinite(magnitude))
        return d;
    // The shortest text that reads back as a normal double is, when it has at most 15 significant digits, also the
    // value rounded to 15 digits: the value lies within half a unit in its last binary place (2^-53 of it) of that
    // text, far inside half a unit of the 15th decimal digit, so no rounding can go the other way. Subnormal values
    // carry fewer binary places and take the exact conversion below. The shortest text costs a fraction of it.
    char shortest[32];
    const std::to_chars_result written =
        std::to_chars(shortest, shortest + sizeof shortest, magnitude, std::chars_format::scientific);
    if (std::isnormal(magnitude) && written.ec == std::errc()) {
        // "d.ddde+XX" or "de+XX"
        const char *e = std::find(shortest, written.ptr, 'e');
        // The digit count is the mantissa's length without its point. A one-digit mantissa such as
        // "5e-03" has no point, so its count is 1.
        const qsizetype digitCount = e - shortest > 1 ? e - shortest - 1 : 1;
        if (e != written.ptr && digitCount <= 15) {
            d.digits.reserve(digitCount);
            d.digits.append(shortest[0]);
            // Digits after the point start at shortest + 2, which skips the point itself.
            if (e - shortest > 2)
                d.digits.append(shortest + 2, e - shortest - 2);
            while (d.digits.endsWith('0'))
                d.digits.chop(1);
            int exponent = 0;
            // from_chars does not accept a leading '+', so that sign is stepped over; a '-' is
            // left for from_chars to read.
            std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
            d.pointPos = exponent + 1;
            return d;
        }
    }
    // "d.dddddddddddddde+XX"
    const QByteArray text = QByteArray::number(magnitude, 'e', 14);
    const int ePos = text.indexOf('e');
    QByteArray digits = text.left(1) + text.mid(2, ePos - 2);
    const int exponent = text.mid(ePos + 1).toInt();
    // Trailing zeros are dropped to keep the invariant that digits never ends in '0'.
    while (digits.endsWith('0'))
        digits.chop(1);
    d.digits = digits;
    d.pointPos = exponent + 1;
    return d;
}

// Rounds to `fraction` digits after the point, halves away from zero.
Decimal roundDecimal(Decimal d, int fraction)
{
    // keep is the number of significant digits that stay. Example: 1.2345 (digits "12345",
    // pointPos 1) to 2 places gives keep 3; the next digit '4' rounds down, leaving "123". For
    // 0.005 (digits "5", pointPos -2) to 2 places, keep is 0: the '5' rounds up an empty prefix,
    // and the carry gives "1" with pointPos -1, which is 0.01. For 0.0005, keep is -1 and the
    // result is zero.
    const int keep = d.pointPos + fraction;
    if (keep >= d.digits.size())
        return d;
    if (keep < 0)
        return Decimal();
    const bool up = d.digits.at(keep) >= '5';
    QByteArray digits = d.digits.left(keep);
    if (up) {
        // A carry through all nines leaves no digit to raise. Then a leading '1' is added and the
        // point moves right: 9.96 to one place becomes "1" with pointPos 2, which is 10.
        int i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            digits[i] = char(digits.at(i) + 1);
        } else {
            digits.prepend('1');
            d.pointPos += 1;
        }
    }
    while (digits.endsWith('0'))
        digits.chop(1);
    d.digits = digits;
    // Zero keeps pointPos 0, matching the zero that toDecimal returns.
    if (digits.isEmpty())
        d.pointPos = 0;
    return d;
}

// Integer digits ("" for zero) and exactly `fraction` digits after the point.
void splitDecimal(const Decimal &d, int fraction, QByteArray &integer, QByteArray &decimals)
{
    // Example: digits "12345" with pointPos 3 and fraction 4 give integer "123" and decimals
    // "4500". With pointPos 6, integer is padded to "123450". 0.05 (digits "5", pointPos -1) with
    // fraction 2 gives decimals "05", because negative indices read as '0'.
    integer.clear();
    decimals.clear();
    if (d.digits.isEmpty()) {
        decimals.fill('0', fraction);
        return;
    }
    if (d.pointPos > 0) {
        integer = d.digits.left(d.pointPos);
        if (integer.size() < d.pointPos)
            integer.append(QByteArray(d.pointPos - integer.size(), '0'));
    }
    for (int i = 0; i < fraction; ++i) {
        const int index = d.pointPos + i;
        decimals.append(index >= 0 && index < d.digits.size() ? d.digits.at(index) : '0');
    }
}

QString latin(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// General: as a spreadsheet shows a number in a column of standard width, at most 11 characters without the sign.
QString general(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const Decimal exact = toDecimal(std::fabs(value));
    if (exact.digits.isEmpty())
        return QStringLiteral("0");
    const int exponent = exact.pointPos - 1;
    // Fixed notation covers exponents -4 to 10, that is magnitudes from 0.0001 up to below 1e11;
    // anything smaller or larger is shown in scientific form.
    if (exponent >= -5 + 1 && exponent < 11) {
        // Fixed notation: whole digits, then as many decimals as fit in 11 characters.
        const int whole = std::max(exponent + 1, 1);
        // One of the 11 characters goes to the point. Example: 1234.56789012 has exponent 3, so
        // whole is 4 and fraction 6, and it shows as 1234.56789. 0.000123456789 has whole 1 for
        // the leading zero and fraction 9, and shows as 0.000123457.
        const int fraction = std::max(0, 11 - whole - 1);
        const Decimal rounded = roundDecimal(exact, fraction);
        if (rounded.digits.isEmpty())
            return QStringLiteral("0");
        // Rounding can carry an 11-digit whole number such as 99999999999.6 to 12 digits; that
        // case falls through to scientific form.
        if (rounded.pointPos <= 11) {
            QByteArray integer, decimals;
            splitDecimal(rounded, fraction, integer, decimals);
            while (decimals.endsWith('0'))
                decimals.chop(1);
            QString text = integer.isEmpty() ? QStringLiteral("0") : latin(integer);
            if (!decimals.isEmpty())
                text += QLatin1Char('.') + latin(decimals);
            return sign + text;
        }
    }
    // Scientific: d.dddddE+xx fills the 11 characters.
    int exp10 = exponent;
    // A three-digit exponent takes one more character, so the mantissa keeps one decimal fewer:
    // 1.2345678e-150 shows as 1.2346E-150.
    const int fraction = std::abs(exp10) >= 100 ? 4 : 5;
    Decimal mantissa = exact;
    // Setting pointPos to 1 views the digits as d.ddd, so roundDecimal counts decimals of the
    // mantissa.
    mantissa.pointPos = 1;
    mantissa = roundDecimal(mantissa, fraction);
    if (mantissa.pointPos > 1) { // 9.999999 rounded up to 10
        mantissa.pointPos = 1;
        ++exp10;
    }
    QByteArray integer, decimals;
    splitDecimal(mantissa, fraction, integer, decimals);
    while (decimals.endsWith('0'))
        decimals.chop(1);
    QString text = latin(integer);
    if (!decimals.isEmpty())
        text += QLatin1Char('.') + latin(decimals);
    text += exp10 < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    // The exponent has at least two digits: 1e20 shows as 1E+20.
    text += QString::number(std::abs(exp10)).rightJustified(2, QLatin1Char('0'));
    return sign + text;
}

// ---------------------------------------------------------------------------------------------------------------
// Format codes: sections and tokens.

QStringList splitSections(const QString &code)
{
    // Sections are the runs between semicolons outside quotes, brackets and escapes.
    QStringList sections;
    qsizetype start = 0;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
        } else if (bracket) {
            if (c == QLatin1Char(']'))
                bracket = false;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character belongs to this one
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char(';')) {
            sections << code.mid(start, i - start);
            start = i + 1;
        }
    }
    // min keeps mid in range when the code ends with a semicolon. An empty last section is still
    // added, so "0;" gives two sections.
    sections << code.mid(std::min(start, code.size()));
    return sections;
}

// Month, Comma and the number-like kinds are reinterpreted after reading: in parseSection for
// dates, and in numberLayout for commas.
enum class Tok {
    Literal,
    Digit,     // 0 # ?
    Point,     // decimal point
    Comma,     // thousands separator or scaling, settled later
    Percent,
    Exponent,  // E+ E- e+ e-
    Slash,     // fraction bar
    FixedDenominator,
    Text,      // @
    General,
    Year,
    Month,     // m mm mmm mmmm mmmmm, or minutes: settled later
    Minute,
    Day,
    Hour,
    Second,
    SubSecond, // .0 .00 .000 after seconds
    AmPm,      // AM/PM am/pm A/P a/p
    ElapsedHour,
    ElapsedMinute,
    ElapsedSecond,
};

// count is the run length for date letters and elapsed units, the digit count for SubSecond and
// FixedDenominator, 1 for a placeholder, and -1 on a comma that numberLayout drops.
struct Token
{
    Tok kind;
    QString text; // the literal, the placeholder character, the date letters, the exponent sign
    int count = 0;
};

// Holds a bracketed comparison such as [>=100]. Any op not tested below, "=" included, compares
// for equality.
struct Condition
{
    bool present = false;
    QString op;
    double operand = 0;
    bool matches(double v) const
    {
        if (op == QStringLiteral("<"))
            return v < operand;
        if (op == QStringLiteral("<="))
            return v <= operand;
        if (op == QStringLiteral(">"))
            return v > operand;
        if (op == QStringLiteral(">="))
            return v >= operand;
        if (op == QStringLiteral("<>"))
            return v != operand;
        return v == operand; // "="
    }
};

// What a number section does to every value, worked out once per section: its scaling, its grouping, and its tokens
// split at the decimal point and the exponent.
struct NumberLayout
{
    int percents = 0;      // each multiplies by 100
    int scalingCommas = 0; // each divides by 1000
    bool grouping = false;
    bool fraction = false;
    QVector<Token> tokens; // without thousands separators and scaling commas
    // Index in tokens of the first decimal point before any exponent; -1 when there is none.
    int point = -1;
    // Index in tokens of the first exponent token; -1 when there is none.
    int exponent = -1;
    QVector<Token> integerTokens;
    QVector<Token> decimalTokens;
    QVector<Token> exponentTokens;
    // The number of placeholders after the point, which is how many decimals the value is rounded
    // to.
    int decimalPlaces = 0;
    int integerPlaces = 0;
    // Set when the first integer placeholder is '#'. With several integer placeholders, this makes
    // the exponent a multiple of their count.
    bool integerHasHash = false;
};

// The flags are set while parsing and decide which renderer renderSection uses.
struct Section
{
    QVector<Token> tokens;
    Condition condition;
    bool isDate = false;
    bool hasDigits = false;
    bool hasText = false;
    bool hasGeneral = false;
    NumberLayout number; // for a section showing digits, once formatNumber has prepared it
};

// Consecutive literals are joined into one token, so the splitting and rendering code sees a
// single literal between placeholders. Empty text adds nothing.
void addLiteral(QVector<Token> &tokens, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!tokens.isEmpty() && tokens.last().kind == Tok::Literal)
        tokens.last().text += text;
    else
        tokens.append({Tok::Literal, text, 0});
}

// letter must be lower case. The run is compared case-insensitively, so "MMM" and "mmm" both give
// 3.
int runLength(const QString &s, int i, QChar letter)
{
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == letter)
        ++n;
    return n;
}

// Stops early, with more than tokenLimit tokens, once the section has more.
Section parseSection(const QString &code, qsizetype tokenLimit = std::numeric_limits<qsizetype>::max())
{
    Section section;
    QVector<Token> &tokens = section.tokens;
    const int size = code.size();
    for (int i = 0; i < size;) {
        // The count is checked before each token, so parsing stops as soon as the section holds
        // more than tokenLimit tokens.
        if (tokens.size() > tokenLimit)
            return section;
        const QChar c = code.at(i);
        const QChar lower = c.toLower();
        // An unclosed quote takes the rest of the code as literal text.
        if (c == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            addLiteral(tokens, code.mid(i + 1, (end < 0 ? size : end) - i - 1));
            i = end < 0 ? size : end + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < size)
                addLiteral(tokens, code.mid(i + 1, 1));
            i += 2;
        } else if (c == QLatin1Char('_')) {
            // The width of the next character: one blank in plain text.
            addLiteral(tokens, QStringLiteral(" "));
            i += 2;
        } else if (c == QLatin1Char('*')) {
            i += 2; // fill to the column width: nothing in plain text
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inner = code.mid(i + 1, (end < 0 ? size : end) - i - 1);
            i = end < 0 ? size : end + 1;
            const QString innerLower = inner.toLower();
            // Brackets holding only h, only m or only s letters are elapsed-time units such as [h]
            // or [mm]; their letter count sets the minimum width.
            if (!inner.isEmpty() && (innerLower.count(QLatin1Char('h')) == inner.size()))
                tokens.append({Tok::ElapsedHour, inner, int(inner.size())});
            else if (!inner.isEmpty() && (innerLower.count(QLatin1Char('m')) == inner.size()))
                tokens.append({Tok::ElapsedMinute, inner, int(inner.size())});
            else if (!inner.isEmpty() && (innerLower.count(QLatin1Char('s')) == inner.size()))
                tokens.append({Tok::ElapsedSecond, inner, int(inner.size())});
            else if (inner.startsWith(QLatin1Char('$'))) {
                // [$symbol-locale]: the symbol shows, the locale does not.
                const int dash = inner.indexOf(QLatin1Char('-'));
                // Example: "[$X-123]" shows "X", and "[$USD]" with no dash shows "USD".
                addLiteral(tokens, inner.mid(1, (dash < 0 ? inner.size() : dash) - 1));
            } else if (!inner.isEmpty() && QStringLiteral("<>=").contains(inner.at(0))) {
                // The operator takes two characters when the second is also <, > or =, as in
                // [<=-5]. An operand that does not read as a number leaves no condition.
                int opLength = 1;
                if (inner.size() > 1 && QStringLiteral("<>=").contains(inner.at(1)))
                    opLength = 2;
                bool ok = false;
                const double operand = inner.mid(opLength).trimmed().toDouble(&ok);
                if (ok) {
                    section.condition.present = true;
                    section.condition.op = inner.left(opLength);
                    section.condition.operand = operand;
                }
            }
            // colours, [DBNum], other modifiers: nothing to show
        } else if (code.mid(i, 7).compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0) {
            tokens.append({Tok::General, QString(), 0});
            section.hasGeneral = true;
            i += 7;
        } else if (code.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.append({Tok::AmPm, code.mid(i, 5), 5});
            section.isDate = true;
            i += 5;
        } else if (code.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
            tokens.append({Tok::AmPm, code.mid(i, 3), 3});
            section.isDate = true;
            i += 3;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            if (!tokens.isEmpty() && tokens.last().kind == Tok::Second && c == QLatin1Char('0')) {
                addLiteral(tokens, QString(c)); // "s0" is not a placeholder
            } else {
                tokens.append({Tok::Digit, QString(c), 1});
                section.hasDigits = true;
            }
            ++i;
        } else if (c == QLatin1Char('.')) {
            // After seconds, ".0" ".00" ".000" are fractions of a second.
            int zeros = 0;
            while (i + 1 + zeros < size && code.at(i + 1 + zeros) == QLatin1Char('0'))
                ++zeros;
            bool afterSeconds = false;
            for (int k = tokens.size() - 1; k >= 0; --k) {
                const Tok kind = tokens.at(k).kind;
                if (kind == Tok::Literal)
                    continue;
                afterSeconds = kind == Tok::Second || kind == Tok::ElapsedSecond;
                break;
            }
            // The count is capped at 3 even when more zeros were consumed, so "ss.0000" shows
            // three digits.
            if (afterSeconds && zeros > 0) {
                tokens.append({Tok::SubSecond, QString(), std::min(zeros, 3)});
                i += 1 + zeros;
            } else {
                tokens.append({Tok::Point, QString(c), 0});
                ++i;
            }
        } else if (c == QLatin1Char(',')) {
            tokens.append({Tok::Comma, QString(c), 0});
            ++i;
        } else if (c == QLatin1Char('%')) {
            tokens.append({Tok::Percent, QString(c), 0});
            ++i;
        } else if (c == QLatin1Char('/') && section.hasDigits && !section.isDate) {
            tokens.append({Tok::Slash, QString(c), 0});
            ++i;
            int n = 0;
            while (i + n < size && code.at(i + n).isDigit() && code.at(i + n) != QLatin1Char('0'))
                ++n;
            if (n == 0 && i < size && code.at(i) == QLatin1Char('0')) {
                // "/0..." with a leading zero is placeholders, read on
            } else if (n > 0) {
                while (i + n < size && code.at(i + n).isDigit())
                    ++n;
                tokens.append({Tok::FixedDenominator, code.mid(i, n), n});
                i += n;
            }
        } else if ((lower == QLatin1Char('e')) && i + 1 < size &&
                   (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-')) && section.hasDigits) {
            tokens.append({Tok::Exponent, code.mid(i + 1, 1), 0});
            i += 2;
        } else if (lower == QLatin1Char('y') || lower == QLatin1Char('e')) {
            const int n = lower == QLatin1Char('e') ? runLength(code, i, QLatin1Char('e')) : runLength(code, i, QLatin1Char('y'));
            tokens.append({Tok::Year, code.mid(i, n), lower == QLatin1Char('e') ? 4 : n});
            section.isDate = true;
            i += n;
        } else if (lower == QLatin1Char('m')) {
            const int n = runLength(code, i, QLatin1Char('m'));
            tokens.append({Tok::Month, code.mid(i, n), n});
            section.isDate = true;
            i += n;
        } else if (lower == QLatin1Char('d')) {
            const int n = runLength(code, i, QLatin1Char('d'));
            tokens.append({Tok::Day, code.mid(i, n), n});
            section.isDate = true;
            i += n;
        } else if (lower == QLatin1Char('h')) {
            const int n = runLength(code, i, QLatin1Char('h'));
            tokens.append({Tok::Hour, code.mid(i, n), n});
            section.isDate = true;
            i += n;
        } else if (lower == QLatin1Char('s')) {
            const int n = runLength(code, i, QLatin1Char('s'));
            tokens.append({Tok::Second, code.mid(i, n), n});
            section.isDate = true;
            i += n;
        } else if (c == QLatin1Char('@')) {
            tokens.append({Tok::Text, QString(c), 0});
            section.hasText = true;
            ++i;
        } else {
            addLiteral(tokens, QString(c));
            ++i;
        }
    }
    for (const Token &t : tokens)
        if (t.kind == Tok::ElapsedHour || t.kind == Tok::ElapsedMinute || t.kind == Tok::ElapsedSecond)
            section.isDate = true;
    if (section.isDate) {
        // Inside dates, number tokens are plain characters; "m" next to hours or seconds means minutes.
        for (int k = 0; k < tokens.size(); ++k) {
            Token &t = tokens[k];
            if (t.kind == Tok::Digit || t.kind == Tok::Point || t.kind == Tok::Comma || t.kind == Tok::Slash ||
                t.kind == Tok::Percent) {
                t.kind = Tok::Literal;
            } else if (t.kind == Tok::Exponent) {
                t = {Tok::Literal, QStringLiteral("E") + t.text, 0};
            }
        }
        // Only "m" and "mm" can be minutes. The nearest non-literal token on each side decides:
        // "h:mm" and "mm:ss" give minutes, while "mm/dd" stays a month.
        for (int k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != Tok::Month || tokens[k].count > 2)
                continue;
            Tok previous = Tok::Literal, next = Tok::Literal;
            for (int p = k - 1; p >= 0; --p)
                if (tokens[p].kind != Tok::Literal) {
                    previous = tokens[p].kind;
                    break;
                }
            for (int q = k + 1; q < tokens.size(); ++q)
                if (tokens[q].kind != Tok::Literal) {
                    next = tokens[q].kind;
                    break;
                }
            if (previous == Tok::Hour || previous == Tok::ElapsedHour || next == Tok::Second ||
                next == Tok::ElapsedSecond)
                tokens[k].kind = Tok::Minute;
        }
        // Merge neighbouring literals produced above.
        QVector<Token> merged;
        for (const Token &t : tokens) {
            if (t.kind == Tok::Literal)
                addLiteral(merged, t.text);
            else
                merged.append(t);
        }
        tokens = merged;
    }
    return section;
}

// ---------------------------------------------------------------------------------------------------------------
// Dates and times.

const char *const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Indexed by weekday, where 0 is Sunday.
const char *const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString hashes()
{
    return QStringLiteral("########");
}

QString pad(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

QString renderDate(const Section &section, double value, bool date1904)
{
    // Negative and non-finite values show as hashes. So do serials past the largest that each date
    // system takes, further down.
    if (value < 0 || !std::isfinite(value))
        return hashes();
    int subDigits = 0;
    bool twelveHour = false;
    for (const Token &t : section.tokens) {
        if (t.kind == Tok::SubSecond)
            subDigits = std::max(subDigits, t.count);
        if (t.kind == Tok::AmPm)
            twelveHour = true;
    }
    // Round once to the finest unit shown, so that 59.6 seconds carry into the minute and the day.
    qint64 perSecond = 1;
    for (int k = 0; k < subDigits; ++k)
        perSecond *= 10;
    const qint64 perDay = 86400 * perSecond;
    // Example: with "ss.00", perSecond is 100, and 0.5 (noon) becomes 4,320,000 units. A time of
    // 59.996 seconds rounds to 60.00 and carries into the minute.
    const double scaled = value * double(perDay);
    // The bound keeps the scaled value below 2^53, where a double holds every integer exactly and
    // llround's result fits qint64.
    if (scaled > 9.0e15)
        return hashes();
    const qint64 units = qint64(std::llround(scaled));
    // serial is the whole day count. dayUnits is the rest of the day, in units of the finest
    // second fraction shown.
    const qint64 serial = units / perDay;
    const qint64 dayUnits = units % perDay;
    const qint64 totalSeconds = units / perSecond;
    const qint64 secondsOfDay = dayUnits / perSecond;
    const qint64 subSecond = dayUnits % perSecond;
    const int hour = int(secondsOfDay / 3600);
    const int minute = int(secondsOfDay / 60 % 60);
    const int second = int(secondsOfDay % 60);

    int year = 0, month = 0, day = 0, weekday = 0; // weekday 0 = Sunday
    bool needDate = false;
    for (const Token &t : section.tokens)
        if (t.kind == Tok::Year || t.kind == Tok::Month || t.kind == Tok::Day)
            needDate = true;
    if (needDate) {
        if (date1904) {
            if (serial > 2957003)
                return hashes();
            const QDate d = QDate(1904, 1, 1).addDays(serial);
            year = d.year();
            month = d.month();
            day = d.day();
            // QDate's dayOfWeek gives 1 for Monday to 7 for Sunday, so % 7 turns Sunday into 0.
            weekday = d.dayOfWeek() % 7;
        } else {
            if (serial > 2958465)
                return hashes();
            // The 1900 system counts a 29 February 1900 and a day 0 (31 December 1899 shown as 0 January 1900).
            if (serial == 0) {
                year = 1900, month = 1, day = 0;
            } else if (serial == 60) {
                year = 1900, month = 2, day = 29;
            } else {
                // Serials 1 to 59 count from 31 December 1899, and later ones from 30 December
                // 1899 to step over the 29 February counted at serial 60. So serial 1 is 1 January
                // 1900 and serial 61 is 1 March 1900.
                const QDate d = serial < 60 ? QDate(1899, 12, 31).addDays(serial) : QDate(1899, 12, 30).addDays(serial);
                year = d.year();
                month = d.month();
                day = d.day();
            }
            // Serial 1 gives 0, Sunday, and serial 0 gives 6, Saturday; the 29 February at serial
            // 60 counts like any other day.
            weekday = int((serial + 6) % 7);
        }
    }

    QString out;
    for (const Token &t : section.tokens) {
        switch (t.kind) {
        case Tok::Year:
            // Example: 2024 shows as "24" for yy and "2024" for yyyy. A count of 3 also shows four
            // digits.
            out += t.count <= 2 ? pad(year % 100, 2) : pad(year, 4);
            break;
        // mmm shows the first three letters of the English name and mmmmm the first letter; four
        // letters, or six and more, show the full name.
        case Tok::Month:
            if (t.count == 1)
                out += QString::number(month);
            else if (t.count == 2)
                out += pad(month, 2);
            else if (t.count == 3)
                out += QString::fromLatin1(monthNames[month - 1]).left(3);
            else if (t.count == 5)
                out += QString::fromLatin1(monthNames[month - 1]).left(1);
            else
                out += QString::fromLatin1(monthNames[month - 1]);
            break;
        case Tok::Day:
            if (t.count == 1)
                out += QString::number(day);
            else if (t.count == 2)
                out += pad(day, 2);
            else if (t.count == 3)
                out += QString::fromLatin1(dayNames[weekday]).left(3);
            else
                out += QString::fromLatin1(dayNames[weekday]);
            break;
        case Tok::Hour: {
            int h = hour;
            // With AM/PM anywhere in the section, hour 0 shows as 12 and hour 13 as 1.
            if (twelveHour) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += t.count >= 2 ? pad(h, 2) : QString::number(h);
            break;
        }
        case Tok::Minute:
            out += t.count >= 2 ? pad(minute, 2) : QString::number(minute);
            break;
        case Tok::Second:
            out += t.count >= 2 ? pad(second, 2) : QString::number(second);
            break;
        case Tok::SubSecond: {
            // subSecond has subDigits digits, and a shorter SubSecond token takes the leading
            // ones. This way ".0" and ".00" in one section share a single rounding.
            const QString digits = pad(subSecond, subDigits);
            out += QLatin1Char('.') + digits.left(t.count);
            break;
        }
        // Elapsed units count from the start of serial 0 instead of wrapping: 1.5 days under [h]
        // shows 36.
        case Tok::ElapsedHour:
            out += pad(totalSeconds / 3600, t.count);
            break;
        case Tok::ElapsedMinute:
            out += pad(totalSeconds / 60, t.count);
            break;
        case Tok::ElapsedSecond:
            out += pad(totalSeconds, t.count);
            break;
        case Tok::AmPm: {
            const bool pm = hour >= 12;
            // The five-letter form uses the case of its first letter for both letters. A/P writes
            // the matching letter as it was written, so "a/p" gives "a" or "p".
            if (t.count == 5) {
                const bool lowerCase = t.text.at(0).isLower();
                QString text = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lowerCase ? text.toLower() : text;
            } else {
                out += pm ? t.text.at(2) : t.text.at(0);
            }
            break;
        }
        case Tok::General:
            out += general(value);
            break;
        case Tok::Text:
        case Tok::Literal:
        default:
            // Text and literal tokens both land here; "@" shows nothing for a number.
            out += t.text == QStringLiteral("@") ? QString() : t.text;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Numbers.

// Fills digit placeholders right to left; the leftmost one takes every digit left over.
QString renderInteger(const QVector<Token> &tokens, const QByteArray &digits, bool grouping)
{
    int placeholders = 0;
    for (const Token &t : tokens)
        if (t.kind == Tok::Digit)
            ++placeholders;
    QString out;
    // position counts down from the larger of the digit count and the placeholder count, so spare
    // placeholders see positions above the digits and pad with '0', a blank or nothing.
    int position = std::max(int(digits.size()), placeholders); // digit positions still to emit, counted from 1
    int seen = 0;
    auto emitDigit = [&](QChar placeholder, int pos) {
        // pos counts from the right, 1 = units
        QChar piece; // null for nothing
        if (pos <= digits.size())
            piece = QChar::fromLatin1(digits.at(digits.size() - pos));
        else if (placeholder == QLatin1Char('0'))
            piece = QLatin1Char('0');
        else if (placeholder == QLatin1Char('?'))
            piece = QLatin1Char(' ');
        if (piece.isNull())
            return;
        out += piece;
        // A comma follows positions 4, 7, 10 and so on: 1234567 under "#,##0" shows as
        // "1,234,567".
        if (grouping && pos > 1 && (pos - 1) % 3 == 0 && piece != QLatin1Char(' '))
            out += QLatin1Char(',');
    };
    for (const Token &t : tokens) {
        if (t.kind == Tok::Digit) {
            ++seen;
            if (seen == 1) {
                // Digits beyond the placeholders go before the first placeholder: 12345 under "00"
                // shows all five digits.
                const int extra = int(digits.size()) - placeholders;
                for (int k = 0; k < extra; ++k)
                    emitDigit(QLatin1Char('#'), position--);
            }
            emitDigit(t.text.at(0), position--);
        } else if (t.kind == Tok::Literal) {
            out += t.text;
        }
    }
    if (placeholders == 0) {
        // No integer placeholders ("#.00" style never reaches here; ".00" does): digits go before the point.
        if (!digits.isEmpty())
            out.prepend(latin(digits));
    }
    return out;
}

QString renderDecimals(const QVector<Token> &tokens, const QByteArray &digits)
{
    // Trailing zeros on "#" vanish and on "?" become blanks, up to the last "0" or non-zero digit.
    QVarLengthArray<int, 32> placeholderIndex;
    for (int k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == Tok::Digit)
            placeholderIndex.append(k);
    QVarLengthArray<QChar, 32> shown(placeholderIndex.size()); // null for nothing
    bool trimming = true;
    for (int p = placeholderIndex.size() - 1; p >= 0; --p) {
        const QChar placeholder = tokens[placeholderIndex[p]].text.at(0);
        const char digit = p < digits.size() ? digits.at(p) : '0';
        if (trimming && digit == '0' && placeholder != QLatin1Char('0')) {
            shown[p] = placeholder == QLatin1Char('?') ? QChar(QLatin1Char(' ')) : QChar();
        } else {
            trimming = false;
            shown[p] = QChar::fromLatin1(digit);
        }
    }
    QString out;
    int p = 0;
    for (const Token &t : tokens) {
        if (t.kind == Tok::Digit) {
            if (!shown[p].isNull())
                out += shown[p];
            ++p;
        } else if (t.kind == Tok::Literal) {
            out += t.text;
        }
    }
    return out;
}

// Example: exponent 5 under "00" gives "05". Exponent 0 under "#" gives nothing, because a zero
// without '0' placeholders is dropped. Blanks from '?' are removed.
QString renderExponentDigits(const QVector<Token> &tokens, int exponent)
{
    int zeros = 0;
    for (const Token &t : tokens)
        if (t.kind == Tok::Digit && t.text != QStringLiteral("#"))
            ++zeros;
    QByteArray digits = QByteArray::number(exponent);
    if (digits == "0" && zeros == 0)
        digits.clear();
    return renderInteger(tokens, digits, false).replace(QLatin1Char(' '), QString());
}

// Best fraction with a denominator of at most maxDenominator (continued fractions).
void approximate(double x, qint64 maxDenominator, qint64 &numerator, qint64 &denominator)
{
    // p1/q1 is the latest convergent and p0/q0 the one before. Starting from 1/0 and 0/1, the
    // first step gives floor(x)/1. Example: 0.3 with limit 9 ends as 2/7.
    qint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = x;
    for (int iteration = 0; iteration < 64; ++iteration) {
        const double a = std::floor(r);
        // A huge term stops the loop, which keeps ai within qint64 before the denominator check.
        if (a > 1e15)
            break;
        const qint64 ai = qint64(a);
        // The next convergent's denominator, q0 + ai * q1, would exceed the limit.
        if (q1 != 0 && ai > (maxDenominator - q0) / q1) {
            // The best semiconvergent within the limit, if it beats the last convergent.
            const qint64 k = (maxDenominator - q0) / q1;
            const qint64 ps = p0 + k * p1, qs = q0 + k * q1;
            if (k > 0 && std::fabs(x - double(ps) / double(qs)) < std::fabs(x - double(p1) / double(q1))) {
                p1 = ps;
                q1 = qs;
            }
            break;
        }
        const qint64 q2 = q0 + ai * q1;
        const qint64 p2 = p0 + ai * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        const double rest = r - a;
        // A remainder below 1e-12 means the convergent is close enough, and stopping here also
        // avoids dividing by zero.
        if (rest < 1e-12)
            break;
        r = 1.0 / rest;
    }
    numerator = p1;
    denominator = q1 == 0 ? 1 : q1;
}

QString renderFraction(const QVector<Token> &tokens, double magnitude)
{
    // Parts: [integer placeholders] literals numerator-placeholders "/" denominator.
    int slash = -1;
    for (int k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == Tok::Slash)
            slash = k;
    // The numerator is the run of placeholders just before the slash (literals allowed between);
    // placeholders before a literal that precedes that run form the integer part.
    int numeratorStart = slash;
    while (numeratorStart > 0 && tokens[numeratorStart - 1].kind == Tok::Digit)
        --numeratorStart;
    int integerEnd = -1; // index of the last integer placeholder
    for (int k = numeratorStart - 1; k >= 0; --k)
        if (tokens[k].kind == Tok::Digit) {
            integerEnd = k;
            break;
        }
    const QVector<Token> integerTokens = tokens.mid(0, integerEnd + 1);
    const QVector<Token> betweenTokens = tokens.mid(integerEnd + 1, numeratorStart - integerEnd - 1);
    const QVector<Token> numeratorTokens = tokens.mid(numeratorStart, slash - numeratorStart);
    const QVector<Token> denominatorTokens = tokens.mid(slash + 1);

    qint64 fixed = 0;
    int denominatorPlaceholders = 0;
    for (const Token &t : denominatorTokens) {
        if (t.kind == Tok::FixedDenominator)
            fixed = t.text.toLongLong();
        if (t.kind == Tok::Digit)
            ++denominatorPlaceholders;
    }
    // Beyond these sizes a fraction says nothing a spreadsheet would show; the digits fit 64-bit arithmetic.
    if (magnitude >= 1e12 || fixed > 1000000 || denominatorPlaceholders > 6)
        return general(magnitude);
    const bool hasInteger = integerEnd >= 0;
    // Without integer placeholders, the whole magnitude goes into the fraction: 1.5 under "?/?"
    // shows "3/2".
    double whole = hasInteger ? std::floor(magnitude) : 0;
    double rest = magnitude - whole;
    qint64 numerator = 0, denominator = 1;
    if (fixed > 0) {
        denominator = fixed;
        // A fixed denominator rounds the rest to the nearest multiple: 0.3 over 16 gives numerator
        // round(4.8) = 5, shown as 5/16.
        numerator = qint64(std::llround(rest * double(fixed)));
    } else {
        qint64 limit = 1;
        // The denominator limit is 10^placeholders - 1: one '?' allows up to 9, and two allow up
        // to 99.
        for (int k = 0; k < std::max(denominatorPlaceholders, 1); ++k)
            limit *= 10;
        approximate(rest, limit - 1, numerator, denominator);
    }
    // A rest that rounds up to a whole carries into the integer part: 0.99 over 4 gives 4/4, which
    // becomes 1. Without an integer part it stays 4/4.
    if (hasInteger && numerator == denominator) {
        whole += 1;
        numerator = 0;
    }
    QString out;
    const QByteArray wholeDigits = whole >= 1 ? QByteArray::number(qint64(whole)) : QByteArray();
    if (hasInteger) {
        if (numerator == 0) {
            // Example: 3 under "# ?/?" shows "3" followed by blanks as wide as " ?/?", keeping
            // fractions in a column aligned.
            out += renderInteger(integerTokens, wholeDigits.isEmpty() ? QByteArray("0") : wholeDigits, false);
            // An exact whole number leaves blanks where the fraction would stand.
            int width = 0;
            for (const Token &t : betweenTokens + numeratorTokens + denominatorTokens)
                width += t.kind == Tok::Literal ? t.text.size() : (t.kind == Tok::FixedDenominator ? t.count : 1);
            return out + QString(width + 1, QLatin1Char(' '));
        }
        // When whole is below 1, wholeDigits is empty and "#" shows nothing: 0.5 under "# ?/?"
        // gives " 1/2".
        out += renderInteger(integerTokens, wholeDigits, false);
        for (const Token &t : betweenTokens)
            if (t.kind == Tok::Literal)
                out += t.text;
    }
    // A zero numerator reaches this line only without an integer part, and then shows as 0.
    out += renderInteger(numeratorTokens, numerator == 0 ? QByteArray("0") : QByteArray::number(numerator), false);
    out += QLatin1Char('/');
    QString denominatorText;
    if (fixed > 0) {
        for (const Token &t : denominatorTokens)
            denominatorText += t.kind == Tok::FixedDenominator || t.kind == Tok::Literal ? t.text : QString();
    } else {
        // Denominator digits are left-aligned: blanks go to the right.
        const QString digits = QString::number(denominator);
        int placeholdersLeft = denominatorPlaceholders - int(digits.size());
        bool written = false;
        for (const Token &t : denominatorTokens) {
            if (t.kind == Tok::Digit) {
                if (!written) {
                    denominatorText += digits;
                    written = true;
                } else if (placeholdersLeft > 0) {
                    --placeholdersLeft;
                    denominatorText += t.text == QStringLiteral("?") ? QStringLiteral(" ")
                                       : t.text == QStringLiteral("0") ? QStringLiteral("0") : QString();
                }
            } else if (t.kind == Tok::Literal) {
                denominatorText += t.text;
            }
        }
    }
    return out + denominatorText;
}

NumberLayout numberLayout(const Section &section)
{
    NumberLayout layout;
    QVector<Token> tokens = section.tokens;
    // Percent multiplies; commas after the last integer or decimal placeholder divide by a thousand.
    for (int k = 0; k < tokens.size(); ++k) {
        Token &t = tokens[k];
        if (t.kind == Tok::Percent) {
            ++layout.percents;
            t = {Tok::Literal, QStringLiteral("%"), 0};
        } else if (t.kind == Tok::Slash) {
            layout.fraction = true;
        }
    }
    for (int k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != Tok::Comma)
            continue;
        // A comma counts as the digit neighbour of the comma after it, so a run becomes scaling
        // commas together: 1234567 under "0.0,," shows 1.2.
        const bool digitBefore = k > 0 && (tokens[k - 1].kind == Tok::Digit || tokens[k - 1].kind == Tok::Comma);
        int next = k + 1;
        while (next < tokens.size() && tokens[next].kind == Tok::Comma)
            ++next;
        const bool digitAfter = next < tokens.size() && tokens[next].kind == Tok::Digit;
        // A comma between placeholders turns on grouping wherever it stands, so "#,##0" and
        // "0,000" both group.
        if (digitBefore && digitAfter) {
            layout.grouping = true;
            tokens[k].count = -1; // dropped below
        } else if (digitBefore) {
            ++layout.scalingCommas;
            tokens[k].count = -1;
        } else {
            // A comma with no placeholder before it is plain text.
            tokens[k] = {Tok::Literal, QStringLiteral(","), 0};
        }
    }
    // Thousands separators and scaling commas show nothing themselves.
    for (const Token &t : tokens) {
        if (t.kind == Tok::Comma)
            continue;
        if (t.kind == Tok::Literal)
            addLiteral(layout.tokens, t.text);
        else
            layout.tokens.append(t);
    }
    // Fraction sections keep their flat token list, and renderFraction splits it itself.
    if (layout.fraction)
        return layout;
    tokens = layout.tokens;

    // Split into integer part, decimals and exponent.
    int &point = layout.point;
    int &exponent = layout.exponent;
    for (int k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind == Tok::Point && point < 0 && exponent < 0)
            point = k;
        else if (tokens[k].kind == Tok::Exponent && exponent < 0)
            exponent = k;
    }
    // Without a point, the integer part runs up to the exponent or to the end.
    const int integerEnd = point >= 0 ? point : (exponent >= 0 ? exponent : tokens.size());
    layout.integerTokens = tokens.mid(0, integerEnd);
    if (point >= 0)
        layout.decimalTokens = tokens.mid(point + 1, (exponent >= 0 ? exponent : tokens.size()) - point - 1);
    if (exponent >= 0)
        layout.exponentTokens = tokens.mid(exponent + 1);
    // Further points after the first are shown as they are.
    for (Token &t : layout.decimalTokens)
        if (t.kind == Tok::Point)
            t = {Tok::Literal, QStringLiteral("."), 0};
    for (const Token &t : layout.decimalTokens)
        if (t.kind == Tok::Digit)
            ++layout.decimalPlaces;
    for (const Token &t : layout.integerTokens)
        if (t.kind == Tok::Digit) {
            // Only the first integer placeholder sets integerHasHash.
            if (layout.integerPlaces == 0 && t.text == QStringLiteral("#"))
                layout.integerHasHash = true;
            ++layout.integerPlaces;
        }
    return layout;
}

// Percent and scaling commas are applied in double arithmetic before the decimal conversion. Only
// the magnitude is rendered, and the caller adds any sign.
QString renderNumber(const NumberLayout &layout, double value)
{
    double scaled = value;
    for (int k = 0; k < layout.percents; ++k)
        scaled *= 100;
    for (int k = 0; k < layout.scalingCommas; ++k)
        scaled /= 1000;
    const double magnitude = std::fabs(scaled);
    if (layout.fraction)
        return renderFraction(layout.tokens, magnitude);
    const QVector<Token> &tokens = layout.tokens;
    const int point = layout.point;
    const int exponent = layout.exponent;
    const QVector<Token> &integerTokens = layout.integerTokens;
    const QVector<Token> &decimalTokens = layout.decimalTokens;
    const QVector<Token> &exponentTokens = layout.exponentTokens;
    const int decimalPlaces = layout.decimalPlaces;
    const int integerPlaces = layout.integerPlaces;
    const bool integerHasHash = layout.integerHasHash;
    const bool grouping = layout.grouping;

    Decimal d = toDecimal(magnitude);
    int exp10 = 0;
    if (exponent >= 0 && !d.digits.isEmpty()) {
        // natural is the power of ten of the leading digit: 0 for 1.5, 3 for 1234.
        const int natural = d.pointPos - 1;
        const int places = std::max(integerPlaces, 1);
        // The exponent becomes the largest multiple of the placeholder count not above natural, so
        // 0.05 (natural -2) gets -3. Example: 12345 under "##0.0E+0" has 3 places and natural 4,
        // so exp10 is 3. The mantissa 12.345 then rounds to 12.3, giving "12.3E+3".
        if (integerHasHash && places > 1) {
            exp10 = natural >= 0 ? natural / places * places : -((-natural + places - 1) / places) * places;
        } else {
            // Otherwise the leading digit fills the first integer place: 1234 under "0.00E+00" has
            // natural 3 and exp10 3, and shows "1.23E+03".
            exp10 = natural - (places - 1);
        }
        d.pointPos -= exp10;
        d = roundDecimal(d, decimalPlaces);
        // Rounding may add a digit (9.99 -> 10.0): move the exponent on.
        const int shownPlaces = integerHasHash && places > 1 ? places : places;
        // Example: 9.996 under "0.00E+00" rounds to 10.00, so the point moves back one place and
        // the exponent rises, giving "1.00E+01".
        if (!d.digits.isEmpty() && d.pointPos > shownPlaces) {
            const int step = integerHasHash && places > 1 ? places : 1;
            d.pointPos -= step;
            exp10 += step;
        }
    } else {
        // Without an exponent, the value is simply rounded to the decimals shown.
        d = roundDecimal(d, decimalPlaces);
    }
    QByteArray integerDigits, decimalDigits;
    splitDecimal(d, decimalPlaces, integerDigits, decimalDigits);

    QString out = renderInteger(integerTokens, integerDigits, grouping);
    if (point >= 0)
        out += QLatin1Char('.') + renderDecimals(decimalTokens, decimalDigits);
    if (exponent >= 0) {
        // A negative exponent always shows '-'. A positive one shows '+' only when the code says
        // E+, and E- omits it.
        const QString sign = tokens[exponent].text;
        out += QStringLiteral("E");
        if (exp10 < 0)
            out += QLatin1Char('-');
        else if (sign == QStringLiteral("+"))
            out += QLatin1Char('+');
        out += renderExponentDigits(exponentTokens, std::abs(exp10));
    }
    return out;
}

// The checks run in this order: date, General, literals only, then number. Only dates receive the
// signed value from formatNumber.
QString renderSection(const Section &section, double value, bool date1904)
{
    if (section.isDate)
        return renderDate(section, value, date1904);
    if (section.hasGeneral) {
        QString out;
        for (const Token &t : section.tokens)
            out += t.kind == Tok::General ? general(std::fabs(value)) : (t.kind == Tok::Literal ? t.text : QString());
        return out;
    }
    // A section without digit placeholders shows only its literals, so a third section of
    // "\"zero\"" shows that word for 0.
    if (!section.hasDigits) {
        QString out;
        for (const Token &t : section.tokens)
            if (t.kind == Tok::Literal)
                out += t.text;
        return out;
    }
    return renderNumber(section.number, value);
}

// As many characters as 4096 codes of the longest length spreadsheet programs let users type.
constexpr qsizetype maxParsedCharacters = qsizetype(4096) * 256;

bool isGeneralCode(const QString &code)
{
    // Checked for every cell: the common spelling first, the costlier comparison ignoring case only after it.
    return code.isEmpty() || code == u"General" ||
           (code.size() == 7 && code.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0);
}

} // namespace

// The parsed form of one format code, built by prepareFormat and then shared read-only. sections
// serve formatNumber, while textShown and textSection serve formatText.
class PreparedFormat
{
public:
    explicit PreparedFormat(const QString &code);

    bool general = false;
    QVector<Section> sections; // those that take numbers
    // A text cell: shown as it is, hidden (a text section without "@"), or through the text section.
    enum class TextShown { AsItIs, Hidden, InSection } textShown = TextShown::AsItIs;
    Section textSection;
    qint64 cost = 0; // what the parsed code holds, in characters
};

PreparedFormat::PreparedFormat(const QString &code)
{
    general = isGeneralCode(code);
    if (general)
        return;
    const QStringList codes = splitSections(code);
    qsizetype parts = 0;
    for (const QString &sectionCode : codes) {
        // Every section is parsed and counted into the cost, the text section included, but only
        // plain number sections get a layout.
        sections.append(parseSection(sectionCode));
        Section &section = sections.last();
        parts += section.tokens.size();
        if (!section.isDate && !section.hasGeneral && section.hasDigits)
            section.number = numberLayout(section);
    }
    // The fourth section, or a single one holding "@", shows text; a text section without "@", even an empty one,
    // hides it.
    if (codes.size() >= 4 || codes.size() == 1) {
        // Example: "0.00;-0.00;0;@" takes section 3 as the text section. "@" alone takes section 0
        // and shows text through it. "0.00" alone has no '@', so text shows as it is.
        textSection = sections.at(codes.size() >= 4 ? 3 : 0);
        textShown =
            textSection.hasText ? TextShown::InSection : (codes.size() >= 4 ? TextShown::Hidden : TextShown::AsItIs);
    }
    // A text section takes no numbers.
    while (sections.size() > 1 && sections.last().hasText)
        sections.removeLast();
    // Each part holds a few dozen bytes besides its text.
    cost = 2 * qint64(code.size()) + 32 * qint64(parts);
}

namespace {

// The prepared codes used last, most recent first, bounded by their number and by the characters of their codes.
struct FormatCache
{
    using Entry = std::pair<QString, std::shared_ptr<const PreparedFormat>>;
    // order runs from most recent first. index maps each code to its list node, so a hit moves to
    // the front without a search.
    std::list<Entry> order;
    QHash<QString, std::list<Entry>::iterator> index;
    qsizetype characters = 0;
    // Counts cache misses; formatPreparations reports the count.
    quint64 preparations = 0;
};

FormatCache &formatCache()
{
    // Each thread keeps its own cache. A format evicted from it stays alive for as long as a
    // returned shared_ptr holds it.
    static thread_local FormatCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const PreparedFormat> prepareFormat(const QString &formatCode)
{
    // A workbook uses a handful of codes for many cells: each is parsed once. What the parsed codes hold grows with
    // their length, so the cache is bounded by the characters it keeps as well as by their number.
    FormatCache &cache = formatCache();
    const auto found = cache.index.constFind(formatCode);
    if (found != cache.index.constEnd()) {
        // splice moves the node to the front without invalidating the iterator stored in index.
        cache.order.splice(cache.order.begin(), cache.order, found.value());
        return found.value()->second;
    }
    auto prepared = std::make_shared<const PreparedFormat>(formatCode);
    ++cache.preparations;
    cache.order.emplace_front(formatCode, prepared);
    cache.index.insert(formatCode, cache.order.begin());
    cache.characters += formatCode.size();
    // Evicts from the back until both bounds hold, but never the newest entry, so a single code
    // longer than the character bound is still cached.
    while (cache.order.size() > 1 && (cache.order.size() > 4096 || cache.characters > maxParsedCharacters)) {
        cache.characters -= cache.order.back().first.size();
        cache.index.remove(cache.order.back().first);
        cache.order.pop_back();
    }
    return prepared;
}

quint64 formatPreparations()
{
    return formatCache().preparations;
}

// Keeps one prepared format per index. A format that would push the total cost past the allowance
// is returned without being held, so the caller still gets its result.
std::shared_ptr<const PreparedFormat> HeldFormats::hold(quint32 index, const QString &code)
{
    // What 64 codes of the longest length hold (some 8 MB).
    constexpr qint64 allowance = 4 * qint64(maxParsedCharacters);
    std::shared_ptr<const PreparedFormat> prepared = prepareFormat(code);
    // The same PreparedFormat object, when prepareFormat returns it again for another index, adds
    // its cost only the first time.
    if (m_distinct.count(prepared.get()) == 0) {
        if (m_cost + prepared->cost > allowance)
            return prepared;
        m_cost += prepared->cost;
        m_distinct.insert(prepared.get());
    }
    if (index >= m_held.size())
        m_held.resize(size_t(index) + 1);
    m_held[index] = prepared;
    return prepared;
}

// Rejects a code longer than maxFormatCodeLength or holding more than maxFormatCodeParts tokens
// across all its sections. Passing the remaining budget to parseSection stops an over-long section
// early.
bool formatCodeWithinBounds(const QString &formatCode)
{
    if (formatCode.size() > maxFormatCodeLength)
        return false;
    qsizetype parts = 0;
    for (const QString &code : splitSections(formatCode)) {
        parts += parseSection(code, maxFormatCodeParts - parts).tokens.size();
        if (parts > maxFormatCodeParts)
            return false;
    }
    return true;
}

QString formatNumber(double value, const QString &formatCode, bool date1904)
{
    // General codes and non-finite values are answered without touching the cache.
    if (isGeneralCode(formatCode) || !std::isfinite(value))
        return general(value);
    return formatNumber(value, *prepareFormat(formatCode), date1904);
}

QString formatNumber(double value, const PreparedFormat &format, bool date1904)
{
    if (format.general || !std::isfinite(value))
        return general(value);
    const QVector<Section> &sections = format.sections;
    // A number under a lone "@" shows as General.
    if (sections.size() == 1 && sections.first().hasText && !sections.first().hasDigits && !sections.first().isDate)
        return general(value);

    const Section *chosen = &sections[0];
    bool showMinus = value < 0;
    // The choice is conditional when the first or second section carries a bracketed condition. A
    // first section without one takes values >= 0, and a second without one takes what the first
    // turns down. Example: "[>100]0;[<-100]0" with 5 matches neither, has no third section and
    // shows hashes.
    const bool conditional = sections[0].condition.present || (sections.size() > 1 && sections[1].condition.present);
    if (conditional) {
        if (sections[0].condition.present ? sections[0].condition.matches(value) : value >= 0) {
            chosen = &sections[0];
        } else if (sections.size() > 1 &&
                   (sections[1].condition.present ? sections[1].condition.matches(value) : true)) {
            chosen = &sections[1];
        } else if (sections.size() > 2) {
            chosen = &sections[2];
        } else {
            return hashes();
        }
        // A section whose condition takes negative numbers shows them without the sign, as the second section does.
        if (chosen != &sections[0] && chosen->condition.present && chosen->condition.matches(-1) &&
            !chosen->condition.matches(1))
            showMinus = false;
    } else if (sections.size() >= 2 && value < 0) {
        chosen = &sections[1];
        showMinus = false;
    } else if (sections.size() >= 3 && value == 0) {
        chosen = &sections[2];
    }
    // A negative value that falls into a date section shows as hashes.
    if (chosen->isDate && value < 0)
        return hashes();
    QString text = renderSection(*chosen, chosen->isDate ? value : std::fabs(value), date1904);
    if (showMinus && !chosen->isDate) {
        // A value that rounds to zero keeps no sign.
        bool anyDigit = false;
        for (const QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                anyDigit = true;
        // A section without digit placeholders always gets the minus, while -0.001 under "0.00"
        // shows "0.00" with no sign.
        if (anyDigit || !chosen->hasDigits)
            text.prepend(QLatin1Char('-'));
    }
    return text;
}

QString formatText(const QString &text, const QString &formatCode)
{
    // General codes return the text unchanged without touching the cache.
    if (isGeneralCode(formatCode))
        return text;
    return formatText(text, *prepareFormat(formatCode));
}

QString formatText(const QString &text, const PreparedFormat &format)
{
    if (format.general || format.textShown == PreparedFormat::TextShown::AsItIs)
        return text;
    if (format.textShown == PreparedFormat::TextShown::Hidden)
        return QString();
    QString out;
    for (const Token &t : format.textSection.tokens) {
        if (t.kind == Tok::Text)
            out += text;
        else if (t.kind == Tok::Literal)
            out += t.text;
        else if (t.kind != Tok::General)
            out += t.text; // placeholders and date letters are plain characters in a text section
    }
    return out;
}

QString builtInFormatCode(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("\"$\"#,##0_);\\(\"$\"#,##0\\)");
    case 6: return QStringLiteral("\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)");
    case 7: return QStringLiteral("\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)");
    case 8: return QStringLiteral("\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("m/d/yyyy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yyyy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 41: return QStringLiteral("_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)");
    case 42: return QStringLiteral("_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)");
    case 43: return QStringLiteral("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)");
    case 44: return QStringLiteral("_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    // Ids not listed, 23 to 36 among them, fall back to General.
    default: return QStringLiteral("General");
    }
}

bool isDateFormat(const QString &formatCode)
{
    // Only the first section decides; a date that appears only in a later section does not count.
    if (isGeneralCode(formatCode))
        return false;
    const QStringList codes = splitSections(formatCode);
    return parseSection(codes.first()).isDate;
}

} // namespace workbook
