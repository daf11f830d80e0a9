/*
 * Tests the workbook list source on copies of the xlsx and xls fixtures kept in a temporary
 * folder, so the fixtures themselves never change. Each test first calls copyOf, which also notes
 * whether this kind of workbook can be read here so SKIP_WHEN_UNREADABLE can skip. openList then
 * opens the copy through WorkbookListSource::open, with a sheet-selector callback that records the
 * offered names and answers a fixed choice; warnings land in m_warning. Runs follow the order
 * beginRun, readRecord and writeRecord per record, then finishRun. Results are checked against the
 * file's bytes, against cells reread through Workbook, or against what a python script reads.
 */
#include "listbarcoding/WorkbookListSource.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using listbarcoding::RunOptions;
using listbarcoding::WorkbookListSource;
using workbook::Workbook;

namespace {

// A ready-made string of 65 bar letters, written into cells or the results file and compared back
// unchanged.
const QString kBars = QStringLiteral("ATTFDDAFTADFFDATDTAFDDTAFFTATDDFAADTFTAFDDATFTTDAFDATFADTFDAFTDDA");
// Twenty digits, more than a double holds exactly, so any cell that stored it as a number would
// come back rounded.
const QString kTracking = QStringLiteral("00270123456000000042");
// Row 1 of the list fixtures, in column order: ZIP is index 2 and BARCODE index 5, which is why
// RunOptions uses those numbers below.
const QStringList kHeader = {QStringLiteral("NAME"),    QStringLiteral("ADDRESS"), QStringLiteral("ZIP"),
                             QStringLiteral("ZIP4"),    QStringLiteral("DP"),      QStringLiteral("BARCODE"),
                             QStringLiteral("TRACKING")};

// The first sheet's cells as another program reads them: "row,column" -> "kind<tab>value"; empty when python3
// with xlrd and openpyxl is missing.
QMap<QString, QString> cellsReadElsewhere(const QString &path)
{
    // Runs the helper script with the workbook path as its argument; each output line is
    // "row,column<tab>kind<tab>value".
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {testsupport::testDataPath(QStringLiteral("workbook_lists/read_cells.py")), path});
    QMap<QString, QString> cells;
    // A timeout after 60 seconds, a failed start or a non-zero exit all give an empty map, which
    // the caller takes to mean the reader is not available.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return cells;
    for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Only the first tab splits the line, so the stored value keeps its "kind<tab>value" form;
        // for example "2,6<tab>text<tab>AT…" gives key "2,6".
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        // A tab at position 0 or none at all (blank or keyless lines) is ignored.
        if (tab > 0)
            cells.insert(line.left(tab), line.mid(tab + 1));
    }
    return cells;
}

// The workbook lists of tests/data, run on copies so the fixtures never change.
class WorkbookFileListTest : public ::testing::Test
{
protected:
    // Message boxes are recorded globally, so they are cleared to let each test count only its
    // own.
    void SetUp() override { testsupport::messages().boxes.clear(); }

    // A copy of the fixture; skips the test while its kind of workbook cannot be read here.
    QString copyOf(const QString &name)
    {
        // The copy keeps the fixture's name inside the temporary folder.
        const QString target = m_dir.filePath(name);
        // QFile::copy does not overwrite an existing file, so any earlier copy with this name is
        // removed first.
        QFile::remove(target);
        // EXPECT rather than ASSERT: the helper returns a value, and gtest's ASSERT macros can
        // only return from void functions.
        EXPECT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("workbook_lists/") + name), target))
            << qPrintable(name);
        // Gives the copy owner read and write access whatever the fixture's permissions, so the
        // runs and trimming can save it.
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        workbook::WorkbookError error;
        // Only the unsupported error sets the flag; any other open failure leaves it off, so the
        // test goes on and fails visibly.
        if (!Workbook::open(target, &error) && error == workbook::workbookerrors::unsupported())
            m_unsupported = true;
        return target;
    }

    // choice is the 1-based sheet number the selector callback returns; 0 makes the open return
    // null, as checked further down.
    std::unique_ptr<WorkbookListSource> openList(const QString &path, int choice = 1)
    {
        // Cleared first so an empty list afterwards proves the selector was never asked.
        m_offered.clear();
        return WorkbookListSource::open(
            path,
            [this, choice](const QStringList &names) {
                m_offered = names;
                return choice;
            },
            &m_warning);
    }

    // Every cell of the active sheet as displayed, row by row.
    static QList<QStringList> cells(const Workbook &book)
    {
        QList<QStringList> rows;
        // Workbook rows and columns are 1-based; the width is the last column holding data.
        for (int r = 1; r <= book.rowCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= book.colCountOnlyData(); ++c)
                row << book.getStringFromCell(r, c);
            rows << row;
        }
        return rows;
    }

    // The temporary folder and every copy in it are removed when the fixture object is destroyed.
    QTemporaryDir m_dir;
    QString m_warning;
    QStringList m_offered;
    // Set by copyOf and read by SKIP_WHEN_UNREADABLE; it stays false for the test's lifetime
    // unless a copy turns out unsupported.
    bool m_unsupported = false;
};

