#include "engine/DeliveryPoint.h"

#include "engine/Designators.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const QString zip = QStringLiteral("123456789"); // digits sum to 45

// Failures then print as text.
std::string text(const QString &s)
{
    return s.toStdString();
}

class DeliveryPointTest : public testing::Test
{
protected:
    void SetUp() override { engine::buildDesignators(); }
    void TearDown() override { engine::buildDesignators(); }
};

struct AddressCase
{
    const char *address;
    const char *digits;
};

// Expects the whole frame, so a wrong check digit or a misplaced ZIP fails as well as wrong digits.
void expectFramed(const QString &result, const char *digits, const char *address)
{
    const QString dp = QString::fromLatin1(digits);
    const int sum = 45 + dp[0].digitValue() + dp[1].digitValue();
    const QString expected = QLatin1Char('/') + zip + dp + QString::number((10 - sum % 10) % 10) + QLatin1Char('/');
    EXPECT_EQ(text(result), text(expected)) << "address: \"" << address << '"';
}

TEST_F(DeliveryPointTest, DigitsFromHouseNumbersBoxesAndUnits)
{
    const AddressCase cases[] = {
        /* 1 */ {"123 Main St", "23"},
        /* 2 */ {"5 ELM ST", "05"},
        /* 3 */ {"123 456 MAIN ST", "56"},
        /* 4 */ {"123 1/2 MAIN ST", "23"},
        /* 5 */ {"1/2 MAIN ST", "99"},
        /* 6 */ {"ONE MAIN ST", "99"},
        /* 7 */ {"N 123 MAIN ST", "23"},
        /* 8 */ {"W 21ST ST", "99"},
        /* 9 */ {"W 12B MAIN", "12"},
        /* 10 */ {"123-45 MAIN", "45"},
        /* 11 */ {"5-A MAIN", "99"},
        /* 12 */ {"PO BOX 1234", "34"},
        /* 13 */ {"RR 2 BOX 15", "15"},
        /* 14 */ {"RR 2", "99"},
        /* 15 */ {"HC 1 BOX 12A", "12"},
        /* 16 */ {"UNIT 2050 BOX 4190", "90"},
        /* 17 */ {"", "99"},
        /* 18 */ {"100 MAIN ST APT 5", "05"},
        /* 19 */ {"100 MAIN ST #5", "05"},
        /* 20 */ {"100 MAIN ST STE 123", "48"},
        /* 21 */ {"100 MAIN ST STE 4521", "46"},
        /* 22 */ {"100 MAIN ST STE 0045", "45"},
        /* 23 */ {"100 MAIN ST APT B", "74"},
        /* 24 */ {"100 MAIN ST APT 5B", "52"},
        /* 25 */ {"100 MAIN ST APT B5", "25"},
        /* 26 */ {"100 MAIN ST APT K5", "15"},
        /* 27 */ {"100 MAIN ST APT 9Z", "36"},
        /* 28 */ {"100 MAIN ST APT 1/2", "00"},
        /* 29 */ {"100 MAIN ST APT 5 1/2", "05"},
        /* 30 */ {"100 MAIN ST APT 5 6 7", "00"},
        /* 31 */ {"100 MAIN ST BLDG A #5", "05"},
    };
    for (const auto &c : cases)
        expectFramed(Highrise(QString::fromLatin1(c.address), zip), c.digits, c.address);
}

TEST_F(DeliveryPointTest, FurtherAddressForms)
{
    const AddressCase cases[] = {
        // Letter case and stray blanks do not matter.
        {"  100   main st   apt   5b  ", "52"},
        {"100 Main St Apt k5", "15"},
        // Only blanks, or nothing usable.
        {" ", "99"},
        {"    ", "99"},
        {"MAIN ST", "99"},
        {"100 MAIN ST APT -", "99"},
        // Accented letters are neither letters nor digits.
        {"100 MAIN ST APT \xC9", "99"},
        // Several designators: the earlier one in the list wins, wherever it stands.
        {"100 MAIN ST #7 APT 5", "05"},
        {"100 MAIN ST APT 5 #7", "07"}, // the second pass finds the "#" in the unit text
        // Designator spellings: a later suffix form replaces an earlier match.
        {"100 MAIN ST APT #12", "12"},
        {"100 MAIN ST STE. NO. 3", "03"},
        {"100 MAIN ST SUITE NO 4521", "46"},
        {"100 MAIN ST # 7", "07"},
        // A designator glued to a word, or only at the start, is no designator.
        {"100 MAIN ST XAPT 5", "00"},
        // Unit letter J and letters alone.
        {"100 MAIN ST APT J5", "05"},
        {"100 MAIN ST APT 0A", "01"},
        {"100 MAIN ST APT AZ", "98"},
        // Long unit numbers use their last four digits.
        {"100 MAIN ST STE 129999", "99"},
        // Box and route prefixes.
        {"P.O. BOX 77", "77"},
        {"p o box 8", "08"},
        // "OFFICE" in the box prefix is not a unit designator.
        {"POST OFFICE BOX 3", "03"},
        {"post office box 1234", "34"},
        // Only designator words wholly inside the prefix are hidden: R ROOM starts with the prefix R R.
        {"R ROOM 5", "05"},
        {"R REAR 12", "12"},
        {"PSC 1 BOX 2345", "45"},
        {"CMR 4", "99"},
        // House numbers: street suffix rule, ordinals, fractions.
        {"12 34 ST", "12"},
        {"12 34 ST ", "12"}, // blanks at the end do not count towards the two characters after the street number
        {"12 34 AVE", "34"},
        {"W 11TH ST", "99"},
        {"W 12 ST", "12"},
        {"12/34 MAIN", "99"},
        {"#12 MAIN", "12"},
        {"A #12", "12"},
        {"7", "07"},
    };
    for (const auto &c : cases)
        expectFramed(Highrise(QString::fromLatin1(c.address), zip), c.digits, c.address);
}

