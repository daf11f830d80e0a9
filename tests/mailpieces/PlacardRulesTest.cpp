// The placards dialog's rules without a window and the placard's own content line: sort-level lists and the
// pink-paper notice per category, the container ID limit and hint, the remembered placard and the checks.
#include "mailpieces/PlacardRules.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/PlacardContent.h"
#include "mailpieces/PlacardSortLevels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using mailpieces::PlacardContent;
using mailpieces::PlacardFace;
using mailpieces::PlacardRules;
using mailpieces::PlacardSortLevels;
using testsupport::s;

namespace {

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << s(item);
    return out;
}

TEST(PlacardSortLevelsTest, ListsAndPinkNoticePerCategory)
{
    const QStringList firstClassFlats = list({"5-Digit", "Origin SCF", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"});
    const QStringList firstClassLetters =
        list({"5-Digit", "Origin SCF", "SCF", "AADC", "Origin Mixed ADC", "Mixed ADC"});
    const QStringList marketingLetters =
        list({"CRs to a Single 5-Digit Zip", "5-Digit", "3-Digit", "SCF", "ASF", "NDC", "Mixed NDC"});
    const QStringList flats = list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "5-Digit", "FSS Scheme",
                                    "FSS Facility", "3-Digit", "SCF", "ASF", "NDC", "Mixed NDC"});
    const QStringList periodicalLetters =
        list({"CRs to a Single 5-Digit Zip", "5-Digit", "3-Digit", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"});
    const QStringList periodicalFlats = list(
        {"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "Merged 5-Digit", "Merged 5-Digit Scheme", "5-Digit",
         "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"});
    const QStringList periodicalParcels =
        list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "Merged 5-Digit", "Merged 5-Digit Scheme",
              "5-Digit", "5-Digit Scheme", "3-Digit", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"});
    struct Case
    {
        std::vector<int> codes;
        QStringList levels;
        bool pink;
    };
    const Case cases[] = {
        {{2, 4, 5, 6}, firstClassFlats, false},
        {{1, 3, 8}, firstClassLetters, false},
        {{101, 102, 103, 114}, marketingLetters, false},
        {{104, 105, 106, 501, 502, 503}, flats, false},
        {{108}, list({"5-Digit", "5-Digit Scheme", "ASF", "NDC", "Origin NDC", "Mixed NDC"}), false},
        {{109}, list({"5-Digit", "SCF", "ASF", "NDC", "Mixed NDC"}), false},
        {{111, 112}, list({"CRs to a Single 5-Digit Zip", "3-Digit"}), false},
        {{113}, list({"5-Digit", "5-Digit Scheme", "SCF", "ASF", "NDC", "Origin NDC", "Mixed NDC"}), false},
        {{201, 202, 209, 301, 302, 309}, periodicalLetters, true},
        {{203, 204, 205, 303, 304, 305}, periodicalFlats, true},
        {{207, 307}, periodicalParcels, true},
        {{504}, list({"5-Digit", "5-Digit Scheme", "ASF", "NDC", "Mixed NDC"}), false},
        {{505},
         list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "Merged 5-Digit", "Merged 5-Digit Scheme",
               "5-Digit", "5-Digit Scheme", "3-Digit", "SCF", "ASF", "NDC", "Mixed NDC"}),
         false},
        // Codes the placards mode never offers.
        {{0, 107, 206, 208, 401, 402, 403}, {}, false},
    };
    for (const Case &c : cases)
        for (int code : c.codes) {
            EXPECT_EQ(PlacardSortLevels::levels(code), c.levels) << code;
            EXPECT_EQ(PlacardSortLevels::pinkPaper(code), c.pink) << code;
        }
}

