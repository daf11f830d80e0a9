// The placards dialog's rules without a window and the placard's own content line: sort-level lists and the
// pink-paper notice per category, the container ID limit and hint, the remembered placard and the checks.
#include "mailpieces/PlacardRules.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/PlacardContent.h"
#include "mailpieces/PlacardSortLevels.h"
#include "support/TestSupport.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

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
            EXPECT_EQ(check.message, s("The zip code of the placard, \"") + s(c.lastWord) + s("\", ") + s(c.problem) +
                                         s(". Please correct the top line before printing."))
                << c.destination;
            EXPECT_EQ(check.field, PlacardRules::Field::Destination) << c.destination;
        }
    }
    // A remembered ID the barcode cannot carry is still named first.
    fill("HUB 62A04", "5-Digit", "CAFÉ");
    EXPECT_EQ(rules.CheckTags(&prefs).field, PlacardRules::Field::ContainerID);
}

// What would print past the right margin or below the page is refused with what to shorten: the destination name
// even at 28 pt (it is set smaller from 37 pt), the company and the city line even at 9 pt (set smaller from 12 pt;
// each on a line of its own when they do not fit side by side), and the mailer-area lines at 32 pt, of which 12 fit
// on Letter from 396 pt down to half an inch above the bottom of the page (each line 35.7 pt high, 28 pt apart).
// Where exactly each limit lies is shown on the printed page in PrintoutFitTest.
TEST_F(PlacardRulesTest, TextsThatDoNotFitOnThePageAreRefused)
{
    using F = PlacardRules::Field;
    const QString twelve = s("The mailer area of the placard has room for 12 lines. Please shorten it to at most 12 "
                             "lines.");
    const QStringList memo12(12, s("SORTED BY ZIP"));
    const QString wide = QString(60, u'W'); // about 680 pt at 12 pt, 510 pt at 9 pt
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
        // Wider than the line at 37 pt, but not at 28 pt: set smaller.
        {"SOUTH SAN FRANCISCO CA 94080", s("ACME LETTERSHOP"), s("HUB IL"), {}, QString(), F::None},
        {"SOUTH SAN FRANCISCO REGIONAL DISTRIBUTION CENTER CA 94080",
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
        // A name of 81 characters, set smaller.
        {"HUB 12345",
         s("INTERNATIONAL ASSOCIATION OF MACHINISTS AND AEROSPACE WORKERS DISTRICT LODGE 837"),
         s("SAN LEANDRO CA"),
         {},
         QString(),
         F::None},
        {"HUB 12345", s("ACME"), s("HUB IL"), memo12 + QStringList{s("THIRTEEN")}, twelve, F::Memo},
        {"HUB 12345", s("ACME"), s("HUB IL"), memo12 + QStringList{QString(), s("  ")}, QString(), F::None},
        {"HUB 12345", s("ACME"), s("HUB IL"), QStringList{s("ONE"), QString(20, u'M'), QString(20, u'M')},
         s("Line 2 of the mailer area is too long to fit on the placard. Please shorten it."), F::Memo},
        // Too many lines is said first: the lines are counted before they are measured.
        {"HUB 12345", s("ACME"), s("HUB IL"), QStringList{s("ONE"), QString(20, u'M')} + memo12, twelve, F::Memo},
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

// A page of the given paper on a printer that cannot print the outer edges given in inches (left, top, right, bottom).
platform::PrintPage pageOf(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                           QMarginsF unprintable = {0.25, 0.25, 0.25, 0.25})
{
    // In millimetres: Qt gives points only in whole numbers.
    const QPageLayout layout(QPageSize(paper), orientation, unprintable, QPageLayout::Inch);
    const QRectF paperRect = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    const double pointsPerMm = 72 / 25.4;
    return {paperRect.size() * pointsPerMm,
            QRectF(printable.topLeft() * pointsPerMm, printable.bottomRight() * pointsPerMm)};
}

QStringList memoOf(int lines)
{
    QStringList memo;
    for (int i = 1; i <= lines; ++i)
        memo << QStringLiteral("PALLET %1 OF 20").arg(i);
    return memo;
}

// Once the print dialog is confirmed the placard is judged on the page the printer prints on. From its top line at
// 0.5 inch to its rule it needs the area from 1 to 7.5 inches across; the mailer area's lines, 32 pt type (35.7 pt
// tall) every 28 pt from 396 pt down, may reach half an inch above the paper's bottom edge or the printable area's
// bottom, whichever is higher: 12 lines on Letter in portrait, 20 on Legal, 6 on Letter or Legal in landscape (576 pt
// down), none on A5 in landscape (383.5 pt down).
TEST_F(PlacardRulesTest, PlacardJudgedOnThePageThePrinterPrintsOn)
{
    const QString tooSmall = s("The placard does not fit on the page in use, which is %1 by %2 inches. A placard prints "
                               "whole on a portrait page of at least 8.25 by 11 inches, such as Letter or A4. Please "
                               "choose one in Page Setup or in the print dialog.");
    const QString room = s("On the page in use, which is %1 by %2 inches, the mailer area of the placard has room for "
                           "%3 lines. Please shorten it to at most %3 lines, or choose a larger page in Page Setup or "
                           "in the print dialog.");
    const QString noRoom = s("On the page in use, which is 8.27 by 5.83 inches, the placard has no room for a mailer "
                             "area. Please empty it, or choose a larger page in Page Setup or in the print dialog.");
    const QString printer = s("The printer cannot print the placard whole on this page: it prints from 1.1 to 8.25 "
                              "inches across and from 0.25 inches down, and the placard needs from 1 to 7.5 inches "
                              "across and from half an inch down. Please choose another printer.");
    const QString longName = s("SOUTH SAN FRANCISCO CA 94080"); // the ZIP code on a line of its own
    const QString twoLineCompany = QString(40, u'W'); // about 453 pt at 12 pt, with the city too wide for one line
    const struct
    {
        const char *name;
        platform::PrintPage page;
        QString destination;
        QString company;
        int memoLines;
        QString message;
    } cases[] = {
        {"Letter portrait", pageOf(QPageSize::Letter, QPageLayout::Portrait), {}, {}, 12, QString()},
        {"Letter landscape",
         pageOf(QPageSize::Letter, QPageLayout::Landscape),
         {},
         {},
         12,
         room.arg(s("11"), s("8.5"), s("6"))},
        {"Letter landscape, 6 lines", pageOf(QPageSize::Letter, QPageLayout::Landscape), {}, {}, 6, QString()},
        {"Legal landscape",
         pageOf(QPageSize::Legal, QPageLayout::Landscape),
         {},
         {},
         12,
         room.arg(s("14"), s("8.5"), s("6"))},
        {"Legal portrait", pageOf(QPageSize::Legal, QPageLayout::Portrait), {}, {}, 12, QString()},
        {"Legal portrait, 20 lines", pageOf(QPageSize::Legal, QPageLayout::Portrait), {}, {}, 20, QString()},
        {"Legal portrait, 21 lines",
         pageOf(QPageSize::Legal, QPageLayout::Portrait),
         {},
         {},
         21,
         room.arg(s("8.5"), s("14"), s("20"))},
        {"A5 portrait", pageOf(QPageSize::A5, QPageLayout::Portrait), {}, {}, 0, tooSmall.arg(s("5.83"), s("8.27"))},
        {"A5 landscape, no mailer area", pageOf(QPageSize::A5, QPageLayout::Landscape), {}, {}, 0, QString()},
        {"A5 landscape", pageOf(QPageSize::A5, QPageLayout::Landscape), {}, {}, 1, noRoom},
        // A #10 envelope across, printable to 4.125 - 0.25 inches (279 pt): the rule ends at 249.6 pt, or at
        // 291.72 pt with the ZIP code and the company and city each on a line of their own.
        {"Envelope across", pageOf(QPageSize::Envelope10, QPageLayout::Landscape), longName, {}, 0, QString()},
        {"Envelope across, long lines", pageOf(QPageSize::Envelope10, QPageLayout::Landscape), longName, twoLineCompany,
         0, tooSmall.arg(s("9.5"), s("4.13"))},
        {"Letter, printable from 1.1 inches across",
         pageOf(QPageSize::Letter, QPageLayout::Portrait, {1.1, 0.25, 0.25, 0.25}),
         {},
         {},
         0,
         printer},
    };
    rules.show(prefs, 1);
    for (const auto &c : cases) {
        fill(c.destination.isEmpty() ? "SPRINGFIELD IL 62704" : qPrintable(c.destination), "5-Digit", "1");
        prefs.setLine(engine::prefOriginName, c.company.isEmpty() ? s("ACME LETTERSHOP") : c.company);
        prefs.setLine(engine::prefOriginCitystate, s("HUB IL"));
        rules.setMemoLines(memoOf(c.memoLines));
        EXPECT_EQ(rules.pageProblem(prefs, c.page), c.message) << c.name;
    }

    // Before the print dialog the lines are counted on the page setup's paper, which is named when it is not Letter in
    // portrait.
    fill("SPRINGFIELD IL 62704", "5-Digit", "1");
    prefs.setLine(engine::prefOriginName, s("ACME LETTERSHOP"));
    rules.setMemoLines(memoOf(21));
    const platform::PrintPage legalPaper = platform::PrintPage::ofPaper(
        QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(1, 1, 1, 1), QPageLayout::Inch));
    EXPECT_EQ(rules.CheckTags(&prefs, legalPaper).message, room.arg(s("8.5"), s("14"), s("20")));
    rules.setMemoLines(memoOf(20));
    EXPECT_TRUE(rules.CheckTags(&prefs, legalPaper).ok);
    EXPECT_FALSE(rules.CheckTags(&prefs).ok); // Letter: 12 lines
}

} // namespace