TEST_F(DeliveryPointTest, CheckDigitAndGivenDeliveryPoint)
{
    EXPECT_EQ(text(dpFromAddress(QString(), zip, QStringLiteral("23"))), "/123456789230/");
    EXPECT_EQ(text(dpFromAddress(QString(), zip, QStringLiteral("05"))), "/123456789050/");
    EXPECT_EQ(text(dpFromAddress(QString(), zip, QString())), "/123456789997/");
    EXPECT_EQ(text(Highrise(QString(), zip)), "/123456789997/");
    // A given delivery point wins over the address.
    EXPECT_EQ(text(dpFromAddress(QStringLiteral("100 MAIN ST"), zip, QStringLiteral("42"))), "/123456789429/");
    // Without a given delivery point the address counts as if trailing blanks were not there (12, not 34).
    EXPECT_EQ(text(dpFromAddress(QStringLiteral("12 34 ST  "), zip, QString())), "/123456789122/");
    // The ZIP+4 is framed as passed.
    EXPECT_EQ(text(Highrise(QStringLiteral("5 ELM"), QStringLiteral("000000000"))), "/000000000055/");
    EXPECT_EQ(text(dpFromAddress(QString(), QStringLiteral("987654320"), QStringLiteral("19"))), "/987654320196/");
}

TEST_F(DeliveryPointTest, WithoutDesignatorListOnlyThePrimaryAddressCounts)
{
    engine::releaseDesignators();
    EXPECT_EQ(text(Highrise(QStringLiteral("100 MAIN ST APT 5"), zip)), "/123456789005/");
}

TEST(DeliveryPointPartsTest, CheckSecondReturnsTheUnitText)
{
    const struct
    {
        const char *designator;
        const char *address;
        const char *unit;
    } cases[] = {
        {"APT", "100 MAIN APT 5", "5"},
        {"APT", "100 MAIN APT #5", "5"},
        {"APT", "100 MAIN APT. NO. 5", "5"},
        {"APT", "100 MAIN APT 5 1/2", "5 1/2"},
        {"APT", "100 MAIN APT 5 6 7", ""},
        {"APT", "100 MAIN APT  5 ", "5"},
        {"APT", "APT 5", ""},
        {"APT", "100 MAIN APTS 5", ""},
        {"APT", "100 MAIN APT", ""},
        {"APT", "", ""},
        {"#", "100 MAIN #5", "5"},
        {"#", "100 MAIN # 5", "5"},
        {"STE", "1 STE 2 STE", "2 STE"},
        {"STE", "1 STE 2 STE 3", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(checkSecond(QString::fromLatin1(c.designator), QString::fromLatin1(c.address))), c.unit)
            << c.designator << " in \"" << c.address << '"';
}

TEST(DeliveryPointPartsTest, ComputedFoldsFourDigitsIntoTwo)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {{"0123", "48"}, {"4521", "46"}, {"1000", "50"}, {"0045", "45"}, {"0000", "00"},
                 {"9999", "99"}, {"0524", "49"}, {"0401", "01"}, {"123", "99"},  {"12a4", "99"}};
    for (const auto &c : cases)
        EXPECT_EQ(text(computed(QString::fromLatin1(c.in))), c.out) << c.in;
}

TEST(DeliveryPointPartsTest, AlphaNumbersTheUnitLetters)
{
    const char *expected[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "0",  "21", "22", "23",
                              "24", "25", "26", "27", "28", "29", "30", "41", "42", "43", "44", "45", "46"};
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(text(alpha(QChar(char16_t(u'A' + i)))), expected[i]) << char('A' + i);
    EXPECT_EQ(text(alpha(QLatin1Char('a'))), "");
    EXPECT_EQ(text(alpha(QLatin1Char('5'))), "");
}

} // namespace
