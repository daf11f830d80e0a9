/*
 * Tests for the source that reads a mailing list from a spreadsheet workbook and writes barcodes
 * back, covering opening, record reading, writing and end-of-run failures. Most tests hand the
 * source a FakeWorkbook through openFake, which records how the sheet chooser was called; the
 * refusal tests instead open real bytes from disk by path. A run follows a fixed order: open,
 * beginRun with RunOptions from intoList, readRecord and writeRecord per record, then finishRun,
 * which saves. Message boxes go to the shared recorder from testsupport::messages(), which SetUp
 * empties so each test can count its own boxes.
 */
#include "listbarcoding/WorkbookListSource.h"

#include "support/FakeWorkbook.h"
#include "support/TestSupport.h"
#include "support/WorkbookFiles.h"
#include "workbook/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

using listbarcoding::RunOptions;
using listbarcoding::WorkbookListSource;
using testsupport::FakeWorkbook;

namespace {

// Sixty-five identical characters written as the barcode; the tests only compare it verbatim in
// cells and in the results file.
const QString kBars = QString(65, QLatin1Char('F'));
// Twenty-character tracking text, compared verbatim wherever it is written.
const QString kTracking = QStringLiteral("00270123456000000042");

// Builds one row from UTF-8 literals; a short list leaves the row short, so missing trailing cells
// are absent rather than empty strings.
QStringList row(std::initializer_list<const char *> cells)
{
    QStringList texts;
    for (const char *cell : cells)
        texts << QString::fromUtf8(cell);
    return texts;
}

// Seven columns, so BARCODE is zero-based column 5 and TRACKING column 6, matching the defaults of
// intoList.
const QStringList kHeader = row({"NAME", "ADDRESS", "ZIP", "ZIP4", "DP", "BARCODE", "TRACKING"});

// Header plus three records of uneven length with leading and trailing spaces, so the tests can
// check both padding to the field count and the absence of trimming.
QList<QStringList> members()
{
    return {kHeader, row({"Ann Lee", "12 Elm St ", "12345", "6789", "12"}), row({"Bo Park", " 9 Oak Ave", "54321"}),
            row({"Cy Diaz", "3 Low Ln", "02134", "0001", "99"})};
}

// A fake workbook handed to the list; the pointer stays valid while the list owns it.
struct Opened
{
    // Owns the fake workbook once open succeeds; null when opening was refused or cancelled.
    std::unique_ptr<WorkbookListSource> source;
    // Borrowed pointer used to inspect the fake's rows and saves after the source has taken
    // ownership.
    FakeWorkbook *book = nullptr;
    // Receives the refusal text from open; stays empty when the user cancels.
    QString warning;
    QStringList offered; // names the chooser was given
    // Stays zero when the source picks the only sheet itself.
    int chooserCalls = 0;
};

// Runs adjust before open so failure flags on the fake already apply while the sheet is chosen and
// trailing rows are removed. The chooser returns choice unchanged, letting tests pass 0, -1 or
// numbers past the last sheet.
Opened openFake(QList<FakeWorkbook::Sheet> sheets, const QString &path, int choice = 1,
                const std::function<void(FakeWorkbook &)> &adjust = {})
{
    Opened opened;
    auto book = std::make_unique<FakeWorkbook>(std::move(sheets));
    if (adjust)
        adjust(*book);
    // Taken before the move below, since the unique_ptr is empty afterwards.
    opened.book = book.get();
    opened.source = WorkbookListSource::open(
        std::move(book), path,
        [&opened, choice](const QStringList &names) {
            ++opened.chooserCalls;
            opened.offered = names;
            return choice;
        },
        &opened.warning);
    if (!opened.source)
        opened.book = nullptr; // released with the failed list
    return opened;
}

// ZIP, ZIP4 and DP map to zero-based columns 2, 3 and 4 of kHeader; the tests pass -1 for a column
// that is not used.
RunOptions intoList(int barcode = 5, int tracking = 6, bool trackingApplies = true)
{
    RunOptions options;
    options.columns.zip5 = 2;
    options.columns.zip4 = 3;
    options.columns.dp = 4;
    options.columns.barcode = barcode;
    options.columns.tracking = tracking;
    options.intoList = true;
    options.trackingApplies = trackingApplies;
    return options;
}

class WorkbookListSourceTest : public ::testing::Test
{
protected:
    // The box recorder is shared by every test, so leftovers from an earlier test would break the
    // empty and count checks.
    void SetUp() override { testsupport::messages().boxes.clear(); }
    // Lives in the temporary home, so the file exists only once the source has saved.
    QString listPath() const { return m_home.documentsDir() + QStringLiteral("mail.xlsx"); }
    testsupport::TempHome m_home;
};

TEST_F(WorkbookListSourceTest, OneSheetIsUsedWithoutTheSelector)
{
    Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath());
    ASSERT_TRUE(opened.source);
    // With a single sheet the chooser is never called and sheet 1 is used; sheets are numbered
    // from 1.
    EXPECT_EQ(opened.chooserCalls, 0);
    EXPECT_EQ(opened.source->listType(), QStringLiteral("Excel"));
    EXPECT_EQ(opened.source->path(), listPath());
    EXPECT_EQ(opened.source->chosenSheet(), 1);
    EXPECT_EQ(opened.source->chosenSheetName(), QStringLiteral("List"));
    EXPECT_EQ(opened.source->recordCount(), 4); // the header row is record 1
    EXPECT_EQ(opened.source->fieldCount(), 7);  // the header's output columns hold data too
    // No trailing empty rows were removed, so opening saves nothing.
    EXPECT_TRUE(opened.book->savedPaths.isEmpty());
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(WorkbookListSourceTest, SeveralSheetsAskTheSelectorAndUseTheChosenSheet)
{
    const QList<FakeWorkbook::Sheet> sheets = {{QStringLiteral("Notes"), {row({"Read me first"})}},
                                               {QStringLiteral("Members"), members()},
                                               {QStringLiteral("Archive"), {row({"OLD", "ZIP"}), row({"x", "9"})}}};
    // Choice 2 picks the second of three sheets, and the source also makes it the workbook's
    // active sheet.
    Opened opened = openFake(sheets, listPath(), 2);
    ASSERT_TRUE(opened.source);
    EXPECT_EQ(opened.chooserCalls, 1);
    EXPECT_EQ(opened.offered,
              QStringList({QStringLiteral("Notes"), QStringLiteral("Members"), QStringLiteral("Archive")}));
    EXPECT_EQ(opened.source->chosenSheet(), 2);
    EXPECT_EQ(opened.source->chosenSheetName(), QStringLiteral("Members"));
    EXPECT_EQ(opened.source->workbook().activeSheet(), 2);
    EXPECT_EQ(opened.source->recordCount(), 4);
    EXPECT_EQ(opened.source->fieldNames(), kHeader);

    // No choice ends the job silently; a number the workbook does not have counts as no choice.
    for (int choice : {0, 4, -1}) {
        // With three sheets, 0, 4 and -1 all fall outside 1..3 and end the open with no source and
        // no warning text.
        Opened cancelled = openFake(sheets, listPath(), choice);
        EXPECT_FALSE(cancelled.source) << choice;
        EXPECT_TRUE(cancelled.warning.isEmpty()) << choice;
    }
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(WorkbookListSourceTest, OldFormatIsWarnedAboutBeforeTheSheetChoiceAndTheOpeningGoesOn)
{
    // Set to a value the check cannot accept, so if the chooser were never called the expectation
    // would fail.
    size_t boxesWhenAsked = 99;
    auto book = std::make_unique<FakeWorkbook>(
        QList<FakeWorkbook::Sheet>{{QStringLiteral("A"), members()}, {QStringLiteral("B"), members()}});
    book->older = true;
    QString warning;
    auto source = WorkbookListSource::open(
        std::move(book), QStringLiteral("/lists/Old List.xls"),
        [&](const QStringList &) {
            boxesWhenAsked = testsupport::messages().boxes.size();
            return 1;
        },
        &warning);
    ASSERT_TRUE(source);
    // One box has already been recorded when the chooser runs, so the older-format warning comes
    // before the sheet choice.
    EXPECT_EQ(boxesWhenAsked, 1u);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    // Only the file name appears in the text, not the folder of the full path.
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("Old List.xls was created by a version of Excel before Excel 97. Tarnwick may not handle"
                             " this file correctly. You should use Excel to convert this file to a newer version of"
                             " Excel. You can cancel on the next screen if you wish to update your file."));
}

TEST_F(WorkbookListSourceTest, TrailingEmptyRowsAreRemovedAndSavedAtOnce)
{
    QList<QStringList> rows = members();
    // Five rows of three empty strings after the last record; all five are removed, leaving four
    // rows.
    for (int i = 0; i < 5; ++i)
        rows << QStringList(QList<QString>(3)); // formatted empty cells
    Opened opened = openFake({{QStringLiteral("List"), rows}}, listPath());
    ASSERT_TRUE(opened.source);
    EXPECT_EQ(opened.source->removedRows(), 5);
    EXPECT_EQ(opened.source->recordCount(), 4);
    EXPECT_EQ(opened.book->rowCount(), 4);
    // The shortened workbook is saved once to its own path during opening, and the file on disk
    // matches the fake's serialized form.
    EXPECT_EQ(opened.book->savedPaths, QStringList{listPath()});
    EXPECT_EQ(testsupport::readFile(listPath()), opened.book->serialized());

    // A row holding only blanks is not empty; an empty row between records stays.
    QList<QStringList> kept = members();
    // An empty row inserted at index 2 sits between records, and the row holding a single space is
    // not empty, so 4 + 1 + 1 = 6 records remain and nothing is saved.
    kept.insert(2, QStringList(QList<QString>(5)));
    kept << row({"", "", " "});
    Opened keep = openFake({{QStringLiteral("List"), kept}}, listPath() + QStringLiteral("2"));
    ASSERT_TRUE(keep.source);
    EXPECT_EQ(keep.source->removedRows(), 0);
    EXPECT_EQ(keep.source->recordCount(), 6);
    EXPECT_TRUE(keep.book->savedPaths.isEmpty());
}

TEST_F(WorkbookListSourceTest, SheetOfOnlyEmptyRowsHasNoRecords)
{
    // Four rows of two empty cells: all four are removed, leaving no header, hence no fields and
    // no records.
    const QList<QStringList> rows(4, QStringList(QList<QString>(2)));
    Opened opened = openFake({{QStringLiteral("Empty"), rows}}, listPath());
    ASSERT_TRUE(opened.source);
    EXPECT_EQ(opened.source->fieldCount(), 0);
    EXPECT_EQ(opened.source->recordCount(), 0);
    EXPECT_EQ(opened.source->removedRows(), 4);

    // A sheet with no rows has nothing to remove, so nothing is saved.
    Opened blank = openFake({{QStringLiteral("Blank"), {}}}, listPath());
    ASSERT_TRUE(blank.source);
    EXPECT_EQ(blank.source->recordCount(), 0);
    EXPECT_TRUE(blank.book->savedPaths.isEmpty());
}

TEST_F(WorkbookListSourceTest, HeaderAndHundredRowsAreHundredAndOneRecords)
{
    QList<QStringList> rows = {kHeader};
    for (int n = 1; n <= 100; ++n)
        rows << QStringList(
            {QStringLiteral("P%1").arg(n), QStringLiteral("%1 Main St").arg(n), QStringLiteral("12345")});
    Opened opened = openFake({{QStringLiteral("List"), rows}}, listPath());
    ASSERT_TRUE(opened.source);
    // One header row plus 100 data rows; the field count follows the seven-column header even
    // though the data rows hold only three cells.
    EXPECT_EQ(opened.source->recordCount(), 101);
    EXPECT_EQ(opened.source->fieldCount(), 7);
}

TEST_F(WorkbookListSourceTest, FailuresWhileOpeningGiveTheCouldNotReadMessage)
{
    const QString expected =
        QStringLiteral("Tarnwick could not read mail.xlsx. The file may be in use by another application.");
    struct Case
    {
        const char *what;
        std::function<void(FakeWorkbook &)> adjust;
        QList<FakeWorkbook::Sheet> sheets;
    };
    QList<QStringList> trailing = members();
    // One trailing empty row forces the removal path, so the save and delete failure cases
    // actually reach the failing step.
    trailing << QStringList(QList<QString>(2));
    const std::vector<Case> cases = {
        {"no sheets", {}, {}},
        {"sheet cannot be made active",
         [](FakeWorkbook &b) { b.failSetActive = true; },
         {{QStringLiteral("L"), members()}}},
        {"save after removing rows fails",
         [](FakeWorkbook &b) { b.failSave = true; },
         {{QStringLiteral("L"), trailing}}},
        {"row removal makes no progress",
         [](FakeWorkbook &b) { b.stuckDelete = true; },
         {{QStringLiteral("L"), trailing}}},
    };
    for (const Case &c : cases) {
        Opened opened = openFake(c.sheets, listPath(), 1, c.adjust);
        EXPECT_FALSE(opened.source) << c.what;
        EXPECT_EQ(opened.warning, expected) << c.what;
    }
    // None of the failures leaves a file behind, not even the failed save.
    EXPECT_FALSE(QFile::exists(listPath()));

    // Opening failures come back through the warning parameter only; no box is recorded.
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

// The boxes of a refused workbook, "%1" standing for the file's name.
const QString kDamaged =
    QStringLiteral("Tarnwick could not read %1. The file is damaged, or it is not an Excel workbook. If Excel can open"
                   " it, save it from Excel as a new workbook and try again.");
// The same text the opening failures above produce, here with the file name left as a placeholder.
const QString kInUse = QStringLiteral("Tarnwick could not read %1. The file may be in use by another application.");
const QString kPassword =
    QStringLiteral("Tarnwick could not read %1. The workbook is protected with a password. Save it from Excel without"
                   " a password and try again.");
const QString kTooLarge = QStringLiteral("Tarnwick could not read %1. The workbook is too large for Tarnwick to read."
                                         " Split the list into smaller workbooks and try again.");
const QString kExcelBinary = QStringLiteral(
    "Sorry, the file you have selected is a special kind of Excel file called an Excel Binary file.\n\nTarnwick cannot"
    " read Excel Binary files.\n\nPlease use Excel to open your file, then save it as an Excel workbook (.xlsx) file."
    " Tarnwick will then be able to read and process the .xlsx file without any problems.");

// Fills in the file name only when the text has a placeholder; kExcelBinary has none and is
// returned as it is.
QString boxFor(const QString &message, const QString &name)
{
    return message.contains(QStringLiteral("%1")) ? message.arg(name) : message;
}

// A BIFF record: id, body length, body.
QByteArray biffRecord(quint16 id, const QByteArray &body)
{
    // Four-byte header of 16-bit little-endian id and body length, followed by the body; the
    // bodies built here are at most 54 bytes.
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint16>(id, bytes.data());
    qToLittleEndian<quint16>(quint16(body.size()), bytes.data() + 2);
    return bytes + body;
}

// A workbook whose one sheet holds `blanks` blanks in cell A1, written piece by piece.
QByteArray sheetOfBlanks(const QByteArray &package, qint64 blanks)
{
    // The sheet part's XML before and after the run of spaces that forms the text of cell A1.
    static const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                   "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
    static const QByteArray tail = "</t></is></c></row></sheetData></worksheet>";
    workbook::ZipArchive archive;
    QByteArray out;
    if (!archive.open(package))
        return out;
    workbook::ZipArchive::Producer producer;
    // The total size is declared before any piece is produced.
    producer.sizeBound = head.size() + blanks + tail.size();
    // Produces the part from position alone: the head at 0, then spaces in pieces of at most 1 MiB
    // up to end, then the tail at end, then false to stop. For 600 MiB of blanks that is the head,
    // 600 pieces of spaces and the tail.
    producer.next = [blanks](qint64 &position, QByteArray &piece) {
        const qint64 end = head.size() + blanks;
        if (position == 0)
            piece = head;
        else if (position < end)
            piece = QByteArray(int(std::min<qint64>(end - position, 1 << 20)), ' ');
        else if (position == end)
            piece = tail;
        else
            return false;
        // Advancing by the piece's size is what moves the next call into the following phase.
        position += piece.size();
        return true;
    };
    // Replaces only the sheet part; an empty result on failure is caught by the test's isEmpty
    // check.
    if (!archive.write({}, {{QStringLiteral("xl/worksheets/sheet1.xml"), producer}}, {}, out))
        out.clear();
    return out;
}

// A broken file is told so (closing other programs would not help it); a file that cannot be opened at all gets the
// in-use message. Either way the file stays as it was.
TEST_F(WorkbookListSourceTest, DamagedWorkbooksAreToldApartFromFilesThatCannotBeOpened)
{
    const QString dir = m_home.documentsDir();
    const QByteArray xlsx =
        testsupport::readFile(testsupport::testDataPath(QStringLiteral("workbook_lists/one_sheet.xlsx")));
    const QByteArray xls =
        testsupport::readFile(testsupport::testDataPath(QStringLiteral("workbook_lists/one_sheet.xls")));
    // The test data files must exist, or every derived case below would be meaningless.
    ASSERT_FALSE(xlsx.isEmpty());
    ASSERT_FALSE(xls.isEmpty());
    // The same package with its sheet's XML broken.
    QByteArray badXml;
    {
        workbook::ZipArchive package;
        ASSERT_TRUE(package.open(xlsx));
        ASSERT_TRUE(package.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
        // The replacement sheet leaves the c element unclosed, so the package is sound but its XML
        // is not.
        ASSERT_TRUE(package.write({{QStringLiteral("xl/worksheets/sheet1.xml"),
                                    QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>")}},
                                  {}, {}, badXml));
    }
    // The compound file's header survives, its sector tables do not.
    QByteArray badCompound = xls.left(512);
    // Filler bytes replace everything after the first 512 bytes.
    badCompound.append(QByteArray(xls.size() - 512, '\xEE'));
    static const char garbageBytes[] = "PK\x03\x04 not really a package";

    // Files that other programs refuse as well, each for the reason its name tells.
    const QByteArray sheetPart = "xl/worksheets/sheet1.xml";
    // Only the size recorded for the sheet part changes; the declared size is refused as damage,
    // not as too large.
    const QByteArray declaredHuge = testsupport::withRecordedSize(xlsx, sheetPart, 0xFFFFFFF0u);
    const QByteArray huge = sheetOfBlanks(xlsx, qint64(600) << 20); // 600 MiB unpacked, well under 4 MiB packed
    ASSERT_FALSE(huge.isEmpty());
    // Blank text packs small, so the file itself stays under 4 MiB while its sheet unpacks to 600
    // MiB; only the unpacked size is refused as too large.
    ASSERT_LT(huge.size(), 4 << 20);
    // An Excel 97 workbook saved with a password: its records after FILEPASS are encrypted.
    const QByteArray bof = biffRecord(0x0809, QByteArray("\x00\x06\x05\x00", 4) + QByteArray(12, '\0'));
    // The compound file holds a single Workbook stream made of the three records above plus 4096
    // zero bytes.
    const QByteArray passwordXls =
        testsupport::compoundFile({{"Workbook", bof + biffRecord(0x002F, QByteArray(54, '\1')) +
                                                    biffRecord(0x000A, QByteArray()) + QByteArray(4096, '\0')}});
    // A package whose workbook part is the binary kind.
    QByteArray binaryPackage;
    {
        workbook::ZipArchive package;
        ASSERT_TRUE(package.open(xlsx));
        QByteArray rels;
        ASSERT_EQ(package.read(QStringLiteral("_rels/.rels"), rels, 1 << 20), workbook::ZipArchive::Status::Ok);
        ASSERT_TRUE(rels.contains("xl/workbook.xml"));
        // Pointing the root relationships at a different workbook part is enough to make the
        // package read as the binary kind.
        ASSERT_TRUE(package.write({{QStringLiteral("_rels/.rels"), rels.replace("xl/workbook.xml", "xl/workbook.bin")}},
                                  {}, {}, binaryPackage));
    }
    // An Excel 4 workbook of bound sheets, a kind that is not read.
    const QByteArray excel4 = biffRecord(0x0409, QByteArray("\x00\x00\x00\x01", 4)) + biffRecord(0x000A, {});

    // A non-null but empty array such as empty.xls writes a zero-byte file and is damaged, while
    // the null array of missing.xls writes nothing and gets the in-use text. The text.xlsx case
    // shows that a name ending in .xlsx does not make its content a workbook.
    const struct
    {
        const char *name;
        QByteArray bytes; // written to the file; a null array writes nothing
        const QString &message;
    } cases[] = {
        {"cut.xlsx", xlsx.left(xlsx.size() / 2), kDamaged},
        {"garbage.xlsx", QByteArray(garbageBytes, sizeof garbageBytes - 1), kDamaged},
        {"text.xlsx", "Name,Address,ZIP\nAnn,12 Oak St,02134\n", kDamaged},
        {"empty.xls", QByteArray(""), kDamaged},
        {"badxml.xlsx", badXml, kDamaged},
        {"badcompound.xls", badCompound, kDamaged},
        {"cut.xls", xls.left(xls.size() * 2 / 3), kDamaged},
        {"declaredhuge.xlsx", declaredHuge, kDamaged},
        {"excel4.xls", excel4, kDamaged},
        {"huge.xlsx", huge, kTooLarge},
        {"password.xlsx", testsupport::passwordProtectedPackage(), kPassword},
        {"password.xls", passwordXls, kPassword},
        {"binary.xlsx", binaryPackage, kExcelBinary},
        {"missing.xls", QByteArray(), kInUse},
    };
    for (const auto &c : cases) {
        const QString path = dir + QString::fromLatin1(c.name);
        // Skipping the write leaves no file at the path, which is the cannot-open case.
        if (!c.bytes.isNull()) {
            ASSERT_TRUE(testsupport::writeFile(path, c.bytes)) << c.name;
        }
        QString warning;
        // This overload opens the file from disk and picks the reader from its bytes.
        EXPECT_FALSE(WorkbookListSource::open(
            path, [](const QStringList &) { return 1; }, &warning))
            << c.name;
        EXPECT_EQ(warning, boxFor(c.message, QString::fromLatin1(c.name))) << c.name;
        // A refused file is never rewritten or trimmed.
        if (!c.bytes.isNull()) {
            EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.name;
        }
    }
    // The workbook's file cannot be opened for reading. A folder in its place stands for that here, as a file's
    // permissions do not hold for every user (the superuser reads any file).
    const QString held = dir + QStringLiteral("held.xlsx");
    // mkpath makes a folder, not a file, at the workbook's path.
    ASSERT_TRUE(QDir().mkpath(held));
    QString warning;
    EXPECT_FALSE(WorkbookListSource::open(
        held, [](const QStringList &) { return 1; }, &warning));
    EXPECT_EQ(warning, kInUse.arg(QStringLiteral("held.xlsx")));
    // Where permissions do hold, a file this user may not read is the same case.
    const QString locked = dir + QStringLiteral("locked.xlsx");
    ASSERT_TRUE(testsupport::writeFile(locked, xlsx));
    // Leaves the owner only write permission, so reading is refused wherever permissions apply.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    QFile probe(locked);
    // The probe tells whether this user is really denied; when the read succeeds anyway the case
    // is skipped.
    if (!probe.open(QIODevice::ReadOnly)) {
        warning.clear();
        EXPECT_FALSE(WorkbookListSource::open(
            locked, [](const QStringList &) { return 1; }, &warning));
        EXPECT_EQ(warning, kInUse.arg(QStringLiteral("locked.xlsx")));
    }
    // Refusals from the path overload are also returned as warning text and record no box.
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

// The box follows the kind of failure the reader found, whatever its text says: rewording a text changes no box.
TEST_F(WorkbookListSourceTest, TheKindOfAFailureChoosesTheBoxNotItsText)
{
    using workbook::workbookerrors::Kind;
    // refusalMessage puts only the file name, Members.xlsx, into the box.
    const QString path = m_home.documentsDir() + QStringLiteral("Members.xlsx");
    const struct
    {
        Kind kind;
        const char *text;
        const QString &message;
    } cases[] = {
        {Kind::Damaged, "Cannot open Members.xlsx.", kDamaged},
        {Kind::Damaged, "", kDamaged},
        {Kind::NotAWorkbook, "The workbook is too large to read.", kDamaged},
        {Kind::Unsupported, "The workbook format is unsupported.", kDamaged},
        {Kind::CannotOpen, "The workbook is damaged: it has no sheets.", kInUse},
        {Kind::CannotOpen, "The workbook is encrypted or protected with a password.", kInUse},
        {Kind::Encrypted, "The workbook is damaged: cannot unpack xl/workbook.xml.", kPassword},
        {Kind::TooLarge, "The file is not a workbook.", kTooLarge},
        {Kind::BinaryWorkbook, "Cannot open Members.xlsx.", kExcelBinary},
        {Kind::None, "The workbook is damaged: it has no sheets.", kInUse},
    };
    // Each kind is paired with a text that fits a different box; NotAWorkbook and Unsupported
    // share the damaged box, and Kind::None falls back to the in-use box.
    for (const auto &c : cases)
        EXPECT_EQ(WorkbookListSource::refusalMessage(path, {c.kind, QString::fromUtf8(c.text)}),
                  boxFor(c.message, QStringLiteral("Members.xlsx")))
            << int(c.kind) << " " << c.text;
}

TEST_F(WorkbookListSourceTest, RecordsReadAsDisplayedWithoutTrimming)
{
    Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath());
    ASSERT_TRUE(opened.source);
    WorkbookListSource &list = *opened.source;
    // Index 0 and index 1 both return the header row.
    EXPECT_EQ(list.browseRecord(0), kHeader);
    EXPECT_EQ(list.browseRecord(1), kHeader);
    // Record 3 keeps its leading space and is padded with empty strings to the seven fields of the
    // header.
    EXPECT_EQ(list.browseRecord(3), row({"Bo Park", " 9 Oak Ave", "54321", "", "", "", ""}));
    // A record past the last row comes back as seven empty fields, not as an error.
    EXPECT_EQ(list.browseRecord(5), QStringList(QList<QString>(7)));

    // beginRun must come before readRecord; a null error pointer is accepted.
    ASSERT_TRUE(list.beginRun(intoList(), nullptr));
    EXPECT_EQ(list.readRecord(2), row({"Ann Lee", "12 Elm St ", "12345", "6789", "12", "", ""}));
    // Fields up to the highest chosen column exist even beyond the columns that hold data.
    RunOptions wide = intoList(9, 10);
    // With barcode column 9 and tracking column 10, zero-based, a record has 10 + 1 = 11 fields.
    ASSERT_TRUE(list.beginRun(wide, nullptr));
    EXPECT_EQ(list.readRecord(3).size(), 11);
}

TEST_F(WorkbookListSourceTest, WritesExactlyTheCellsItIsTold)
{
    struct Case
    {
        const char *what;
        RunOptions options;
        int row;
        QString barcode;
        QString tracking;
        QStringList expectedRow;
    };
    // An empty barcode writes empty strings to both cells. When tracking does not apply, or its
    // column is -1, only the barcode cell is written. Barcode column 0 on row 1 overwrites the
    // NAME header.
    const std::vector<Case> cases = {
        {"barcode and tracking", intoList(5, 6), 2, kBars, kTracking,
         row({"Ann Lee", "12 Elm St ", "12345", "6789", "12"}) << kBars << kTracking},
        {"no barcode clears both cells", intoList(5, 6), 2, QString(), QString(),
         row({"Ann Lee", "12 Elm St ", "12345", "6789", "12", "", ""})},
        {"tracking column does not apply", intoList(5, 6, false), 2, kBars, kTracking,
         row({"Ann Lee", "12 Elm St ", "12345", "6789", "12"}) << kBars},
        {"no tracking column", intoList(5, -1), 2, kBars, kTracking,
         row({"Ann Lee", "12 Elm St ", "12345", "6789", "12"}) << kBars},
        {"row 1 when told", intoList(0, -1), 1, kBars, QString(),
         QStringList(kHeader).replaceInStrings(QStringLiteral("NAME"), kBars)},
    };
    for (const Case &c : cases) {
        Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath());
        ASSERT_TRUE(opened.source);
        ASSERT_TRUE(opened.source->beginRun(c.options, nullptr)) << c.what;
        EXPECT_TRUE(opened.source->writeRecord(c.row, c.barcode, c.tracking)) << c.what;
        // Rows in the fake are zero-based while record numbers start at 1, hence c.row - 1.
        QStringList actual = opened.book->sheets[0].rows[c.row - 1];
        // Fake rows can be shorter than the expected row, such as a five-cell member row, so the
        // row is padded before comparing.
        while (actual.size() < c.expectedRow.size())
            actual << QString();
        EXPECT_EQ(actual, c.expectedRow) << c.what;
        // Every other row is as it was.
        for (int r = 1; r <= 4; ++r) {
            if (r != c.row) {
                // Writing a record touches no other row.
                EXPECT_EQ(opened.book->sheets[0].rows[r - 1], members()[r - 1]) << c.what << " row " << r;
            }
        }
        QString error;
        // finishRun saves the workbook once, to the list's own path.
        EXPECT_TRUE(opened.source->finishRun(&error)) << c.what << qPrintable(error);
        EXPECT_EQ(opened.book->savedPaths, QStringList{listPath()}) << c.what;
    }
}

TEST_F(WorkbookListSourceTest, SeparateResultsFileStillSavesTheWorkbookUnchanged)
{
    Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath());
    ASSERT_TRUE(opened.source);
    const QString output = m_home.documentsDir() + QStringLiteral("Barcode.txt");
    // Old content in the results file is replaced, not appended to.
    ASSERT_TRUE(testsupport::writeFile(output, "old results\n"));
    // Two runs on the same source; each run saves the workbook, so two saves are expected at the
    // end.
    for (bool trackingApplies : {true, false}) {
        RunOptions options;
        options.columns.zip5 = 2;
        options.intoList = false;
        options.trackingApplies = trackingApplies;
        options.outputPath = output;
        ASSERT_TRUE(opened.source->beginRun(options, nullptr));
        const std::vector<std::pair<QString, QString>> results = {
            {QString(), QString()}, {kBars, kTracking}, {QString(), QString()}, {kBars, QStringLiteral("000042")}};
        for (int r = 1; r <= 4; ++r) {
            // Each record is read before it is written, in the order a run would use.
            opened.source->readRecord(r);
            EXPECT_TRUE(opened.source->writeRecord(r, results[size_t(r - 1)].first, results[size_t(r - 1)].second));
        }
        QString error;
        EXPECT_TRUE(opened.source->finishRun(&error)) << qPrintable(error);
        const QByteArray bars = kBars.toLatin1();
        // One line per record, header included: with tracking a line is barcode, tab, tracking;
        // without it just the barcode. Records 1 and 3 have no barcode, so they give a lone tab or
        // an empty line.
        const QByteArray expected =
            trackingApplies ? QByteArray("\t\n" + bars + '\t' + kTracking.toLatin1() + "\n\t\n" + bars + "\t000042\n")
                            : QByteArray("\n" + bars + "\n\n" + bars + "\n");
        EXPECT_EQ(testsupport::readFile(output), expected);
        EXPECT_EQ(opened.book->sheets[0].rows, members());
        // With a separate results file no cell is written, yet the workbook is still saved
        // unchanged.
        EXPECT_EQ(opened.book->cellWrites, 0);
    }
    EXPECT_EQ(opened.book->savedPaths, QStringList({listPath(), listPath()}));
}

TEST_F(WorkbookListSourceTest, FailuresAtTheEndOfTheRunNameTheFile)
{
    const QString expected = QStringLiteral(
        "Sorry, Tarnwick could not save the barcodes in the file mail.xlsx. It may be open in another application,"
        " locked or marked read-only. You may correct the problem and re-run the file.");
    {
        Opened opened =
            openFake({{QStringLiteral("List"), members()}}, listPath(), 1, [](FakeWorkbook &b) { b.failSave = true; });
        ASSERT_TRUE(opened.source);
        ASSERT_TRUE(opened.source->beginRun(intoList(), nullptr));
        EXPECT_TRUE(opened.source->writeRecord(2, kBars, kTracking));
        QString error;
        EXPECT_FALSE(opened.source->finishRun(&error));
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(QFile::exists(listPath()));
    }
    {
        // A cell that could not be set is reported even though the rest was saved.
        Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath(), 1,
                                 [](FakeWorkbook &b) { b.failSetCell = true; });
        ASSERT_TRUE(opened.source);
        ASSERT_TRUE(opened.source->beginRun(intoList(), nullptr));
        // The failed cell makes writeRecord return false; finishRun still saves the file but
        // reports the same failure.
        EXPECT_FALSE(opened.source->writeRecord(2, kBars, kTracking));
        QString error;
        EXPECT_FALSE(opened.source->finishRun(&error));
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(QFile::exists(listPath()));
    }
    {
        // A separate file that cannot be created; one that cannot be written names itself.
        Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath());
        ASSERT_TRUE(opened.source);
        // No barcode or tracking column is needed when the results go to a separate file.
        RunOptions options = intoList(-1, -1);
        options.intoList = false;
        options.outputPath = m_home.path() + QStringLiteral("/no such folder/Barcode.txt");
        QString error;
        // A missing folder fails at beginRun, before any record is written.
        EXPECT_FALSE(opened.source->beginRun(options, &error));
        EXPECT_EQ(error, QStringLiteral("Tarnwick could not create this output file."));

        // The full device opens but refuses writes, so the failure shows up only in finishRun,
        // whose text names the output file, here full.
        if (QFile::exists(QStringLiteral("/dev/full"))) {
            options.outputPath = QStringLiteral("/dev/full");
            ASSERT_TRUE(opened.source->beginRun(options, nullptr));
            for (int r = 1; r <= 4; ++r)
                (void)opened.source->writeRecord(r, kBars, kTracking); // the full device fails, as finishRun reports
            error.clear();
            EXPECT_FALSE(opened.source->finishRun(&error));
            EXPECT_EQ(error, QString(expected).replace(QStringLiteral("mail.xlsx"), QStringLiteral("full")));
            // A failing results file does not stop the workbook from being saved.
            EXPECT_EQ(opened.book->savedPaths, QStringList{listPath()}); // the workbook was still saved
        }
    }
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

} // namespace

// Formula cells are given as one-based row and column pairs: 2,3 and 4,3 are ZIP cells, 3,5 is the
// DP cell and 2,1 is a NAME cell, which does not matter. Two such ZIP cells still raise one box,
// shown during beginRun.
TEST_F(WorkbookListSourceTest, FormulasWithoutResultsInTheAddressColumnsAreNamedOnceBeforeTheRun)
{
    const QString expected = QStringLiteral(
        "Some ZIP Code, delivery point or address cells in mail.xlsx are formulas whose results were not saved in"
        " the file. Tarnwick cannot calculate formulas, so those records will get no barcode. To barcode them,"
        " open the file in Excel, save it and run it again.");
    EXPECT_EQ(WorkbookListSource::formulasWithoutResultsMessage(listPath()), expected);
    const struct
    {
        const char *what;
        QStringList cells;
        int boxes;
    } cases[] = {
        {"ZIP cells of two records", {QStringLiteral("2,3"), QStringLiteral("4,3")}, 1},
        {"a delivery point cell", {QStringLiteral("3,5")}, 1},
        {"only the name column", {QStringLiteral("2,1")}, 0},
        {"none", {}, 0},
    };
    for (const auto &c : cases) {
        // Each case counts its own boxes, so the recorder is emptied for every case.
        testsupport::messages().boxes.clear();
        Opened opened = openFake({{QStringLiteral("List"), members()}}, listPath(), 1,
                                 [&c](FakeWorkbook &b) { b.formulasWithoutResult = c.cells; });
        ASSERT_TRUE(opened.source) << c.what;
        ASSERT_TRUE(opened.source->beginRun(intoList(), nullptr)) << c.what;
        ASSERT_EQ(int(testsupport::messages().boxes.size()), c.boxes) << c.what;
        if (c.boxes) {
            EXPECT_EQ(testsupport::messages().boxes.front().text, expected) << c.what;
        }
    }
}