// Expands to an unbraced if, so it must stand as a statement of its own after copyOf; GTEST_SKIP
// returns from the test body.
#define SKIP_WHEN_UNREADABLE(name)                                                                                     \
    if (m_unsupported)                                                                                                 \
    GTEST_SKIP() << (name) << ": this kind of workbook cannot be read yet"

// Parameterised by the file extension, so every TEST_P below runs once for "xlsx" and once for
// "xls".
class EachFormat : public WorkbookFileListTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString fixture(const char *stem)
    {
        // For example, fixture("one_sheet") with the parameter "xls" gives "one_sheet.xls".
        return QString::fromLatin1(stem) + QLatin1Char('.') + QString::fromLatin1(GetParam());
    }
};

TEST_P(EachFormat, OneSheetOpensWithoutTheSelectorAndLeavesTheFileAlone)
{
    const QString path = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    // The bytes before opening, compared afterwards to show that opening a clean one-sheet list
    // writes nothing.
    const QByteArray before = testsupport::readFile(path);
    auto list = openList(path);
    ASSERT_TRUE(list) << qPrintable(m_warning);
    EXPECT_TRUE(m_offered.isEmpty());
    EXPECT_EQ(list->chosenSheetName(), QStringLiteral("List"));
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(list->fieldCount(), 7);
    EXPECT_EQ(list->fieldNames(), kHeader);
    // The last record keeps the leading zero of "02134" and returns empty strings for its unfilled
    // barcode and tracking cells, so the field count stays 7.
    EXPECT_EQ(list->browseRecord(4),
              QStringList({QStringLiteral("Cy Diaz"), QStringLiteral("3 Low Ln"), QStringLiteral("02134"),
                           QStringLiteral("0001"), QStringLiteral("99"), QString(), QString()}));
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_P(EachFormat, ThreeSheetsOfferTheirNamesAndTheSecondIsUsed)
{
    const QString path = copyOf(fixture("three_sheets"));
    SKIP_WHEN_UNREADABLE(GetParam());
    // The selector answers 2, so the second offered name, "Members", is the sheet used.
    auto list = openList(path, 2);
    ASSERT_TRUE(list) << qPrintable(m_warning);
    EXPECT_EQ(m_offered, QStringList({QStringLiteral("Notes"), QStringLiteral("Members"), QStringLiteral("Archive")}));
    EXPECT_EQ(list->chosenSheet(), 2);
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(list->fieldCount(), 7);
    EXPECT_EQ(list->browseRecord(2)[0], QStringLiteral("Ann Lee"));

    // Answering 0 cancels the open; the empty warning shows a cancel is silent.
    EXPECT_FALSE(openList(path, 0));
    EXPECT_TRUE(m_warning.isEmpty());
}

TEST_P(EachFormat, TrailingEmptyRowsLeaveTheFileBeforeTheColumnDialog)
{
    const QString path = copyOf(fixture("trailing_empty"));
    SKIP_WHEN_UNREADABLE(GetParam());
    {
        auto before = Workbook::open(path);
        ASSERT_TRUE(before);
        ASSERT_EQ(before->rowCount(), 9);
    }
    auto list = openList(path);
    ASSERT_TRUE(list) << qPrintable(m_warning);
    // Nine rows before, four with data, so five trailing empty rows are dropped and the file is
    // saved right away, as the reread below shows.
    EXPECT_EQ(list->removedRows(), 5);
    EXPECT_EQ(list->recordCount(), 4);

    workbook::WorkbookError error;
    auto onDisk = Workbook::open(path, &error);
    ASSERT_TRUE(onDisk) << qPrintable(error.text);
    EXPECT_EQ(onDisk->rowCount(), 4);
    EXPECT_EQ(onDisk->getStringFromCell(4, 3), QStringLiteral("02134"));
    EXPECT_EQ(onDisk->getStringFromCell(1, 7), QStringLiteral("TRACKING"));
}

TEST_P(EachFormat, SeparateResultsFileLeavesTheSavedWorkbookUnchangedInContent)
{
    const QString path = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    QList<QStringList> original;
    {
        auto book = Workbook::open(path);
        ASSERT_TRUE(book);
        original = cells(*book);
    }
    auto list = openList(path);
    ASSERT_TRUE(list);
    RunOptions options;
    // RunOptions columns count from 0 while Workbook cells count from 1: zip5 = 2 is the ZIP
    // header, cell column 3.
    options.columns.zip5 = 2;
    options.columns.zip4 = 3;
    options.columns.dp = 4;
    // With intoList off, results go to outputPath and the workbook cells must stay as they were.
    options.intoList = false;
    options.outputPath = m_dir.filePath(QStringLiteral("Barcode.txt"));
    ASSERT_TRUE(list->beginRun(options, nullptr));
    for (int r = 1; r <= list->recordCount(); ++r) {
        list->readRecord(r);
        // Record 1 is the header row; it is written with empty results, which gives the leading
        // "\t\n" line.
        EXPECT_TRUE(list->writeRecord(r, r == 1 ? QString() : kBars, r == 1 ? QString() : kTracking));
    }
    QString error;
    ASSERT_TRUE(list->finishRun(&error)) << qPrintable(error);
    // Each record becomes "bars<tab>tracking" plus a newline: three such lines follow the header's
    // empty line.
    const QByteArray line = kBars.toLatin1() + '\t' + kTracking.toLatin1() + '\n';
    EXPECT_EQ(testsupport::readFile(options.outputPath), "\t\n" + line + line + line);

    workbook::WorkbookError openError;
    auto saved = Workbook::open(path, &openError);
    ASSERT_TRUE(saved) << qPrintable(openError.text);
    // Compared cell by cell, not byte by byte, since finishRun may save the workbook again.
    EXPECT_EQ(cells(*saved), original);
}

TEST_P(EachFormat, ResultsIntoTheListGoIntoTheToldCellsAsText)
{
    const QString path = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    auto list = openList(path);
    ASSERT_TRUE(list);
    RunOptions options;
    options.columns.zip5 = 2;
    options.columns.zip4 = 3;
    options.columns.dp = 4;
    // barcode = 5 and tracking = 6 target the BARCODE and TRACKING headers, cell columns 6 and 7.
    options.columns.barcode = 5;
    options.columns.tracking = 6;
    options.intoList = true;
    ASSERT_TRUE(list->beginRun(options, nullptr));
    // The run leaves the header row alone; record 3 got no barcode.
    for (int r = 2; r <= 4; ++r) {
        const QStringList fields = list->readRecord(r);
        ASSERT_EQ(fields.size(), 7);
        // Record 3 gets empty results, so its barcode cell stays empty, as checked at cell (3,6).
        EXPECT_TRUE(list->writeRecord(r, r == 3 ? QString() : kBars, r == 3 ? QString() : kTracking));
    }
    QString error;
    ASSERT_TRUE(list->finishRun(&error)) << qPrintable(error);

    workbook::WorkbookError openError;
    auto saved = Workbook::open(path, &openError);
    ASSERT_TRUE(saved) << qPrintable(openError.text);
    EXPECT_EQ(saved->rowCount(), 4);
    EXPECT_EQ(saved->getStringFromCell(1, 6), QStringLiteral("BARCODE"));
    EXPECT_EQ(saved->getStringFromCell(1, 7), QStringLiteral("TRACKING"));
    EXPECT_EQ(saved->getStringFromCell(2, 6), kBars);
    EXPECT_EQ(saved->getStringFromCell(2, 7), kTracking); // as text: all 20 digits, no number format
    EXPECT_EQ(saved->getStringFromCell(3, 6), QString());
    EXPECT_EQ(saved->getStringFromCell(4, 7), kTracking);
    EXPECT_EQ(saved->getStringFromCell(4, 3), QStringLiteral("02134"));

    // Another reader sees text cells, so the 20 digits never turn into a rounded number.
    const QMap<QString, QString> elsewhere = cellsReadElsewhere(path);
    // An empty map means python3 or one of its libraries is missing, so the cross-check cannot be
    // made.
    if (elsewhere.isEmpty())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd and openpyxl is missing");
    EXPECT_EQ(elsewhere.value(QStringLiteral("2,6")), QStringLiteral("text\t") + kBars);
    EXPECT_EQ(elsewhere.value(QStringLiteral("2,7")), QStringLiteral("text\t") + kTracking);
    EXPECT_EQ(elsewhere.value(QStringLiteral("4,7")), QStringLiteral("text\t") + kTracking);
    // Cell (3,6) may be absent or an empty text cell; any other content fails.
    EXPECT_FALSE(elsewhere.contains(QStringLiteral("3,6")) &&
                 elsewhere.value(QStringLiteral("3,6")) != QStringLiteral("text\t"));
    EXPECT_EQ(elsewhere.value(QStringLiteral("1,6")), QStringLiteral("text\tBARCODE"));
    EXPECT_EQ(elsewhere.value(QStringLiteral("4,3")), QStringLiteral("text\t02134"));
}

TEST_P(EachFormat, SaveFailureAtTheEndOfTheRunIsReportedByName)
{
    // The list is placed in its own subfolder so the folder can be taken away mid-run.
    QDir(m_dir.path()).mkpath(QStringLiteral("gone"));
    const QString source = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    const QString path = m_dir.filePath(QStringLiteral("gone/Members List.") + QString::fromLatin1(GetParam()));
    ASSERT_TRUE(QFile::copy(source, path));
    auto list = openList(path);
    ASSERT_TRUE(list);
    RunOptions options;
    options.columns.barcode = 5;
    ASSERT_TRUE(list->beginRun(options, nullptr));
    EXPECT_TRUE(list->writeRecord(2, kBars, QString()));
    // Removing the folder after a record was written makes the save inside finishRun fail.
    ASSERT_TRUE(QDir(m_dir.filePath(QStringLiteral("gone"))).removeRecursively());
    QString error;
    EXPECT_FALSE(list->finishRun(&error));
    // The message names only the file, "Members List.xlsx" for example, not its folder.
    EXPECT_EQ(error, QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file Members List.") +
                         QString::fromLatin1(GetParam()) +
                         QStringLiteral(". It may be open in another application, locked or marked read-only. You"
                                        " may correct the problem and re-run the file."));
}

TEST_P(EachFormat, AWorkbookSavedByAnotherProgramMeanwhileIsNotOverwritten)
{
    // While the column dialog is open another program saves the list: once in place with the same size (only
    // the modification time tells), once as a new file renamed over it.
    const QString path = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    // Two ways another program saves: rewriting the file in place with the same bytes, or writing
    // a new file and renaming it over the old one.
    for (const bool renamed : {false, true}) {
        auto list = openList(path);
        ASSERT_TRUE(list) << qPrintable(m_warning);
        // The same bytes are written back, so content and size cannot tell the change apart; only
        // the time stamp or the file's identity can.
        const QByteArray edited = testsupport::readFile(path);
        if (renamed) {
            const QString other = m_dir.filePath(QStringLiteral("saved-elsewhere"));
            ASSERT_TRUE(testsupport::writeFile(other, edited));
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Moving the modification time 5 seconds ahead is the only change the in-place case
            // makes.
            file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        }
        const QByteArray onDisk = testsupport::readFile(path);
        // Both run modes must refuse at beginRun, for the same list object and with the same
        // message.
        for (const bool intoList : {true, false}) {
            RunOptions options;
            options.columns.barcode = 5;
            options.intoList = intoList;
            options.outputPath = m_dir.filePath(QStringLiteral("Barcode.txt"));
            QString error;
            EXPECT_FALSE(list->beginRun(options, &error));
            EXPECT_EQ(error, QStringLiteral("Sorry, one_sheet.") + QString::fromLatin1(GetParam()) +
                                 QStringLiteral(" changed after Tarnwick opened it, so no barcodes were added. Please"
                                                " open the file again."));
        }
        EXPECT_EQ(testsupport::readFile(path), onDisk);
    }

    // An unchanged list runs, also after the opening saved it itself (trailing empty rows removed).
    const QString trailing = copyOf(fixture("trailing_empty"));
    auto list = openList(trailing);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->removedRows(), 5);
    RunOptions options;
    options.columns.barcode = 5;
    EXPECT_TRUE(list->beginRun(options, nullptr));
}

