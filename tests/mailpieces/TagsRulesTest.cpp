// The tags dialog's rules without a window: the rows, the sort levels and second-line fields, the tray limit,
// the remembered rows in lines 41 to 50 and the checks before printing.
#include "mailpieces/TagsRules.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "support/TestSupport.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <gtest/gtest.h>

using mailpieces::SecondLineHeader;
using mailpieces::TagsRules;
using testsupport::s;

namespace {

class TagsRulesTest : public testing::Test
{
protected:
    engine::SettingsStore prefs{QStringList(engine::prefsMinLines, QString())};
    TagsRules rules;

    void SetUp() override { prefs.setLine(engine::prefMailerID, s("123456")); }
    void showFor(int category) { rules.show(prefs, category); }
    void fill(int n, const char *destination, const char *level, const char *second, const char *tray)
    {
        rules.setDestination(n, s(destination));
        rules.selectSortLevel(n, s(level));
        rules.setSecondLine(n, s(second));
        rules.setTrayNumber(n, s(tray));
    }
    QString checkMessage() const { return rules.CheckTags().message; }
};

TEST_F(TagsRulesTest, TrayLimitFollowsTheMailerIdLength)
{
    const std::pair<const char *, int> cases[] = {{"912345678", 5}, {"123456", 8}, {"", 8}, {"12345678", 8}};
    for (const auto &[mailerId, limit] : cases) {
        prefs.setLine(engine::prefMailerID, s(mailerId));
        showFor(103);
        EXPECT_EQ(rules.trayMaxLength(), limit) << mailerId;
    }
}

TEST_F(TagsRulesTest, ShowingSetsCuttingBoxListsAndHeader)
{
    for (const auto &[line25, checked] : {std::pair{"t", true}, {"f", false}, {"x", false}}) {
        prefs.setLine(engine::prefDrawbox, s(line25));
        showFor(202);
        EXPECT_EQ(rules.drawbox(), checked) << line25;
    }
    EXPECT_EQ(rules.secondLineHeader(), SecondLineHeader::SchemeLetter);
    EXPECT_TRUE(rules.secondLineColumnVisible());
    showFor(3);
    EXPECT_FALSE(rules.secondLineColumnVisible());

    rules.setDrawbox(true);
    rules.storeDrawbox(prefs);
    EXPECT_EQ(prefs.line(engine::prefDrawbox), s("t"));
}

TEST_F(TagsRulesTest, SecondLineFieldFollowsTheSortLevel)
{
    showFor(202);
    fill(1, "HUB 12345", "3-Digit Scheme", "a", "1");
    EXPECT_TRUE(rules.isSecondLineEnabled(1));
    EXPECT_EQ(rules.row(1).secondLine, s("A"));
    rules.selectSortLevel(1, s("5-Digit"));
    EXPECT_FALSE(rules.isSecondLineEnabled(1));
    EXPECT_EQ(rules.row(1).secondLine, QString());
    EXPECT_TRUE(rules.isComplete(1));

    showFor(201);
    fill(2, "HUB 12345", "Carrier Rte - Basic", "", "2");
    EXPECT_TRUE(rules.isIncomplete(2));
    rules.setSecondLine(2, s("C001"));
    EXPECT_TRUE(rules.isComplete(2));
}

TEST_F(TagsRulesTest, CheckTagsMessages)
{
    showFor(103);
    rules.setTrayNumber(4, s("9"));
    EXPECT_FALSE(rules.printEnabled());
    fill(1, "HUB 12345", "5-Digit", "", "1");
    EXPECT_TRUE(rules.printEnabled());
    EXPECT_EQ(checkMessage(), s("Tag 4 is incomplete. Please fill in the necessary fields before printing."));

    rules.clear();
    EXPECT_FALSE(rules.printEnabled());
    fill(1, "HUB 12345", "5-Digit", "", "1");
    rules.setDestination(7, s("HUB"));
    rules.setTrayNumber(3, s("3"));
    EXPECT_EQ(checkMessage(), s("Tag 3 is incomplete. Please fill in the necessary fields before printing."));

    rules.clear();
    fill(1, "HUB 12345", "5-Digit", "", "1");
    fill(2, "SPRINGFIELD", "5-Digit", "", "2");
    EXPECT_EQ(checkMessage(), s("Tag 2 is incomplete. It must have both a destination name and a zip code."));
    // Blanks only at the ends name no ZIP code either.
    fill(2, " 62704 ", "5-Digit", "", "2");
    EXPECT_EQ(checkMessage(), s("Tag 2 is incomplete. It must have both a destination name and a zip code."));

    rules.clear();
    fill(1, "HUB 12345", "5-Digit", "", "12");
    fill(5, "HUB 12345", "AADC", "", "012");
    EXPECT_TRUE(rules.CheckTags().ok);
    fill(9, "HUB 12345", "Residual", "", "12");
    EXPECT_EQ(checkMessage(), s("Each tray/sack number must be unique. You have duplicate tray/sack numbers."));
}

TEST_F(TagsRulesTest, TrayNumberLongerThanItsWidthIsRefused)
{
    showFor(103);
    fill(1, "HUB 12345", "5-Digit", "", "12345678");
    EXPECT_TRUE(rules.CheckTags().ok);
    // The Mailer ID changed to 9 digits: the number stays as typed and is refused, never shortened.
    prefs.setLine(engine::prefMailerID, s("912345678"));
    showFor(103);
    fill(2, "HUB 12345", "5-Digit", "", "1");
    rules.setDestination(1, s("HUB 12345"));
    rules.selectSortLevel(1, s("5-Digit"));
    EXPECT_EQ(rules.row(1).trayNumber, s("12345678"));
    const auto check = rules.CheckTags();
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.row, 1);
    EXPECT_EQ(check.message,
              s("The tray/sack number of tag 1 is too long. With your Mailer ID it may have at most 5 digits."));
}

