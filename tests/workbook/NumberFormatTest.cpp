/*
 * Table-driven checks of formatNumber against spreadsheet format codes. The tables cover General,
 * digit placeholders, grouping and scaling, percent and exponents, sections with conditions and
 * colours, literals, fractions, and dates in both date systems. Further tests check built-in ids,
 * text sections, date-code detection and the cache of prepared codes. Each Case carries a row
 * number, so a failure names its table entry.
 */
#include "support/TestSupport.h"
#include "workbook/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdio>

using workbook::formatNumber;

namespace {

struct Case
{
    int row;
    double value;
    const char *code;
    const char *shown;
};

// date1904 applies to the whole table; the dates test runs a second table with it set.
void checkTable(const std::vector<Case> &cases, bool date1904 = false)
{
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.code), date1904), QString::fromUtf8(c.shown))
            << "row " << c.row << ": " << c.value << " under " << c.code;
}

} // namespace

TEST(NumberFormatTest, GeneralShowsElevenCharactersWithoutTrailingZeros)
{
    // General fits the value in 11 characters: 1/3 shows as 0.333333333, and 12345678901 still
    // fits. Twelve digits switch to an exponent, and 99999999999.7 rounds up to 12 digits, giving
    // 1E+11. An empty code and lowercase "general" act the same.
    checkTable({
        {1, 0, "General", "0"},
        {2, 1234, "General", "1234"},
        {3, -1234.5, "General", "-1234.5"},
        {4, 0.1 + 0.2, "General", "0.3"},
        {5, 1.0 / 3, "General", "0.333333333"},
        {6, 2.0 / 3, "", "0.666666667"},
        {7, 1234567.891, "General", "1234567.891"},
        {8, 123456.7890123, "general", "123456.789"},
        {9, 12345678901, "General", "12345678901"},
        {10, 123456789012, "General", "1.23457E+11"},
        {11, 0.0001234, "General", "0.0001234"},
        {12, 0.00001234, "General", "1.234E-05"},
        {13, 1e100, "General", "1E+100"},
        {14, -2.5e-20, "General", "-2.5E-20"},
        {15, 99999999999.7, "General", "1E+11"},
    });
}

// The digits a format shows are the value's 15 significant digits, whichever way they are found (values with a short
// exact text take a quicker route than the rest). The C library's own exact conversion is the independent reference.
TEST(NumberFormatTest, FifteenSignificantDigitsMatchAnExactConversion)
{
    // The edge values include the smallest subnormal, the largest double, and values around 1e15,
    // where 15 digits stop being exact.
    std::vector<double> values = {1,
                                  9.99999999999999,
                                  999999999999999,
                                  1e15,
                                  1e15 - 1,
                                  1e16 + 2,
                                  0.1 + 0.2,
                                  1e-300,
                                  5e-324,
                                  1e300,
                                  1.7976931348623157e308,
                                  123456.789,
                                  1234567890123456789.0};
    // Each k adds five values of different kinds, 2000 × 5 = 10000 in all, on top of the 13 fixed
    // ones, and each value is checked with both signs.
    for (int k = 1; k <= 2000; ++k) {
        values.push_back(k / 100.0);            // amounts
        values.push_back(k * 4999.0 + k / 8.0); // exact binary fractions
        values.push_back(k / 7.0);              // 17 significant digits
        values.push_back(k * 1e-7 + 0.25);
        values.push_back(double(k) * k * k * k * 37); // long integers
    }
    char expected[64];
    for (const double value : values)
        for (const double signedValue : {value, -value}) {
            // %.14E gives one digit before the point and 14 after, which is 15 significant digits.
            // This is the same shape the format code asks for, with a signed exponent of at least
            // two digits.
            std::snprintf(expected, sizeof expected, "%.14E", signedValue);
            EXPECT_EQ(formatNumber(signedValue, QStringLiteral("0.00000000000000E+00")), QString::fromLatin1(expected))
                << signedValue;
        }
}

