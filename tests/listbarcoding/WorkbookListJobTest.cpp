// A whole unattended list job on real workbooks: the list reader opens the .xlsx or .xls file, the column dialog
// accepts the names of row 1 without showing itself, and the run writes barcodes and tracking numbers into the
// workbook (or into a separate file) and saves it. The saved file is read back through the workbook layer and by
// another program (python's openpyxl and xlrd).
#include "RunFakes.h"

#include "engine/ImbEncoder.h"
#include "engine/ServiceTypes.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/FileReader.h"
#include "listbarcoding/ListOpeners.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/RunProgress.h"
#include "listbarcoding/TableDlog.h"
#include "platform/CommandLine.h"
#include "shell/SampleWorkbook.h"
#include "workbook/Workbook.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace listbarcoding;

namespace {

const QStringList kHeader = {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("City"),
                             QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Zip4"),
                             QStringLiteral("DP"), QStringLiteral("Barcode"), QStringLiteral("Tracking")};
constexpr int kBarcodeColumn = 8;  // 1-based, as in the workbook
constexpr int kTrackingColumn = 9;

// The records of the fixtures as the run must read them: ZIP+4 and delivery point after its checks.
struct Expected
{
    const char *zip4;
    const char *dp;
};
const Expected kRecords[] = {
    {"627041234", "12"},
    {"021345678", "07"}, // 2134 shown through the format 00000; delivery point 7
    {"787010001", "99"},
    {"802023300", "05"},
    {"331010420", "03"},
};
constexpr int kRecordCount = int(std::size(kRecords));

// Every cell of the first sheet as python reads it: "row,column" -> "kind<tab>value<tab>fill".
QMap<QString, QString> cellsReadByPython(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {testsupport::testDataPath(QStringLiteral("workbook_job/read_job_cells.py")), path});
    QMap<QString, QString> cells;
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "python could not read " << qPrintable(path) << ": "
                      << python.readAllStandardError().toStdString();
        return cells;
    }
    for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        if (tab > 0)
            cells.insert(line.left(tab), line.mid(tab + 1));
    }
    return cells;
}

// The displayed texts of rows 1 to rows, columns 1 to 9, through the workbook layer.
QList<QStringList> displayedCells(const QString &path, int rows)
{
    QList<QStringList> cells;
    workbook::WorkbookError error;
    const std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(path, &error);
    if (!book) {
        ADD_FAILURE() << qPrintable(error.text);
        return cells;
    }
    EXPECT_EQ(book->sheetCount(), 1);
    EXPECT_EQ(book->rowCount(), rows);
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        for (int c = 1; c <= kHeader.size(); ++c)
            row << book->getStringFromCell(r, c);
        cells << row;
    }
    return cells;
}

class WorkbookListJobTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        runfakes::installSettings(QStringLiteral("123456"));
        runfakes::setLine(engine::prefIVTracking, QStringLiteral("t"));
        ASSERT_TRUE(engine::prefs->save()); // the job saves the settings itself from here on
        testsupport::messages().boxes.clear();
        registerListOpeners();
        platform::setArgumentsOverride(&m_arguments);
        m_previousChooser = &platform::fileChooser();
        platform::setFileChooser(&m_chooser);
        m_path = home.documentsDir() + QStringLiteral("Mailing.") + QString::fromLatin1(GetParam());
        ASSERT_TRUE(QFile::copy(fixture(), m_path));
        QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void TearDown() override
    {
        platform::setFileChooser(m_previousChooser);
        platform::setArgumentsOverride(nullptr);
        engine::prefs.reset();
    }

    QString fixture() const
    {
        return testsupport::testDataPath(QStringLiteral("workbook_job/job.") + QString::fromLatin1(GetParam()));
    }

    // The list job as the main window starts it, with the workbook picked in the open dialog.
    void runJob()
    {
        m_chooser.answers.push_back(m_path);
        fileReader();
        EXPECT_TRUE(m_chooser.answers.empty());
        EXPECT_EQ(currentList(), nullptr); // the job releases its workbook
    }

    // The bar letters and tracking code of record i (from 0) with serial i + 1, as the encoder makes them.
    static QPair<QString, QString> expectedResults(int i)
    {
        const QString serial = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
        const QString zip = QString::fromLatin1(kRecords[i].zip4);
        QString bars;
        EXPECT_TRUE(engine::createIMBarcode(zip, QString::fromLatin1(kRecords[i].dp), QString(), serial,
                                            QStringLiteral("n"), bars));
        QString tracking;
        EXPECT_TRUE(engine::CreateTracking(QString(), serial, tracking));
        return {bars, tracking};
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : testsupport::messages().boxes)
            texts << box.text;
        return texts;
    }

    testsupport::TempHome home;
    const QStringList m_arguments{QStringLiteral("app"), QStringLiteral("NOSTOP")};
    testsupport::ScriptedChooser m_chooser;
    platform::FileChooser *m_previousChooser = nullptr;
    QString m_path;
};

