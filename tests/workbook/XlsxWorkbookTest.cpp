/*
 * Tests the xlsx workbook reader and writer: opening a package, showing cell text through its
 * number format, writing cells, deleting rows, saving, and refusing bad files. Each test either
 * copies a test-data workbook into a temporary folder or builds a package in memory from the base
 * parts below with onePackage and makeZip. It then writes the package with writeFile, opens it
 * through openWorkbook, and checks cell text, the exact error, or the raw parts read back with
 * ZipArchive. Where python3 with openpyxl runs, openpyxlDump gives a second reading of saved files
 * to compare with the original's; otherwise those checks are skipped. Failed opens and saves must
 * also leave the file's bytes as they were.
 */
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/ZipArchive.h"
#include "support/TestSupport.h"
#include "support/WorkbookFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <unistd.h>
#include <string>

using testsupport::s;
using workbook::Workbook;
using workbook::WorkbookError;
namespace errors = workbook::workbookerrors;

namespace {

// Copies a test-data file into the temporary folder, under its own name or under as, and returns
// the copy's path. Any earlier copy is removed first because QFile::copy does not overwrite an
// existing file, so a second call with the same target still gets a fresh copy. Owner read and
// write are then set, so later saves can replace the copy whatever permissions the data file
// carries.
QString copyFixture(const QTemporaryDir &dir, const QString &name, const QString &as = QString())
{
    const QString target = dir.filePath(as.isEmpty() ? name : as);
    QFile::remove(target);
    QFile::copy(testsupport::testDataPath(name), target);
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

// Writes bytes to path, replacing any earlier content. ASSERT_TRUE returns only from this void
// helper, so a failed open marks the test as failed while the caller keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What openpyxl reads from a workbook, one fact a line; empty when python3 with openpyxl is missing. With styles,
// cell lines end in the fill, and row and column formats are listed.
QStringList openpyxlDump(const QString &path, bool styles = false)
{
    QStringList arguments = {testsupport::testDataPath(QStringLiteral("dump_xlsx.py")), path};
    if (styles)
        arguments << QStringLiteral("--styles");
    QProcess python;
    // Starts python3 by its absolute path and passes the dump script, the workbook and, with
    // styles, the extra flag.
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    // A run longer than 60 seconds or a non-zero exit status both give an empty list, which
    // haveOpenpyxl and the tests read as the tool being unavailable.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the list holds only fact
    // lines.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool haveOpenpyxl()
{
    // Computed once per process, on the first call: any line in a dump of the mailing test file
    // shows that python3 and openpyxl both work. Later calls return the stored answer without
    // starting python again.
    static const bool have = !openpyxlDump(testsupport::testDataPath(QStringLiteral("mailing.xlsx"))).isEmpty();
    return have;
}

// The bytes of a zip written into an in-memory source; frees the source.
QByteArray takeZipBytes(zip_source_t *target, zip_error_t &error)
{
    // The source must still exist after zip_close, which is why makeZip and the encryption test
    // call zip_source_keep on it; here it is opened again to read what the archive wrote into it.
    zip_source_open(target);
    // Seeking to the end and asking for the position gives the total length; the buffer is sized
    // to that before reading from the start.
    zip_source_seek(target, 0, SEEK_END);
    QByteArray bytes(int(zip_source_tell(target)), '\0');
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(target);
    zip_source_free(target);
    // Also finishes the error structure the caller initialised, so the caller must not use it
    // afterwards.
    zip_error_fini(&error);
    return bytes;
}

// A zip package built entry by entry, in the order given.
QByteArray makeZip(const std::vector<std::pair<std::string, QByteArray>> &entries, bool stored = false)
{
    // The archive writes into an empty in-memory buffer source, and ZIP_TRUNCATE starts it with no
    // entries.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // One extra reference keeps the buffer alive when zip_close releases the archive, so
    // takeZipBytes can still read the finished bytes.
    zip_source_keep(target);
    for (const auto &entry : entries) {
        // With a free flag of 0, libzip neither copies nor frees this buffer, so each entry's
        // bytes must stay valid until zip_close; the caller's entries outlive the whole call.
        zip_source_t *source = zip_source_buffer(archive, entry.second.constData(), entry.second.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.first.c_str(), source, ZIP_FL_ENC_UTF_8);
        // Stored entries keep their bytes uncompressed in the file, which lets the damage tests
        // find a byte of a part with indexOf and change it in place.
        if (stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    return takeZipBytes(target, error);
}

const QByteArray contentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
    "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
    "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/"
    "workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-"
    "officedocument.spreadsheetml.worksheet+xml\"/></Types>";
// Package relationships point the main document at xl/workbook.xml.
const QByteArray packageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
    "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// One sheet, Sheet1, bound through r:id rId1. The workbook relationships resolve that id relative
// to xl/, giving xl/worksheets/sheet1.xml.
const QByteArray workbookXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/"
    "spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId1 and its Target are what several error cases edit (a renamed id, a changed type, a climbing
// path) to leave the sheet unresolved.
const QByteArray workbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
    "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

// Wraps worksheet contents in the XML declaration and the main spreadsheet namespace. inside is
// placed verbatim, so it must already be escaped XML.
QByteArray sheetXml(const QByteArray &inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
           "spreadsheetml/2006/main\">" + inside + "</worksheet>";
}

// A one-sheet package whose parts the caller may replace or leave out (an empty text leaves a part out).
QByteArray onePackage(const QByteArray &sheet, std::map<std::string, QByteArray> changes = {}, bool stored = false)
{
    // The five base parts, in the order they go into the zip.
    std::vector<std::pair<std::string, QByteArray>> entries = {
        {"[Content_Types].xml", contentTypes},
        {"_rels/.rels", packageRels},
        {"xl/workbook.xml", workbookXml},
        {"xl/_rels/workbook.xml.rels", workbookRels},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    std::vector<std::pair<std::string, QByteArray>> kept;
    // changes is a copy, so each entry matched here can be erased; whatever remains afterwards
    // names parts that are not among the five.
    for (auto &entry : entries) {
        const auto change = changes.find(entry.first);
        if (change != changes.end()) {
            const QByteArray replacement = change->second;
            changes.erase(change);
            // An empty replacement leaves the part out entirely, as nosheet.xlsx does to drop the
            // sheet.
            if (replacement.isEmpty())
                continue;
            entry.second = replacement;
        }
        kept.push_back(entry);
    }
    // Extra parts follow the base parts in the map's sorted key order; in the table test,
    // xl/comments1.xml comes before xl/tables/table1.xml, then
    // xl/worksheets/_rels/sheet1.xml.rels.
    for (const auto &extra : changes)
        kept.push_back(extra);
    return makeZip(kept, stored);
}

// Writes an OLE compound file at path holding two streams, EncryptionInfo and EncryptedPackage,
// each filled with 4096 copies of one filler byte. It returns the file's bytes so the caller can
// check that a refused open left them untouched. The streams hold no real encryption data; the
// test expects the reader to report the file as encrypted all the same.
QByteArray encryptedPackage(const QString &path)
{
    // libgsf must be initialised before any of its objects are made.
    gsf_init();
    GsfOutput *output = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
    GsfOutfile *ole = gsf_outfile_msole_new(output);
    for (const char *name : {"EncryptionInfo", "EncryptedPackage"}) {
        GsfOutput *child = gsf_outfile_new_child(ole, name, FALSE);
        const QByteArray junk(4096, '\x5A');
        gsf_output_write(child, size_t(junk.size()), reinterpret_cast<const guint8 *>(junk.constData()));
        // Each child stream is closed and released here, before the container itself is closed.
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Closing the container finishes the file; the stdio output it writes into is released last.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(output);
    return testsupport::readFile(path);
}

// The result of one open: workbook is null when the open fails, and error then says why.
struct Opened
{
    std::unique_ptr<Workbook> workbook;
    WorkbookError error;
};

// Workbook::open fills the error through the pointer; keeping both in one value lets each test
// print error.text when its assertion on workbook fails.
Opened openWorkbook(const QString &path)
{
    Opened opened;
    opened.workbook = Workbook::open(path, &opened.error);
    return opened;
}

} // namespace

// Reads the three-sheet mailing test file and checks the sheet list, the counts of each sheet, and
// the text each cell shows once its number format is applied.
TEST(XlsxWorkbookTest, ReadsSheetsCountsAndDisplayedText)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, QStringLiteral("mailing.xlsx"));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
    Workbook &book = *opened.workbook;
    EXPECT_FALSE(book.isOlderThanExcel97());
    // Sheets are numbered from 1; a number past the last, such as 4 here, gives an empty name
    // rather than an error.
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheetName(1), QStringLiteral("Addresses"));
    EXPECT_EQ(book.sheetName(2), QStringLiteral("Second Sheet"));
    EXPECT_EQ(book.sheetName(3), QStringLiteral("Empty"));
    EXPECT_EQ(book.sheetName(4), QString());
    // A freshly opened workbook reads from sheet 1 until setActiveSheet changes it.
    EXPECT_EQ(book.activeSheet(), 1);
    EXPECT_EQ(book.rowCount(), 11); // the formatted empty rows count as used
    // Ten columns: the farthest data the table below checks is the inline note in column J.
    EXPECT_EQ(book.colCountOnlyData(), 10);

    // Each entry is a row, a column and the text the cell shows. ZIP codes keep their leading
    // zeros and the ZIP+4 dash, dates show as mm/dd/yyyy, and amounts get thousands separators and
    // two decimals. B6, inside the merge that starts at A6, shows nothing, and neither does the
    // empty formatted row 7 or a cell far outside the used range at row 500, column 500.
    const struct
    {
        int row, col;
        const char *shown;
    } cells[] = {
        {1, 1, "Name"},           {1, 6, "ZIP+4"},          {2, 5, "06103"},         {2, 6, "06103-1234"},
        {2, 7, "03/15/2023"},     {2, 8, "1,234.50"},       {2, 9, "2,469.00"},      {2, 10, "Inline note"},
        {3, 5, "02108"},          {3, 6, "02108-0001"},     {3, 7, "12/31/1999"},    {3, 8, "0.25"},
        {4, 7, "02/29/2024"},     {4, 8, "-987,654.32"},    {4, 9, "-1,975,308.64"}, {4, 3, "Beverly Hills"},
        {5, 6, "99501-2345"},     {5, 8, "1,000,000.00"},   {6, 1, "Merged note"},   {6, 2, ""},
        {7, 1, ""},               {3, 10, ""},              {500, 500, ""},
    };
    // The row and column go into the failure message so a mismatch names its cell.
    for (const auto &c : cells)
        EXPECT_EQ(book.getStringFromCell(c.row, c.col), QString::fromUtf8(c.shown)) << c.row << "," << c.col;

    // Sheet numbers 0 and 4 lie outside 1 to 3; both calls fail and the active sheet stays 1.
    EXPECT_FALSE(book.setActiveSheet(0));
    EXPECT_FALSE(book.setActiveSheet(4));
    EXPECT_EQ(book.activeSheet(), 1);
    // Sheet 2 shows a boolean as TRUE, an error cell as its code, a plain number without trailing
    // zeros, and rich text as its plain characters.
    ASSERT_TRUE(book.setActiveSheet(2));
    EXPECT_EQ(book.rowCount(), 3);
    EXPECT_EQ(book.colCountOnlyData(), 3);
    EXPECT_EQ(book.getStringFromCell(1, 2), QStringLiteral("TRUE"));
    EXPECT_EQ(book.getStringFromCell(2, 2), QStringLiteral("#N/A"));
    EXPECT_EQ(book.getStringFromCell(3, 1), QStringLiteral("3.5"));
    EXPECT_EQ(book.getStringFromCell(3, 3), QStringLiteral("Rich text"));
    // A sheet without cells has no rows and no data columns.
    ASSERT_TRUE(book.setActiveSheet(3));
    EXPECT_EQ(book.rowCount(), 0);
    EXPECT_EQ(book.colCountOnlyData(), 0);
}

// The cells hold serial numbers counted in the 1904 date system, and each shows its date through
// its own format, the second one with a time of day.
TEST(XlsxWorkbookTest, ReadsDatesOfThe1904System)
{
    QTemporaryDir dir;
    Opened opened = openWorkbook(copyFixture(dir, QStringLiteral("dates1904.xlsx")));
    ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
    EXPECT_EQ(opened.workbook->getStringFromCell(1, 1), QStringLiteral("2023-03-15"));
    EXPECT_EQ(opened.workbook->getStringFromCell(2, 1), QStringLiteral("2/29/2024 6:30 PM"));
}

// Writes six kinds of cell change to one copy and saves over it. It then checks the values read
// back and that every part other than the sheet is carried over unchanged. With openpyxl it also
// checks that the only changed facts are the written cells.
TEST(XlsxWorkbookTest, SavedCellsReadBackAndEverythingElseStaysAsItWas)
{
    QTemporaryDir dir;
    // original stays untouched for comparison; path is a second copy that is edited and saved over
    // itself.
    const QString original = copyFixture(dir, QStringLiteral("mailing.xlsx"));
    const QString path = copyFixture(dir, QStringLiteral("mailing.xlsx"), QStringLiteral("list.xlsx"));
    {
        // Scoped so this workbook is destroyed before the saved file is opened again.
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook);
        Workbook &book = *opened.workbook;
        // A 65-character value, written into column K of a row that already has cells.
        const QString bars = QStringLiteral("ADFTTAFDFTTDADFFTAATTDTDAFADDTADFDTFFDATTTDDTAFTFDDTFATDAAFTTADFA");
        ASSERT_TRUE(book.setCellValue(2, 11, bars));                             // new cell in a used row
        ASSERT_TRUE(book.setCellValue(2, 5, QStringLiteral("12345")));            // formatted cell keeps its format
        ASSERT_TRUE(book.setCellValue(3, 9, QStringLiteral("no formula")));       // formula replaced
        ASSERT_TRUE(book.setCellValue(20, 2, QStringLiteral(" <&> \"quoted\"\t"))); // new row, characters to escape
        ASSERT_TRUE(book.setCellValue(4, 1, QString()));                          // emptied
        ASSERT_TRUE(book.setCellValue(5, 3, QStringLiteral("line\x01" "break")));  // a character XML cannot hold
        // Row 0 and column 16385 are outside the sheet, whose columns run from 1 to 16384, so both
        // writes fail.
        EXPECT_FALSE(book.setCellValue(0, 1, QStringLiteral("x")));
        EXPECT_FALSE(book.setCellValue(1, 16385, QStringLiteral("x")));
        WorkbookError error;
        // The save targets the path the workbook was read from, so the file is replaced in place.
        ASSERT_TRUE(book.save(path, &error)) << error.text.toStdString();
    }
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << again.error.text.toStdString();
    Workbook &book = *again.workbook;
    // Only the long value's length is checked here; openpyxl checks its content below.
    EXPECT_EQ(book.getStringFromCell(2, 11).size(), 65);
    EXPECT_EQ(book.getStringFromCell(2, 5), QStringLiteral("12345"));
    EXPECT_EQ(book.getStringFromCell(3, 9), QStringLiteral("no formula"));
    EXPECT_EQ(book.getStringFromCell(20, 2), QStringLiteral(" <&> \"quoted\"\t"));
    // An emptied cell reads back as an empty string.
    EXPECT_EQ(book.getStringFromCell(4, 1), QString());
    EXPECT_EQ(book.getStringFromCell(5, 3), QStringLiteral("line\x01" "break"));
    // I2 keeps its formula and cached result, shown as before, while I3 in the row below had its
    // formula replaced by text.
    EXPECT_EQ(book.getStringFromCell(2, 9), QStringLiteral("2,469.00"));
    // Row 20 and column K are the new extents, because the written cells B20 and K2 lie beyond the
    // old ones.
    EXPECT_EQ(book.rowCount(), 20);
    EXPECT_EQ(book.colCountOnlyData(), 11);

    // Parts other than the changed sheet are carried over byte for byte.
    workbook::ZipArchive before, after;
    // ZipArchive reads the parts of both files, so the comparison is of unpacked bytes, not of
    // compressed entries.
    ASSERT_TRUE(before.open(testsupport::readFile(original)));
    ASSERT_TRUE(after.open(testsupport::readFile(path)));
    // The same part names in the same order: no part was added, dropped or moved.
    EXPECT_EQ(before.names(), after.names());
    for (const QString &name : before.names()) {
        QByteArray a, b;
        // maxWorkbookPartSize is the reader's cap on one unpacked part; each read must succeed
        // within it.
        ASSERT_EQ(before.read(name, a, workbook::maxWorkbookPartSize), workbook::ZipArchive::Status::Ok);
        ASSERT_EQ(after.read(name, b, workbook::maxWorkbookPartSize), workbook::ZipArchive::Status::Ok);
        if (name != QStringLiteral("xl/worksheets/sheet1.xml")) {
            EXPECT_EQ(a, b) << name.toStdString();
        }
    }

    // The rest needs openpyxl; without it the test is skipped here, after the checks above have
    // run.
    if (!haveOpenpyxl())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with openpyxl is not available");
    const QStringList old = openpyxlDump(original);
    const QStringList now = openpyxlDump(path);
    // Lines of the written cells, as openpyxl reports them.
    const QStringList written = {
        QStringLiteral("C\tAddresses\tK2\tstr\t'ADFTTAFDFTTDADFFTAATTDTDAFADDTADFDTFFDATTTDDTAFTFDDTFATDAAFTTADFA'\tGeneral\tFalse"),
        QStringLiteral("C\tAddresses\tE2\tstr\t'12345'\t00000\tFalse"),
        QStringLiteral("C\tAddresses\tI3\tstr\t'no formula'\t#,##0.00\tFalse"),
        QStringLiteral("C\tAddresses\tB20\tstr\t' <&> \"quoted\"\\t'\tGeneral\tFalse"),
        // openpyxl leaves the escape of a character that XML cannot hold as it is
        QStringLiteral("C\tAddresses\tC5\tstr\t'line_x0001_break'\tGeneral\tFalse"),
    };
    // The tabs around each reference stop E2 from matching a line for E20 or AE2. A4 is listed
    // because its cell was emptied, so the new dump has no line for it.
    const QStringList replacedRefs = {QStringLiteral("\tE2\t"), QStringLiteral("\tI3\t"), QStringLiteral("\tA4\t"),
                                      QStringLiteral("\tC5\t")};
    QStringList expected;
    // Expected lines are every old line except those of the overwritten or emptied Addresses
    // cells, followed by the lines of the written cells; K2 and B20 had no old lines to drop.
    for (const QString &line : old) {
        bool replaced = false;
        for (const QString &ref : replacedRefs)
            replaced = replaced || (line.startsWith(QStringLiteral("C\tAddresses")) && line.contains(ref));
        if (!replaced)
            expected << line;
    }
    expected << written;
    QStringList actual = now;
    // Both lists are sorted, so the order in which openpyxl reports cells does not matter.
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

// New cells in a styled test file take their row's format when the row has one, otherwise their
// column's. With openpyxl, which also reports fills, the saved file must differ from the original
// only in the written cells.
TEST(XlsxWorkbookTest, NewCellsTakeTheFormatOfTheirRowElseOfTheirColumn)
{
    QTemporaryDir dir;
    const QString original = copyFixture(dir, QStringLiteral("styled_columns.xlsx"));
    const QString path = copyFixture(dir, QStringLiteral("styled_columns.xlsx"), QStringLiteral("list.xlsx"));
    // B is yellow, C green and text ("@"), E:G magenta; row 3 is blue, row 7 (no cells) red, row 4 only taller.
    const struct
    {
        int row, col;
        const char *value;
        const char *line; // what openpyxl reads from the saved cell, after "C\tMail\t"
    } cases[] = {
        {3, 2, "row3", "B3\tstr\t'row3'\tGeneral\tFalse\tsolid:000000FF"},       // the row's format wins
        {3, 3, "00301", "C3\tstr\t'00301'\tGeneral\tFalse\tsolid:000000FF"},
        {4, 2, "bars", "B4\tstr\t'bars'\tGeneral\tFalse\tsolid:00FFFF00"},       // a row without a format
        {4, 3, "00401", "C4\tstr\t'00401'\t@\tFalse\tsolid:0000FF00"},
        {4, 4, "plain", "D4\tstr\t'plain'\tGeneral\tFalse\tnone"},               // no column format
        {5, 6, "inside", "F5\tstr\t'inside'\tGeneral\tFalse\tsolid:00FF00FF"},   // within a col range
        {5, 8, "outside", "H5\tstr\t'outside'\tGeneral\tFalse\tnone"},
        {7, 3, "00701", "C7\tstr\t'00701'\tGeneral\tFalse\tsolid:00FF0000"},     // a formatted row without cells
        {9, 3, "00901", "C9\tstr\t'00901'\t@\tFalse\tsolid:0000FF00"},           // a new row
        {2, 2, "kept", "B2\tstr\t'kept'\tGeneral\tTrue\tnone"},                  // an existing cell keeps its own
    };
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        // Each value is also read back before the save, so the in-memory cell table shows it at
        // once.
        for (const auto &c : cases) {
            ASSERT_TRUE(opened.workbook->setCellValue(c.row, c.col, QString::fromUtf8(c.value))) << c.line;
            EXPECT_EQ(opened.workbook->getStringFromCell(c.row, c.col), QString::fromUtf8(c.value)) << c.line;
        }
        WorkbookError error;
        ASSERT_TRUE(opened.workbook->save(path, &error)) << error.text.toStdString();
    }
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << again.error.text.toStdString();
    // After reopening, every written value reads back the same.
    for (const auto &c : cases)
        EXPECT_EQ(again.workbook->getStringFromCell(c.row, c.col), QString::fromUtf8(c.value)) << c.line;

    if (!haveOpenpyxl())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with openpyxl is not available");
    // Starts from the original's styled dump, minus the line for B2, which a case overwrites; the
    // written cells' lines are then added with the sheet name in front.
    QStringList expected;
    for (const QString &line : openpyxlDump(original, true))
        if (!line.startsWith(QStringLiteral("C\tMail\tB2\t")))
            expected << line;
    for (const auto &c : cases)
        expected << QStringLiteral("C\tMail\t") + QString::fromUtf8(c.line);
    QStringList actual = openpyxlDump(path, true);
    // Fails at once if openpyxl read nothing from the saved file.
    ASSERT_FALSE(actual.isEmpty());
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

// Checks the s attribute the writer gives new cells against styles holding only two cell formats.
// A new cell names a column's style only when that style exists and the column entry's range is
// not reversed.
TEST(XlsxWorkbookTest, NewCellsNeverNameAStyleTheWorkbookLacks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("styles.xlsx"));
    // The styles part is reached only through a relationship from the workbook, so one is added
    // with a fresh id.
    QByteArray rels = workbookRels;
    rels.replace("</Relationships>", "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                                     "</Relationships>");
    // Two cell formats with indexes 0 and 1; any style index of 2 or more names nothing.
    const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"49\"/></cellXfs></styleSheet>";
    // Column A has style 1; B names a style past the end; C:D has a broken range; row 2 resets to the default.
    writeFile(path, onePackage(sheetXml("<cols><col min=\"1\" max=\"1\" style=\"1\"/><col min=\"2\" max=\"2\" "
                                        "style=\"5\"/><col min=\"4\" max=\"3\" style=\"1\"/></cols><sheetData>"
                                        "<row r=\"2\" customFormat=\"1\"/></sheetData>"),
                               {{"xl/_rels/workbook.xml.rels", rels}, {"xl/styles.xml", styles}}));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        for (const auto &[row, col] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}})
            ASSERT_TRUE(opened.workbook->setCellValue(row, col, QStringLiteral("x")));
        ASSERT_TRUE(opened.workbook->save(path));
    }
    workbook::ZipArchive package;
    ASSERT_TRUE(package.open(testsupport::readFile(path)));
    QByteArray sheet;
    // 1 << 20 allows one MiB of unpacked sheet, ample for this small part.
    ASSERT_EQ(package.read(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, 1 << 20), workbook::ZipArchive::Status::Ok);
    // Every written text becomes an inline string.
    const QString cell = QStringLiteral("t=\"inlineStr\"><is><t>x</t></is></c>");
    // Only A1 carries s="1". B1 gets no style because 5 is past the two formats, and C1 gets none
    // because a range from 4 to 3 covers no column. A2 gets none because row 2 sets customFormat
    // without a style, which overrides column A's. The new row 1 is written before the existing
    // row 2, and the cols element is copied as it was.
    EXPECT_EQ(QString::fromUtf8(sheet),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats."
                             "org/spreadsheetml/2006/main\"><cols>"
                             "<col min=\"1\" max=\"1\" style=\"1\"/><col min=\"2\" max=\"2\" style=\"5\"/><col "
                             "min=\"4\" max=\"3\" style=\"1\"/></cols><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\" ") +
                  cell + QStringLiteral("<c r=\"B1\" ") + cell + QStringLiteral("<c r=\"C1\" ") + cell +
                  QStringLiteral("</row><row r=\"2\" customFormat=\"1\"><c r=\"A2\" ") + cell +
                  QStringLiteral("</row></sheetData></worksheet>"));
}

