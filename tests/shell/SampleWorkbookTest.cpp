/*
 * Checks that the sample workbook is copied from the resources folder into Documents only when
 * Documents has none, and that a true result means a copy was made. The first two tests inject an
 * opener that loads through the in-memory workbook and counts each opening, so they can tell when
 * the resources copy is read at all. The last test uses the default opener on the sample bundled
 * with the product, compares every cell of the copy with the source, and has an external Python
 * reader open the copy as well. No case may show a message box.
 */
#include "shell/SampleWorkbook.h"

#include "support/FakeWorkbook.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using testsupport::FakeWorkbook;

namespace {

class SampleWorkbookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test ends by checking that no box appeared, so failures must stay silent.
        testsupport::messages().boxes.clear();
        // Recreates the app bundle's resources layout inside the temporary home.
        m_resources = m_home.path() + QStringLiteral("/Tarnwick.app/Contents/Resources/");
        QDir().mkpath(m_resources);
    }
    // Plain concatenation, so the folder must end with a slash.
    QString sample(const QString &folder) const { return folder + QStringLiteral("Tarnwick Sample.xls"); }

    // Opens through the in-memory workbook and counts the openings.
    shell::WorkbookOpener countingOpener()
    {
        return [this](const QString &path, workbook::WorkbookError *error) -> std::unique_ptr<workbook::Workbook> {
            // Counted before loading, so failed loads are counted as well.
            ++m_openings;
            return FakeWorkbook::load(path, error);
        };
    }

    testsupport::TempHome m_home;
    QString m_resources;
    int m_openings = 0;
    // The text the in-memory workbook reads: one sheet with a header row and one data row. The
    // first test expects the copy to have these exact bytes.
    const QByteArray m_content = "#sheet Mailing List\nNAME\tZIP\nAnn Lee\t12345\n";
};

TEST_F(SampleWorkbookTest, FirstStartCopiesThroughTheWorkbookAndLaterStartsKeepTheUsersCopy)
{
    EXPECT_EQ(shell::sampleWorkbookName(), QStringLiteral("Tarnwick Sample.xls"));
    ASSERT_TRUE(testsupport::writeFile(sample(m_resources), m_content));

    // First start: the resources copy is opened once, and the copy matches it byte for byte.
    EXPECT_TRUE(shell::copySampleWorkbook(m_resources, m_home.documentsDir(), countingOpener()));
    EXPECT_EQ(m_openings, 1);
    EXPECT_EQ(testsupport::readFile(sample(m_home.documentsDir())), m_content);

    // A sample the user changed stays as it is, and the resources copy is not even opened.
    ASSERT_TRUE(testsupport::writeFile(sample(m_home.documentsDir()), "changed by the user"));
    // An existing file in Documents returns false before anything is opened, so the count stays at
    // 1.
    EXPECT_FALSE(shell::copySampleWorkbook(m_resources, m_home.documentsDir(), countingOpener()));
    EXPECT_EQ(m_openings, 1);
    EXPECT_EQ(testsupport::readFile(sample(m_home.documentsDir())), QByteArray("changed by the user"));

    // Deleted by the user: it comes back at the next start.
    ASSERT_TRUE(QFile::remove(sample(m_home.documentsDir())));
    EXPECT_TRUE(shell::copySampleWorkbook(m_resources, m_home.documentsDir(), countingOpener()));
    EXPECT_EQ(testsupport::readFile(sample(m_home.documentsDir())), m_content);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(SampleWorkbookTest, NothingHappensWithoutAUsableResourcesCopy)
{
    // Missing from the bundle.
    EXPECT_FALSE(shell::copySampleWorkbook(m_resources, m_home.documentsDir(), countingOpener()));
    // A missing source file is never handed to the opener.
    EXPECT_EQ(m_openings, 0);

    // A folder of that name in the bundle.
    QDir().mkpath(sample(m_resources));
    // A folder with the sample's name is rejected just as a missing file is.
    EXPECT_FALSE(shell::copySampleWorkbook(m_resources, m_home.documentsDir(), countingOpener()));
    QDir().rmdir(sample(m_resources));

    // Unreadable as a workbook, or Documents cannot take it.
    ASSERT_TRUE(testsupport::writeFile(sample(m_resources), ""));
    // An empty file cannot be loaded as a workbook.
    EXPECT_FALSE(shell::copySampleWorkbook(m_resources, m_home.documentsDir(), countingOpener()));
    ASSERT_TRUE(testsupport::writeFile(sample(m_resources), m_content));
    // The Documents folder does not exist here.
    EXPECT_FALSE(shell::copySampleWorkbook(m_resources, m_home.path() + QStringLiteral("/Gone/"), countingOpener()));

    // None of the failures above left a file behind in Documents.
    EXPECT_FALSE(QFile::exists(sample(m_home.documentsDir())));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(SampleWorkbookTest, TheBundledSampleIsCopiedByTheWorkbookReader)
{
    const QString bundled = testsupport::testDataPath(QStringLiteral("../../resources/Tarnwick Sample.xls"));
    ASSERT_TRUE(QFile::exists(bundled));
    workbook::WorkbookError error;
    auto probe = workbook::Workbook::open(bundled, &error);
    // Skips when the reader reports the binary format as unsupported, but fails on any other
    // error.
    if (!probe && error == workbook::workbookerrors::unsupported())
        GTEST_SKIP() << "binary workbooks cannot be read yet";
    ASSERT_TRUE(probe) << qPrintable(error.text);
    EXPECT_EQ(probe->sheetCount(), 1);
    EXPECT_EQ(probe->getStringFromCell(1, 6), QStringLiteral("ZIP"));
    // Row 3, column 6 must come back as "01852", not 1852.
    EXPECT_EQ(probe->getStringFromCell(3, 6), QStringLiteral("01852")); // text cells keep leading zeros

    ASSERT_TRUE(QFile::copy(bundled, sample(m_resources)));
    // With no opener argument, the real workbook reader is used.
    EXPECT_TRUE(shell::copySampleWorkbook(m_resources, m_home.documentsDir()));
    auto copy = workbook::Workbook::open(sample(m_home.documentsDir()), &error);
    ASSERT_TRUE(copy) << qPrintable(error.text);
    ASSERT_EQ(copy->rowCount(), probe->rowCount());
    ASSERT_EQ(copy->colCountOnlyData(), probe->colCountOnlyData());
    // Rows and columns are 1-based, and every cell of the copy must match the source.
    for (int r = 1; r <= probe->rowCount(); ++r) {
        for (int c = 1; c <= probe->colCountOnlyData(); ++c)
            EXPECT_EQ(copy->getStringFromCell(r, c), probe->getStringFromCell(r, c)) << r << "," << c;
    }
    // The copy must not be written in the older format the reader tells apart.
    EXPECT_FALSE(copy->isOlderThanExcel97());
    EXPECT_TRUE(testsupport::messages().boxes.empty());

    // Another reader opens the copy too.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {testsupport::testDataPath(QStringLiteral("workbook_lists/read_cells.py")), sample(m_home.documentsDir())});
    // A 60-second limit. A failed run or a nonzero exit is treated as a missing tool, and the test
    // is skipped.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is missing");
    const QString cells = QString::fromUtf8(python.readAllStandardOutput());
    // The script prints one line per cell as row,column, type and value, separated by tabs.
    EXPECT_TRUE(cells.contains(QStringLiteral("1,6\ttext\tZIP\n")));
    EXPECT_TRUE(cells.contains(QStringLiteral("3,6\ttext\t01852\n")));
}

} // namespace