TEST(NumberFormatTest, ZipCodesAndDigitPlaceholders)
{
    // 0 forces a digit, # shows only significant digits, and ? pads with a space. Rounding works
    // from 15 significant digits, so 2.675 shows as 2.68 and 1234.6 as 01235. A zero under "#"
    // shows nothing at all.
    checkTable({
        {1, 1234, "00000", "01234"},
        {2, 12345, "00000", "12345"},
        {3, 1234.6, "00000", "01235"},
        {4, 12345678, "00000-0000", "01234-5678"},
        {5, 123456789, "00000-0000", "12345-6789"},
        {6, 5551234567, "(###) ###-####", "(555) 123-4567"},
        {7, 0.5, "#.00", ".50"},
        {8, 5, "#.##", "5."},
        {9, 1.5, "0.0#", "1.5"},
        {10, 1.25, "0.0?", "1.25"},
        {11, 1.2, "0.0?", "1.2 "},
        {12, 7, "??0", "  7"},
        {13, 2.675, "0.00", "2.68"},
        {14, 0, "#", ""},
        {15, 1e20, "0", "100000000000000000000"},
    });
}

TEST(NumberFormatTest, ThousandsScalingPercentAndExponents)
{
    // Commas inside placeholders group thousands, and each trailing comma divides by 1000. So
    // 1234567 under "#,##0," is 1234.567, rounded to 1,235, and two commas give 1.2. % multiplies
    // by 100. ##0.0E+0 keeps exponents in steps of three (12345 gives 12.3E+3), and E- shows a
    // sign only when the exponent is negative.
    checkTable({
        {1, 1234567.891, "#,##0.00", "1,234,567.89"},
        {2, 0, "#,##0", "0"},
        {3, 999.5, "#,##0", "1,000"},
        {4, -1234.5, "#,##0.00", "-1,234.50"},
        {5, 123, "#,##0", "123"},
        {6, 1234567, "#,##0,", "1,235"},
        {7, 1234567, "0.0,,", "1.2"},
        {8, 0.256, "0%", "26%"},
        {9, 0.12345, "0.00%", "12.35%"},
        {10, 12345, "0.00E+00", "1.23E+04"},
        {11, 0.00012345, "0.00E+00", "1.23E-04"},
        {12, 99999, "0.00E+00", "1.00E+05"},
        {13, 12345, "##0.0E+0", "12.3E+3"},
        {14, 0.5, "##0.0E+0", "500.0E-3"},
        {15, 1234.5, "0.00E-00", "1.23E03"},
        {16, 0, "0.00E+00", "0.00E+00"},
    });
}

TEST(NumberFormatTest, SectionsLiteralsAndModifiers)
{
    // Sections are positive;negative;zero;text. An explicit negative section drops the minus sign
    // (-5 gives (5)), while a single section puts it before everything ("-ID 7"). Bracketed
    // conditions pick the section, colours add nothing to the text, _) adds a space, and * fill
    // adds nothing. An empty section shows nothing.
    checkTable({
        {1, -5, "0;(0)", "(5)"},
        {2, 0, "0;(0);\"zero\"", "zero"},
        {3, 5, "0;-0;;@", "5"},
        {4, 0, "0;-0;;@", ""},
        {5, -1.5, "0.0;[Red]-0.0", "-1.5"},
        {6, 1.5, "[Blue]0.0", "1.5"},
        {7, 150, "[>100]\"big\";[<=100]\"small\"", "big"},
        {8, 50, "[>100]\"big\";[<=100]\"small\"", "small"},
        {9, 1234567, "[<=9999999]###-####;(###) ###-####", "123-4567"},
        {10, 1234, "[$€-407] #,##0", "€ 1,234"},
        {11, 1234, "\"$\"#,##0.00", "$1,234.00"},
        {12, 1234, "\\$#,##0_)", "$1,234 "},
        {13, 7, "\"No. \"0", "No. 7"},
        {14, 7, "0*-", "7"},
        {15, -7, "\"ID \"0", "-ID 7"},
        {16, 42, "\"Total: \"General", "Total: 42"},
        {17, 42, "@", "42"},
        {18, -3, "0;;", ""},
    });
}

TEST(NumberFormatTest, Fractions)
{
    // ? pads the numerator and denominator with spaces. A fixed denominator of 8 is not reduced
    // (4/8), and a zero whole part under # is left blank. A whole number leaves blanks where "
    // ?/?" would stand: "2    ".
    checkTable({
        {1, 1.5, "# ?/?", "1 1/2"},
        {2, 0.75, "?/?", "3/4"},
        {3, 3.3333, "# ?\?/?\?", "3  1/3 "},
        {4, 0.5, "# ?/8", " 4/8"},
        {5, 2, "# ?/?", "2    "},
        {6, 0.3, "# ?\?/?\?", "  3/10"},
    });
}

