// What a printed tray or sack tag shows: the split top line, the content line and side text, and the 24 digits
// of the tray barcode with their human-readable groups.
#include "mailpieces/TrayTag.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using mailpieces::TagRow;
using mailpieces::TrayTag;
using testsupport::s;

namespace {

// Builds a row from its four boxes in order: destination top line, sort level, second line and
// tray number.
TagRow rowOf(const char *destination, const char *level, const char *second, const char *tray)
{
    return {s(destination), s(level), s(second), s(tray)};
}

// Each case checks that the barcode digits add up to 24 for both Mailer ID lengths: 5 ZIP + 3 CIN
// + 1 processing + 6 Mailer ID + 9 tray-side digits, or 5 + 3 + 1 + 9 + 6.
TEST(TrayTagTest, TrayDataForBothMailerIdLengths)
{
    struct Case
    {
        const char *mailerId;
        const char *data;
        const char *groups;
    };
    // ZIP 62704, CIN 542 (Marketing Mail automation letters at 5-Digit), processing digit 1, tray 42.
    const Case cases[] = {
        {"123456", "627045421123456000000421", "627045421 123456 000000421"},
        {"912345678", "627045421912345678000428", "627045421 912345678 000428"},
    };
    for (const Case &c : cases) {
        // Category 103 at "5-Digit" gives the content line "STD LTR 5D BC" checked below.
        const TrayTag tag = TrayTag::compose(rowOf("SPRINGFIELD IL 62704", "5-Digit", "", "42"), 103, s(c.mailerId));
        ASSERT_TRUE(tag.prints);
        EXPECT_EQ(tag.trayData, s(c.data));
        EXPECT_EQ(tag.trayData.size(), 24);
        EXPECT_EQ(tag.humanReadable, s(c.groups));
        // The top line's last word becomes the ZIP code, and the words before it become the
        // destination name.
        EXPECT_EQ(tag.destinationName, s("SPRINGFIELD IL"));
        EXPECT_EQ(tag.zip, s("62704"));
        EXPECT_EQ(tag.contentLine, s("STD LTR 5D BC"));
    }
}

// The printed ZIP keeps a 3-digit code as typed ("070"), but the barcode pads it with zeros to
// "07000". Longer codes are cut to 5 digits, and a letter becomes "0" in both places.
TEST(TrayTagTest, ZipIsCutAndCleanedAndPaddedOnlyInTheBarcode)
{
    struct Case
    {
        const char *destination;
        const char *name;
        const char *zip;
        const char *dataStart;
    };
    const Case cases[] = {
        {"HUB CITY 070", "HUB CITY", "070", "07000"},
        {"HUB 1234567", "HUB", "12345", "12345"},
        {"HUB 62A04", "HUB", "62004", "62004"},
        {"  SPRINGFIELD IL 62704  ", "SPRINGFIELD IL", "62704", "62704"},
    };
    // Each case also checks the length, so padding or cutting never moves the Mailer ID and tray
    // digits.
    for (const Case &c : cases) {
        const TrayTag tag = TrayTag::compose(rowOf(c.destination, "5-Digit", "", "7"), 103, s("123456"));
        EXPECT_EQ(tag.destinationName, s(c.name)) << c.destination;
        EXPECT_EQ(tag.zip, s(c.zip)) << c.destination;
        EXPECT_TRUE(tag.trayData.startsWith(s(c.dataStart))) << c.destination;
        EXPECT_EQ(tag.trayData.size(), 24) << c.destination;
    }
}

TEST(TrayTagTest, SecondLineCodeAndAuto)
{
    struct Case
    {
        int category;
        const char *level;
        const char *second;
        const char *content;
        const char *side;
    };
    // The side text is the typed code for carrier-route levels, "AUTO" for the scheme and 105
    // cases, and empty for the non-barcoded 201 "5-Digit" row.
    const Case cases[] = {
        {103, "Carrier Rte - Saturation", "C001", "STD LTR BC WSS", "C001"},
        {202, "3-Digit Scheme", "A", "PER LTRS BC SCHEME A", "AUTO"},
        {302, "3-Digit Scheme", "A", "NEWS LTRS BC SCHEME A", "AUTO"},
        {201, "Carrier Rte - Basic", "C0", "PER LTRS CR", "C0"},
        {201, "5-Digit", "", "PER LTRS 5D NON BC", ""},
        {105, "5-Digit", "", "STD FLTS 5D BC", "AUTO"},
    };
    for (const Case &c : cases) {
        const TrayTag tag = TrayTag::compose(rowOf("HUB 12345", c.level, c.second, "1"), c.category, s("123456"));
        EXPECT_EQ(tag.contentLine, s(c.content)) << c.category << " " << c.level;
        EXPECT_EQ(tag.sideText, s(c.side)) << c.category << " " << c.level;
    }
}

// A tag is left out when it has no sort level, no destination, or a top line that trims down to
// one word with no ZIP code.
TEST(TrayTagTest, RowsThatPrintNothing)
{
    EXPECT_FALSE(TrayTag::compose(rowOf("HUB 12345", "", "", "1"), 103, s("123456")).prints);
    EXPECT_FALSE(TrayTag::compose(rowOf("", "5-Digit", "", "1"), 103, s("123456")).prints);
    EXPECT_FALSE(TrayTag::compose(rowOf("  SPRINGFIELD  ", "5-Digit", "", "1"), 103, s("123456")).prints);
}

TEST(TrayTagTest, SettingsLineRoundTrip)
{
    // Blanks at the ends of the destination survive the round trip; the four fields are joined
    // with TAB.
    const TagRow row = rowOf(" HUB 12345 ", "3-Digit Scheme", "A", "12");
    EXPECT_EQ(row.settingsLine(), s(" HUB 12345 \t3-Digit Scheme\tA\t12"));
    const TagRow back = TagRow::fromSettingsLine(row.settingsLine());
    EXPECT_EQ(back.destination, row.destination);
    EXPECT_EQ(back.sortLevel, row.sortLevel);
    EXPECT_EQ(back.secondLine, row.secondLine);
    EXPECT_EQ(back.trayNumber, row.trayNumber);
    // The tray number is everything after the third TAB; missing fields are empty.
    EXPECT_EQ(TagRow::fromSettingsLine(s("A\tB\tC\tD\tE")).trayNumber, s("D\tE"));
    // With only two fields, the missing second line comes back empty.
    EXPECT_EQ(TagRow::fromSettingsLine(s("A\tB")).secondLine, QString());
}

} // namespace