TEST_P(EachFormat, AWorkbookSavedByAnotherProgramDuringTheRunIsNotOverwritten)
{
    const QString path = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    const QString output = m_dir.filePath(QStringLiteral("Barcode.txt"));
    for (const bool intoList : {true, false}) {
        auto list = openList(path);
        ASSERT_TRUE(list) << qPrintable(m_warning);
        RunOptions options;
        options.columns.barcode = 5;
        options.intoList = intoList;
        options.outputPath = output;
        ASSERT_TRUE(list->beginRun(options, nullptr));
        EXPECT_TRUE(list->writeRecord(2, kBars, QString()));
        // Another program saves the list before the run ends.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Each pass reopens the list after the first pass already set the time 5 seconds ahead, so
        // the second pass uses 10 seconds to make sure its time stamp differs again.
        file.setFileTime(QDateTime::currentDateTime().addSecs(intoList ? 5 : 10), QFileDevice::FileModificationTime);
        file.close();
        const QByteArray onDisk = testsupport::readFile(path);
        QString error;
        EXPECT_FALSE(list->finishRun(&error));
        const QString name = QStringLiteral("one_sheet.") + QString::fromLatin1(GetParam());
        const QString expected =
            intoList ? QStringLiteral("Sorry, ") + name +
                           QStringLiteral(" changed while Tarnwick was adding barcodes to it, so it was left as it is"
                                          " and no barcodes were added. Please open the file again.")
                     : QString(QStringLiteral("Sorry, ") + name +
                               QStringLiteral(" changed while Tarnwick was reading it, so the barcodes written to ") +
                               output + QStringLiteral(" may not match it. Please open the file again."));
        EXPECT_EQ(error, expected);
        // In both modes the changed workbook is left exactly as the other program saved it.
        EXPECT_EQ(testsupport::readFile(path), onDisk);
    }
}