TEST(NumberFormatTest, DatesAndTimes)
{
    // Serial 45000 is 3/15/2023, and the fraction .75 is 18:00. Serial 60 shows 1900-02-29 and 0
    // shows 1900-01-00, as the 1900 system counts them. Row 16, 23:59:59.7, rounds to a whole day
    // and carries into the date. Negative serials and 2958466 give #s. Elapsed [h] counts past 24:
    // 1.5 days is 36 hours.
    checkTable({
        {1, 45000, "m/d/yyyy", "3/15/2023"},
        {2, 45000, "mm/dd/yy", "03/15/23"},
        {3, 45000, "d-mmm-yy", "15-Mar-23"},
        {4, 45000, "dddd, mmmm d, yyyy", "Wednesday, March 15, 2023"},
        {5, 45000, "ddd mmmmm", "Wed M"},
        {6, 45000.75, "h:mm AM/PM", "6:00 PM"},
        {7, 45000.75, "hh:mm:ss", "18:00:00"},
        {8, 45000.75, "h:mm A/P", "6:00 P"},
        {9, 45000.75, "m/d/yyyy h:mm", "3/15/2023 18:00"},
        {10, 0.5 / 24, "h:mm AM/PM", "12:30 AM"},
        {11, 1.5, "[h]:mm:ss", "36:00:00"},
        {12, 1.5, "[mm]", "2160"},
        {13, 15.0 / 1440, "mm:ss", "15:00"},
        {14, 12.3456 / 86400, "mm:ss.00", "00:12.35"},
        {15, 59.6 / 86400, "h:mm:ss", "0:01:00"},
        {16, (23 * 3600 + 59 * 60 + 59.7) / 86400, "yyyy-mm-dd hh:mm:ss", "1900-01-01 00:00:00"},
        {17, 60, "yyyy-mm-dd", "1900-02-29"},
        {18, 61, "yyyy-mm-dd dddd", "1900-03-01 Thursday"},
        {19, 0, "yyyy-mm-dd", "1900-01-00"},
        {20, -1, "m/d/yyyy", "########"},
        {21, 45000, "[$-409]mmmm d, yyyy;@", "March 15, 2023"},
        {22, 45000, "[$-F800]dddd, mmmm dd, yyyy", "Wednesday, March 15, 2023"},
        {23, 45000, "yyyy\"年\"m\"月\"d\"日\"", "2023年3月15日"},
        {24, 2958466, "m/d/yyyy", "########"},
        {25, 45000.5, "h \"o'clock\"", "12 o'clock"},
    });
    // In the 1904 system serial 0 is 1904-01-01, so 45000 lands 1462 days after its 1900 date:
    // 3/15/2023 becomes 3/16/2027.
    checkTable({{26, 0, "yyyy-mm-dd", "1904-01-01"}, {27, 45000, "m/d/yyyy", "3/16/2027"}}, true);
}

TEST(NumberFormatTest, BuiltInFormats)
{
    const struct
    {
        int id;
        double value;
        const char *shown;
    } cases[] = {
        {0, 1234.5, "1234.5"},     {1, 1234.5, "1235"},          {2, 1234.5, "1234.50"},
        {3, 1234.5, "1,235"},      {4, 1234.5, "1,234.50"},      {5, -1234, "($1,234)"},
        {7, 1234, "$1,234.00 "},   {9, 0.5, "50%"},              {10, 0.5, "50.00%"},
        {11, 1234.5, "1.23E+03"},  {12, 1.5, "1 1/2"},           {14, 45000, "3/15/2023"},
        {15, 45000, "15-Mar-23"},  {16, 45000, "15-Mar"},        {17, 45000, "Mar-23"},
        {18, 0.75, "6:00 PM"},     {19, 0.75, "6:00:00 PM"},     {20, 0.75, "18:00"},
        {21, 0.75, "18:00:00"},    {22, 45000.75, "3/15/2023 18:00"}, {37, -1234, "(1,234)"},
        {38, 1234, "1,234 "},      {39, -1.5, "(1.50)"},         {41, 1234, " 1,234 "},
        {42, -1234, " $(1,234)"},  {45, 0.75, "00:00"},          {46, 1.25, "30:00:00"},
        {47, 61.5 / 86400, "01:01.5"}, {48, 12345, "12.3E+3"},    {49, 12345, "12345"},
        {30, 12345, "12345"},
    };
    // Each id is turned into its code and formatted as any code would be. Ids outside the table,
    // like -1 and 50, give General.
    for (const auto &c : cases)
        EXPECT_EQ(formatNumber(c.value, workbook::builtInFormatCode(c.id)), QString::fromUtf8(c.shown)) << "id " << c.id;
    EXPECT_EQ(workbook::builtInFormatCode(-1), QStringLiteral("General"));
    EXPECT_EQ(workbook::builtInFormatCode(50), QStringLiteral("General"));
}