TEST_P(WorkbookListJobTest, UnattendedJobWritesEveryRecordIntoTheWorkbook)
{
    const QList<QStringList> before = displayedCells(m_path, kRecordCount + 1);
    const QMap<QString, QString> pythonBefore = cellsReadByPython(m_path);
    ASSERT_EQ(before.size(), kRecordCount + 1);
    EXPECT_EQ(before.at(0), kHeader);
    EXPECT_EQ(before.at(2).at(4), QStringLiteral("02134"));

    runJob();

    // One box: the summary. The header row is neither counted nor skipped.
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << qPrintable(boxTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(testsupport::messages().boxes.front().kind, platform::MessageKind::Information);
    EXPECT_EQ(boxTexts().front().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("5 barcodes have been added to mailing.") + QString::fromLatin1(GetParam()) +
                  QLatin1Char('.'));
    EXPECT_FALSE(boxTexts().front().contains(QStringLiteral("skipped"))) << qPrintable(boxTexts().front());
    EXPECT_EQ(engine::prefs->line(engine::prefLowestPieceID), QStringLiteral("000000001"));
    EXPECT_EQ(engine::prefs->line(engine::prefHighestPieceID), QStringLiteral("000000005"));

    // The columns came from the names of row 1 and are remembered by name.
    EXPECT_EQ(engine::prefs->line(engine::prefZip5Column), QStringLiteral("ZIP"));
    EXPECT_EQ(engine::prefs->line(engine::prefZip4Column), QStringLiteral("ZIP4"));
    EXPECT_EQ(engine::prefs->line(engine::prefDpColumn), QStringLiteral("DP"));
    EXPECT_EQ(engine::prefs->line(engine::prefBarcodeColumn), QStringLiteral("BARCODE"));
    EXPECT_EQ(engine::prefs->line(engine::prefTrackingColumn), QStringLiteral("TRACKING"));
    EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QString::number(kRecordCount + 1));

    // Through the workbook layer: row 1 and the input cells as they were, every record with its results.
    const QList<QStringList> after = displayedCells(m_path, kRecordCount + 1);
    ASSERT_EQ(after.size(), kRecordCount + 1);
    EXPECT_EQ(after.at(0), kHeader);
    const QRegularExpression barsPattern(QStringLiteral("^[ADFT]{65}$"));
    const QRegularExpression digitsPattern(QStringLiteral("^[0-9]{20}$"));
    for (int i = 0; i < kRecordCount; ++i) {
        const int row = i + 1; // 0-based index of the record's row
        EXPECT_EQ(after.at(row).mid(0, kBarcodeColumn - 1), before.at(row).mid(0, kBarcodeColumn - 1)) << row + 1;
        const auto [bars, tracking] = expectedResults(i);
        EXPECT_TRUE(barsPattern.match(after.at(row).at(kBarcodeColumn - 1)).hasMatch()) << row + 1;
        EXPECT_TRUE(digitsPattern.match(after.at(row).at(kTrackingColumn - 1)).hasMatch()) << row + 1;
        EXPECT_EQ(after.at(row).at(kBarcodeColumn - 1), bars) << row + 1;
        EXPECT_EQ(after.at(row).at(kTrackingColumn - 1), tracking) << row + 1;
    }

    // As another program reads the file: results are text cells (no digit of the tracking number lost to a number
    // format), the yellow barcode cell keeps its fill, and nothing else changed.
    const QMap<QString, QString> pythonAfter = cellsReadByPython(m_path);
    ASSERT_FALSE(pythonAfter.isEmpty());
    QMap<QString, QString> expected = pythonBefore;
    for (int i = 0; i < kRecordCount; ++i) {
        const int row = i + 2;
        const auto [bars, tracking] = expectedResults(i);
        const QString barcodeKey = QStringLiteral("%1,%2").arg(row).arg(kBarcodeColumn);
        const QString trackingKey = QStringLiteral("%1,%2").arg(row).arg(kTrackingColumn);
        const QString barcodeFill = pythonBefore.value(barcodeKey).section(QLatin1Char('\t'), 2, 2);
        expected.insert(barcodeKey, QStringLiteral("text\t") + bars + QLatin1Char('\t') +
                                        (barcodeFill.isEmpty() ? QStringLiteral("-") : barcodeFill));
        expected.insert(trackingKey, QStringLiteral("text\t") + tracking + QStringLiteral("\t-"));
    }
    EXPECT_EQ(pythonAfter.value(QStringLiteral("4,8")).section(QLatin1Char('\t'), 2, 2), QStringLiteral("yellow"));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(pythonAfter.value(it.key()), it.value()) << qPrintable(it.key());
    EXPECT_EQ(pythonAfter.size(), expected.size());
}