TEST_P(EachFormat, AWorkbookWithASecondNameIsSavedInPlace)
{
    // Saving over a workbook that has a second hard link, or sits in a folder that takes no new files, writes
    // the new workbook into the same file: both names show the barcodes.
    const QString path = copyOf(fixture("one_sheet"));
    SKIP_WHEN_UNREADABLE(GetParam());
    const QString second = m_dir.filePath(QStringLiteral("second name.") + QString::fromLatin1(GetParam()));
    // A second hard link to the copy; a save that replaced the file with a new one would separate
    // the two names.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    auto list = openList(path);
    ASSERT_TRUE(list);
    RunOptions options;
    options.columns.barcode = 5;
    ASSERT_TRUE(list->beginRun(options, nullptr));
    EXPECT_TRUE(list->writeRecord(2, kBars, QString()));
    QString error;
    ASSERT_TRUE(list->finishRun(&error)) << qPrintable(error);
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Same inode and still two links prove the save rewrote the existing file rather than renaming
    // a new one over it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, nlink_t(2));
    for (const QString &name : {path, second}) {
        workbook::WorkbookError openError;
        auto saved = Workbook::open(name, &openError);
        ASSERT_TRUE(saved) << qPrintable(openError.text);
        EXPECT_EQ(saved->getStringFromCell(2, 6), kBars);
    }
}