TEST(NumberFormatTest, TextCellsUseTheTextSection)
{
    const struct
    {
        const char *text;
        const char *code;
        const char *shown;
    } cases[] = {
        {"abc", "@", "abc"},
        {"abc", "0;0;0;\"Name: \"@", "Name: abc"},
        {"abc", "0.00", "abc"},
        {"abc", "General", "abc"},
        {"x", "_(@_)", " x "},
        {"abc", "0;0", "abc"},
        {"hidden", ";;;", ""},
        {"hidden", "0;-0;0;", ""},
    };
    // formatText uses the fourth section, where @ stands for the text, and _( or _) add a space. A
    // code without a text section (0.00, 0;0, General) shows the text unchanged, while an empty
    // fourth section (";;;" or "0;-0;0;") hides it.
    for (const auto &c : cases)
        EXPECT_EQ(workbook::formatText(QString::fromUtf8(c.text), QString::fromUtf8(c.code)), QString::fromUtf8(c.shown))
            << c.code;
}

TEST(NumberFormatTest, RecognisesDateFormats)
{
    const struct
    {
        const char *code;
        bool date;
    } cases[] = {
        {"m/d/yyyy", true},  {"[h]:mm", true},        {"[$-409]mmmm d", true}, {"h:mm AM/PM", true},
        {"0.00", false},     {"\"day \"0", false},    {"General", false},      {"[Red]#,##0", false},
        {"0.00E+00", false}, {"@", false},
    };
    // Quoted text like "day " and colour brackets do not make a code a date. Elapsed [h] and a
    // locale prefix before date tokens still do.
    for (const auto &c : cases)
        EXPECT_EQ(workbook::isDateFormat(QString::fromUtf8(c.code)), c.date) << c.code;
}

// Codes of the longest length fill the cache of prepared codes after a few dozen; a full cache drops the code used
// longest ago, so a code in steady use among many others is prepared once.
TEST(NumberFormatTest, AFullCacheDropsTheCodesUsedLongestAgo)
{
    // Code k is a 0, then a quoted literal holding k padded to five digits and a run of x's. Its
    // length is 2 + 5 + (max - 8) + 1 = maxFormatCodeLength exactly, so every code is as long as
    // the cache allows.
    const auto code = [](int k) -> QString {
        return QStringLiteral("0\"%1").arg(k, 5, 10, QLatin1Char('0')) +
               QString(workbook::maxFormatCodeLength - 8, QLatin1Char('x')) + QLatin1Char('"');
    };
    const QString shown = QStringLiteral("700000") + QString(workbook::maxFormatCodeLength - 8, QLatin1Char('x'));
    // The preparation counter runs across the whole suite, so only differences are compared.
    const quint64 before = workbook::formatPreparations();
    for (int k = 1; k <= 100; ++k) {
        EXPECT_EQ(formatNumber(7, code(0)), shown) << k;
        workbook::prepareFormat(code(k));
    }
    // The 101 preparations are code(0) once plus code(1) to code(100) once each. code(0) is used
    // before every new code, so it never becomes the one used longest ago and is never prepared
    // again.
    EXPECT_EQ(workbook::formatPreparations() - before, 101u);
    workbook::prepareFormat(code(100)); // used last: kept
    EXPECT_EQ(workbook::formatPreparations() - before, 101u);
    // code(1) has been unused for longer than any other code since the cache filled, so it was
    // dropped and has to be prepared again.
    workbook::prepareFormat(code(1)); // used longest ago: dropped, prepared again
    EXPECT_EQ(workbook::formatPreparations() - before, 102u);
}