TEST_F(TagsRulesTest, TrayBoxesKeepDigitsOnly)
{
    showFor(103);
    rules.setTrayNumber(1, s("1a2-3"));
    EXPECT_EQ(rules.row(1).trayNumber, s("123"));
}

TEST_F(TagsRulesTest, PrintedRowsAreRememberedInLinesFortyOneToFifty)
{
    showFor(103);
    for (int line = 41; line <= 50; ++line)
        prefs.setLine(line, s("old"));
    fill(3, "SPRINGFIELD IL 62704", "5-Digit", "", "3");
    fill(8, " HUB 07000 ", "Carrier Rte - Basic", "C001", "8");
    fill(5, "ONEWORD", "AADC", "", "5");          // remembered, but prints no tag
    rules.setDestination(6, s("NO LEVEL 12345")); // neither
    rules.rememberPrintedRows(prefs);
    for (int line = 41; line <= 50; ++line) {
        QString expected;
        if (line == 43)
            expected = s("SPRINGFIELD IL 62704\t5-Digit\t\t3");
        if (line == 45)
            expected = s("ONEWORD\tAADC\t\t5");
        if (line == 48)
            expected = s(" HUB 07000 \tCarrier Rte - Basic\tC001\t8");
        EXPECT_EQ(prefs.line(line), expected) << line;
    }
    const auto printed = rules.printedTags(103, s("123456"));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].first, 3);
    EXPECT_EQ(printed[1].first, 8);
    EXPECT_EQ(printed[1].second.contentLine, s("STD LTR BC LOT"));
}

TEST_F(TagsRulesTest, ShowingRestoresRememberedRows)
{
    showFor(103);
    fill(2, "KEPT 12345", "5-Digit", "", "22");
    prefs.setLine(41, s("SPRINGFIELD IL 62704\t3-Digit Scheme\tA\t12"));
    prefs.setLine(43, s("HUB 12345\tCarrier Rte - Basic\tC001\t7"));
    showFor(202);
    EXPECT_EQ(rules.row(1).destination, s("SPRINGFIELD IL 62704"));
    EXPECT_EQ(rules.row(1).sortLevel, s("3-Digit Scheme"));
    EXPECT_EQ(rules.row(1).secondLine, s("A"));
    EXPECT_EQ(rules.row(1).trayNumber, s("12"));
    EXPECT_TRUE(rules.isComplete(1));
    // A level the category does not offer comes back unselected: the row is incomplete.
    EXPECT_EQ(rules.row(3).sortLevel, QString());
    EXPECT_FALSE(rules.isSecondLineEnabled(3));
    EXPECT_EQ(rules.row(3).secondLine, QString());
    EXPECT_TRUE(rules.isIncomplete(3));
    // A row without a remembered line keeps its boxes but loses its level.
    EXPECT_EQ(rules.row(2).destination, s("KEPT 12345"));
    EXPECT_EQ(rules.row(2).trayNumber, s("22"));
    EXPECT_EQ(rules.row(2).sortLevel, QString());
}