// Deletes empty rows from the bottom of the mailing sheet until a row with data is reached, then
// saves; openpyxl must report the same values as before.
TEST(XlsxWorkbookTest, TrailingEmptyRowsAreDeletedAndTheWorkbookSaved)
{
    QTemporaryDir dir;
    const QString original = copyFixture(dir, QStringLiteral("mailing.xlsx"));
    const QString path = copyFixture(dir, QStringLiteral("mailing.xlsx"), QStringLiteral("list.xlsx"));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook);
        Workbook &book = *opened.workbook;
        // The number of data columns, 10, bounds each row's emptiness check.
        const int fields = book.colCountOnlyData();
        int deleted = 0;
        // True when every cell from column 1 to fields in the current last row shows empty text,
        // so formatted cells without values count as empty.
        auto lastRowEmpty = [&] {
            for (int c = 1; c <= fields; ++c)
                if (!book.getStringFromCell(book.rowCount(), c).isEmpty())
                    return false;
            return true;
        };
        // rowCount drops by one after each deletion, so the loop walks upward from row 11. It
        // stops at row 6, whose A6 holds the merged note, after 5 deletions.
        while (book.rowCount() > 0 && lastRowEmpty()) {
            ASSERT_TRUE(book.deleteRow(book.rowCount()));
            ++deleted;
        }
        EXPECT_EQ(deleted, 5);
        EXPECT_EQ(book.rowCount(), 6);
        // Row 7 is now past the last row and row 0 is before the first; both deletions fail.
        EXPECT_FALSE(book.deleteRow(7));
        EXPECT_FALSE(book.deleteRow(0));
        ASSERT_TRUE(book.save(path));
    }
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook);
    // The deletions survive the save.
    EXPECT_EQ(again.workbook->rowCount(), 6);
    if (!haveOpenpyxl())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with openpyxl is not available");
    EXPECT_EQ(openpyxlDump(path), openpyxlDump(original)); // the removed rows held no values
}