// Creates each EachFormat test for "xlsx" and for "xls".
INSTANTIATE_TEST_SUITE_P(Workbooks, EachFormat, ::testing::Values("xlsx", "xls"));

TEST_F(WorkbookFileListTest, EmptyAndLongSheetsCountTheirRows)
{
    const QString empty = copyOf(QStringLiteral("all_empty.xlsx"));
    const QString longList = copyOf(QStringLiteral("header_100.xlsx"));
    SKIP_WHEN_UNREADABLE("xlsx");
    auto none = openList(empty);
    ASSERT_TRUE(none) << qPrintable(m_warning);
    EXPECT_EQ(none->recordCount(), 0);

    auto hundred = openList(longList);
    ASSERT_TRUE(hundred) << qPrintable(m_warning);
    // Header_100 yields 101 records, the header row counting as record 1, so record 101 is the
    // last; its third field is "10100".
    EXPECT_EQ(hundred->recordCount(), 101);
    EXPECT_EQ(hundred->browseRecord(101)[2], QStringLiteral("10100"));
}

TEST_F(WorkbookFileListTest, FormattedValuesReadAsDisplayed)
{
    const QString path = copyOf(QStringLiteral("formatted.xlsx"));
    SKIP_WHEN_UNREADABLE("xlsx");
    auto list = openList(path);
    ASSERT_TRUE(list) << qPrintable(m_warning);
    RunOptions options;
    // Address is column 4 (0-based), so each record read holds five fields.
    options.columns.address = 4; // the run reads up to its highest chosen column
    ASSERT_TRUE(list->beginRun(options, nullptr));
    // Values come back as their number formats show them: date, thousands separator, leading zero,
    // percent and untrimmed spaces.
    EXPECT_EQ(list->readRecord(2),
              QStringList({QStringLiteral("03/15/2024"), QStringLiteral("1,234.50"), QStringLiteral("02134"),
                           QStringLiteral("25%"), QStringLiteral("  padded ")}));
    // beginRun can be called again with new columns; highest column 1 makes records two fields
    // long.
    options.columns.address = 1;
    ASSERT_TRUE(list->beginRun(options, nullptr));
    EXPECT_EQ(list->readRecord(2), QStringList({QStringLiteral("03/15/2024"), QStringLiteral("1,234.50")}));
}