TEST_P(WorkbookListJobTest, SeparateResultsFileStillSavesTheUnchangedWorkbook)
{
    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
    runfakes::setLine(engine::prefFileName, QStringLiteral("0"));
    ASSERT_TRUE(engine::prefs->save());
    const QList<QStringList> before = displayedCells(m_path, kRecordCount + 1);
    const QMap<QString, QString> pythonBefore = cellsReadByPython(m_path);
    // An old time stamp shows whether the run saved the workbook.
    const QDateTime old(QDate(2001, 1, 1), QTime(12, 0));
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    runJob();

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << qPrintable(boxTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(testsupport::messages().boxes.front().kind, platform::MessageKind::Information);
    EXPECT_EQ(boxTexts().front().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("5 barcodes for mailing.") + QString::fromLatin1(GetParam()) +
                  QStringLiteral(" have been saved in ") + home.documentsDir() + QStringLiteral("Barcode.txt."));
    // No output columns are asked for: the column dialog's output panel is hidden.
    EXPECT_EQ(engine::prefs->line(engine::prefBarcodeColumn), QString());
    EXPECT_EQ(engine::prefs->line(engine::prefTrackingColumn), QString());

    // One line per row, row 1 included (it gets no barcode); a workbook's results file has no header line.
    QStringList expectedLines{QStringLiteral("\t")};
    for (int i = 0; i < kRecordCount; ++i) {
        const auto [bars, tracking] = expectedResults(i);
        expectedLines << bars + QLatin1Char('\t') + tracking;
    }
    const QString results = QString::fromLatin1(testsupport::readFile(home.documentsDir() +
                                                                      QStringLiteral("Barcode.txt")));
    EXPECT_EQ(results.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedLines);

    // Saved over itself at the end of the run, unchanged in content.
    EXPECT_GT(QFileInfo(m_path).lastModified(), old.addYears(10));
    EXPECT_EQ(displayedCells(m_path, kRecordCount + 1), before);
    EXPECT_EQ(cellsReadByPython(m_path), pythonBefore);
}

// Takes the list's folder away when the run begins, so the save at its end fails; waits for nothing.
class FolderRemovingProgress final : public RunProgress
{
public:
    explicit FolderRemovingProgress(QString folder) : m_folder(std::move(folder)) {}
    void beginProgress() override { removed = QDir(m_folder).removeRecursively(); }
    void Envelope(int) override {}
    void restoreCursor() override {}
    void endProgress() override {}
    bool removed = false;

private:
    QString m_folder;
};

TEST_P(WorkbookListJobTest, WorkbookThatCannotBeSavedShowsTheSaveMessageInsteadOfTheSummary)
{
    const QString folder = home.documentsDir() + QStringLiteral("lists");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inFolder = folder + QStringLiteral("/Mailing.") + QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFile::rename(m_path, inFolder));
    m_path = inFolder;
    FolderRemovingProgress progress(folder);
    setRunProgress(&progress);

    runJob();
    setRunProgress(nullptr);

    EXPECT_TRUE(progress.removed);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file Mailing.") +
                                      QString::fromLatin1(GetParam()) +
                                      QStringLiteral(". It may be open in another application, locked or marked "
                                                     "read-only. You may correct the problem and re-run the file.")});
    // The settings were saved before the workbook: the serial counter moved on.
    EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QString::number(kRecordCount + 1));
}