// Deletes row 3 of the mailing sheet and checks that the rows below move up one, with their merge
// and the formulas that refer to their own rows, in memory and after a save.
TEST(XlsxWorkbookTest, DeletingARowMovesTheRowsBelowWithTheirMergesAndFormulas)
{
    QTemporaryDir dir;
    const QString original = copyFixture(dir, QStringLiteral("mailing.xlsx"));
    const QString path = copyFixture(dir, QStringLiteral("mailing.xlsx"), QStringLiteral("list.xlsx"));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook);
        ASSERT_TRUE(opened.workbook->deleteRow(3));
        // The next row's text is already in row 3 before any save.
        EXPECT_EQ(opened.workbook->getStringFromCell(3, 1), QStringLiteral("Cy Dunn"));
        EXPECT_EQ(opened.workbook->rowCount(), 10);
        ASSERT_TRUE(opened.workbook->save(path));
    }
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook);
    EXPECT_EQ(again.workbook->getStringFromCell(2, 1), QStringLiteral("Ann Lee"));
    EXPECT_EQ(again.workbook->getStringFromCell(3, 1), QStringLiteral("Cy Dunn"));
    // F5, with its ZIP+4 text, moved to F4.
    EXPECT_EQ(again.workbook->getStringFromCell(4, 6), QStringLiteral("99501-2345"));
    // The merged note, once in A6, is now in A5.
    EXPECT_EQ(again.workbook->getStringFromCell(5, 1), QStringLiteral("Merged note"));
    if (!haveOpenpyxl())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with openpyxl is not available");
    // Every line of the old rows 4 and below appears one row higher; row 3 is gone.
    QStringList expected;
    // Builds what openpyxl should report for the saved file from the original's dump. Each line is
    // split on tabs into its kind, its sheet and, for cells, the reference.
    for (QString line : openpyxlDump(original)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Merge lines of Addresses are expected as A5:C5, one row above the merge that held the
        // note in row 6.
        if (f.at(0) == QStringLiteral("M") && f.at(1) == QStringLiteral("Addresses")) {
            expected << QStringLiteral("M\tAddresses\tA5:C5");
            continue;
        }
        // Lines of other kinds or other sheets are not touched by the deletion and are kept as
        // they are.
        if (f.at(0) != QStringLiteral("C") || f.at(1) != QStringLiteral("Addresses")) {
            expected << line;
            continue;
        }
        QString ref = f.at(2);
        // mid(1) takes everything after one column letter, which holds for the columns of this
        // sheet: "H4" gives row 4.
        const int row = ref.mid(1).toInt();
        // The deleted row's cells have no line in the new dump.
        if (row == 3)
            continue;
        if (row > 3) {
            // For example, I4 becomes I3 and its formula '=H4*2' becomes '=H3*2', since the cell
            // it refers to moved up too.
            ref = ref.left(1) + QString::number(row - 1);
            // Replacing the reference together with its surrounding tabs leaves any other
            // occurrence of the same text in the line alone.
            line.replace(QLatin1Char('\t') + f.at(2) + QLatin1Char('\t'), QLatin1Char('\t') + ref + QLatin1Char('\t'));
            line.replace(QStringLiteral("'=H%1*2'").arg(row), QStringLiteral("'=H%1*2'").arg(row - 1));
        }
        expected << line;
    }
    QStringList actual = openpyxlDump(path);
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

// Builds a four-row sheet where column B shares one formula whose master is in B1, plus a formula,
// two merges and a conditional format. It then deletes row 1 and compares the whole saved sheet
// with the expected text.
TEST(XlsxWorkbookTest, SharedFormulasMergesAndRangesFollowDeletedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.xlsx"));
    writeFile(path, onePackage(sheetXml(
        "<dimension ref=\"A1:B4\"/><sheetData>"
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B4\" si=\"0\">A1*10</f><v>10</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>20</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>30</v></c>"
        "<c r=\"C3\"><f>SUM(A1:A4)+A4+Sheet2!A4+'My Sheet'!A4</f><v>14</v></c></row>"
        "<row r=\"4\"><c r=\"A4\"><v>4</v></c><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>40</v></c></row>"
        "</sheetData><mergeCells count=\"2\"><mergeCell ref=\"A1:A2\"/><mergeCell ref=\"C4:D5\"/></mergeCells>"
        "<conditionalFormatting sqref=\"A1 A3:B4\"><cfRule type=\"expression\" priority=\"1\"><formula>1</formula>"
        "</cfRule></conditionalFormatting>")));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        ASSERT_TRUE(opened.workbook->deleteRow(1)); // takes the shared formula's master with it
        ASSERT_TRUE(opened.workbook->save(path));
    }
    // Expected: the merge A1:A2 would shrink to a single cell and is dropped, leaving a count of
    // 1, and C4:D5 becomes C3:D4. In the conditional format A1 goes and A3:B4 becomes A2:B3. The
    // dimension is written from the cells now present, A1 to C3, though the old one said A1:B4.
    workbook::ZipArchive package;
    ASSERT_TRUE(package.open(testsupport::readFile(path)));
    QByteArray sheet;
    ASSERT_EQ(package.read(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, 1 << 20), workbook::ZipArchive::Status::Ok);
    // Without their master, the other shared cells keep their cached results, 20, 30 and 40, as
    // plain values one row higher. In C3's formula, A1:A4 loses its first row and becomes A1:A3,
    // and A4 becomes A3. The references into Sheet2 and 'My Sheet' stay, since only Sheet1 lost a
    // row.
    EXPECT_EQ(QString::fromUtf8(sheet), QString::fromUtf8(sheetXml(
        "<dimension ref=\"A1:C3\"/><sheetData>"
        "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><v>20</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>30</v></c>"
        "<c r=\"C2\"><f>SUM(A1:A3)+A3+Sheet2!A4+'My Sheet'!A4</f><v>14</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>4</v></c><c r=\"B3\"><v>40</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"C3:D4\"/></mergeCells>"
        "<conditionalFormatting sqref=\"A2:B3\"><cfRule type=\"expression\" priority=\"1\"><formula>1</formula>"
        "</cfRule></conditionalFormatting>")));
}

