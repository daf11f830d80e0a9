// The run's closing message, the piece-ID range kept in the settings, and the menu item that shows it again.
#include "RunFakes.h"

#include "listbarcoding/RunSummary.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace listbarcoding;

namespace {

const QString kMailingIdIntro = QStringLiteral(
    "If you are using the USPS Postal Wizard web site to electronically submit your paperwork, the site will ask you"
    " for the Mailing ID (serial number) for this mailing. Here it is (write it down so you will have it):");
const QString kRangeIntro = QStringLiteral(
    "If you are using the USPS Postal Wizard web site to electronically submit your paperwork, the site will ask you"
    " for the lowest and highest piece IDs for this mailing. Here they are (write them down so you will have them):");
const QString kNote = QStringLiteral(
    "Note that the Mailing ID is NOT the same as the Mailer ID. When the mailer chooses to use one serial number for"
    " the entire mailing, rather than a different serial number for each piece in the mailing, that serial number is"
    " called the Mailing ID.");
const QString kMenuIntro = QStringLiteral(
    "On the USPS Postal Wizard, enter the following (for the most recent mailing the you barcoded using Tarnwick):");

// Each test starts from fresh settings inside a temporary home. m_home is built with the fixture,
// before SetUp installs the settings, and TearDown drops the global settings so that no test sees
// another test's stored range.
class RunSummaryTest : public ::testing::Test
{
protected:
    void SetUp() override { runfakes::installSettings(); }
    void TearDown() override { engine::prefs.reset(); }