// The column dialog as a user sees it on a workbook: what it shows while the user browses, then Finish.
class BrowsingDialog final : public TColumnIDDlog
{
public:
    int exec() override
    {
        setModal(false);
        show();
        const auto text = [this](const char *name) { return findChild<QLabel *>(QLatin1String(name))->text(); };
        const auto button = [this](const char *name) { return findChild<QPushButton *>(QLatin1String(name)); };
        const auto items = [this] {
            QStringList list;
            for (int i = 0; i < dropdown(Role::Zip5)->count(); ++i)
                list << dropdown(Role::Zip5)->itemText(i);
            return list;
        };
        const auto position = [&]() -> QString {
            return text("CurrentRecordLabel") + QLatin1Char('|') + QString::number(button("prevRecordbtn")->isEnabled()) +
                   QString::number(button("nextRecordBtn")->isEnabled()) + QLatin1Char('|') +
                   items().join(QLatin1Char(','));
        };
        fileTypeLabel = text("fileTypeLabel");
        zip5Index = dropdown(Role::Zip5)->currentIndex();
        seen << position();
        button("nextRecordBtn")->click();
        button("nextRecordBtn")->click();
        seen << position();
        for (int i = 0; i < 3; ++i)
            button("nextRecordBtn")->click();
        seen << position();
        for (int i = 0; i < 5; ++i)
            button("prevRecordbtn")->click();
        seen << position();
        button("okBtn")->click();
        return result();
    }
    QString fileTypeLabel;
    int zip5Index = -2;
    QStringList seen;
};

TEST_P(WorkbookListJobTest, InteractiveDialogShowsRowOneAsRecordOne)
{
    platform::setArgumentsOverride(nullptr);
    TColumnIDDlog *const previous = ColumnIDDlog;
    BrowsingDialog dialog;
    ColumnIDDlog = &dialog;
    runJob();
    ColumnIDDlog = previous;

    const QString ext = QString::fromLatin1(GetParam());
    EXPECT_EQ(dialog.fileTypeLabel, QStringLiteral("You opened: Mailing.") + ext +
                                        QStringLiteral(". It's an Excel file, with 6 records."));
    EXPECT_EQ(dialog.zip5Index, 4); // proposed by the name in row 1
    EXPECT_EQ(dialog.seen,
              (QStringList{QStringLiteral("Record 1|01|") + kHeader.join(QLatin1Char(',')),
                           QStringLiteral("Record 3|11|Bo Park,9 Oak Ave,Boston,MA,02134,5678,7,OLD BARS,"),
                           QStringLiteral("Record 6|10|Ed Ruiz,7 Bay Ct,Miami,FL,33101,0420,03,,"),
                           QStringLiteral("Record 1|01|") + kHeader.join(QLatin1Char(','))}));
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << qPrintable(boxTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(boxTexts().front().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("5 barcodes have been added to mailing.") + ext + QLatin1Char('.'));
}

// The column dialog as a user finishes it: notes the proposals, picks the output columns and presses Finish.
class PickingDialog final : public TColumnIDDlog
{
public:
    int exec() override
    {
        setModal(false);
        show();
        for (Role role : {Role::Zip, Role::Zip5, Role::Zip4, Role::Dp, Role::Address, Role::Barcode, Role::Tracking})
            proposed << selection().column(role);
        selection().pick(Role::Barcode, 5);
        selection().pick(Role::Tracking, 6);
        findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
        return result();
    }
    QList<int> proposed;
};

TEST_P(WorkbookListJobTest, UnknownColumnNamesAreGuessedFromRowsOneToThree)
{
    platform::setArgumentsOverride(nullptr);
    const QString ext = QString::fromLatin1(GetParam());
    const QString path = home.documentsDir() + QStringLiteral("Guess.") + ext;
    ASSERT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("workbook_job/guess.") + ext), path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_path = path;
    TColumnIDDlog *const previous = ColumnIDDlog;
    PickingDialog dialog;
    ColumnIDDlog = &dialog;
    runJob();
    ColumnIDDlog = previous;

    // First five and last four ZIP digits and the delivery point pass in rows 2 and 3 (row 3's ZIP as displayed);
    // row 1, the names, passes nothing.
    EXPECT_EQ(dialog.proposed, (QList<int>{-1, 2, 3, 4, -1, -1, -1}));
    // Row 1 holds no "ZIP": it counts as a record without a ZIP code, and it is still not written to.
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(boxTexts().front().section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("2 barcodes have been added to guess.") + ext +
                  QStringLiteral(".\n1 record had a blank or improper zip code and was skipped."));
    const std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getStringFromCell(1, 6), QStringLiteral("Bars"));
    EXPECT_EQ(book->getStringFromCell(1, 7), QStringLiteral("Track"));
    EXPECT_EQ(book->getStringFromCell(3, 3), QStringLiteral("02134"));
    for (int row = 2; row <= 3; ++row) {
        EXPECT_EQ(book->getStringFromCell(row, 6).size(), 65) << row;
        EXPECT_EQ(book->getStringFromCell(row, 7).size(), 20) << row;
    }
    // Names of an accepted workbook list are remembered, also when they were guessed.
    EXPECT_EQ(engine::prefs->line(engine::prefZip5Column), QStringLiteral("POSTCODE"));
    EXPECT_EQ(engine::prefs->line(engine::prefBarcodeColumn), QStringLiteral("BARS"));
}