// A BIFF2 worksheet (Excel 2.1), record by record: a header "ZIP" and one ZIP code under the format "00000".
QByteArray biff2List()
{
    // Each record is a 16-bit id and a 16-bit body length, both little-endian, followed by the
    // body.
    const auto record = [](quint16 id, const QByteArray &body) -> QByteArray {
        QByteArray out;
        out += char(id & 0xFF);
        out += char(id >> 8);
        out += char(body.size() & 0xFF);
        out += char(body.size() >> 8);
        return out + body;
    };
    const auto le16 = [](quint16 v) -> QByteArray { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    double zip = 501;
    QByteArray number(8, '\0');
    // The ZIP code is copied as the machine's 8-byte double; shown through the format "00000", 501
    // reads as "00501".
    std::memcpy(number.data(), &zip, 8);
    QByteArray bytes = record(0x0009, le16(0x0002) + le16(0x0010));
    // Sizes are passed explicitly so the length-prefix byte and the embedded zero bytes are all
    // kept.
    bytes += record(0x001E, QByteArray("\x05"
                                       "00000",
                                       6));
    bytes += record(0x0004, le16(0) + le16(0) + QByteArray(3, '\0') +
                                QByteArray("\x03"
                                           "ZIP",
                                           4));
    // Row 1, column 0: the number sits under the "ZIP" label written at row 0, column 0.
    bytes += record(0x0003, le16(1) + le16(0) + QByteArray("\0\0\0", 3) + number);
    bytes += record(0x000A, QByteArray());
    return bytes;
}

TEST_F(WorkbookFileListTest, WorkbookOlderThanExcel97IsWarnedAboutAndStillOpens)
{
    const QString path = m_dir.filePath(QStringLiteral("Old Members.xls"));
    ASSERT_TRUE(testsupport::writeFile(path, biff2List()));
    workbook::WorkbookError error;
    if (!Workbook::open(path, &error) && error == workbook::workbookerrors::unsupported())
        GTEST_SKIP() << "binary workbooks cannot be read yet";
    auto list = openList(path);
    ASSERT_TRUE(list) << qPrintable(m_warning);
    // Exactly one warning box comes from the open itself, before any other dialog.
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("Old Members.xls was created by a version of Excel before Excel 97. Tarnwick may not"
                             " handle this file correctly. You should use Excel to convert this file to a newer"
                             " version of Excel. You can cancel on the next screen if you wish to update your file."));
    // The header and the one ZIP code give two records.
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_EQ(list->fieldNames(), QStringList{QStringLiteral("ZIP")});
    EXPECT_EQ(list->browseRecord(2), QStringList{QStringLiteral("00501")});
}

} // namespace