// Deletes row 2 of a sheet that has a table, two comments and two defined names, and compares each
// saved part with its expected text.
TEST(XlsxWorkbookTest, TablesCommentsAndNamesFollowDeletedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xlsx"));
    // The sheet's relationships reach the table by a path relative to the sheet's folder and the
    // comments by an absolute package path; both must resolve for those parts to change.
    const QByteArray sheetRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/table\" Target=\"../tables/table1.xml\"/><Relationship Id=\"rId2\" Type=\"http://schemas."
        "openxmlformats.org/officeDocument/2006/relationships/comments\" Target=\"/xl/comments1.xml\"/></Relationships>";
    // The table and its filter both span A1:B4.
    const QByteArray table = "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" "
                             "name=\"T\" ref=\"A1:B4\"><autoFilter ref=\"A1:B4\"/><tableColumns count=\"2\">"
                             "<tableColumn id=\"1\" name=\"N\"/><tableColumn id=\"2\" name=\"Z\"/></tableColumns>"
                             "</table>";
    // One comment on the row that is deleted, and one below it.
    const QByteArray comments = "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors>"
                                "<author>A</author></authors><commentList><comment ref=\"B2\" authorId=\"0\"><text>"
                                "<t>gone</t></text></comment><comment ref=\"B4\" authorId=\"0\"><text><t>moved</t>"
                                "</text></comment></commentList></comments>";
    // Rows 1 to 4, each holding its own number in column A.
    QByteArray rows = "<sheetData>";
    for (int r = 1; r <= 4; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r) + "</v></c></row>";
    QByteArray workbook = workbookXml;
    // The print area is local to sheet index 0, Sheet1; Other mixes a quoted reference to Sheet1
    // with one to Sheet2.
    workbook.replace("</sheets>", "</sheets><definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
                                  "Sheet1!$A$1:$B$4</definedName><definedName name=\"Other\">'Sheet1'!A3+Sheet2!A3"
                                  "</definedName></definedNames>");
    writeFile(path, onePackage(sheetXml(rows + "</sheetData>"),
                               {{"xl/workbook.xml", workbook},
                                {"xl/worksheets/_rels/sheet1.xml.rels", sheetRels},
                                {"xl/tables/table1.xml", table},
                                {"xl/comments1.xml", comments}}));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        ASSERT_TRUE(opened.workbook->deleteRow(2));
        ASSERT_TRUE(opened.workbook->save(path));
    }
    workbook::ZipArchive package;
    ASSERT_TRUE(package.open(testsupport::readFile(path)));
    QByteArray savedTable, savedComments, savedWorkbook;
    ASSERT_EQ(package.read(QStringLiteral("xl/workbook.xml"), savedWorkbook, 1 << 20), workbook::ZipArchive::Status::Ok);
    // The print area ends one row higher, at $B$3, and 'Sheet1'!A3 becomes A2 while Sheet2!A3
    // stays; the rest of the part must match byte for byte.
    workbook.replace("$A$1:$B$4", "$A$1:$B$3").replace("'Sheet1'!A3", "'Sheet1'!A2");
    EXPECT_EQ(QString::fromUtf8(savedWorkbook), QString::fromUtf8(workbook));
    ASSERT_EQ(package.read(QStringLiteral("xl/tables/table1.xml"), savedTable, 1 << 20), workbook::ZipArchive::Status::Ok);
    ASSERT_EQ(package.read(QStringLiteral("xl/comments1.xml"), savedComments, 1 << 20), workbook::ZipArchive::Status::Ok);
    QByteArray expectedTable = table;
    // replace changes every occurrence, so both the table's ref and its filter's ref become A1:B3.
    expectedTable.replace("A1:B4", "A1:B3");
    EXPECT_EQ(QString::fromUtf8(savedTable), QString::fromUtf8(expectedTable));
    // The comment on B2 went with its row, and the one on B4 moved to B3.
    EXPECT_EQ(QString::fromUtf8(savedComments),
              QStringLiteral("<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors>"
                             "<author>A</author></authors><commentList><comment ref=\"B3\" authorId=\"0\"><text>"
                             "<t>moved</t></text></comment></commentList></comments>"));
}

// After a cell is changed, the saved file drops the calculation chain part, its content-type
// override and its relationship, leaving those two parts exactly as in the base package.
TEST(XlsxWorkbookTest, ChangedWorkbooksLoseTheirCalculationChain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chain.xlsx"));
    // The base content types plus an override for the chain part.
    QByteArray types = contentTypes;
    types.replace("</Types>", "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd."
                              "openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    QByteArray rels = workbookRels;
    rels.replace("</Relationships>", "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>"
                                     "</Relationships>");
    // The chain lists B1, the formula cell that the test then overwrites with text.
    const QByteArray chain = "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<c r=\"B1\" i=\"1\"/></calcChain>";
    writeFile(path, onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>A1+1</f>"
                                        "<v>2</v></c></row></sheetData>"),
                               {{"[Content_Types].xml", types}, {"xl/_rels/workbook.xml.rels", rels},
                                {"xl/calcChain.xml", chain}}));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        ASSERT_TRUE(opened.workbook->setCellValue(1, 2, QStringLiteral("text")));
        ASSERT_TRUE(opened.workbook->save(path));
    }
    workbook::ZipArchive package;
    ASSERT_TRUE(package.open(testsupport::readFile(path)));
    EXPECT_FALSE(package.contains(QStringLiteral("xl/calcChain.xml")));
    QByteArray savedTypes, savedRels;
    ASSERT_EQ(package.read(QStringLiteral("[Content_Types].xml"), savedTypes, 1 << 20), workbook::ZipArchive::Status::Ok);
    ASSERT_EQ(package.read(QStringLiteral("xl/_rels/workbook.xml.rels"), savedRels, 1 << 20),
              workbook::ZipArchive::Status::Ok);
    // Both equal the untouched base texts, so only the added chain entries were removed.
    EXPECT_EQ(QString::fromUtf8(savedTypes), QString::fromUtf8(contentTypes));
    EXPECT_EQ(QString::fromUtf8(savedRels), QString::fromUtf8(workbookRels));
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << again.error.text.toStdString();
    EXPECT_EQ(again.workbook->getStringFromCell(1, 2), QStringLiteral("text"));
}

// Reads and writes a sheet whose elements carry a namespace prefix, then reads a sheet of 100,000
// rows.
TEST(XlsxWorkbookTest, PrefixedElementsAndLargeSheetsReadAndWriteBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefixed.xlsx"));
    // Every element of the sheet uses the x prefix, and a newline follows the declaration.
    const QByteArray prefixed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<x:worksheet xmlns:x=\"http://schemas."
        "openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\">"
        "<x:is><x:t>a</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>";
    writeFile(path, onePackage(prefixed));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        EXPECT_EQ(opened.workbook->getStringFromCell(1, 1), QStringLiteral("a"));
        ASSERT_TRUE(opened.workbook->setCellValue(1, 2, QStringLiteral("b")));
        ASSERT_TRUE(opened.workbook->save(path));
    }
    workbook::ZipArchive package;
    ASSERT_TRUE(package.open(testsupport::readFile(path)));
    QByteArray sheet;
    ASSERT_EQ(package.read(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, 1 << 20), workbook::ZipArchive::Status::Ok);
    // The new cell B1 is written with the same x prefix as its neighbour. The declaration keeps
    // standalone="yes", but the newline after it is gone in the rewritten sheet.
    EXPECT_EQ(QString::fromUtf8(sheet),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><x:worksheet xmlns:x=\"http://"
                             "schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row r=\"1\"><x:c "
                             "r=\"A1\" t=\"inlineStr\"><x:is><x:t>a</x:t></x:is></x:c><x:c r=\"B1\" t=\"inlineStr\">"
                             "<x:is><x:t>b</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>"));

    // Rows far beyond the pieces the reader parses at a time, in a sheet of several megabytes.
    QByteArray rows = "<sheetData>";
    // Each row has one inline text cell in column A, reading Row and its number.
    for (int r = 1; r <= 100000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\" t=\"inlineStr\"><is><t>Row " + QByteArray::number(r) + "</t></is></c></row>";
    rows += "</sheetData>";
    const QString large = dir.filePath(QStringLiteral("large.xlsx"));
    writeFile(large, onePackage(sheetXml(rows)));
    Opened opened = openWorkbook(large);
    ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
    EXPECT_EQ(opened.workbook->rowCount(), 100000);
    // Samples rows 1, 998, 1995 and on, 997 apart; the steps end at row 99,701, so the last row is
    // checked on its own.
    for (int r = 1; r <= 100000; r += 997)
        ASSERT_EQ(opened.workbook->getStringFromCell(r, 1), QStringLiteral("Row %1").arg(r));
    EXPECT_EQ(opened.workbook->getStringFromCell(100000, 1), QStringLiteral("Row 100000"));
}

// A list job writes into every row of a large sheet and may drop rows; each row must keep its own cells, in column
// order, through the growth and the tidying of the cell table, and the saved sheet must hold exactly them.
TEST(XlsxWorkbookTest, LargeSheetsKeepEveryCellThroughWritesDeletionsAndSave)
{
    QTemporaryDir dir;
    // Each of the 30,000 rows has a number in A and text in C, leaving B and D empty to be filled
    // in.
    constexpr int rowCount = 30000;
    QByteArray rows = "<sheetData>";
    for (int r = 1; r <= rowCount; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r) + "</v></c><c r=\"C" + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>C" +
                QByteArray::number(r) + "</t></is></c></row>";
    rows += "</sheetData>";
    const QString path = dir.filePath(QStringLiteral("grow.xlsx"));
    writeFile(path, onePackage(sheetXml(rows)));
    {
        Opened opened = openWorkbook(path);
        ASSERT_TRUE(opened.workbook) << opened.error.text.toStdString();
        Workbook &book = *opened.workbook;
        // D is written before B in every row, so B must be placed between A and C rather than
        // after D.
        for (int r = 1; r <= rowCount; ++r) {
            ASSERT_TRUE(book.setCellValue(r, 4, QStringLiteral("D%1").arg(r)));
            ASSERT_TRUE(book.setCellValue(r, 2, QStringLiteral("B%1").arg(r)));
        }
        ASSERT_TRUE(book.deleteRows(10, 20009)); // rows 20010 to 30000 become 10 to 10000
        ASSERT_TRUE(book.save(path));
    }
    Opened reopened = openWorkbook(path);
    ASSERT_TRUE(reopened.workbook) << reopened.error.text.toStdString();
    Workbook &book = *reopened.workbook;
    // 30,000 rows less the 20,000 removed leaves 10,000.
    EXPECT_EQ(book.rowCount(), rowCount - 20000);
    for (int r = 1; r <= rowCount - 20000; ++r) {
        // Rows 1 to 9 lay above the deleted block; from row 10 on, each row holds what was 20,000
        // rows lower, so row 10 shows the old row 20,010.
        const int was = r < 10 ? r : r + 20000;
        // rowStrings gives columns A to E; E was never written and reads empty.
        ASSERT_EQ(book.rowStrings(r, 5),
                  QStringList({QString::number(was), QStringLiteral("B%1").arg(was), QStringLiteral("C%1").arg(was),
                               QStringLiteral("D%1").arg(was), QString()}))
            << r;
    }
}