// The worksheet selector as a user answers it: picks a row and presses Next, or cancels.
class AnsweringSelector final : public TTableDlog
{
public:
    int exec() override
    {
        setModal(false);
        show();
        offered.clear();
        auto *grid = findChild<QTableWidget *>(QStringLiteral("TablesGrid"));
        for (int row = 0; row < grid->rowCount(); ++row)
            offered << grid->item(row, 0)->text();
        if (row < 0) {
            CancelBtnClick();
        } else {
            grid->selectRow(row);
            nextBtnClick();
        }
        return result();
    }
    int row = -1;
    QStringList offered;
};

TEST_P(WorkbookListJobTest, SeveralSheetsAskTheSelectorAndCancellingEndsTheJobSilently)
{
    const QString ext = QString::fromLatin1(GetParam());
    const QString path = home.documentsDir() + QStringLiteral("Sheets.") + ext;
    ASSERT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("workbook_lists/three_sheets.") + ext), path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_path = path;
    const QByteArray bytes = testsupport::readFile(path);
    TTableDlog *const previous = TableDlog;
    AnsweringSelector selector;
    TableDlog = &selector;

    runJob(); // cancelled
    EXPECT_EQ(selector.offered, (QStringList{QStringLiteral("Notes"), QStringLiteral("Members"),
                                             QStringLiteral("Archive")}));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_EQ(testsupport::readFile(path), bytes);
    EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QStringLiteral("1"));

    selector.row = 1;
    runJob();
    TableDlog = previous;
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u) << qPrintable(boxTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(boxTexts().front().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("3 barcodes have been added to sheets.") + ext + QLatin1Char('.'));
    const std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(path);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->setActiveSheet(2));
    EXPECT_EQ(book->getStringFromCell(1, 6), QStringLiteral("BARCODE"));
    for (int row = 2; row <= 4; ++row)
        EXPECT_EQ(book->getStringFromCell(row, 6).size(), 65) << row;
    ASSERT_TRUE(book->setActiveSheet(3));
    EXPECT_EQ(book->getStringFromCell(2, 2), QStringLiteral("99999")); // other sheets as they were
}