// The ZIP code prints as the first 5 characters of the top line's last word; a character there that is not a digit
// would print, and scan, as "0". One, two or four digits would be padded with "0" into another area's ZIP code. Such a
// row is refused, named in the message; 3-digit ZIP codes and longer ones cut to 5 digits print as before.
TEST_F(TagsRulesTest, ZipCodeWithOtherThanDigitsIsRefused)
{
    const struct
    {
        const char *destination;
        const char *lastWord; // quoted in the message; nullptr when the row passes
        const char *problem = "is not a number";
    } cases[] = {
        {"SPRINGFIELD IL 62704", nullptr},
        {"HUB CITY 070", nullptr},   // a 3-digit ZIP code
        {"HUB 62704-1234", nullptr}, // ZIP+4: the first 5 print
        {"HUB 627041234", nullptr},  // 9 digits
        {"HUB 62704-12A4", nullptr}, // what is cut off is never printed
        {"HUB 62A04", "62A04"},      // would print and scan as 62004
        {"CHICAGO IL", "IL"},        // no ZIP code: would print 00
        {"HUB IL 62704 USA", "USA"}, // a pasted line ending in a word: 00000 in the barcode
        {"HUB 6270O", "6270O"},      // the letter O for a zero
        {"HUB 62704 ", nullptr},     // blanks at the end are no word
        {" HUB -62704 ", "-62704"},
        {"HUB 2134", "2134", "must have 3 or 5 digits"}, // a ZIP code that lost its leading zero: 21340
        {"HUB 07", "07", "must have 3 or 5 digits"},
        {"HUB 7", "7", "must have 3 or 5 digits"},
    };
    for (const auto &c : cases) {
        showFor(103);
        rules.clear();
        fill(1, "HUB 12345", "5-Digit", "", "1");
        fill(3, c.destination, "5-Digit", "", "3");
        const auto check = rules.CheckTags();
        EXPECT_EQ(check.ok, c.lastWord == nullptr) << c.destination;
        if (c.lastWord) {
            EXPECT_EQ(check.row, 3) << c.destination;
            EXPECT_EQ(check.message, s("The zip code of tag 3, \"") + s(c.lastWord) + s("\", ") + s(c.problem) +
                                         s(". Please correct the top line before printing."))
                << c.destination;
        }
    }
}

// A destination name running into its own ZIP code, or a code at the right running over the content line or past the
// tag's edge, is refused with the row named. Measured in the printout's font: where exactly the limit lies is shown
// on the printed tag in PrintoutFitTest.
TEST_F(TagsRulesTest, TextsThatDoNotFitOnTheTagAreRefused)
{
    const QString longName = s("The top line of tag 4 is too long to fit on the tag. Please shorten the destination "
                               "name.");
    const QString longCode =
        s("The carrier route code or scheme letter of tag 4 is too long to fit on the tag. Please shorten it.");
    const struct
    {
        const char *destination;
        const char *level;
        const char *second;
        const QString *message; // nullptr when the row fits
    } cases[] = {
        {"SPRINGFIELD IL 62704", "5-Digit", "", nullptr},
        {"SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA 94080", "5-Digit", "", &longName},
        {"SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA 94080", "Carrier Rte - Basic", "C001", &longName},
        {"SOUTH SAN FRANCISCO 94080", "5-Digit", "", nullptr},
        {"SPRINGFIELD IL 62704", "Carrier Rte - Basic", "C001", nullptr},
        {"SPRINGFIELD IL 62704", "Carrier Rte - Basic", "C001 C002", &longCode},
        {"SPRINGFIELD IL 62704", "Carrier Rte - Basic", "WWWWW", &longCode}, // past the tag's cutting edge
    };
    for (const auto &c : cases) {
        showFor(103);
        rules.clear();
        fill(1, "HUB 12345", "5-Digit", "", "1");
        fill(4, c.destination, c.level, c.second, "4");
        const auto check = rules.CheckTags();
        EXPECT_EQ(check.ok, c.message == nullptr) << c.destination << " | " << c.second;
        EXPECT_EQ(check.message, c.message ? *c.message : QString()) << c.destination << " | " << c.second;
        EXPECT_EQ(check.row, c.message ? 4 : 0) << c.destination << " | " << c.second;
    }
    // A 9-digit Mailer ID reaches further right: a code that clears the 6-digit one may run into it. "AUTO" is the
    // tag's own and never refused.
    for (const char *mailerId : {"123456", "912345678"}) {
        prefs.setLine(engine::prefMailerID, s(mailerId));
        showFor(103);
        rules.clear();
        fill(1, "HUB 12345", "5-Digit", "", "1");
        fill(2, "HUB 12345", "Carrier Rte - Basic", "C001", "2");
        EXPECT_TRUE(rules.CheckTags().ok) << mailerId;
        fill(2, "HUB 12345", "Carrier Rte - Basic", "C001 C", "2");
        EXPECT_EQ(rules.CheckTags().row, s(mailerId).size() == 9 ? 2 : 0) << mailerId;
    }
}

} // namespace

