// The tags dialog's rules without a window: the rows, the sort levels and second-line fields, the tray limit,
// the remembered rows in lines 41 to 50 and the checks before printing.
#include "mailpieces/TagsRules.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "support/TestSupport.h"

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

} // namespace