// Lists that end the job at the opening, before the column dialog: the dialog never shows.
TEST(WorkbookOpeningJobTest, EmptyOrUnreadableWorkbooksEndTheJobAfterTheOpening)
{
    const QString damaged =
        QStringLiteral(". The file is damaged, or it is not an Excel workbook. If Excel can open it,"
                       " save it from Excel as a new workbook and try again.");
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList messages;
        int rowsAfter; // -1: the file stays byte for byte
    } cases[] = {
        {"Empty.xlsx",
         testsupport::readFile(testsupport::testDataPath(QStringLiteral("workbook_lists/all_empty.xlsx"))),
         {},
         0},
        {"Damaged.xlsx",
         testsupport::readFile(testsupport::testDataPath(QStringLiteral("workbook_lists/damaged.xlsx"))),
         {QStringLiteral("Tarnwick could not read Damaged.xlsx") + damaged},
         -1},
        {"Text.xls", "Name,Zip\nAnn,12345\n", {QStringLiteral("Tarnwick could not read Text.xls") + damaged}, -1},
    };
    testsupport::TempHome home;
    runfakes::installSettings(QStringLiteral("123456"));
    registerListOpeners();
    TColumnIDDlog *const previous = ColumnIDDlog;
    BrowsingDialog dialog; // records what it shows, should it ever be shown
    ColumnIDDlog = &dialog;
    platform::FileChooser &previousChooser = platform::fileChooser();
    testsupport::ScriptedChooser chooser;
    platform::setFileChooser(&chooser);
    for (const auto &c : cases) {
        testsupport::messages().boxes.clear();
        const QString path = home.documentsDir() + QString::fromLatin1(c.name);
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes)) << c.name;
        chooser.answers.push_back(path);
        fileReader();

        QStringList texts;
        for (const auto &box : testsupport::messages().boxes)
            texts << box.text;
        EXPECT_EQ(texts, c.messages) << c.name;
        if (c.rowsAfter < 0) {
            EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.name;
        } else { // the empty rows left the file at the opening
            const std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(path);
            ASSERT_TRUE(book) << c.name;
            EXPECT_EQ(book->rowCount(), c.rowsAfter) << c.name;
        }
        EXPECT_EQ(currentList(), nullptr) << c.name;
    }
    platform::setFileChooser(&previousChooser);
    ColumnIDDlog = previous;
    EXPECT_TRUE(dialog.seen.isEmpty());
    EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QStringLiteral("1"));
    engine::prefs.reset();
}

// The sample workbook as start-up puts it into Documents barcodes in one unattended job.
TEST(SampleWorkbookJobTest, TheCopiedSampleBarcodesEveryRecord)
{
    testsupport::TempHome home;
    runfakes::installSettings(QStringLiteral("123456"));
    runfakes::setLine(engine::prefIVTracking, QStringLiteral("t"));
    testsupport::messages().boxes.clear();
    registerListOpeners();
    const QStringList arguments{QStringLiteral("app"), QStringLiteral("NOSTOP")};
    platform::setArgumentsOverride(&arguments);
    platform::FileChooser &previous = platform::fileChooser();
    testsupport::ScriptedChooser chooser;
    platform::setFileChooser(&chooser);

    // The bundle's resources folder holds only the sample here.
    const QString resources = home.path() + QStringLiteral("/Resources/");
    ASSERT_TRUE(QDir().mkpath(resources));
    ASSERT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("../../resources/Tarnwick Sample.xls")),
                            resources + shell::sampleWorkbookName()));
    ASSERT_TRUE(shell::copySampleWorkbook(resources, home.documentsDir()));
    const QString sample = home.documentsDir() + shell::sampleWorkbookName();
    chooser.answers.push_back(sample);
    fileReader();
    platform::setFileChooser(&previous);
    platform::setArgumentsOverride(nullptr);

    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    const QString summary = testsupport::messages().boxes.front().text;
    const std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(sample);
    ASSERT_TRUE(book);
    const int records = book->rowCount() - 1;
    ASSERT_GT(records, 0);
    EXPECT_EQ(summary.section(QLatin1Char('\n'), 0, 0),
              QString::number(records) + QStringLiteral(" barcodes have been added to tarnwick sample.xls."));
    const int barcode = int(book->colCountOnlyData()) - 1;
    EXPECT_EQ(book->getStringFromCell(1, barcode), QStringLiteral("BARCODE"));
    EXPECT_EQ(book->getStringFromCell(1, barcode + 1), QStringLiteral("TRACKING"));
    const QRegularExpression barsPattern(QStringLiteral("^[ADFT]{65}$"));
    const QRegularExpression digitsPattern(QStringLiteral("^[0-9]{20}$"));
    for (int row = 2; row <= records + 1; ++row) {
        EXPECT_TRUE(barsPattern.match(book->getStringFromCell(row, barcode)).hasMatch()) << row;
        EXPECT_TRUE(digitsPattern.match(book->getStringFromCell(row, barcode + 1)).hasMatch()) << row;
    }
    engine::prefs.reset();
}

INSTANTIATE_TEST_SUITE_P(BothFormats, WorkbookListJobTest, ::testing::Values("xlsx", "xls"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