namespace {

// A page of the given paper on a printer that cannot print the outer edges given in inches (left, top, right, bottom).
platform::PrintPage pageOf(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation, QMarginsF unprintable)
{
    // In millimetres: Qt gives points only in whole numbers.
    const QPageLayout layout(QPageSize(paper), orientation, unprintable, QPageLayout::Inch);
    const QRectF paperRect = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    const double pointsPerMm = 72 / 25.4;
    return {paperRect.size() * pointsPerMm,
            QRectF(printable.topLeft() * pointsPerMm, printable.bottomRight() * pointsPerMm)};
}

// The page of tags covers, with its cutting boxes, 54 to 558 pt across (0.75 to 7.75 inches) and 720 pt down from 36 pt
// (or from the printable area's top when that is lower). Judged on the page the printer prints on: it fits on
// Letter, A4 and Legal in portrait; Letter in landscape and A5 are too small; on a large enough paper, a printer that
// cannot print that area is named instead.
TEST(TagsPageTest, TagsNeedAPortraitLetterSizedPage)
{
    const QString tooSmall = s("The tags do not fit on the page in use, which is %1 by %2 inches. Tags need a portrait "
                               "page of at least 8.25 by 11 inches, such as Letter or A4. Please choose one in Page "
                               "Setup or in the print dialog.");
    const QString printer = s("The printer cannot print the tags whole on this page: it prints from %1 to %2 inches "
                              "across and from %3 to %4 inches down, and the tags need from 0.75 to 7.75 inches across "
                              "and 10 inches down, from half an inch below the top edge or from where the printer "
                              "begins, if lower. Please choose another printer.");
    const QMarginsF quarter(0.25, 0.25, 0.25, 0.25);
    const struct
    {
        const char *name;
        platform::PrintPage page;
        QString message;
    } cases[] = {
        {"Letter portrait", pageOf(QPageSize::Letter, QPageLayout::Portrait, quarter), QString()},
        {"Letter landscape", pageOf(QPageSize::Letter, QPageLayout::Landscape, quarter),
         tooSmall.arg(s("11"), s("8.5"))},
        {"A5 portrait", pageOf(QPageSize::A5, QPageLayout::Portrait, quarter), tooSmall.arg(s("5.83"), s("8.27"))},
        {"A5 landscape", pageOf(QPageSize::A5, QPageLayout::Landscape, {}), tooSmall.arg(s("8.27"), s("5.83"))},
        {"Legal portrait", pageOf(QPageSize::Legal, QPageLayout::Portrait, quarter), QString()},
        {"A4 portrait", pageOf(QPageSize::A4, QPageLayout::Portrait, quarter), QString()},
        {"Legal landscape", pageOf(QPageSize::Legal, QPageLayout::Landscape, {}), tooSmall.arg(s("14"), s("8.5"))},
        // The grid moves down to a printable top of 0.75 inch and ends 10 inches lower, at 10.75 inches.
        {"Letter, printable from 0.75 inch down",
         pageOf(QPageSize::Letter, QPageLayout::Portrait, {0.25, 0.75, 0.25, 0.25}), QString()},
        {"Letter, printable from 0.75 to 10.7 inches down",
         pageOf(QPageSize::Letter, QPageLayout::Portrait, {0.25, 0.75, 0.25, 0.3}),
         printer.arg(s("0.25"), s("8.25"), s("0.75"), s("10.7"))},
        {"Letter, printable from 0.8 inch across",
         pageOf(QPageSize::Letter, QPageLayout::Portrait, {0.8, 0.25, 0.25, 0.25}),
         printer.arg(s("0.8"), s("8.25"), s("0.25"), s("10.75"))},
        {"Letter, printable to 7.7 inches across",
         pageOf(QPageSize::Letter, QPageLayout::Portrait, {0.25, 0.25, 0.8, 0.25}),
         printer.arg(s("0.25"), s("7.7"), s("0.25"), s("10.75"))},
        {"Letter, printable to 10.4 inches down",
         pageOf(QPageSize::Letter, QPageLayout::Portrait, {0.25, 0.25, 0.25, 0.6}),
         printer.arg(s("0.25"), s("8.25"), s("0.25"), s("10.4"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagsRules::pageProblem(c.page), c.message) << c.name;
}

} // namespace