// A sheet read while it is unpacked reports damage found at its end, not what the damaged bytes made of a row.
TEST(XlsxWorkbookTest, DamageIsReportedBeforeWhatTheDamagedRowsSay)
{
    QTemporaryDir dir;
    QByteArray rows = "<sheetData>";
    for (int r = 1; r <= 50000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r) + "</v></c></row>";
    rows += "</sheetData>";
    // The sheet is stored uncompressed, so its text sits in the file as it is and one byte can be
    // changed in place.
    QByteArray corrupt = onePackage(sheetXml(rows), {}, true);
    corrupt[corrupt.indexOf("<v>7</v>") + 3] = 'X'; // a bad number, and data that no longer matches its checksum
    const QString path = dir.filePath(QStringLiteral("corrupt.xlsx"));
    writeFile(path, corrupt);
    // The checksum is known only once the whole part is unpacked, so the expected error is the
    // unpack failure, not the bad number early in row 7.
    EXPECT_EQ(openWorkbook(path).error, errors::damaged(QStringLiteral("cannot unpack xl/worksheets/sheet1.xml")));
}

// Feeds the reader files that are not workbooks, damaged packages and refused structures. Each
// must fail with its exact error and leave the file's bytes unchanged.
TEST(XlsxWorkbookTest, BadInputGivesAClearErrorAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QByteArray good = testsupport::readFile(testsupport::testDataPath(QStringLiteral("mailing.xlsx")));
    // A one-cell sheet that most cases build on.
    const QByteArray goodSheet = sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    QByteArray corrupt = onePackage(goodSheet, {}, true);
    corrupt[corrupt.indexOf("<sheetData>") + 3] = 'X'; // stored data no longer matches its checksum
    // A sheet with a document type declaration holding nested entities and an external entity that
    // names a system file. The expected error names the declaration, not anything the entities
    // would expand to.
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
                                "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\"><!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
                                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;&xxe;</t></is></c>"
                                "</row></sheetData></worksheet>";
    // Two entries named as the sheet: the names of a second sheet entry changed to those of the first.
    const QByteArray twice =
        onePackage(goodSheet, {{"xl/worksheets/sheet2.xml", goodSheet}}, true).replace("sheet2.xml", "sheet1.xml");
    // A part that is never read but carried into every saved copy, no longer matching its checksum.
    QByteArray carried = onePackage(goodSheet, {{"docProps/app.xml", "<Properties>Maker</Properties>"}}, true);
    // Replaces the first byte of Maker inside the stored part.
    carried[carried.indexOf("Maker")] = 'X';
    // Plain text and an empty file both fail on their first bytes, which are not a zip signature.
    const WorkbookError damagedSignature = errors::damaged(QStringLiteral("unknown file signature"));
    // list.txt holds the same kind of text as text.xlsx, but under a name without the .xlsx
    // extension the error becomes not a workbook. truncated.xlsx keeps the first three fifths of
    // the mailing file. escaping.xlsx points the sheet outside the package with ../,
    // notasheet.xlsx gives its relationship a wrong type and norelationship.xlsx renames its id;
    // all three end as a missing sheet part.
    const struct
    {
        const char *name;
        QByteArray bytes;
        WorkbookError error;
    } cases[] = {
        {"text.xlsx", "Name,Address\nAnn,12 Oak St\n", damagedSignature},
        {"empty.xlsx", "", damagedSignature},
        {"list.txt", "Name,Address\n", errors::notAWorkbook()},
        {"truncated.xlsx", good.left(good.size() * 3 / 5),
         errors::damaged(QStringLiteral("not a readable zip package"))},
        {"corrupt.xlsx", corrupt, errors::damaged(QStringLiteral("cannot unpack xl/worksheets/sheet1.xml"))},
        {"document.xlsx", makeZip({{"[Content_Types].xml", contentTypes}, {"word/document.xml", "<w/>"}}),
         errors::notAWorkbook()},
        {"binary.xlsb", makeZip({{"[Content_Types].xml", contentTypes}, {"xl/workbook.bin", "\x83\x01"}}),
         errors::binaryWorkbook()},
        {"nosheet.xlsx", onePackage(goodSheet, {{"xl/worksheets/sheet1.xml", QByteArray()}}),
         errors::damaged(QStringLiteral("the part of sheet Sheet1 is missing"))},
        {"entities.xlsx", onePackage(entities),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml declares a document type"))},
        {"malformed.xlsx", onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>")),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml is not well-formed XML"))},
        {"badref.xlsx", onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A0\"><v>1</v></c></row></sheetData>")),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml has a bad cell reference"))},
        {"badrow.xlsx", onePackage(sheetXml("<sheetData><row r=\"1048577\"/></sheetData>")),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml has a row number out of range"))},
        {"escaping.xlsx",
         onePackage(goodSheet, {{"xl/_rels/workbook.xml.rels",
                                 QByteArray(workbookRels).replace("worksheets/", "../../../../worksheets/")}}),
         errors::damaged(QStringLiteral("the part of sheet Sheet1 is missing"))},
        {"twice.xlsx", twice, errors::damaged(QStringLiteral("not a readable zip package"))},
        {"carried.xlsx", carried, errors::damaged(QStringLiteral("cannot unpack docProps/app.xml"))},
        {"notasheet.xlsx",
         onePackage(goodSheet,
                    {{"xl/_rels/workbook.xml.rels",
                      QByteArray(workbookRels).replace("relationships/worksheet", "relationships/workshee")}}),
         errors::damaged(QStringLiteral("the part of sheet Sheet1 is missing"))},
        {"norelationship.xlsx",
         onePackage(goodSheet, {{"xl/_rels/workbook.xml.rels", QByteArray(workbookRels).replace("rId1", "rId7")}}),
         errors::damaged(QStringLiteral("the part of sheet Sheet1 is missing"))},
        {"shared.xlsx",
         onePackage(goodSheet,
                    {{"xl/workbook.xml", QByteArray(workbookXml)
                                             .replace("</sheets>", "<sheet name=\"Copy\" "
                                                                   "sheetId=\"2\" r:id=\"rId1\"/></sheets>")}}),
         errors::damaged(QStringLiteral("sheets Sheet1 and Copy share the part xl/worksheets/sheet1.xml"))},
        {"nosheets.xlsx", onePackage(goodSheet, {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}),
         errors::damaged(QStringLiteral("it has no sheets"))},
        {"badworkbook.xlsx", onePackage(goodSheet, {{"xl/workbook.xml", "<workbook><sheets>"}}),
         errors::damaged(QStringLiteral("xl/workbook.xml is not well-formed XML"))},
    };
    // Each file is written, opened and then read back; the failed open must not have written to
    // it.
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        writeFile(path, c.bytes);
        Opened opened = openWorkbook(path);
        EXPECT_FALSE(opened.workbook) << c.name;
        EXPECT_EQ(opened.error, c.error) << c.name;
        EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.name;
    }

    const QString missing = dir.filePath(QStringLiteral("missing.xlsx"));
    // A path with no file behind it gives cannotOpen with that path.
    EXPECT_EQ(openWorkbook(missing).error, errors::cannotOpen(missing));

    const QString encrypted = dir.filePath(QStringLiteral("secret.xlsx"));
    // The container's bytes are kept before the open, to compare afterwards.
    const QByteArray encryptedBytes = encryptedPackage(encrypted);
    Opened secret = openWorkbook(encrypted);
    EXPECT_FALSE(secret.workbook);
    EXPECT_EQ(secret.error, errors::encrypted());
    EXPECT_EQ(testsupport::readFile(encrypted), encryptedBytes);
}

// Builds the base package with xl/workbook.xml encrypted by zip AES-256 and expects the reader to
// refuse it as encrypted.
TEST(XlsxWorkbookTest, ZipEncryptedPartsAreRefused)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    const QByteArray sheet = sheetXml("<sheetData/>");
    const std::vector<std::pair<const char *, QByteArray>> parts = {{"[Content_Types].xml", contentTypes},
        {"_rels/.rels", packageRels}, {"xl/workbook.xml", workbookXml}, {"xl/_rels/workbook.xml.rels", workbookRels},
        {"xl/worksheets/sheet1.xml", sheet}};
    // Only the workbook part is encrypted, and this stays true unless libzip rejects that request.
    bool encryptionWorks = true;
    for (const auto &part : parts) {
        const zip_int64_t index =
            zip_file_add(archive, part.first, zip_source_buffer(archive, part.second.constData(), part.second.size(), 0), 0);
        // Encryption is requested right after the workbook part is added, by its index.
        if (std::string(part.first) == "xl/workbook.xml")
            encryptionWorks = zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret") == 0;
    }
    zip_close(archive);
    // The bytes are taken before any skip, so the source and the error are released on both paths.
    const QByteArray bytes = takeZipBytes(target, error);
    // A libzip built without AES support cannot make this file, and the test is then skipped.
    if (!encryptionWorks)
        GTEST_SKIP() << "this libzip cannot encrypt";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.xlsx"));
    writeFile(path, bytes);
    Opened opened = openWorkbook(path);
    EXPECT_FALSE(opened.workbook);
    EXPECT_EQ(opened.error, errors::encrypted());
}

