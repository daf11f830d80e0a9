#include "engine/Code128.h"

#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

using engine::charset128C;
using testsupport::s;

namespace {

// Symbol codes by name, so that expected sequences read as what they encode.
const char *const START_C = "H5";
const char *const STOP = "H6";
const char *const FNC1 = "H2";
const char *const CODE_B = "H0";
const char *const CODE_C = "99"; // in subset B
const char *const AI_99 = "99";  // in subset C
const char *const LETTER_M = "45";

QStringList codes(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out << s(c);
    return out;
}

QStringList repeated(const char *code, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << s(code);
    return out;
}

int digitSum(const QString &pattern, int from)
{
    int sum = 0;
    for (int i = from; i < pattern.size(); i += 2)
        sum += pattern.at(i).digitValue();
    return sum;
}

} // namespace

TEST(Code128Test, SymbolTableSamples)
{
    const struct
    {
        const char *code;
        const char *pattern;
    } rows[] = {
        {"00", "212222"}, {"01", "222122"}, {"07", "122312"}, {"45", "113123"}, {"99", "113141"},
        {"H0", "114131"}, {"H1", "311141"}, {"H2", "411131"}, {"H5", "211232"}, {"H6", "2331112"},
        {"H3", ""},       {"H4", ""},       {"H7", ""},       {"H9", ""},       {"", ""},
        {"0", ""},        {"123", ""},      {"A1", ""},       {"1A", ""},       {"h5", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(charset128C(s(row.code)), s(row.pattern)) << row.code;
}

// Every symbol is 11 modules (Stop 13) in widths of 1 to 4, its bars take an even number of modules (the parity
// that lets a scanner check each symbol), and no two symbols share a pattern.
TEST(Code128Test, EveryPatternHasTheStandardsShape)
{
    QSet<QString> seen;
    for (int value = 0; value <= 106; ++value) {
        const QString code = engine::code128Code(value);
        ASSERT_EQ(engine::code128Value(code), value);
        const QString pattern = charset128C(code);
        if (value == engine::code128::startA || value == engine::code128::startB) {
            EXPECT_TRUE(pattern.isEmpty()) << value;
            continue;
        }
        const bool stop = value == engine::code128::stop;
        ASSERT_EQ(pattern.size(), stop ? 7 : 6) << value;
        for (const QChar c : pattern)
            EXPECT_TRUE(c >= u'1' && c <= u'4') << value;
        EXPECT_EQ(digitSum(pattern, 0) + digitSum(pattern, 1), stop ? 13 : 11) << value;
        EXPECT_EQ(digitSum(pattern, 0) % 2, 0) << value;
        seen.insert(pattern);
    }
    EXPECT_EQ(seen.size(), 105);
    EXPECT_TRUE(engine::code128Code(107).isEmpty());
    EXPECT_TRUE(engine::code128Code(-1).isEmpty());
}

TEST(Code128Test, TraySymbolsAndCheckCharacter)
{
    // 24 zeros: every weighted term is 0, so the check is 105 mod 103 = 2.
    EXPECT_EQ(engine::tagsSymbols(QString(24, u'0')), codes({START_C}) + repeated("00", 12) + codes({"02", STOP}));
    // 105 + 1 x 12 + 2 x 34 + 3 x 56 = 353 -> 44
    EXPECT_EQ(engine::tagsSymbols(s("123456")), codes({START_C, "12", "34", "56", "44", STOP}));

    const struct
    {
        const char *data;
        const char *check;
    } rows[] = {
        {"05", "07"},   // 105 + 5 = 110 -> 7, written with a leading zero
        {"98", "H0"},   // 203 -> 100
        {"99", "H1"},   // 204 -> 101
        {"0050", "H2"}, // 105 + 2 x 50 = 205 -> 102
    };
    for (const auto &row : rows) {
        const QStringList symbols = engine::tagsSymbols(s(row.data));
        ASSERT_GE(symbols.size(), 3) << row.data;
        EXPECT_EQ(symbols.at(symbols.size() - 2), s(row.check)) << row.data;
    }
}

// A list of any length: 10000 symbols "99" sum to 105 + 99 x (1 + ... + 10000) = 4950495105, beyond an int, which is
// 28 modulo 103; 10000 symbols of the values 0, 1, ..., 102, 0, ... (the code for k mod 103 at position k + 1) sum to
// 2554858901, which is 36 modulo 103.
TEST(Code128Test, CheckValueOfAVeryLongList)
{
    EXPECT_EQ(engine::code128CheckValue(repeated("99", 10000)), 28);
    QStringList cycling;
    for (int k = 0; k < 10000; ++k)
        cycling << engine::code128Code(k % 103);
    EXPECT_EQ(engine::code128CheckValue(cycling), 36);
}

// Data that is not an even number of decimal digits gets no symbols rather than a barcode of other digits.
TEST(Code128Test, TrayDataThatIsNotDigitPairsGivesNoSymbols)
{
    for (const char *data : {"", "1", "123", "12a4", "12 4", "1.", "-1"})
        EXPECT_TRUE(engine::tagsSymbols(s(data)).isEmpty()) << data;
    EXPECT_TRUE(engine::tagsSymbols(QStringLiteral(u"\uFF11\uFF12")).isEmpty()); // full-width digits
    EXPECT_TRUE(engine::tagsSymbols(QStringLiteral(u"\u0661\u0662")).isEmpty()); // Arabic-Indic digits
}

TEST(Code128Test, IsNumberIsOneDecimalDigit)
{
    for (const char *text : {"0", "5", "9"})
        EXPECT_TRUE(engine::isNumber(s(text))) << text;
    for (const char *text : {"", "/", ":", "a", " ", "12"})
        EXPECT_FALSE(engine::isNumber(s(text))) << text;
    EXPECT_FALSE(engine::isNumber(QStringLiteral(u"\u0661")));
}

TEST(Code128Test, ContainerIdPadding)
{
    EXPECT_EQ(engine::placardPaddedContainerId(s("123456"), s("1")), s("000000000001"));
    EXPECT_EQ(engine::placardPaddedContainerId(s("912345678"), s("AB")), s("0000000AB"));
    EXPECT_EQ(engine::placardPaddedContainerId(s("123456"), s("1234567890123")), s("1234567890123"));
    EXPECT_EQ(engine::placardPaddedContainerId(s("123456"), s("")), s("000000000000"));
}

// Container barcodes: Start C, FNC1, AI 99, Code B, "M", Code C, then the data switching between subsets.
TEST(Code128Test, ContainerSymbolSequences)
{
    const QStringList head = codes({START_C, FNC1, AI_99, CODE_B, LETTER_M, CODE_C});
    const struct
    {
        const char *mailerId;
        const char *containerId;
        QStringList data; // after the head, up to and including the check symbol
    } rows[] = {
        // all digits: subset C throughout; 17 symbols, check 92
        {"123456", "1", codes({"12", "34", "56"}) + repeated("00", 5) + codes({"01", "92"})},
        // letters switch to B; the two digits after them stay in B (a switch back needs four digits)
        {"123456", "AB12",
         codes({"12", "34", "56"}) + repeated("00", 4) + codes({CODE_B, "33", "34", "17", "18", "44"})},
        // four digits after a letter switch back to C
        {"123456", "AB1234", codes({"12", "34", "56", "00", "00", "00", CODE_B, "33", "34", CODE_C, "12", "34", "09"})},
        // a digit before a letter goes out in B (value 16 for "0"); a blank is B value 0
        {"123456", "A 1",
         codes({"12", "34", "56"}) + repeated("00", 4) + codes({CODE_B, "16", "33", "00", "17", "17"})},
        // 9-digit Mailer ID: the ID is padded to 9
        {"912345678", "1", codes({"91", "23", "45", "67", "80", "00", "00", "00", "01", "53"})},
        // an ID longer than its padding stays whole; the odd last digit goes out in B
        {"123456", "1234567890123", codes({"12", "34", "56", "12", "34", "56", "78", "90", "12", CODE_B, "19", "70"})},
        // code 127, the highest character subset B carries, is value 95
        {"123456", "\x7f", codes({"12", "34", "56"}) + repeated("00", 5) + codes({CODE_B, "16", "95", "45"})},
    };
    for (const auto &row : rows) {
        const QStringList symbols = engine::placardSymbols(s(row.mailerId), s(row.containerId));
        EXPECT_EQ(symbols, head + row.data + codes({STOP})) << row.mailerId << " / " << row.containerId;
    }
    EXPECT_EQ(engine::placardSymbols(s("123456"), s("1")).size(), 17);
}

// A character without a subset-B value would have to be dropped or replaced, naming another container: no symbols.
TEST(Code128Test, ContainerIdOutsideSubsetBGivesNoSymbols)
{
    for (const QString &id : {QStringLiteral(u"A\tB"), QStringLiteral(u"\u00e9"), QStringLiteral(u"\u20ac1"),
                              QString(QChar(0)), QStringLiteral(u"12\u001f")})
        EXPECT_TRUE(engine::placardSymbols(s("123456"), id).isEmpty()) << id.toStdString();
}