TEST(PlacardContentTest, ContentLineIsThePlacardsOwn)
{
    struct Case
    {
        const char *stored;
        const char *level;
        const char *line;
    };
    const Case cases[] = {
        {"101", "3-Digit", "STD LTRS 3D MACH"},
        {"301", "5-Digit", "NEWS LTRS 5D NBC"},
        {"201", "5-Digit", "PER LTRS 5D NBC"},
        {"108", "Origin NDC", "STD/PSLW MACH NDC"},
        {"113", "5-Digit Scheme", "STD/PSLW MACH & IRREG 5D"},
        {"8", "AADC", "FCM LTRS AADC"},
        {"503", "Mixed NDC", "PSVC FLTS WKG"},
        {"305", "FSS Facility", "NEWS FLTS 5D BC FSS SCH"},
        {"209", "Origin Mixed ADC", "PER LTRS BC/NBC WKG"},
        {"101", "5-Digit", "STD LTRS 5D MACH"}, // chosen to read like the other machinable-letter lines
        {"102", "AADC", "STD "},                // a level the table names no text for
        {"", "5-Digit", ""},
        {"401", "5-Digit", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlacardContent::contentLine(s(c.level), s(c.stored)), s(c.line)) << c.stored << " " << c.level;
}

TEST(PlacardContentTest, PlacardValues)
{
    PlacardFace placard = PlacardFace::compose(s("SPRINGFIELD IL 627A41"), s("5-Digit"), s("201"), s("123456"), s("1"));
    EXPECT_EQ(placard.name, s("SPRINGFIELD IL"));
    EXPECT_EQ(placard.zip, s("62704"));
    EXPECT_EQ(placard.contentLine, s("PER LTRS 5D NBC"));
    EXPECT_EQ(placard.barcodeData(), s("123456000000000001"));
    EXPECT_EQ(placard.humanReadable(), s("99  M  123456  000000000001"));

    placard = PlacardFace::compose(s("SPRINGFIELD"), s("5-Digit"), s("201"), s("912345678"), s("AB12"));
    EXPECT_EQ(placard.name, s("SPRINGFIELD"));
    EXPECT_EQ(placard.zip, QString());
    EXPECT_EQ(placard.contentLine, QString());
    EXPECT_EQ(placard.barcodeData(), s("91234567800000AB12"));
    EXPECT_EQ(placard.humanReadable(), s("99  M  912345678  00000AB12"));
}

class PlacardRulesTest : public testing::Test
{
protected:
    engine::SettingsStore prefs{QStringList(engine::prefsMinLines, QString())};
    PlacardRules rules;

    void fill(const char *destination, const char *level, const char *id)
    {
        rules.setDestination(s(destination));
        rules.selectSortLevel(s(level));
        rules.setContainerID(s(id));
    }
};

TEST_F(PlacardRulesTest, ContainerIdLimitAndHintFollowTheMailerId)
{
    const QString hint9 = s("Your container ID number may contain up to 9 numbers or letters.  You must not repeat the "
                            "same ID number on different containers during any 45-day period.  ");
    const QString hint12 = s("Your container ID number may contain up to 12 numbers or letters.  You must not repeat "
                             "the same ID number on different containers during any 45-day period.");
    prefs.setLine(engine::prefContainerID, s("ABCDEFGHIJKL"));
    prefs.setLine(engine::prefMailerID, s("123456"));
    rules.show(prefs, 101);
    EXPECT_EQ(rules.containerIDMaxLength(), 12);
    EXPECT_EQ(rules.containerIDHint(), hint12);
    EXPECT_EQ(rules.containerID(), s("ABCDEFGHIJKL"));

    prefs.setLine(engine::prefMailerID, s("912345678"));
    rules.show(prefs, 101);
    EXPECT_EQ(rules.containerIDMaxLength(), 9);
    EXPECT_EQ(rules.containerIDHint(), hint9);
    EXPECT_EQ(rules.containerID(), s("ABCDEFGHI"));
    rules.setContainerID(s("1234567890"));
    EXPECT_EQ(rules.containerID(), s("123456789"));

    for (const char *other : {"", "12345", "1234567890"}) {
        prefs.setLine(engine::prefMailerID, s(other));
        rules.show(prefs, 101);
        EXPECT_EQ(rules.containerIDMaxLength(), 12) << other;
        EXPECT_EQ(rules.containerIDHint(), hint12) << other;
    }
}

TEST_F(PlacardRulesTest, ShowingRestoresTheLastPlacard)
{
    rules.setMemoLines({s("KEEP")});
    prefs.setLine(engine::prefPlacardDest, s("HUB 12345"));
    prefs.setLine(engine::prefPlacardLevel, s("Merged 5-Digit"));
    prefs.setLine(engine::prefContainerID, s("77"));
    rules.show(prefs, 203);
    EXPECT_EQ(rules.destination(), s("HUB 12345"));
    EXPECT_EQ(rules.sortLevel(), s("Merged 5-Digit"));
    EXPECT_EQ(rules.memoLines(), QStringList({s("KEEP")})); // an empty line 54 leaves the memo
    EXPECT_TRUE(rules.pinkPaperNotice());
    EXPECT_TRUE(rules.printEnabled());

    prefs.setLine(engine::prefPlacardMemo, s("A\t\tB"));
    rules.show(prefs, 101);
    EXPECT_EQ(rules.memoLines(), QStringList({s("A"), QString(), s("B")}));
    // Marketing Mail letters do not offer the remembered level.
    EXPECT_EQ(rules.sortLevel(), QString());
    EXPECT_FALSE(rules.printEnabled());
    EXPECT_FALSE(rules.pinkPaperNotice());
}

TEST_F(PlacardRulesTest, PrintRemembersThePlacard)
{
    prefs.setLine(engine::prefMailerID, s("123456"));
    rules.show(prefs, 101);
    fill("hub 12345", "3-Digit", "C1");
    rules.setMemoLines({s("LINE\tONE"), QString(), s("THREE"), QString()});
    rules.rememberPlacard(prefs);
    EXPECT_EQ(prefs.line(engine::prefPlacardDest), s("HUB 12345"));
    EXPECT_EQ(prefs.line(engine::prefPlacardLevel), s("3-Digit"));
    EXPECT_EQ(prefs.line(engine::prefContainerID), s("C1"));
    EXPECT_EQ(prefs.line(engine::prefPlacardMemo), s("LINE ONE\t\tTHREE\t"));

    prefs.setLine(engine::prefMailCategory, s("101"));
    prefs.setLine(engine::prefOriginName, s("MY COMPANY"));
    prefs.setLine(engine::prefOriginCitystate, s("CITY ST"));
    const PlacardFace placard = rules.placard(prefs);
    EXPECT_EQ(placard.contentLine, s("STD LTRS 3D MACH"));
    EXPECT_EQ(placard.companyName, s("MY COMPANY"));
    EXPECT_EQ(placard.cityState, s("CITY ST"));
    EXPECT_EQ(placard.memoLines, QStringList({s("LINE ONE"), QString(), s("THREE"), QString()}));
    EXPECT_EQ(placard.barcodeData(), s("1234560000000000C1"));
}

TEST_F(PlacardRulesTest, ChecksBeforePrinting)
{
    const QString incomplete =
        s("The placard information is incomplete. Please fill in the necessary fields before printing.");
    const QString noZip =
        s("The placard information is incomplete. It must have both a destination name and a zip code.");
    const QString badId = s("Sorry, the container ID number may only contain unaccented letters, digits, blanks and "
                            "ordinary punctuation marks.");
    rules.show(prefs, 1);
    struct Case
    {
        const char *destination;
        const char *level;
        const char *id;
        const QString *message;
        PlacardRules::Field field;
    };
    using F = PlacardRules::Field;
    const Case cases[] = {
        {"SPRINGFIELD IL 62704", "5-Digit", "1", nullptr, F::None},
        {"SPRINGFIELD", "5-Digit", "1", &noZip, F::Destination},
        {" 62704", "5-Digit", "1", &noZip, F::Destination},
        {"SPRINGFIELD IL 62704", "5-Digit", "", &incomplete, F::ContainerID},
        {"SPRINGFIELD IL 62704", "", "", &incomplete, F::SortLevel},
        {"", "5-Digit", "1", &incomplete, F::Destination},
        {"SPRINGFIELD IL 62704", "5-Digit", "CAFÉ", &badId, F::ContainerID},
        {"SPRINGFIELD IL 62704", "5-Digit", "A B~", nullptr, F::None},
    };
    for (const Case &c : cases) {
        fill(c.destination, c.level, c.id);
        const auto check = rules.CheckTags();
        EXPECT_EQ(check.ok, c.message == nullptr) << c.destination << "|" << c.id;
        EXPECT_EQ(check.message, c.message ? *c.message : QString()) << c.destination << "|" << c.id;
        EXPECT_EQ(check.field, c.field) << c.destination << "|" << c.id; // the first field that needs attention
    }
    EXPECT_EQ(PlacardRules::containerIDProblem(s("ABC 123")), QString());
    EXPECT_EQ(PlacardRules::containerIDProblem(s("AB\tC")), badId);
    EXPECT_EQ(PlacardRules::containerIDProblem(s("12½")), badId);
}

TEST_F(PlacardRulesTest, ClearEmptiesTheFieldsButNotTheSettings)
{
    prefs.setLine(engine::prefPlacardDest, s("HUB 12345"));
    rules.show(prefs, 1);
    fill("HUB 12345", "SCF", "5");
    rules.setMemoLines({s("X")});
    rules.clear();
    EXPECT_EQ(rules.destination(), QString());
    EXPECT_EQ(rules.sortLevel(), QString());
    EXPECT_EQ(rules.containerID(), QString());
    EXPECT_TRUE(rules.memoLines().isEmpty());
    EXPECT_FALSE(rules.printEnabled());
    EXPECT_EQ(prefs.line(engine::prefPlacardDest), s("HUB 12345"));
}

// The ZIP code's characters that print (the last word's first 5) must be digits: a letter would print and scan as "0".
// One, two or four digits would be padded into another ZIP code. Refused after the other checks; 3-digit ZIP codes
// and ZIP+4 print as before.
TEST_F(PlacardRulesTest, ZipCodeWithOtherThanDigitsIsRefused)
{
    rules.show(prefs, 1);
    const struct
    {
        const char *destination;
        const char *lastWord; // quoted in the message; nullptr when it passes
        const char *problem = "is not a number";
    } cases[] = {
        {"SPRINGFIELD IL 62704", nullptr},
        {"HUB CITY 070", nullptr},
        {"SPRINGFIELD IL 62704-1234", nullptr},
        {"HUB 62A04", "62A04"},
        {"CHICAGO IL", "IL"},
        {"SPRINGFIELD IL 62704 USA", "USA"},
        {"HUB 2134", "2134", "must have 3 or 5 digits"}, // would be padded into 21340
        {"HUB 07", "07", "must have 3 or 5 digits"},
    };
    for (const auto &c : cases) {
        fill(c.destination, "5-Digit", "1");
        const auto check = rules.CheckTags(&prefs);
        EXPECT_EQ(check.ok, c.lastWord == nullptr) << c.destination;
        if (c.lastWord) {
            EXPECT_EQ(check.message, s("The zip code of the placard, \"") + s(c.lastWord) + s("\", ") +
                                         s(c.problem) + s(". Please correct the top line before printing."))
                << c.destination;
            EXPECT_EQ(check.field, PlacardRules::Field::Destination) << c.destination;
        }
    }
    // A remembered ID the barcode cannot carry is still named first.
    fill("HUB 62A04", "5-Digit", "CAFÉ");
    EXPECT_EQ(rules.CheckTags(&prefs).field, PlacardRules::Field::ContainerID);
}

// What would print past the right margin or below the page is refused with what to shorten: the top line at 37 pt,
// the company and the city line at 12 pt (each on a line of its own when they do not fit side by side), and the
// mailer-area lines at 32 pt, of which 12 fit from 396 pt down to half an inch above the bottom of the page (each
// line 35.7 pt high, 28 pt apart). Where exactly each limit lies is shown on the printed page in PrintoutFitTest.
TEST_F(PlacardRulesTest, TextsThatDoNotFitOnThePageAreRefused)
{
    using F = PlacardRules::Field;
    const QString twelve = s("The mailer area of the placard has room for 12 lines. Please shorten it to at most 12 "
                             "lines.");
    const QStringList memo12(12, s("SORTED BY ZIP"));
    const QString wide = QString(60, u'W'); // about 566 pt at 12 pt
    const struct
    {
        const char *destination;
        QString company;
        QString city;
        QStringList memo;
        QString message; // "" when it fits
        F field;
    } cases[] = {
        {"SPRINGFIELD IL 62704", s("ACME LETTERSHOP"), s("HUB IL"), memo12, QString(), F::None},
        {"SOUTH SAN FRANCISCO CA 94080",
         s("ACME LETTERSHOP"),
         s("HUB IL"),
         {},
         s("The destination name is too long to fit on the placard. Please shorten the top line."),
         F::Destination},
        {"SOUTH SAN FRANCISCO 94080", s("ACME LETTERSHOP"), s("HUB IL"), {}, QString(), F::None}, // the ZIP moves down
        {"HUB 12345",
         wide,
         s("HUB IL"),
         {},
         s("The company name is too long to fit on the placard. Please shorten it in the previous step."),
         F::None},
        {"HUB 12345",
         s("ACME LETTERSHOP"),
         wide,
         {},
         s("The city and state are too long to fit on the placard. Please shorten them in the previous step."),
         F::None},
        {"HUB 12345", QString(30, u'W'), QString(30, u'W'), {}, QString(), F::None}, // on two lines, each fits
        {"HUB 12345", s("ACME"), s("HUB IL"), memo12 + QStringList{s("THIRTEEN")}, twelve, F::Memo},
        {"HUB 12345", s("ACME"), s("HUB IL"), memo12 + QStringList{QString(), s("  ")}, QString(), F::None},
        {"HUB 12345", s("ACME"), s("HUB IL"), QStringList{s("ONE"), QString(20, u'M'), QString(20, u'M')},
         s("Line 2 of the mailer area is too long to fit on the placard. Please shorten it."), F::Memo},
    };
    rules.show(prefs, 1);
    for (const auto &c : cases) {
        fill(c.destination, "5-Digit", "1");
        prefs.setLine(engine::prefOriginName, c.company);
        prefs.setLine(engine::prefOriginCitystate, c.city);
        rules.setMemoLines(c.memo);
        const auto check = rules.CheckTags(&prefs);
        EXPECT_EQ(check.ok, c.message.isEmpty()) << c.destination << " | " << c.company.toStdString();
        EXPECT_EQ(check.message, c.message) << c.destination;
        EXPECT_EQ(check.field, c.field) << c.destination;
    }
}

} // namespace