// Writes a package whose sheet unpacks to 600 MiB of spaces and expects the reader to refuse it as
// too large without changing the file.
TEST(XlsxWorkbookTest, PartsLargerThanTheCapAreRefusedWithoutUnpackingThem)
{
    // 600 MiB of blanks inside a sheet, compressed to well under a megabyte, produced piece by piece.
    struct Blanks
    {
        // Bytes still to produce in the current pass over the source.
        qint64 left;
        // The full size, restored at each open.
        qint64 total;
    };
    static const QByteArray head = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
    Blanks blanks{qint64(600) * 1024 * 1024, qint64(600) * 1024 * 1024};
    // A libzip source callback that produces the blanks on demand instead of holding them in
    // memory.
    auto callback = [](void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        auto *b = static_cast<Blanks *>(state);
        switch (command) {
        // Opening resets the count, so libzip may read the source again from the start.
        case ZIP_SOURCE_OPEN: b->left = b->total; return 0;
        case ZIP_SOURCE_READ: {
            // Each read fills at most the length asked for and at most what is left; once nothing
            // is left it returns 0, which ends the data.
            const zip_int64_t n = std::min<zip_int64_t>(zip_int64_t(length), b->left);
            std::memset(data, ' ', size_t(n));
            b->left -= n;
            return n;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        // The stat holds nothing beyond its initialisation, so libzip learns the size only by
        // reading.
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
        // Tells libzip which of the commands above this source answers.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, -1);
        default: return -1;
        }
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    int errorCode = 0;
    // This package is written straight to a file with zip_open, not into a memory buffer.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    ASSERT_TRUE(archive);
    const std::vector<std::pair<const char *, QByteArray>> parts = {{"[Content_Types].xml", contentTypes},
        {"_rels/.rels", packageRels}, {"xl/workbook.xml", workbookXml}, {"xl/_rels/workbook.xml.rels", workbookRels}};
    // The four base parts other than the sheet, added from memory.
    for (const auto &part : parts)
        zip_file_add(archive, part.first, zip_source_buffer(archive, part.second.constData(), part.second.size(), 0), 0);
    const zip_int64_t index = zip_file_add(archive, "xl/worksheets/sheet1.xml", zip_source_function(archive, callback, &blanks), 0);
    // Deflate at level 1, the fastest, is enough to shrink the spaces to a small entry.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    ASSERT_EQ(zip_close(archive), 0);
    const QByteArray before = testsupport::readFile(path);
    // A file under 4 MiB shows the blanks were compressed.
    ASSERT_LT(before.size(), 4 * 1024 * 1024);

    Opened opened = openWorkbook(path);
    EXPECT_FALSE(opened.workbook);
    EXPECT_EQ(opened.error, errors::tooLarge());
    EXPECT_EQ(testsupport::readFile(path), before);
}

// A part that records a size its bytes could never unpack to is damaged, not too large: deflate makes at most 1032
// bytes of each byte, stored bytes are as many as they are, and no part is larger than the file holding it.
TEST(XlsxWorkbookTest, ARecordedSizeNoPartCouldReachIsDamage)
{
    const QByteArray sheetName = "xl/worksheets/sheet1.xml";
    const QByteArray sheet = sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    const QByteArray deflated = onePackage(sheet);
    const QByteArray stored = onePackage(sheet, {}, true);
    // A package with one extra part that the reader carries into saved copies but does not read.
    const QByteArray carried = onePackage(sheet, {{"docProps/app.xml", "<Properties>Maker</Properties>"}});
    // One byte past the cap on an unpacked part.
    const quint32 overCap = quint32(workbook::maxWorkbookPartSize + 1);
    const WorkbookError sheetDamaged = errors::damaged(QStringLiteral("cannot unpack xl/worksheets/sheet1.xml"));
    // Each case rewrites the size recorded for one entry with withRecordedSize; where a fourth
    // argument is given, it is the packed size. 0xFFFFFFF0 is just below the largest 32-bit value,
    // and overCap is only one byte over the cap, yet this small deflated or stored entry can reach
    // neither, so every case is damage, not too large.
    const struct
    {
        const char *name;
        QByteArray bytes;
        WorkbookError error;
    } cases[] = {
        {"deflated4g.xlsx", testsupport::withRecordedSize(deflated, sheetName, 0xFFFFFFF0u), sheetDamaged},
        {"deflatedcap.xlsx", testsupport::withRecordedSize(deflated, sheetName, overCap), sheetDamaged},
        {"storedcap.xlsx", testsupport::withRecordedSize(stored, sheetName, overCap), sheetDamaged},
        // 1 GiB packed into 2 MiB would be a deflate ratio of 512, but the file is only a few hundred bytes long.
        {"packedbeyond.xlsx", testsupport::withRecordedSize(deflated, sheetName, 1u << 30, 2 << 20), sheetDamaged},
        {"carried.xlsx", testsupport::withRecordedSize(carried, "docProps/app.xml", 0xFFFFFFF0u),
         errors::damaged(QStringLiteral("cannot unpack docProps/app.xml"))},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        // Each damaged copy must differ from the plain package, which shows the size was in fact
        // rewritten.
        ASSERT_NE(c.bytes, deflated) << c.name;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        Opened opened = openWorkbook(path);
        EXPECT_FALSE(opened.workbook) << c.name;
        EXPECT_EQ(opened.error, c.error) << c.name;
        EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.name;
    }
}

// A save that cannot replace its target reports cannotSave and leaves the target and its folder as
// they were. A save of an unchanged workbook writes back the same bytes.
TEST(XlsxWorkbookTest, AFailedSaveLeavesTheTargetUnchanged)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, QStringLiteral("mailing.xlsx"), QStringLiteral("list.xlsx"));
    const QByteArray before = testsupport::readFile(path);
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook);
    // The change gives each save below something new to write.
    ASSERT_TRUE(opened.workbook->setCellValue(2, 11, QStringLiteral("changed")));

    // A target that cannot be replaced: a folder in its place (file permissions do not stop a superuser).
    const QString folder = dir.filePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    WorkbookError error;
    // The save fails with the folder's path in its error, and the folder is still a folder
    // afterwards.
    EXPECT_FALSE(opened.workbook->save(folder, &error));
    EXPECT_EQ(error, errors::cannotSave(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A superuser can write to a read-only file, so that check runs only for other users.
    if (::geteuid() != 0) {
        // Owner read only, so the file cannot be opened for writing.
        QFile(path).setPermissions(QFileDevice::ReadOwner);
        EXPECT_FALSE(opened.workbook->save(path, &error));
        EXPECT_EQ(error, errors::cannotSave(path));
        EXPECT_EQ(testsupport::readFile(path), before);
        // Write permission is restored so the last save in this test can replace the file.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A target inside folders that do not exist.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/list.xlsx"));
    EXPECT_FALSE(opened.workbook->save(nowhere, &error));
    EXPECT_EQ(error, errors::cannotSave(nowhere));
    // QDir::Files leaves out the folder.xlsx directory, so list.xlsx must be the only regular
    // file: no temporary file is left by the failed saves.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.xlsx")}); // no leftovers
    EXPECT_EQ(testsupport::readFile(path), before);

    // Unchanged, the workbook is written back exactly as it was read.
    Opened fresh = openWorkbook(path);
    ASSERT_TRUE(fresh.workbook);
    ASSERT_TRUE(fresh.workbook->save(path));
    EXPECT_EQ(testsupport::readFile(path), before);
}

namespace {

// The workbook relationships with the shared strings and styles parts added.
QByteArray relsWithStringsAndStyles()
{
    return QByteArray(workbookRels)
        .replace("</Relationships>",
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                 "Target=\"styles.xml\"/></Relationships>");
}

// Styles with one custom number format, id 164, whose code goes into the attribute as given, so
// callers write quotes as &quot;. Cell style 1 uses it, and style 0 is the default.
QByteArray stylesWithFormat(const QByteArray &code)
{
    return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\">"
           "<numFmt numFmtId=\"164\" formatCode=\"" + code + "\"/></numFmts><cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
           "<xf numFmtId=\"164\"/></cellXfs></styleSheet>";
}

// A shared string table whose item 0 reads first and whose later items are empty; sharedStrings(2)
// holds indexes 0 and 1. Any count below 2 still gives that one item.
QByteArray sharedStrings(int items)
{
    QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>first</t></si>";
    for (int i = 1; i < items; ++i)
        sst += "<si/>";
    return sst + "</sst>";
}

} // namespace

// Formulas stored without a cached result open and are flagged, both when their value is left
// empty and when the workbook asks for a full recalculation on load.
TEST(XlsxWorkbookTest, FormulasWithoutCachedResultsOpenAndAreFlagged)
{
    QTemporaryDir dir;
    // As python's openpyxl writes formulas (an empty value), and a number cell with an empty value.
    const QByteArray sheet = sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><f>TODAY()</f><v></v></c>"
                                      "<c r=\"B1\"><f>1+1</f><v/></c><c r=\"C1\"><v> </v></c><c r=\"D1\" t=\"b\"><v/></c>"
                                      "<c r=\"E1\"><f>2+3</f><v>5</v></c><c r=\"F1\"><v>7</v></c></row></sheetData>");
    const QString path = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    writeFile(path, onePackage(sheet));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    Workbook &book = *opened.workbook;
    // Only A1 and B1 are formulas with an empty result; C1 and D1 are empty values without a
    // formula, and E1 has its result.
    const bool flagged[] = {true, true, false, false, false, false};
    for (int col = 1; col <= 6; ++col)
        EXPECT_EQ(book.formulaWithoutResult(1, col), flagged[col - 1]) << col;
    // Formulas without a result and empty values both show as empty text.
    EXPECT_EQ(book.rowStrings(1, 6), QStringList({QString(), QString(), QString(), QString(), s("5"), s("7")}));
    // A change in another row makes the save write the sheet again, and A1 must stay flagged
    // through that.
    ASSERT_TRUE(book.setCellValue(2, 1, s("x")));
    ASSERT_TRUE(book.save(path));
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << qPrintable(again.error.text);
    EXPECT_TRUE(again.workbook->formulaWithoutResult(1, 1));
    EXPECT_EQ(again.workbook->getStringFromCell(1, 5), s("5"));

    // A writer that caches 0 for every formula and asks the reader to calculate them all.
    const QString recalc = dir.filePath(QStringLiteral("recalc.xlsx"));
    writeFile(recalc, onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><f>B1*2</f><v>0</v></c>"
                                          "<c r=\"B1\"><v>4</v></c></row></sheetData>"),
                                 {{"xl/workbook.xml", QByteArray(workbookXml).replace(
                                                          "</workbook>", "<calcPr fullCalcOnLoad=\"1\"/></workbook>")}}));
    // With fullCalcOnLoad set, A1's cached 0 counts as no result, while B1, a plain value, is not
    // flagged.
    Opened calc = openWorkbook(recalc);
    ASSERT_TRUE(calc.workbook) << qPrintable(calc.error.text);
    EXPECT_TRUE(calc.workbook->formulaWithoutResult(1, 1));
    EXPECT_FALSE(calc.workbook->formulaWithoutResult(1, 2));
}

// Reads a text mixing escapes and a real character, changes another cell, saves, and checks that
// A1 holds the same UTF-16 units both before and after.
TEST(XlsxWorkbookTest, EscapedCharactersOutsideUnicodeSurviveASave)
{
    // Halves of surrogate pairs on their own, and a control character, travel as escapes; a real pair as itself.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("escapes.xlsx"));
    // Each _xHHHH_ escape becomes one UTF-16 unit, as the expected string shows. D800 and DC00
    // stay apart because b lies between them, and the last character arrives as four UTF-8 bytes
    // making two units.
    writeFile(path, onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_xD800_b_xDC00_"
                                        "_x0001_\xF0\x9F\x98\x80</t></is></c></row></sheetData>")));
    const QString expected = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QChar(0x01) +
                             QString::fromUtf8("\xF0\x9F\x98\x80");
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    EXPECT_EQ(opened.workbook->getStringFromCell(1, 1), expected);
    ASSERT_TRUE(opened.workbook->setCellValue(1, 2, s("added")));
    ASSERT_TRUE(opened.workbook->save(path));

    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << qPrintable(again.error.text);
    EXPECT_EQ(again.workbook->getStringFromCell(1, 1), expected);
    EXPECT_EQ(again.workbook->getStringFromCell(1, 2), s("added"));
}