    // A target that adds the barcodes to a mixed-case text list; the summary shows that list's
    // name in lower case, without its folder.
    static SummaryTarget intoList(const char *type = "Ascii Merge")
    {
        SummaryTarget target;
        target.listPath = QStringLiteral("/Users/me/Lists/Spring MAILING.txt");
        target.listType = QString::fromLatin1(type);
        return target;
    }
    // Totals of a run that made n barcodes with serials from lowest to highest; the skip counts
    // keep their defaults.
    static RunTotals made(int n, qint64 lowest, qint64 highest)
    {
        RunTotals totals;
        totals.barcodes = n;
        totals.lowestSerial = lowest;
        totals.highestSerial = highest;
        return totals;
    }
    testsupport::TempHome m_home;
};

TEST_F(RunSummaryTest, PieceIdRangeWithEachMailerIdLength)
{
    const struct
    {
        const char *mailerId;
        const char *lowest;
        const char *highest;
    } cases[] = {{"123456", "000000007", "000000106"}, {"912345678", "000007", "000106"}};
    // With a six-digit Mailer ID the serial is padded to nine digits, so 7 becomes 000000007. With
    // a nine-digit Mailer ID it is padded to six, so 7 becomes 000007.
    for (const auto &c : cases) {
        engine::prefs->setLine(engine::prefMailerID, QString::fromLatin1(c.mailerId));
        const QString text = runSummary(made(100, 7, 106), intoList(), *engine::prefs);
        EXPECT_EQ(text, QStringLiteral("100 barcodes have been added to spring mailing.txt.\n\n") + kRangeIntro +
                            QStringLiteral("\n\nMailing ID: (leave blank)\nLowest Piece ID: ") +
                            QString::fromLatin1(c.lowest) + QStringLiteral("\nHighest Piece ID: ") +
                            QString::fromLatin1(c.highest));
        // The padded range is kept in the settings lines, not only shown, so the menu item can
        // show it again later.
        EXPECT_EQ(engine::prefs->line(engine::prefLowestPieceID), QString::fromLatin1(c.lowest));
        EXPECT_EQ(engine::prefs->line(engine::prefHighestPieceID), QString::fromLatin1(c.highest));
        // A second store loaded from the settings file shows that the range was also written to
        // disk, not only held in memory.
        engine::SettingsStore saved;
        ASSERT_TRUE(saved.load(engine::prefsFilePath()));
        EXPECT_EQ(saved.line(engine::prefHighestPieceID), QString::fromLatin1(c.highest));
    }
}

TEST_F(RunSummaryTest, OneSerialGivesTheMailingIdBlock)
{
    // 500 barcodes with one serial per mailing, and a single barcode with one per piece, alike.
    for (const int n : {500, 1}) {
        // Equal lowest and highest serials mean one serial for the whole mailing, whatever the
        // count. The text therefore gives a Mailing ID and leaves both piece IDs blank.
        const QString text = runSummary(made(n, 42, 42), intoList(), *engine::prefs);
        EXPECT_EQ(text, QString::number(n) + QStringLiteral(" barcodes have been added to spring mailing.txt.\n\n") +
                            kMailingIdIntro +
                            QStringLiteral("\n\nMailing ID: 000000042\nLowest Piece ID: (leave blank)\n"
                                           "Highest Piece ID: (leave blank)\n\n") +
                            kNote);
        // Both stored lines hold that one serial, padded like a piece ID.
        EXPECT_EQ(engine::prefs->line(engine::prefLowestPieceID), QStringLiteral("000000042"));
        EXPECT_EQ(engine::prefs->line(engine::prefHighestPieceID), QStringLiteral("000000042"));
    }
}

// With no barcodes, one line for each nonzero skip count follows the first line directly, in a
// fixed order, and no ID block comes after.
TEST_F(RunSummaryTest, SkipLinesInOrderWithSingularAndPlural)
{
    RunTotals totals;
    totals.skippedZip = 1;
    totals.skippedDeliveryPoint = 2;
    totals.skippedSerial = 1;
    EXPECT_EQ(runSummary(totals, intoList(), *engine::prefs),
              QStringLiteral("0 barcodes have been added to spring mailing.txt.\n"
                             "1 record had a blank or improper zip code and was skipped.\n"
                             "2 records had blank or improper delivery point codes and were skipped.\n"
                             "1 record had a blank or improper serial number and was skipped."));
    // Resetting to default totals clears the first case's counts before the second case's counts
    // are set.
    totals = RunTotals();
    totals.skippedZip = 3;
    totals.skippedDeliveryPoint = 1;
    totals.skippedSerial = 12;
    totals.skippedSettings = 1;
    EXPECT_EQ(runSummary(totals, intoList(), *engine::prefs),
              QStringLiteral("0 barcodes have been added to spring mailing.txt.\n"
                             "3 records had blank or improper zip codes and were skipped.\n"
                             "1 record had a blank or improper delivery point code and was skipped.\n"
                             "12 records had blank or improper serial numbers and were skipped.\n"
                             "1 record could not be barcoded with the Mailer ID and mail options of the barcode setup"
                             " and was skipped. Please check them in the barcode setup."));
    // No barcode: the last run's range stays.
    EXPECT_EQ(engine::prefs->line(engine::prefLowestPieceID), QStringLiteral("0"));
    // Neither run saved the settings, so the settings file was never created.
    EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
}

TEST_F(RunSummaryTest, FirstLineNamesWhereTheBarcodesWent)
{
    // Results in a separate file change the first line: the output path is shown whole and as
    // given, while the list is still named only by its lowered file name.
    SummaryTarget separate = intoList();
    separate.intoList = false;
    separate.outputPath = QStringLiteral("/Users/me/Out/My Barcodes.TXT");
    EXPECT_TRUE(runSummary(made(2, 1, 2), separate, *engine::prefs)
                    .startsWith(QStringLiteral("2 barcodes for spring mailing.txt have been saved in"
                                               " /Users/me/Out/My Barcodes.TXT.\n\n")));

    // For this list type the summary names a file with the .tst extension in place of the list's
    // own extension.
    SummaryTarget presort = intoList("Pave");
    presort.listPath = QStringLiteral("/Users/me/MAIL.SET");
    EXPECT_TRUE(runSummary(made(2, 1, 2), presort, *engine::prefs)
                    .startsWith(QStringLiteral("2 barcodes have been added to mail.tst.\n\n")));
}

// Fresh settings hold equal lowest and highest lines, so the menu text takes the Mailing ID form
// and shows the stored 0 without padding.
TEST_F(RunSummaryTest, MenuItemShowsTheStoredRange)
{
    // A new settings file holds 0 in both lines.
    EXPECT_EQ(
        serialNumbersText(*engine::prefs),
        kMenuIntro +
            QStringLiteral("\n\nMailing ID: 0\nLowest Piece ID: (leave blank)\nHighest Piece ID: (leave blank)\n\n") +
            kNote);

    runSummary(made(100, 7, 106), intoList(), *engine::prefs);
    runSummary(RunTotals(), intoList(), *engine::prefs); // a later run without barcodes changes nothing
    // The range text is the summary's ID block under a different first paragraph, without the note
    // about the Mailer ID.
    const QString range = kMenuIntro + QStringLiteral("\n\nMailing ID: (leave blank)\nLowest Piece ID: 000000007\n"
                                                      "Highest Piece ID: 000000106");
    EXPECT_EQ(serialNumbersText(*engine::prefs), range);

    // Boxes from earlier steps are cleared so that the count covers only what the click shows.
    testsupport::messages().boxes.clear();
    SerialNumbers1Click();
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Information);
    // The menu item shows the same text that serialNumbersText builds, in one information box.
    EXPECT_EQ(testsupport::messages().boxes[0].text, range);
}

} // namespace