namespace {

// Damaged copies of real lists: cut short or with bytes overwritten. Each either opens or gives the damaged-workbook
// message (or, where the damage marks it so, the one for a protected file); a list that could not be opened stays byte
// for byte as it was.
TEST_F(WorkbookFileListTest, DamagedWorkbooksAreRefusedWithoutHarm)
{
    // Every damaged variant starts from the same fixture bytes in both formats.
    for (const char *name : {"one_sheet.xlsx", "one_sheet.xls"}) {
        const QByteArray whole = testsupport::readFile(
            testsupport::testDataPath(QStringLiteral("workbook_lists/") + QString::fromLatin1(name)));
        ASSERT_FALSE(whole.isEmpty()) << name;
        std::vector<QByteArray> damaged;
        // Five cut-short copies: 8 bytes, 512 bytes, half the file, all but the last 22 bytes, and
        // all but the last byte.
        for (qsizetype cut : {qsizetype(8), qsizetype(512), whole.size() / 2, whole.size() - 22, whole.size() - 1})
            damaged.push_back(whole.left(cut));
        for (int step = 1; step <= 24; ++step) {
            QByteArray bytes = whole;
            // Step runs 1 to 24, so the start stays inside the file; for a 25,000-byte file, step
            // 1 starts at byte 1000.
            const qsizetype at = whole.size() * step / 25;
            for (qsizetype i = at; i < std::min(at + 16, bytes.size()); ++i)
                bytes[i] = char(0xFF - quint8(bytes[i]));
            damaged.push_back(bytes);
        }
        int refused = 0;
        for (size_t i = 0; i < damaged.size(); ++i) {
            const QString path = m_dir.filePath(QStringLiteral("damaged-%1-").arg(i) + QString::fromLatin1(name));
            ASSERT_TRUE(testsupport::writeFile(path, damaged[i]));
            auto list = openList(path);
            if (list) {
                // A list that did open must also browse without failing.
                list->browseRecord(2); // reading what opened does not fail either
                continue;
            }
            ++refused;
            // Damage can set a zip entry's encryption flag: such a file is refused as protected, not as damaged.
            workbook::WorkbookError error;
            EXPECT_FALSE(Workbook::open(path, &error));
            // The kind is taken from a direct open of the same bytes to decide which message the
            // list should have given.
            const bool protectedFile = error.kind == workbook::workbookerrors::Kind::Encrypted;
            EXPECT_EQ(m_warning, protectedFile ? WorkbookListSource::passwordMessage(path)
                                               : WorkbookListSource::damagedMessage(path))
                << name << " variant " << i << " " << error.text.toStdString();
            // A refused file is never rewritten: its bytes match the damaged copy exactly.
            EXPECT_EQ(testsupport::readFile(path), damaged[i]) << name << " variant " << i;
        }
        EXPECT_GE(refused, 5) << name; // at least every cut-short copy
    }
}

} // namespace