// A sheet part in UTF-16 is read, and after a change it is saved as UTF-8 with a declaration that
// says so.
TEST(XlsxWorkbookTest, AUtf16PartIsWrittenBackWithAMatchingDeclaration)
{
    QTemporaryDir dir;
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Zoë</t></is></c>"
        "</row></sheetData></worksheet>");
    // The part starts with the little-endian byte-order mark FF FE, then the text's UTF-16 units
    // as they lie in memory.
    QByteArray utf16("\xFF\xFE", 2);
    utf16 += QByteArray(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
    const QString path = dir.filePath(QStringLiteral("utf16.xlsx"));
    writeFile(path, onePackage(utf16));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    EXPECT_EQ(opened.workbook->getStringFromCell(1, 1), QString::fromUtf8("Zoë"));
    ASSERT_TRUE(opened.workbook->setCellValue(1, 2, s("added")));
    ASSERT_TRUE(opened.workbook->save(path));

    workbook::ZipArchive saved;
    ASSERT_TRUE(saved.open(testsupport::readFile(path)));
    QByteArray part;
    ASSERT_EQ(saved.read(QStringLiteral("xl/worksheets/sheet1.xml"), part, 1 << 20), workbook::ZipArchive::Status::Ok);
    // The rewritten part declares UTF-8, matching its bytes, not the UTF-16 it was read as.
    EXPECT_TRUE(part.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << part.left(60).constData();
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << qPrintable(again.error.text);
    EXPECT_EQ(again.workbook->getStringFromCell(1, 1), QString::fromUtf8("Zoë"));
    EXPECT_EQ(again.workbook->getStringFromCell(1, 2), s("added"));
    if (!haveOpenpyxl())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with openpyxl is not available");
    // openpyxl must read the added cell too.
    EXPECT_TRUE(openpyxlDump(path).join(QLatin1Char('\n')).contains(s("added")));
}

// Numbers are written back from their double values: whole numbers of 16 and 18 digits as plain
// digits, and 1E+300 in lowercase exponent form.
TEST(XlsxWorkbookTest, LargeWholeNumbersAreWrittenAsDigits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    writeFile(path, onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1000000000000000</v></c>"
                                        "<c r=\"B1\"><v>123456789012345678</v></c><c r=\"C1\"><v>1E+300</v></c>"
                                        "</row></sheetData>")));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    // The new cell makes the save write the sheet again, so every value is formatted anew.
    ASSERT_TRUE(opened.workbook->setCellValue(2, 1, s("x")));
    ASSERT_TRUE(opened.workbook->save(path));
    workbook::ZipArchive saved;
    ASSERT_TRUE(saved.open(testsupport::readFile(path)));
    QByteArray part;
    ASSERT_EQ(saved.read(QStringLiteral("xl/worksheets/sheet1.xml"), part, 1 << 20), workbook::ZipArchive::Status::Ok);
    EXPECT_TRUE(part.contains("<v>1000000000000000</v>")) << part.constData();
    EXPECT_TRUE(part.contains("<v>123456789012345680</v>")) << part.constData(); // the double nearest to it
    EXPECT_TRUE(part.contains("<v>1e+300</v>")) << part.constData();
}

// Cell references, number formats and shared-string indexes beyond what the reader accepts are
// refused with a named error, while values at the accepted bounds open.
TEST(XlsxWorkbookTest, HostileFilesAreRefusedAsDamagedOrTooLarge)
{
    QTemporaryDir dir;
    const QByteArray oneString = sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>");
    const QByteArray farString =
        sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99999</v></c></row></sheetData>");
    // Parts shared by most cases: a table of 100,000 strings, and styles whose format is 255
    // zeros, both reached through the added relationships.
    const std::map<std::string, QByteArray> parts = {{"xl/_rels/workbook.xml.rels", relsWithStringsAndStyles()},
                                                     {"xl/sharedStrings.xml", sharedStrings(100000)},
                                                     {"xl/styles.xml", stylesWithFormat(QByteArray(255, '0'))}};
    // Returns a copy of parts with one entry replaced or added.
    auto with = [&parts](const char *name, const QByteArray &bytes) {
        std::map<std::string, QByteArray> changed = parts;
        changed[name] = bytes;
        return changed;
    };
    // letters.xlsx gives a reference of letters with no row number; AAAA1 has four column letters,
    // one more than any column name. The bounds below accept 1,024 zeros and a code of 32,767
    // characters, so 1,025 zeros and a quoted text of 32,767 characters, 32,769 with its quotes,
    // are each beyond. nostrings.xlsx has no string table at all, and -1 or a word is not an
    // index.
    const struct
    {
        const char *name;
        QByteArray bytes;
        WorkbookError error;
    } cases[] = {
        {"letters.xlsx",
         onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"inenlin\"><v>1</v></c></row></sheetData>")),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml has a bad cell reference"))},
        {"fourletters.xlsx",
         onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"AAAA1\"><v>1</v></c></row></sheetData>")),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml has a bad cell reference"))},
        // A format costs each cell under it time by its parts and memory by its length; one beyond either is refused.
        {"manyparts.xlsx", onePackage(oneString, with("xl/styles.xml", stylesWithFormat(QByteArray(1025, '0')))),
         errors::damaged(QStringLiteral("xl/styles.xml has a number format that is too long"))},
        {"manysections.xlsx",
         onePackage(oneString, with("xl/styles.xml", stylesWithFormat(QByteArray("0;").repeated(1025)))),
         errors::damaged(QStringLiteral("xl/styles.xml has a number format that is too long"))},
        {"longformat.xlsx",
         onePackage(oneString, with("xl/styles.xml", stylesWithFormat("&quot;" + QByteArray(32767, 'x') + "&quot;"))),
         errors::damaged(QStringLiteral("xl/styles.xml has a number format that is too long"))},
        // One cell asking for string 99,999 of a table of empty items: far more than the cells could use.
        {"strings.xlsx", onePackage(farString, parts), errors::tooLarge()},
        // The same cell with a table of two strings: not a large workbook but a damaged one.
        {"farpaststrings.xlsx", onePackage(farString, with("xl/sharedStrings.xml", sharedStrings(2))),
         errors::damaged(QStringLiteral("a cell refers to a missing shared string"))},
        // Strings the table does not hold, or a table that is not there, would show as empty cells.
        {"paststrings.xlsx",
         onePackage(QByteArray(oneString).replace("<v>0</v>", "<v>2</v>"),
                    with("xl/sharedStrings.xml", sharedStrings(2))),
         errors::damaged(QStringLiteral("a cell refers to a missing shared string"))},
        {"nostrings.xlsx", onePackage(oneString),
         errors::damaged(QStringLiteral("a cell refers to a missing shared string"))},
        {"minusstring.xlsx", onePackage(QByteArray(oneString).replace("<v>0</v>", "<v>-1</v>"), parts),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml has a bad number"))},
        {"wordstring.xlsx", onePackage(QByteArray(oneString).replace("<v>0</v>", "<v>first</v>"), parts),
         errors::damaged(QStringLiteral("xl/worksheets/sheet1.xml has a bad number"))},
    };
    // Only the error is checked here; the files are built in memory for this test alone.
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        writeFile(path, c.bytes);
        Opened opened = openWorkbook(path);
        EXPECT_FALSE(opened.workbook) << c.name;
        EXPECT_EQ(opened.error, c.error) << c.name;
    }

    // Formats at both bounds open and show numbers under them.
    const QString number = dir.filePath(QStringLiteral("number.xlsx"));
    // Cell A1 uses style 1, the custom format.
    const QByteArray numberCell =
        sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>42</v></c></row></sheetData>");
    // At 1,024 zeros the format pads 42 to 1,024 digits, 1,022 zeros then 42. A quoted text of
    // 32,765 characters makes a code of 32,767 and shows just that text.
    const struct
    {
        QByteArray code;
        QString shown;
    } bounds[] = {
        {QByteArray(1024, '0'), QString(1022, QLatin1Char('0')) + s("42")},
        {"&quot;" + QByteArray(32765, 'x') + "&quot;", QString(32765, QLatin1Char('x'))},
    };
    for (const auto &b : bounds) {
        writeFile(number, onePackage(numberCell, with("xl/styles.xml", stylesWithFormat(b.code))));
        Opened within = openWorkbook(number);
        ASSERT_TRUE(within.workbook) << qPrintable(within.error.text);
        EXPECT_EQ(within.workbook->getStringFromCell(1, 1), b.shown);
    }

    // The same table under a cell that uses its first string.
    const QString fine = dir.filePath(QStringLiteral("fine.xlsx"));
    // The same 100,000-item table with the cell asking for index 0 opens normally.
    writeFile(fine, onePackage(oneString, parts));
    Opened opened = openWorkbook(fine);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    EXPECT_EQ(opened.workbook->getStringFromCell(1, 1), s("first"));
    // An index may carry blanks and leading zeros.
    writeFile(fine, onePackage(QByteArray(oneString).replace("<v>0</v>", "<v> 000000000000 </v>"), parts));
    Opened zeros = openWorkbook(fine);
    ASSERT_TRUE(zeros.workbook) << qPrintable(zeros.error.text);
    EXPECT_EQ(zeros.workbook->getStringFromCell(1, 1), s("first"));
}

// openpyxl writes a format as long as it is given; LibreOffice shows these texts for the cells under it.
TEST(XlsxWorkbookTest, FormatsLongerThanSpreadsheetProgramsLetUsersTypeAreShown)
{
    QTemporaryDir dir;
    Opened opened = openWorkbook(copyFixture(dir, QStringLiteral("long_format.xlsx")));
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    EXPECT_EQ(opened.workbook->getStringFromCell(2, 2),
              s("ZIP Code 02134 - five digits: this record gets a barcode without the ZIP+4 and the delivery point, so"
                " the piece pays the five-digit price"));
    EXPECT_EQ(opened.workbook->getStringFromCell(3, 2),
              s("ZIP+4 12345-6789 - nine digits: this record gets a barcode with the ZIP+4 and the delivery point"
                " taken from its address line"));
    EXPECT_EQ(opened.workbook->getStringFromCell(4, 2),
              s("Not a ZIP Code: 1,234,567,890.50 - check this record before the mailing"));
}

// 40 codes of the longest length, used one after another down a column, hold more than the cache of prepared codes
// keeps; a text column under one more such code is read with them. The open workbook prepares each code once.
TEST(XlsxWorkbookTest, EachNumberFormatIsPreparedOnceWhileTheWorkbookIsOpen)
{
    // maxFormatCodeLength is the longest code the reader accepts; every code below has exactly
    // that length once each &quot; is read as one quote.
    const int longest = workbook::maxFormatCodeLength;
    QByteArray formats, styles = "<xf numFmtId=\"0\"/>";
    for (int k = 0; k <= 40; ++k) {
        // Codes 0 to 39 are a 0 placeholder, a space and a quoted run of longest - 4 copies of one
        // letter, A for the first, B for the next and so on; with the two quotes that makes
        // longest characters. Code 40 is longest - 1 spaces then @, a text format of the same
        // length.
        const QByteArray code = k < 40 ? QByteArray("0 &quot;" + QByteArray(longest - 4, char('A' + k)) + "&quot;")
                                       : QByteArray(QByteArray(longest - 1, ' ') + '@');
        formats += "<numFmt numFmtId=\"" + QByteArray::number(164 + k) + "\" formatCode=\"" + code + "\"/>";
        // Cell style k + 1 uses format 164 + k, so styles 1 to 40 are the number codes and style
        // 41 the text code.
        styles += "<xf numFmtId=\"" + QByteArray::number(164 + k) + "\"/>";
    }
    const QByteArray stylesXml = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<numFmts count=\"41\">" +
                                 formats + "</numFmts><cellXfs count=\"42\">" + styles + "</cellXfs></styleSheet>";
    const int rows = 120;
    QByteArray sheetData;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        // Row r's number uses style (r - 1) % 40 + 1: rows 1 to 40 take styles 1 to 40 and row 41
        // starts again at style 1, so 120 rows cycle through all 40 three times. Column B uses the
        // text style 41 in every row.
        sheetData += "<row r=\"" + n + "\"><c r=\"A" + n + "\" s=\"" + QByteArray::number((r - 1) % 40 + 1) + "\"><v>" +
                     n + "</v></c><c r=\"B" + n + "\" s=\"41\" t=\"inlineStr\"><is><t>Name</t></is></c></row>";
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fortyformats.xlsx"));
    writeFile(file,
              onePackage(sheetXml("<sheetData>" + sheetData + "</sheetData>"),
                         {{"xl/_rels/workbook.xml.rels", relsWithStringsAndStyles()}, {"xl/styles.xml", stylesXml}}));

    // formatPreparations counts across the whole process, so the test measures the difference
    // across its own reads.
    const quint64 before = workbook::formatPreparations();
    Opened opened = openWorkbook(file);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    // Two passes read every cell twice; cycling through 40 codes pushes codes out of the cache,
    // yet none may be prepared again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 1; r <= rows; ++r) {
            const QString number = opened.workbook->getStringFromCell(r, 1);
            // For example, row 42 shows 42, a space and longest - 4 copies of B.
            EXPECT_TRUE(number ==
                        QString::number(r) + QLatin1Char(' ') + QString(longest - 4, QChar(u'A' + (r - 1) % 40)))
                << "row " << r << ": " << number.left(20).toStdString();
            EXPECT_TRUE(opened.workbook->getStringFromCell(r, 2) == QString(longest - 1, QLatin1Char(' ')) + s("Name"));
        }
    }
    // One preparation for each of the 40 number codes and one for the text code, across 240 reads
    // of each column.
    EXPECT_EQ(workbook::formatPreparations() - before, 41u);
}

// A sheet that lists row 1 twice shows only the later row's cells, and a save writes A1 once.
TEST(XlsxWorkbookTest, ARowGivenTwiceKeepsOneCellPerColumnThroughASave)
{
    // Row 1 twice, both times with a cell in A: the later one counts, as for a column repeated within one row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twice.xlsx"));
    writeFile(path, onePackage(sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>old</t></is></c>"
                                        "</row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row><row r=\"1\"><c r=\"A1\" "
                                        "t=\"inlineStr\"><is><t>new</t></is></c><c r=\"B1\"><v>7</v></c></row>"
                                        "</sheetData>")));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    EXPECT_EQ(opened.workbook->rowStrings(1, 2), QStringList({s("new"), s("7")}));
    ASSERT_TRUE(opened.workbook->setCellValue(1, 1, s("set")));
    // save accepts a null error pointer.
    ASSERT_TRUE(opened.workbook->save(path, nullptr));

    Opened saved = openWorkbook(path);
    ASSERT_TRUE(saved.workbook) << qPrintable(saved.error.text);
    EXPECT_EQ(saved.workbook->rowStrings(1, 2), QStringList({s("set"), s("7")}));
    EXPECT_EQ(saved.workbook->getStringFromCell(2, 1), s("2"));
    workbook::ZipArchive package;
    ASSERT_TRUE(package.open(testsupport::readFile(path)));
    QByteArray part;
    ASSERT_EQ(package.read(s("xl/worksheets/sheet1.xml"), part, 1 << 20), workbook::ZipArchive::Status::Ok);
    // A1 appears once in the saved part, so the earlier, overridden cell was not written back.
    EXPECT_EQ(part.count("r=\"A1\""), 1);
}

// Twenty thousand cells each carry the text of shared formula 0 and as many more use it. After a
// write and a row deletion, the save must leave no formula in the sheet.
TEST(XlsxWorkbookTest, ManyCellsClaimingOneSharedFormulaLoseItInOnePass)
{
    QTemporaryDir dir;
    // Every cell of column A claims to carry shared formula 0; column B uses it without carrying it.
    QByteArray rows;
    const int count = 20000;
    for (int r = 1; r <= count; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\"><f t=\"shared\" ref=\"A1:B" + QByteArray::number(count) + "\" si=\"0\">ROW()</f><v>" +
                QByteArray::number(r) + "</v></c><c r=\"B" + QByteArray::number(r) + "\"><f t=\"shared\" si=\"0\"/><v>" +
                QByteArray::number(r) + "</v></c></row>";
    const QString path = dir.filePath(QStringLiteral("masters.xlsx"));
    writeFile(path, onePackage(sheetXml("<sheetData>" + rows + "</sheetData>")));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    // Overwriting A5 removes one of the cells that carry the shared formula's text.
    ASSERT_TRUE(opened.workbook->setCellValue(5, 1, s("x")));
    ASSERT_TRUE(opened.workbook->deleteRow(7));
    ASSERT_TRUE(opened.workbook->save(path));
    Opened again = openWorkbook(path);
    ASSERT_TRUE(again.workbook) << qPrintable(again.error.text);
    // The cells that shared the formula keep their results as values.
    EXPECT_EQ(again.workbook->getStringFromCell(5, 1), s("x"));
    // Row 6 keeps its old value 6, and row 7 shows 8 because old row 8 moved up when row 7 was
    // deleted.
    EXPECT_EQ(again.workbook->getStringFromCell(6, 2), s("6"));
    EXPECT_EQ(again.workbook->getStringFromCell(7, 2), s("8"));
    // The moved cell now holds a plain value, not a formula missing its result.
    EXPECT_FALSE(again.workbook->formulaWithoutResult(7, 2));
    workbook::ZipArchive saved;
    ASSERT_TRUE(saved.open(testsupport::readFile(path)));
    QByteArray part;
    // A larger limit than the one MiB the small sheets need, for a part of 20,000 rows.
    ASSERT_EQ(saved.read(QStringLiteral("xl/worksheets/sheet1.xml"), part, 64 << 20), workbook::ZipArchive::Status::Ok);
    EXPECT_FALSE(part.contains("<f")) << "formulas left behind";
}

// Deletes rows 4 to 6 of nine in one call and checks that names, a formula and merges shift by
// three rows, and that a name wholly inside the block becomes #REF!.
TEST(XlsxWorkbookTest, TrailingRowsGoInOneStepWithNamesAndRangesShiftedOnce)
{
    QTemporaryDir dir;
    // Three names without a sheet scope: one across all nine rows, one on row 6 alone, and one on
    // rows 8 and 9 below the block.
    const QByteArray names = QByteArray(workbookXml).replace(
        "</workbook>", "<definedNames><definedName name=\"List\">Sheet1!$A$1:$B$9</definedName>"
                       "<definedName name=\"Tail\">Sheet1!$A$6</definedName><definedName name=\"After\">"
                       "Sheet1!$A$8:$A$9</definedName></definedNames></workbook>");
    QByteArray rows;
    for (int r = 1; r <= 9; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r * 10) + "</v></c></row>";
    // B9 gains a formula summing A1 to A8.
    rows.replace("<row r=\"9\"><c r=\"A9\"><v>90</v></c></row>",
                 "<row r=\"9\"><c r=\"A9\"><v>90</v></c><c r=\"B9\"><f>SUM(A1:A8)</f><v>360</v></c></row>");
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    writeFile(path, onePackage(sheetXml("<sheetData>" + rows + "</sheetData><mergeCells count=\"2\">"
                                        "<mergeCell ref=\"C2:D6\"/><mergeCell ref=\"C8:D9\"/></mergeCells>"),
                               {{"xl/workbook.xml", names}}));
    Opened opened = openWorkbook(path);
    ASSERT_TRUE(opened.workbook) << qPrintable(opened.error.text);
    Workbook &book = *opened.workbook;
    // A last row of 10 is past the nine rows, and 5 to 4 runs backwards; both calls fail, and the
    // row count below shows nothing was deleted.
    EXPECT_FALSE(book.deleteRows(4, 10));
    EXPECT_FALSE(book.deleteRows(5, 4));
    // Rows 4, 5 and 6 go, so row 7 becomes row 4 and nine rows become six.
    ASSERT_TRUE(book.deleteRows(4, 6));
    EXPECT_EQ(book.rowCount(), 6);
    EXPECT_EQ(book.getStringFromCell(4, 1), s("70"));
    ASSERT_TRUE(book.save(path));

    workbook::ZipArchive saved;
    ASSERT_TRUE(saved.open(testsupport::readFile(path)));
    QByteArray sheet, workbook;
    ASSERT_EQ(saved.read(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, 1 << 20), workbook::ZipArchive::Status::Ok);
    ASSERT_EQ(saved.read(QStringLiteral("xl/workbook.xml"), workbook, 1 << 20), workbook::ZipArchive::Status::Ok);
    // $A$1:$B$9 loses the three deleted rows and ends at $B$6.
    EXPECT_TRUE(workbook.contains("<definedName name=\"List\">Sheet1!$A$1:$B$6</definedName>")) << workbook.constData();
    // The only cell Tail named was deleted, so it becomes #REF! after the sheet name.
    EXPECT_TRUE(workbook.contains("<definedName name=\"Tail\">Sheet1!#REF!</definedName>")) << workbook.constData();
    // Rows 8 and 9 lie below the block and move up three, to 5 and 6.
    EXPECT_TRUE(workbook.contains("<definedName name=\"After\">Sheet1!$A$5:$A$6</definedName>")) << workbook.constData();
    // A1:A8 loses rows 4 to 6, three of its eight, and ends at A5.
    EXPECT_TRUE(sheet.contains("<f>SUM(A1:A5)</f>")) << sheet.constData();
    // C2:D6 keeps only rows 2 and 3 and becomes C2:D3, while C8:D9 moves up to C5:D6.
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"C2:D3\"/>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"C5:D6\"/>")) << sheet.constData();
}
