/*
 * Exercises the Excel binary back end of workbook::Workbook through its public calls. Fixture
 * files, and workbook streams built here record by record, are opened, read, changed and saved.
 * Each result is checked by reading it back with Workbook, often also by walking the raw records
 * of the saved stream through libgsf, and, where installed, by xlrd under Python or by a headless
 * LibreOffice. The byte helpers read and write little-endian fields, record() and biff8Workbook()
 * assemble streams, and the fixture class keeps every written file in one temporary folder that
 * lives as long as the test.
 */
#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"

#include "support/TestSupport.h"
#include "support/WorkbookFiles.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using workbook::Workbook;
using workbook::WorkbookError;
namespace errors = workbook::workbookerrors;

namespace {

// The literals in this file are UTF-8 source text, so texts such as "Zürich – Ω" must go through
// fromUtf8 to compare equal with what the workbook returns.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// ---- compound file helpers (through the same container library the back end uses) ----

QByteArray readStream(const QString &path, const char *name = "Workbook")
{
    // Reads one named stream out of a compound file and returns its bytes. If any step fails (no
    // file, not a compound file, no such stream), the result is empty, and each object made is
    // released in reverse order.
    gsf_init();
    QByteArray bytes;
    GsfInput *input = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    GsfInfile *ole = input ? gsf_infile_msole_new(input, nullptr) : nullptr;
    GsfInput *stream = ole ? gsf_infile_child_by_name(ole, name) : nullptr;
    if (stream) {
        // The buffer is sized to the stream's length first, so the single read fills it whole.
        bytes.resize(qsizetype(gsf_input_size(stream)));
        gsf_input_read(stream, size_t(bytes.size()), reinterpret_cast<guint8 *>(bytes.data()));
        g_object_unref(stream);
    }
    if (ole)
        g_object_unref(ole);
    if (input)
        g_object_unref(input);
    return bytes;
}

// An ASSERT inside a void helper ends only this helper on failure, not the calling test, which
// goes on to open whatever is at the path.
void writeCompound(const QString &path, const std::vector<std::pair<const char *, QByteArray>> &streams)
{
    ASSERT_TRUE(testsupport::writeFile(path, testsupport::compoundFile(streams)));
}

// Reads the little-endian 16-bit value at `at`: the bytes 0x34, 0x12 give 0x1234. Callers keep at
// + 1 inside the array.
quint16 u16At(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// Writes the low byte first, so setU16At(b, 0, 0x1234) leaves 0x34 then 0x12. The array is not
// grown, so both bytes must already exist.
void setU16At(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// A 32-bit field is written as two little-endian halves, low half first: 0x00010002 becomes the
// bytes 02 00 01 00.
void setU32At(QByteArray &b, qsizetype at, quint32 v)
{
    setU16At(b, at, quint16(v & 0xFFFF));
    setU16At(b, at + 2, quint16(v >> 16));
}

// Offsets of the records with this id, in stream order.
std::vector<qsizetype> recordsWithId(const QByteArray &stream, quint16 id)
{
    std::vector<qsizetype> found;
    // Each record is a 4-byte header (id, then body length) followed by its body, so the next
    // header lies 4 + length further on: a record at 0 with length 10 is followed by one at 14.
    // The loop stops once fewer than four bytes remain, so a length that runs past the end ends
    // the walk.
    for (qsizetype pos = 0; pos + 4 <= stream.size(); pos += 4 + u16At(stream, pos + 2)) {
        if (u16At(stream, pos) == id)
            found.push_back(pos);
    }
    return found;
}

// Builds one record from the id, the body's length and the body. The length field holds the body
// size cast to 16 bits.
QByteArray record(quint16 id, const QByteArray &body)
{
    QByteArray out(4, '\0');
    setU16At(out, 0, id);
    setU16At(out, 2, quint16(body.size()));
    return out + body;
}

// le16 and le32 return a value's little-endian bytes as a new array, so record bodies can be glued
// together with +.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    setU16At(b, 0, v);
    return b;
}

QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16));
}

// Copies the eight bytes of the double as they lie in memory. The number records built below store
// their value this way, e.g. le64(2134) for the cell the long-format tests display.
QByteArray le64(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

// ---- xlrd as an independent reader ----

QString python()
{
    // Prefers the system interpreter when it is there, and otherwise the first python3 on PATH. An
    // empty result makes haveXlrd report false.
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

bool haveXlrd()
{
    // The static keeps the result, so the probe runs once per test process. It asks the
    // interpreter to import xlrd and counts success only for a normal exit with code 0 within 20
    // seconds.
    static const bool have = [] {
        const QString py = python();
        if (py.isEmpty())
            return false;
        QProcess process;
        process.start(py, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }();
    return have;
}

// One cell as the dump script reports it. Numbers come in their Python repr, so a number cell
// reads as "7.0" or "1421.0", not as Workbook shows it.
struct Dumped
{
    QString text; // value as xlrd gives it (numbers as repr)
    int type = 0; // xlrd cell type
    int xf = 0;
};
// One sheet of the dump. cells is keyed by 0-based positions, unlike Workbook's 1-based calls, so
// the Workbook cell (r, c) is looked up at {r - 1, c - 1}. Each merged range is kept as the four
// integers the script gives.
struct DumpedSheet
{
    QString name;
    std::map<std::pair<int, int>, Dumped> cells; // 0-based row, column
    std::vector<std::vector<int>> merged;
    std::vector<std::pair<std::vector<int>, QString>> links; // rows and columns (first, last), address
};

// Runs the dump script on a file and turns its JSON into DumpedSheet values, in sheet order. Each
// cell arrives as [row, column, type, value, xf], and a value that is not a string is read as an
// integer. Failures are EXPECTs, so a failing run still returns whatever parsed, usually no
// sheets, which the callers' size checks then catch.
std::vector<DumpedSheet> xlrdDump(const QString &path)
{
    QProcess process;
    process.start(python(), {testsupport::testDataPath(QStringLiteral("xls_dump.py")), path});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Output that is not a JSON object parses to an empty object, and the loops below then find no
    // sheets.
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    std::vector<DumpedSheet> sheets;
    for (const QJsonValue &s : root.value(QStringLiteral("sheets")).toArray()) {
        DumpedSheet sheet;
        sheet.name = s.toObject().value(QStringLiteral("name")).toString();
        for (const QJsonValue &c : s.toObject().value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            Dumped d;
            d.type = a[2].toInt();
            d.text = a[3].isString() ? a[3].toString() : QString::number(a[3].toInt());
            d.xf = a[4].toInt();
            sheet.cells[{a[0].toInt(), a[1].toInt()}] = d;
        }
        for (const QJsonValue &m : s.toObject().value(QStringLiteral("merged")).toArray()) {
            std::vector<int> range;
            for (const QJsonValue &v : m.toArray())
                range.push_back(v.toInt());
            sheet.merged.push_back(range);
        }
        for (const QJsonValue &l : s.toObject().value(QStringLiteral("links")).toArray()) {
            const QJsonArray a = l.toArray();
            // A link entry is [first row, last row, first column, last column, address]. The four
            // numbers are kept together so that a test can compare them in one go, as with {5, 5,
            // 0, 0}.
            sheet.links.push_back({{a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()}, a[4].toString()});
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

// Fixture shared by every test here. m_dir is a fresh temporary folder per test, so files written
// through path() or copyFixture() vanish with it and the test data stays untouched.
class XlsWorkbookTest : public ::testing::Test
{
protected:
    // Copies a test-data file into the temporary folder and returns the copy's path, for tests
    // that save over the file they open.
    QString copyFixture(const char *name)
    {
        const QString target = m_dir.filePath(QString::fromLatin1(name));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(testsupport::testDataPath(QString::fromLatin1(name)), target));
        // QFile::copy carries over the source's permissions, so owner read and write are set here
        // to let save() replace the copy.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // The path a file of this name has in the temporary folder; nothing is created.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // LibreOffice's reading of a saved file: the file converted by it to CSV beside the file, with what it said.
    // Each conversion starts LibreOffice on a profile of its own, which its first start builds: on a busy machine
    // that takes long. Two conversions of this length still end within the program's 300-second limit.
    static constexpr int kLibreOfficeMs = 120000;
    struct Converted
    {
        bool finished;
        QByteArray csv;
        std::string errors;
    };
    // Runs LibreOffice headless to convert `file` to CSV in the temporary folder, and returns the
    // CSV named csvName along with LibreOffice's standard error. The output is named after the
    // input's base name, so for xls_formulas.xls the caller passes "xls_formulas.csv". On timeout
    // the process is killed and waited on, and finished is false with nothing read.
    Converted convertedByLibreOffice(const QString &soffice, const QString &file, const char *csvName)
    {
        // Each call gets a fresh profile folder, passed as UserInstallation, so no state from an
        // earlier run reaches the conversion. The folder is removed when this function returns.
        QTemporaryDir profile;
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(soffice,
                      {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                       QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                       QStringLiteral("--outdir"), m_dir.path(), file});
        if (!process.waitForFinished(kLibreOfficeMs)) {
            process.kill();
            process.waitForFinished();
            return {false, {}, {}};
        }
        return {true, testsupport::readFile(path(csvName)), process.readAllStandardError().toStdString()};
    }
    // Opens a workbook and records a failure with the library's message, but still returns the
    // null pointer, so callers follow with ASSERT_TRUE(book).
    std::unique_ptr<Workbook> open(const QString &file)
    {
        WorkbookError error;
        std::unique_ptr<Workbook> book = Workbook::open(file, &error);
        EXPECT_TRUE(book) << error.text.toStdString();
        return book;
    }
    // The folder is removed, with everything in it, when the fixture is destroyed at the end of
    // each test.
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------------------------------------------------------

TEST_F(XlsWorkbookTest, ReadsSheetsAndCellsAsDisplayed)
{
    // The workbook is opened in place from the test data, because this test only reads.
    std::unique_ptr<Workbook> book = open(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->isOlderThanExcel97());
    ASSERT_EQ(book->sheetCount(), 3);
    EXPECT_EQ(book->sheetName(1), u8("Cover"));
    EXPECT_EQ(book->sheetName(2), u8("Mailing List"));
    EXPECT_EQ(book->sheetName(3), u8("Long strings"));
    // Sheets count from 1. Index 0, and one past the last sheet, give an empty name rather than
    // failing.
    EXPECT_EQ(book->sheetName(0), QString());
    EXPECT_EQ(book->sheetName(4), QString());
    EXPECT_EQ(book->activeSheet(), 1);
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("Cover sheet"));
    // A refused switch leaves the active sheet as it was, which the next check confirms.
    EXPECT_FALSE(book->setActiveSheet(4));
    EXPECT_EQ(book->activeSheet(), 1);
    ASSERT_TRUE(book->setActiveSheet(2));
    EXPECT_EQ(book->activeSheet(), 2);

    // Formatted empty cells fill rows 9 to 13 and count as rows; column 9 holds only formatted empty cells.
    EXPECT_EQ(book->rowCount(), 13);
    EXPECT_EQ(book->colCountOnlyData(), 8);

    struct Case
    {
        int row, col;
        const char *shown;
    };
    // Expected texts per 1-based (row, column), as the workbook displays them. The last entries
    // probe rows 13 and 14, column 200, and row or column 0; each of these reads as empty rather
    // than failing.
    const Case cases[] = {
        {1, 1, "Name"},
        {1, 8, "Barcode"},
        {2, 1, "Ann Smith"},
        {4, 1, "Ann Smith"},
        {2, 3, "01234"},
        {3, 3, "90210"},
        {4, 3, "00501"},
        {2, 4, "01234-5678"},
        {3, 4, "90210-1234"},
        {4, 4, "00000-5011"},
        {2, 5, "03/05/2024"},
        {3, 5, "12/31/1999"},
        {4, 5, "02/29/2000"},
        {2, 6, "1,234.50"},
        {4, 6, "-7.00"},
        {5, 6, "1,000,000.00"},
        {2, 7, "Zürich – Ω"},
        {5, 7, ""},
        {2, 8, ""},
        {6, 2, "42"},
        {6, 3, "3.75"},
        {6, 4, "TRUE"},
        {7, 1, "Merged title"},
        {7, 2, ""},
        {7, 3, "beside merge"},
        {13, 1, ""},
        {14, 1, ""},
        {1, 200, ""},
        {0, 1, ""},
        {1, 0, ""},
    };
    // Each mismatch names its cell, so one run reports every wrong case instead of stopping at the
    // first.
    for (const Case &c : cases)
        EXPECT_EQ(book->getStringFromCell(c.row, c.col), u8(c.shown)) << "row " << c.row << " col " << c.col;
}

TEST_F(XlsWorkbookTest, ReadsSharedStringsContinuedOverSeveralRecords)
{
    // Sheet 3's strings make the shared string table run over several records: 600 numbered street
    // texts, then 700 repeats of a six-character text (4,200 characters), then 9,000 x's.
    std::unique_ptr<Workbook> book = open(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->setActiveSheet(3));
    // The 600 numbered texts take rows 1 to 600, and the two long strings take rows 601 and 602.
    EXPECT_EQ(book->rowCount(), 602);
    EXPECT_EQ(book->colCountOnlyData(), 2);
    for (int r : {1, 2, 250, 599, 600})
        EXPECT_EQ(book->getStringFromCell(r, 1), QStringLiteral("Street number %1 of the long list").arg(r - 1));
    EXPECT_EQ(book->getStringFromCell(600, 2), u8("599"));
    EXPECT_EQ(book->getStringFromCell(601, 1), u8("Ωmega ").repeated(700));
    EXPECT_EQ(book->getStringFromCell(602, 1), QString(9000, QLatin1Char('x')));
}

TEST_F(XlsWorkbookTest, ReadsCachedFormulaResults)
{
    // Row 2 has one formula per kind of stored result (number, text, Boolean, error, empty text),
    // so each kind is read from the stored value.
    std::unique_ptr<Workbook> book = open(testsupport::testDataPath(QStringLiteral("xls_formulas.xls")));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(book->sheetName(1), u8("Data"));
    EXPECT_EQ(book->rowCount(), 71);
    EXPECT_EQ(book->colCountOnlyData(), 8);
    EXPECT_EQ(book->getStringFromCell(2, 2), u8("20.50"));     // "0.00"
    EXPECT_EQ(book->getStringFromCell(2, 3), u8("41"));        // number
    EXPECT_EQ(book->getStringFromCell(2, 4), u8("ZIP 00021")); // text in a STRING record
    EXPECT_EQ(book->getStringFromCell(2, 5), u8("FALSE"));     // bool
    EXPECT_EQ(book->getStringFromCell(40, 5), u8("TRUE"));
    EXPECT_EQ(book->getStringFromCell(2, 6), u8("#DIV/0!")); // error
    EXPECT_EQ(book->getStringFromCell(2, 7), u8(""));        // empty text
    EXPECT_EQ(book->getStringFromCell(71, 3), u8("1421"));
    EXPECT_EQ(book->getStringFromCell(71, 4), u8("ZIP 00711"));
    EXPECT_EQ(book->getStringFromCell(2, 8), u8("Merged"));
}

// ---------------------------------------------------------------------------------------------------------------

TEST_F(XlsWorkbookTest, SavedCellsReadBackByOtherSoftware)
{
    // A copy, because the test saves over the file.
    const QString file = copyFixture("xls_sheets.xls");
    // Read before the save, so the check after it can show that this other stream of the compound
    // file comes through byte for byte.
    const QByteArray summaryBefore = readStream(file, "\005SummaryInformation");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->setActiveSheet(2));
    // (row, col, text): a formatted empty cell, a missing cell, a shared string cell, a number cell, cells of one
    // MULRK record (xlwt packs row 6's numbers), an existing text in another row, a new string used twice.
    struct Write
    {
        int row, col;
        const char *text;
    };
    const Write writes[] = {{2, 8, "AADTFFDFTDADTAADAAFFDTAFFFDTADTAFTTFDTAFDTFDATFDAT"},
                            {5, 7, "new note"},
                            {4, 1, "Ann Smyth"},
                            {3, 3, "shown as text"},
                            {6, 2, "left of two"},
                            {4, 4, "middle of four"},
                            {3, 8, "Zürich – Ω"},
                            {4, 8, "Ωmega"},
                            {5, 8, "Ωmega"},
                            {2, 7, ""},
                            {5, 10, ""}};
    // Every write must be accepted, including the empty texts on a formatted cell and on a missing
    // one.
    for (const Write &w : writes)
        ASSERT_TRUE(book->setCellValue(w.row, w.col, u8(w.text)));
    // Rows run from 1 to 65536 and columns from 1 to 256, so row 0, column 257 and row 65537 are
    // each refused.
    EXPECT_FALSE(book->setCellValue(0, 1, u8("x")));
    EXPECT_FALSE(book->setCellValue(1, 257, u8("x")));
    EXPECT_FALSE(book->setCellValue(65537, 1, u8("x")));
    // The changes show before saving, and the number at (6, 3) keeps its value although its
    // neighbour (6, 2), from the same packed record, was overwritten.
    EXPECT_EQ(book->getStringFromCell(2, 8), u8(writes[0].text));
    EXPECT_EQ(book->getStringFromCell(3, 3), u8("shown as text"));
    EXPECT_EQ(book->getStringFromCell(6, 3), u8("3.75"));
    WorkbookError error;
    ASSERT_TRUE(book->save(file, &error)) << error.text.toStdString();
    EXPECT_EQ(readStream(file, "\005SummaryInformation"), summaryBefore);

    // Our own reader sees the new texts and everything else as before.
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->setActiveSheet(2));
    for (const Write &w : writes)
        EXPECT_EQ(again->getStringFromCell(w.row, w.col), u8(w.text)) << w.row << "," << w.col;
    EXPECT_EQ(again->getStringFromCell(2, 3), u8("01234"));
    EXPECT_EQ(again->getStringFromCell(6, 3), u8("3.75"));
    EXPECT_EQ(again->rowCount(), 13);

    // Every check from here on compares with xlrd's reading of the files.
    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    // The untouched fixture is dumped as the baseline, so the expected cells are derived from it
    // rather than written out.
    const std::vector<DumpedSheet> before = xlrdDump(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    const std::vector<DumpedSheet> after = xlrdDump(file);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), 3u);
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(after[s].name, before[s].name);
        EXPECT_EQ(after[s].merged, before[s].merged);
        // Index 1 is the 0-based second sheet, the one the writes went to. Its expected cells are
        // the original ones with each write applied.
        std::map<std::pair<int, int>, Dumped> expected = before[s].cells;
        if (s == 1) {
            for (const Write &w : writes) {
                // Writes use 1-based positions and the dump uses 0-based ones, hence the -1 on
                // both. An empty text written where there was no cell leaves no cell, as with the
                // write at (5, 10).
                const bool existed = expected.count({w.row - 1, w.col - 1}) > 0;
                if (!existed && !*w.text)
                    continue; // nothing written where there was no cell
                Dumped &d = expected[{w.row - 1, w.col - 1}];
                // An overwritten cell keeps its format index. A cell that did not exist before is
                // expected with index 15.
                const int xf = existed ? d.xf : 15;
                d.text = u8(w.text);
                d.type = d.text.isEmpty() ? 6 : 1; // blank or text
                d.xf = xf;
            }
        }
        // The counts are compared first, so a cell that xlrd reports but the expectation lacks
        // also fails the test.
        ASSERT_EQ(after[s].cells.size(), expected.size()) << "sheet " << s;
        for (const auto &[at, want] : expected) {
            const auto got = after[s].cells.find(at);
            ASSERT_NE(got, after[s].cells.end()) << at.first << "," << at.second;
            EXPECT_EQ(got->second.text, want.text) << "sheet " << s << " " << at.first << "," << at.second;
            EXPECT_EQ(got->second.type, want.type) << "sheet " << s << " " << at.first << "," << at.second;
            EXPECT_EQ(got->second.xf, want.xf) << "sheet " << s << " " << at.first << "," << at.second;
        }
    }
}

TEST_F(XlsWorkbookTest, DeleteRowMovesRowsAndMergedCellsUp)
{
    const QString file = copyFixture("xls_sheets.xls");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->setActiveSheet(2));
    // Rows count from 1, so row 0 is refused.
    EXPECT_FALSE(book->deleteRow(0));
    ASSERT_TRUE(book->deleteRow(3)); // Bob Jones
    // Deleting row 3 moves every row below it up by one: the old row 4 (PO Box 7, 00501) becomes
    // row 3, and the merged title moves from row 7 to row 6.
    EXPECT_EQ(book->rowCount(), 12);
    EXPECT_EQ(book->getStringFromCell(3, 2), u8("PO Box 7"));
    EXPECT_EQ(book->getStringFromCell(3, 3), u8("00501"));
    EXPECT_EQ(book->getStringFromCell(6, 1), u8("Merged title"));
    // Trailing rows go the way the list job removes them.
    while (book->rowCount() > 0 && book->getStringFromCell(book->rowCount(), 1).isEmpty() &&
           book->getStringFromCell(book->rowCount(), 4).isEmpty())
        ASSERT_TRUE(book->deleteRow(book->rowCount()));
    // The loop removes the last row while its columns 1 and 4 are empty, taking rows 12 down to 7,
    // so six rows remain.
    EXPECT_EQ(book->rowCount(), 6);
    ASSERT_TRUE(book->setCellValue(2, 8, u8("bars")));
    WorkbookError error;
    ASSERT_TRUE(book->save(file, &error)) << error.text.toStdString();

    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again && again->setActiveSheet(2));
    EXPECT_EQ(again->rowCount(), 6);
    EXPECT_EQ(again->getStringFromCell(2, 8), u8("bars"));
    EXPECT_EQ(again->getStringFromCell(4, 1), u8("Cy Twombly"));

    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    const std::vector<DumpedSheet> before = xlrdDump(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    const std::vector<DumpedSheet> after = xlrdDump(file);
    ASSERT_EQ(after.size(), 3u);
    // The merge lost its second row, which the trailing-row loop removed as empty.
    EXPECT_EQ(after[1].merged, (std::vector<std::vector<int>>{{5, 6, 0, 2}}));
    // Each original cell of the second sheet that lay below the deleted 0-based row 2 is expected
    // one row higher. Skipped are that row, the rows past 6 that the trailing loop removed, and
    // (1, 7), which was overwritten with "bars".
    for (const auto &[at, want] : before[1].cells) {
        if (at.first == 2 || at.first > 6 || (at.first == 1 && at.second == 7))
            continue;
        const int row = at.first > 2 ? at.first - 1 : at.first;
        const auto got = after[1].cells.find({row, at.second});
        ASSERT_NE(got, after[1].cells.end()) << row << "," << at.second;
        EXPECT_EQ(got->second.text, want.text) << row << "," << at.second;
        EXPECT_EQ(got->second.xf, want.xf) << row << "," << at.second;
    }
    // The third sheet was not touched, so only its cell count is compared.
    EXPECT_EQ(after[2].cells.size(), before[2].cells.size());
}

TEST_F(XlsWorkbookTest, DeleteRowKeepsSharedFormulasWorking)
{
    // LibreOffice writes column formulas as shared formulas anchored in row 2; deleting row 2 moves the anchor.
    const QString file = copyFixture("xls_formulas.xls");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->deleteRow(2));
    // This removes original row 11, which was row 10 after the first deletion, so row 10
    // afterwards holds original row 12 and its ZIP 00121.
    ASSERT_TRUE(book->deleteRow(10));
    ASSERT_TRUE(book->setCellValue(3, 3, u8("replaced formula")));
    ASSERT_TRUE(book->setCellValue(2, 4, u8("over the moved anchor"))); // the anchor moves on once more
    WorkbookError error;
    ASSERT_TRUE(book->save(file, &error)) << error.text.toStdString();
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    // 71 rows less the two deleted.
    EXPECT_EQ(again->rowCount(), 69);
    EXPECT_EQ(again->getStringFromCell(2, 1), u8("Row 3"));
    EXPECT_EQ(again->getStringFromCell(2, 3), u8("61"));
    EXPECT_EQ(again->getStringFromCell(3, 3), u8("replaced formula"));
    EXPECT_EQ(again->getStringFromCell(10, 4), u8("ZIP 00121"));
    EXPECT_EQ(again->getStringFromCell(2, 8), u8("")); // its text was in the deleted row 2

    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    const std::vector<DumpedSheet> after = xlrdDump(file);
    ASSERT_EQ(after.size(), 2u);
    // xlrd gives merges as half-open ranges, so {1, 2, 7, 9} is 0-based row 1 with columns 7 and
    // 8, i.e. 1-based row 2, columns 8 and 9.
    EXPECT_EQ(after[0].merged, (std::vector<std::vector<int>>{{1, 2, 7, 9}}));
    EXPECT_EQ(after[0].cells.at({1, 3}).text, u8("over the moved anchor"));
    EXPECT_EQ(after[0].cells.at({2, 3}).text, u8("ZIP 00041"));
    // The last row's formula result in xlrd's repr; Workbook shows the same value as 1421.
    EXPECT_EQ(after[0].cells.at({68, 2}).text, u8("1421.0"));
}

TEST_F(XlsWorkbookTest, DeleteRowMovesHyperlinksAndConditionalFormats)
{
    // Links on rows 5 and 8; conditional formats on B2:B10 and B3. Rows 3 and 5 go.
    const QString file = copyFixture("xls_links.xls");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    // Row 5 goes first, so that row 3 still means the original row 3 when it is deleted next.
    ASSERT_TRUE(book->deleteRow(5));
    ASSERT_TRUE(book->deleteRow(3));
    ASSERT_TRUE(book->save(file));

    const QByteArray saved = readStream(file);
    std::vector<std::vector<int>> formats; // (first row, last row) of every range of every CONDFMT record
    // Walks each conditional-format record. The body's 16-bit field at offset 12 counts its
    // ranges, which start at offset 14 and take 8 bytes each, first and last row leading. Offsets
    // 4 and 6 hold the rows of the bounding range.
    for (qsizetype at : recordsWithId(saved, 0x01B0)) {
        std::vector<int> rows;
        for (int i = 0; i < u16At(saved, at + 4 + 12); ++i)
            rows.insert(rows.end(), {u16At(saved, at + 4 + 14 + 8 * i), u16At(saved, at + 4 + 16 + 8 * i)});
        rows.insert(rows.end(), {u16At(saved, at + 4 + 4), u16At(saved, at + 4 + 6)}); // and the bounding range
        formats.push_back(rows);
    }
    // B2:B10 is 0-based rows 1 to 9. Deleting 1-based rows 3 and 5 (0-based 2 and 4), both inside
    // it, leaves rows 1 to 7. B3 covered only the deleted row 3, so its record is gone.
    EXPECT_EQ(formats, (std::vector<std::vector<int>>{{1, 7, 1, 7}}));
    EXPECT_EQ(recordsWithId(saved, 0x01B1).size(), 1u); // the rule of the vanished format went with it

    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    // Original row 8, moved up two rows.
    EXPECT_EQ(again->getStringFromCell(6, 1), u8("Row 8"));
    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    const std::vector<DumpedSheet> after = xlrdDump(file);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(after[0].links.size(), 1u);
    // The link on row 5 went with its row. The one on row 8 is now 1-based row 6, which is 0-based
    // 5 in xlrd's terms.
    EXPECT_EQ(after[0].links[0].first, (std::vector<int>{5, 5, 0, 0}));
    EXPECT_EQ(after[0].links[0].second, u8("https://example.com/eight"));
}

TEST_F(XlsWorkbookTest, SharedStringTableGrowsOverContinueRecordsWithMatchingIndex)
{
    // Thousands of new strings push the table over several CONTINUE records; every EXTSST bucket must point at the
    // start of its string, counted from the start of the record it lies in.
    const QString file = copyFixture("xls_formulas.xls");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->setActiveSheet(2));
    // 3,000 strings of two-byte characters make the table far larger than one record can hold.
    const int added = 3000;
    for (int i = 0; i < added; ++i)
        ASSERT_TRUE(book->setCellValue(i + 1, 2, QStringLiteral("Ω new string %1").arg(i)));
    ASSERT_TRUE(book->save(file));

    const QByteArray stream = readStream(file);
    const qsizetype sst = recordsWithId(stream, 0x00FC).at(0);
    const qsizetype extSst = recordsWithId(stream, 0x00FF).at(0);
    std::vector<qsizetype> parts{sst};
    // Collects the start of the table record and of each CONTINUE record right after it. These are
    // the only record starts a bucket may count from.
    for (qsizetype pos = sst + 4 + u16At(stream, sst + 2); u16At(stream, pos) == 0x003C;
         pos += 4 + u16At(stream, pos + 2))
        parts.push_back(pos);
    EXPECT_GT(parts.size(), 3u);
    // The table body holds the total count at body offset 0 and the distinct count at body offset
    // 4, i.e. header + 4 and header + 8.
    const quint32 unique = quint32(u16At(stream, sst + 8)) | (quint32(u16At(stream, sst + 10)) << 16);
    // The index body starts with the number of strings per bucket, followed by one 8-byte entry
    // per bucket, so (record length - 2) / 8 gives the bucket count.
    const int dsst = u16At(stream, extSst + 4);
    const int buckets = (u16At(stream, extSst + 2) - 2) / 8;
    // Strings per bucket is the distinct count / 128 + 1, but at least 8. With 3,100 strings that
    // is 3100 / 128 + 1 = 25, and 3,100 strings in buckets of 25 need (3100 + 24) / 25 = 124
    // buckets.
    EXPECT_EQ(dsst, std::max<int>(int(unique / 128 + 1), 8));
    EXPECT_EQ(buckets, int((unique + dsst - 1) / dsst));
    // The new strings sit at the end of the table, so their indexes start at the distinct count
    // less 3,000.
    const int firstNew = int(unique) - added;
    for (int b = 0; b < buckets; ++b) {
        const qsizetype at = extSst + 6 + 8 * b;
        const quint32 position = quint32(u16At(stream, at)) | (quint32(u16At(stream, at + 2)) << 16);
        const int offset = u16At(stream, at + 4);
        // Each entry holds the string's absolute stream position and its offset, header included,
        // within the record it lies in. Subtracting the two gives that record's start, which must
        // be the table or one of its CONTINUE records, and the offset must fall within that
        // record's 4 + length bytes.
        const qsizetype recordStart = qsizetype(position) - offset;
        EXPECT_NE(std::find(parts.begin(), parts.end(), recordStart), parts.end()) << "bucket " << b;
        EXPECT_LT(offset, 4 + u16At(stream, recordStart + 2)) << "bucket " << b;
        const int index = b * dsst;
        // Bucket b begins at string b * dsst. For a new string, the bytes at the position must be
        // its character count and then a flag of 1, so the entry points at the string's header and
        // not into its text.
        if (index >= firstNew) {
            const QString expected = QStringLiteral("Ω new string %1").arg(index - firstNew);
            EXPECT_EQ(u16At(stream, position), expected.size()) << "bucket " << b;
            EXPECT_EQ(quint8(stream[position + 2]), 1) << "bucket " << b; // 16-bit characters
        }
    }
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again && again->setActiveSheet(2));
    // The last string written, in row 3000, reads back, and row 1 still holds its original text.
    EXPECT_EQ(again->getStringFromCell(added, 2), QStringLiteral("Ω new string %1").arg(added - 1));
    EXPECT_EQ(again->getStringFromCell(1, 1), u8("Second sheet"));
}

TEST_F(XlsWorkbookTest, IndexAndRowBlockPositionsFollowTheSavedLayout)
{
    // Excel writes an INDEX record after each sheet's BOF pointing at DBCELL records; neither producer at hand does,
    // so an INDEX is added to the second and third sheets of a fixture (pointing at the ROW records of the third).
    const QByteArray original = readStream(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    // Four BOF records: the globals and three sheets, so bofs[2] and bofs[3] are the second and
    // third sheets.
    const std::vector<qsizetype> bofs = recordsWithId(original, 0x0809);
    ASSERT_EQ(bofs.size(), 4u);
    const std::vector<qsizetype> boundSheets = recordsWithId(original, 0x0085);
    // An INDEX record body is 16 zero bytes followed by one 4-byte absolute position per entry.
    auto indexRecord = [](const std::vector<quint32> &positions) {
        QByteArray body(16, '\0');
        for (quint32 p : positions) {
            QByteArray entry(4, '\0');
            setU32At(entry, 0, p);
            body += entry;
        }
        return record(0x020B, body);
    };
    // Third sheet: its ROW records, as positions in the new stream (two INDEX records of 4 + 16 + 4n bytes before).
    std::vector<qsizetype> rows3;
    // Collects the first four ROW records of the third sheet, scanning from its BOF up to its EOF.
    for (qsizetype pos = bofs[3]; pos < original.size() && u16At(original, pos) != 0x000A;
         pos += 4 + u16At(original, pos + 2)) {
        if (u16At(original, pos) == 0x0208 && rows3.size() < 4)
            rows3.push_back(pos);
    }
    // The second sheet's INDEX carries a single zero entry. Its 24 bytes shift the third sheet,
    // and the checks below show that the save writes it anew.
    const QByteArray index2 = indexRecord({0});
    std::vector<quint32> targets;
    // Third-sheet ROW records move by the 24 bytes of index2, inserted before the sheet, plus
    // index3, inserted after its BOF (4 + 16 + 4 per entry). With four rows that is 24 + 36 = 60
    // bytes.
    const qsizetype shift = index2.size() + 4 + 16 + 4 * qsizetype(rows3.size());
    for (qsizetype r : rows3)
        targets.push_back(quint32(r + shift));
    const QByteArray index3 = indexRecord(targets);
    // One BOF length is used for both sheets: the stream is cut after each sheet's BOF at this
    // length.
    const qsizetype bofLength = 4 + u16At(original, bofs[2] + 2);
    // The new stream is: everything up to the end of the second sheet's BOF, index2, the rest up
    // to the end of the third sheet's BOF, index3, then the remainder.
    QByteArray stream = original.left(bofs[2] + bofLength) + index2 +
                        original.mid(bofs[2] + bofLength, bofs[3] - bofs[2]) + index3 +
                        original.mid(bofs[3] + bofLength);
    // Each sheet-list entry must give its sheet's BOF position. The second sheet's BOF did not
    // move, and the third moved by index2's size.
    setU32At(stream, boundSheets[1] + 4, quint32(bofs[2]));
    setU32At(stream, boundSheets[2] + 4, quint32(bofs[3] + index2.size()));
    const QString file = path("indexed.xls");
    writeCompound(file, {{"Workbook", stream}});

    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book && book->setActiveSheet(2));
    // A long text in place of a blank cell grows the first block, and a new row 40 far below the
    // rest makes a second block, so positions change on save.
    ASSERT_TRUE(book->setCellValue(2, 8, u8("a longer text than the blank cell it replaces")));
    ASSERT_TRUE(book->setCellValue(40, 2, u8("a cell in a row of its own")));
    ASSERT_TRUE(book->deleteRow(3));
    ASSERT_TRUE(book->save(file));
    const QByteArray saved = readStream(file);
    const std::vector<qsizetype> savedBofs = recordsWithId(saved, 0x0809);
    // Both INDEX records survive: the first belongs to the changed second sheet, the second to the
    // third sheet.
    const std::vector<qsizetype> indexes = recordsWithId(saved, 0x020B);
    ASSERT_EQ(indexes.size(), 2u);

    // The changed sheet: every INDEX entry points at a DBCELL whose first offset leads back to a ROW record, and
    // its cell offsets to cell records of the block's rows.
    const int blocks = (u16At(saved, indexes[0] + 2) - 16) / 4;
    EXPECT_EQ(blocks, 2); // rows 1 to 12 and row 39
    for (int b = 0; b < blocks; ++b) {
        const qsizetype at = indexes[0] + 4 + 16 + 4 * b;
        // Each entry is the absolute position of a DBCELL. The DBCELL's first 32-bit field is the
        // distance back from it to the block's first ROW record.
        const qsizetype dbCell = qsizetype(u16At(saved, at)) | (qsizetype(u16At(saved, at + 2)) << 16);
        ASSERT_EQ(u16At(saved, dbCell), 0x00D7) << "block " << b;
        const qsizetype firstRow =
            dbCell - (qsizetype(u16At(saved, dbCell + 4)) | (qsizetype(u16At(saved, dbCell + 6)) << 16));
        ASSERT_EQ(u16At(saved, firstRow), 0x0208) << "block " << b;
        // cell starts just past the first 20-byte ROW record and moves on by each 16-bit DBCELL
        // offset in turn. The record reached for row i must be a cell record whose row field
        // equals that of the block's i-th ROW record, the ROW records lying back to back 20 bytes
        // apart.
        qsizetype cell = firstRow + 20;
        // A DBCELL body is the 4-byte distance plus one 2-byte offset per row, hence (length - 4)
        // / 2 rows.
        const int rowCountInBlock = (u16At(saved, dbCell + 2) - 4) / 2;
        for (int i = 0; i < rowCountInBlock; ++i) {
            cell += u16At(saved, dbCell + 8 + 2 * i);
            const quint16 id = u16At(saved, cell);
            EXPECT_TRUE(id == 0x00FD || id == 0x0201 || id == 0x00BD || id == 0x00BE || id == 0x027E || id == 0x0203 ||
                        id == 0x0205 || id == 0x0006)
                << "block " << b << " row " << i << " id " << id;
            EXPECT_EQ(u16At(saved, cell + 4), u16At(saved, firstRow + 4 + 20 * i)) << "block " << b << " row " << i;
        }
    }
    // The unchanged sheet moved: its INDEX entries moved with it and still point at its ROW records.
    for (size_t i = 0; i < rows3.size(); ++i) {
        // The third sheet was not changed, so each INDEX entry must keep its old distance from the
        // sheet's BOF, plus the size of its own INDEX record now placed after that BOF.
        const qsizetype at = indexes[1] + 4 + 16 + 4 * qsizetype(i);
        const qsizetype target = qsizetype(u16At(saved, at)) | (qsizetype(u16At(saved, at + 2)) << 16);
        EXPECT_EQ(target - savedBofs[3], rows3[i] - bofs[3] + (4 + 16 + 4 * qsizetype(rows3.size())));
        EXPECT_EQ(u16At(saved, target), 0x0208);
    }

    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again && again->setActiveSheet(2));
    // Row 40 became row 39 when row 3 was deleted, and the old row 4 is now row 3.
    EXPECT_EQ(again->getStringFromCell(39, 2), u8("a cell in a row of its own"));
    EXPECT_EQ(again->getStringFromCell(3, 1), u8("Ann Smith"));
    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    const std::vector<DumpedSheet> after = xlrdDump(file);
    EXPECT_EQ(after[1].cells.at({38, 1}).text, u8("a cell in a row of its own"));
    EXPECT_EQ(after[2].cells.at({599, 0}).text, u8("Street number 599 of the long list"));
}

TEST_F(XlsWorkbookTest, DatesFollowThe1904DateSystem)
{
    // The fixture's stream is changed in memory and written to a new compound file, so the fixture
    // stays as it was.
    QByteArray stream = readStream(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    // Sets the first body field of the first record with this id to 1, which switches the workbook
    // to the 1904 date system.
    setU16At(stream, recordsWithId(stream, 0x0022).at(0) + 4, 1);
    const QString file = path("1904.xls");
    writeCompound(file, {{"Workbook", stream}});
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book && book->setActiveSheet(2));
    EXPECT_EQ(book->getStringFromCell(2, 5), u8("03/06/2028")); // the same serial number, four years and a day on
    // A zip code under its number format is not a date, so the date system leaves it unchanged.
    EXPECT_EQ(book->getStringFromCell(2, 3), u8("01234"));
}

// A BIFF8 workbook stream of the given sheet bodies (the records between each sheet's BOF and EOF), no SST.
QByteArray biff8Workbook(const std::vector<QByteArray> &bodies, const QByteArray &globalRecords = QByteArray())
{
    // The globals and each sheet get a BOF whose fields differ only in the second one: 0x0005
    // here, and 0x0010 for the sheets below. Extra global records, such as formats and XFs, follow
    // this BOF.
    QByteArray globals = record(0x0809, le16(0x0600) + le16(0x0005) + QByteArray(12, '\0')) + globalRecords;
    std::vector<qsizetype> boundSheets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Remembers where each sheet-list record starts, so its 4-byte position can be filled in
        // once the sheet's place is known.
        boundSheets.push_back(globals.size());
        const QByteArray name = "Sheet" + QByteArray::number(int(i + 1));
        // The body is a 4-byte position left zero, two option bytes, the name's length, a zero
        // flag for one-byte characters, and the name Sheet1, Sheet2 and so on.
        globals += record(0x0085, QByteArray(4, '\0') + le16(0) + char(name.size()) + '\0' + name);
    }
    globals += record(0x000A, QByteArray());
    QByteArray stream = globals;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Each sheet starts where the stream ends at this point, so that offset is written into
        // its sheet-list record before the sheet's BOF, body and EOF are appended.
        setU32At(stream, boundSheets[i] + 4, quint32(stream.size()));
        stream += record(0x0809, le16(0x0600) + le16(0x0010) + QByteArray(12, '\0')) + bodies[i] +
                  record(0x000A, QByteArray());
    }
    return stream;
}

// A number format of more than 255 characters, as other programs write them, is read and shown; one of more parts
// than a format may cost is damage.
TEST_F(XlsWorkbookTest, LongNumberFormatsAreShownWithinTheirBounds)
{
    // The cell is row 0, column 0, XF 0 (the only XF, which uses format 164), with the value 2134.
    const auto withFormat = [](const QByteArray &code) {
        // FORMAT 164 (compressed characters), one XF using it, and a cell using that XF.
        const QByteArray format = record(0x041E, le16(164) + le16(quint16(code.size())) + '\0' + code);
        const QByteArray xf = record(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
        return biff8Workbook({record(0x0203, le16(0) + le16(0) + le16(0) + le64(2134))}, format + xf);
    };
    // 28 characters repeated ten times gives 280 characters of literal text, which puts the format
    // past 255 characters.
    const QByteArray words = QByteArray("for this mailing list entry ").repeated(10);
    const QString file = path("longformat.xls");
    // The quoted parts are literal, and 00000 pads 2134 to 02134.
    writeCompound(file, {{"Workbook", withFormat("\"ZIP Code \"00000\" " + words + "\"")}});
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("ZIP Code 02134 ") + QString::fromLatin1(words));

    // 1,025 zero placeholders cost more than a format may, so the open is refused with the
    // too-long message.
    writeCompound(file, {{"Workbook", withFormat(QByteArray(1025, '0'))}});
    WorkbookError error;
    EXPECT_FALSE(Workbook::open(file, &error));
    EXPECT_EQ(error, errors::damaged(u8("a number format is too long")));
}

// LibreOffice's display of the cells of long_formats.xls (second column of its CSV conversion), by row.
std::vector<QString> shownByLibreOffice(const QByteArray &csv)
{
    // Each non-empty CSV line loses its first field, up to and including the first comma. A line
    // without a comma is kept whole, since indexOf then gives -1.
    std::vector<QString> shown;
    for (const QString &line : QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        shown.push_back(line.mid(line.indexOf(QLatin1Char(',')) + 1));
    return shown;
}

// Formats longer than one record, as LibreOffice writes them (8,220 and 32,767 one-byte characters, 4,200 two-byte
// ones), are read across their CONTINUE records and shown as LibreOffice shows them; a saved copy keeps them.
TEST_F(XlsWorkbookTest, NumberFormatsContinuedOverSeveralRecords)
{
    // The reference CSV that LibreOffice made from the fixture: five lines, header first, so
    // expected[r - 1] is the display of sheet row r.
    const std::vector<QString> expected =
        shownByLibreOffice(testsupport::readFile(testsupport::testDataPath(QStringLiteral("long_formats.csv"))));
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(expected[3].size(), 32757); // the 32,767-character format's text section on "Ann Lee"
    const QString file = copyFixture("long_formats.xls");
    {
        std::unique_ptr<Workbook> book = open(file);
        ASSERT_TRUE(book);
        ASSERT_EQ(book->rowCount(), 5);
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints only the first 60
        // characters and not 32,000.
        for (int r = 2; r <= 5; ++r)
            EXPECT_TRUE(book->getStringFromCell(r, 2) == expected[size_t(r) - 1])
                << "row " << r << ": " << book->getStringFromCell(r, 2).left(60).toStdString();
        ASSERT_TRUE(book->setCellValue(2, 3, u8("written")));
        // The book lives only in this block, and the saved file is read afresh below.
        ASSERT_TRUE(book->save(file));
    }
    // The format records and their CONTINUE records are written back as they were.
    const QByteArray original = readStream(testsupport::testDataPath(QStringLiteral("long_formats.xls")));
    const QByteArray saved = readStream(file);
    const std::vector<qsizetype> formats = recordsWithId(original, 0x041E);
    ASSERT_EQ(formats.size(), 4u);
    const qsizetype afterFormats = recordsWithId(original, 0x00E0).at(0);
    // The saved stream must contain, byte for byte, the run of the original from the first FORMAT
    // record up to the first XF record, which spans all four formats and their CONTINUE records.
    EXPECT_TRUE(saved.contains(original.mid(formats[0], afterFormats - formats[0])));
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    for (int r = 2; r <= 5; ++r)
        EXPECT_TRUE(again->getStringFromCell(r, 2) == expected[size_t(r) - 1]) << "row " << r;

    // From here on the test needs soffice on PATH.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        TARNWICK_SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    const Converted converted = convertedByLibreOffice(soffice, file, "long_formats.csv");
    if (!converted.finished)
        GTEST_SKIP() << "LibreOffice did not finish in time";
    const std::vector<QString> shown = shownByLibreOffice(converted.csv);
    ASSERT_EQ(shown.size(), 5u) << converted.errors;
    // Row 2 got "written" in column 3, so its CSV line gains that field.
    EXPECT_EQ(shown[1], expected[1] + u8(",written"));
    for (size_t r = 2; r < 5; ++r) // the written column makes every row three cells wide
        EXPECT_TRUE(shown[r] == expected[r] + u8(",")) << "row " << r + 1 << ": " << shown[r].left(60).toStdString();
}

// Each CONTINUE record of a format starts with its own flag for one- or two-byte characters; a format that ends short
// of its count or runs past the length bound is damage.
TEST_F(XlsWorkbookTest, NumberFormatsAcrossRecordsChangeCharacterWidthAndKeepTheirBounds)
{
    // FORMAT 164 with the first characters of the code (one-byte), then CONTINUE records, one XF and a cell using it.
    const auto withFormat = [](quint16 count, const QByteArray &first, const std::vector<QByteArray> &continued) {
        // The FORMAT record's count covers all the characters, but the record holds only `first`.
        // Each `continued` body becomes a CONTINUE record whose first byte flags one-byte (0) or
        // two-byte (1) characters.
        QByteArray records = record(0x041E, le16(164) + le16(count) + '\0' + first);
        for (const QByteArray &body : continued)
            records += record(0x003C, body);
        const QByteArray xf = record(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
        return biff8Workbook({record(0x0203, le16(0) + le16(0) + le16(0) + le64(2134))}, records + xf);
    };
    const QByteArray omega = le16(0x03A9);
    const QByteArray quote = le16(u'"');
    const QByteArray ys(8200, 'y');
    struct Case
    {
        const char *what;
        QByteArray stream;
        QString shown; // empty: refused with `error`
        WorkbookError error;
    };
    // Worked counts: the first case has 7 one-byte characters then 3 two-byte ones, 10 in all, and
    // the second 1 + 3 + 3 = 7. The 32,767 case holds 2 + 8200 + 8200 + 8200 + 8164 + 1
    // characters, and one more y gives 32,768, over the bound. Dropping the last CONTINUE leaves
    // 32,766 of 32,767, and the last case ends with a lone byte where a two-byte character should
    // be.
    const Case cases[] = {
        {"one-byte, then two-byte", withFormat(10, "00000 \"", {'\x01' + omega + omega + quote}), u8("02134 ΩΩ"),
         WorkbookError()},
        {"two-byte, then one-byte", withFormat(7, "0", {'\x01' + le16(u' ') + quote + omega, QByteArray("\0yy\"", 4)}),
         u8("2134 Ωyy"), WorkbookError()},
        {"32,767 characters in five records",
         withFormat(32767, "0\"" + ys, {'\0' + ys, '\0' + ys, '\0' + ys.left(8164), QByteArray("\0\"", 2)}),
         u8("2134") + QString(32764, QLatin1Char('y')), WorkbookError()},
        {"32,768 characters",
         withFormat(32768, "0\"" + ys, {'\0' + ys, '\0' + ys, '\0' + ys.left(8165), QByteArray("\0\"", 2)}), QString(),
         errors::damaged(u8("a number format is too long"))},
        {"the last CONTINUE missing", withFormat(32767, "0\"" + ys, {'\0' + ys, '\0' + ys, '\0' + ys.left(8164)}),
         QString(), errors::damaged(u8("a number format record is malformed"))},
        {"half a two-byte character", withFormat(3, "0", {'\x01' + quote + 'y'}), QString(),
         errors::damaged(u8("a number format record is malformed"))},
    };
    for (const Case &c : cases) {
        const QString file = path("continued.xls");
        writeCompound(file, {{"Workbook", c.stream}});
        WorkbookError error;
        std::unique_ptr<Workbook> book = Workbook::open(file, &error);
        // An empty expected display marks a case that must be refused with exactly its error.
        if (c.shown.isEmpty()) {
            EXPECT_FALSE(book) << c.what;
            EXPECT_EQ(error, c.error) << c.what;
        } else {
            ASSERT_TRUE(book) << c.what << ": " << error.text.toStdString();
            EXPECT_EQ(book->getStringFromCell(1, 1), c.shown) << c.what;
        }
    }
}

// 40 codes of the longest length, used one after another down a column, hold more than the cache of prepared codes
// keeps; a text column under one more such code is read with them. The open workbook prepares each code once.
TEST_F(XlsWorkbookTest, EachNumberFormatIsPreparedOnceWhileTheWorkbookIsOpen)
{
    // A FORMAT record of one-byte characters and the CONTINUE records its code goes on in.
    const auto formatRecords = [](quint16 index, const QByteArray &code) {
        // Every record body is 8,224 bytes. The FORMAT header takes 5 of them (index, count,
        // flag), leaving room for 8,219 characters, and each CONTINUE takes one flag byte plus
        // 8,223 characters.
        const int first = 8224 - 5;
        QByteArray out = record(0x041E, le16(index) + le16(quint16(code.size())) + '\0' + code.left(first));
        for (qsizetype at = first; at < code.size(); at += 8223)
            out += record(0x003C, '\0' + code.mid(at, 8223));
        return out;
    };
    const int longest = workbook::maxFormatCodeLength;
    QByteArray globals, cells;
    for (int k = 0; k < 40; ++k) {
        // Each number code is exactly the longest allowed length: 0, space and quote, then longest
        // - 4 letters, then the closing quote, so 3 + (longest - 4) + 1.
        const QByteArray code = "0 \"" + QByteArray(longest - 4, char('A' + k)) + '"';
        globals += formatRecords(quint16(164 + k), code);
    }
    // Format 204, a text format of longest - 1 spaces followed by @, which every text cell uses.
    globals += formatRecords(204, QByteArray(longest - 1, ' ') + '@');
    // 41 XFs, where XF k uses format 164 + k, so XF 40 is the text format.
    for (int k = 0; k <= 40; ++k)
        globals += record(0x00E0, le16(0) + le16(quint16(164 + k)) + QByteArray(16, '\0'));
    const int rows = 120;
    for (int r = 0; r < rows; ++r) {
        // Row r's number cell uses XF r % 40, so the 120 rows cycle through the 40 number formats
        // three times. Its text cell in column 2 uses XF 40.
        cells += record(0x0203, le16(quint16(r)) + le16(0) + le16(quint16(r % 40)) + le64(r));
        cells += record(0x0204, le16(quint16(r)) + le16(1) + le16(40) + le16(4) + '\0' + "Name");
    }
    const QString file = path("fortyformats.xls");
    writeCompound(file, {{"Workbook", biff8Workbook({cells}, globals)}});

    // The preparation counter is read before opening, so only this workbook's work is counted.
    const quint64 before = workbook::formatPreparations();
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < rows; ++r) {
            const QString number = book->getStringFromCell(r + 1, 1);
            EXPECT_TRUE(number == QString::number(r) + QLatin1Char(' ') + QString(longest - 4, QChar(u'A' + r % 40)))
                << "row " << r + 1 << ": " << number.left(20).toStdString();
            EXPECT_TRUE(book->getStringFromCell(r + 1, 2) == QString(longest - 1, QLatin1Char(' ')) + u8("Name"));
        }
    }
    // Two passes over 120 rows display 240 numbers and 240 texts, yet each of the 41 formats is
    // prepared exactly once.
    EXPECT_EQ(workbook::formatPreparations() - before, 41u);
}

TEST_F(XlsWorkbookTest, WorkbookWithoutSharedStringsGetsATable)
{
    // One sheet holding one number, and no SST record.
    const QByteArray stream =
        biff8Workbook({record(0x0200, QByteArray(14, '\0')) + record(0x0203, le16(0) + le16(0) + le16(0) + le64(7)) +
                       record(0x023E, QByteArray(18, '\0'))});
    const QString file = path("nosst.xls");
    writeCompound(file, {{"Workbook", stream}});

    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("7"));
    ASSERT_TRUE(book->setCellValue(1, 2, u8("text Ω")));
    ASSERT_TRUE(book->setCellValue(3, 1, u8("more")));
    ASSERT_TRUE(book->save(file));
    const QByteArray saved = readStream(file);
    // Saving adds a shared string table and its index, one record of each.
    EXPECT_EQ(recordsWithId(saved, 0x00FC).size(), 1u);
    EXPECT_EQ(recordsWithId(saved, 0x00FF).size(), 1u);
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getStringFromCell(1, 2), u8("text Ω"));
    EXPECT_EQ(again->getStringFromCell(3, 1), u8("more"));
    // Writing row 3 extends the sheet to three rows.
    EXPECT_EQ(again->rowCount(), 3);
    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    const std::vector<DumpedSheet> after = xlrdDump(file);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].cells.at({0, 1}).text, u8("text Ω"));
    EXPECT_EQ(after[0].cells.at({2, 0}).text, u8("more"));
    // xlrd's repr of the untouched number 7.
    EXPECT_EQ(after[0].cells.at({0, 0}).text, u8("7.0"));
}

TEST_F(XlsWorkbookTest, LibreOfficeReadsTheSavedWorkbook)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        TARNWICK_SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    const QString file = copyFixture("xls_formulas.xls");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->deleteRow(2)); // the row holding the shared formulas' first cells
    ASSERT_TRUE(book->setCellValue(3, 3, u8("written Ω")));
    ASSERT_TRUE(book->setCellValue(5, 10, u8("new column")));
    ASSERT_TRUE(book->save(file));

    const Converted converted = convertedByLibreOffice(soffice, file, "xls_formulas.csv");
    if (!converted.finished)
        TARNWICK_SKIP_WITHOUT_TOOL("LibreOffice did not finish within 2 minutes");
    ASSERT_FALSE(converted.csv.isEmpty()) << converted.errors;
    const QStringList lines = QString::fromUtf8(converted.csv).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 70);
    EXPECT_TRUE(lines[1].startsWith(u8("Row 3,30.5,61,ZIP 00031,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u8("Row 4,40.5,written Ω,ZIP 00041,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].endsWith(u8(",new column"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[69].startsWith(u8("Row 71,710.5,1421,ZIP 00711,"))) << lines[69].toStdString();
}

TEST_F(XlsWorkbookTest, KeepsOtherRecordsInsideTheCellTable)
{
    // A record of no cell and an embedded chart substream between the cells of rows 1 and 2.
    const QByteArray unknown = record(0x00AB, QByteArray("keep me", 7));
    const QByteArray chart = record(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0')) +
                             record(0x1001, le16(1)) + record(0x000A, QByteArray());
    const QByteArray stream =
        biff8Workbook({record(0x0200, QByteArray(14, '\0')) + record(0x0203, le16(0) + le16(0) + le16(0) + le64(1)) +
                       unknown + chart + record(0x0203, le16(1) + le16(0) + le16(0) + le64(2)) +
                       record(0x0203, le16(2) + le16(0) + le16(0) + le64(3)) + record(0x023E, QByteArray(18, '\0'))});
    const QString file = path("strays.xls");
    writeCompound(file, {{"Workbook", stream}});
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    // The foreign records between the rows do not count as rows.
    EXPECT_EQ(book->rowCount(), 3);
    ASSERT_TRUE(book->setCellValue(2, 2, u8("x")));
    // Writing into row 2 and deleting row 1 both reshape the cell table around the foreign
    // records.
    ASSERT_TRUE(book->deleteRow(1));
    ASSERT_TRUE(book->save(file));
    const QByteArray saved = readStream(file);
    // The unknown record and the whole chart substream come through in one piece, in their order.
    EXPECT_TRUE(saved.contains(QByteArray(unknown + chart)));
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowCount(), 2);
    EXPECT_EQ(again->getStringFromCell(1, 1), u8("2"));
    EXPECT_EQ(again->getStringFromCell(1, 2), u8("x"));
    // Deleting both remaining rows empties the sheet, and the foreign records must still be kept.
    ASSERT_TRUE(again->deleteRow(1));
    ASSERT_TRUE(again->deleteRow(1));
    EXPECT_EQ(again->rowCount(), 0);
    ASSERT_TRUE(again->save(file));
    EXPECT_TRUE(readStream(file).contains(QByteArray(unknown + chart)));
}

// ---------------------------------------------------------------------------------------------------------------

TEST_F(XlsWorkbookTest, RefusesDamagedAndEncryptedWorkbooksWithoutChangingThem)
{
    // The intact stream; each case below damages one copy of it.
    const QByteArray good = readStream(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    ASSERT_FALSE(good.isEmpty());
    // Positions the cases use: the shared string table, its first CONTINUE, the second sheet-list
    // record, the fourth shared-string cell and the last EOF.
    const qsizetype sst = recordsWithId(good, 0x00FC).at(0);
    const qsizetype firstContinue = recordsWithId(good, 0x003C).at(0);
    const qsizetype boundSheet = recordsWithId(good, 0x0085).at(1);
    const qsizetype labelSst = recordsWithId(good, 0x00FD).at(3);
    const qsizetype lastEof = recordsWithId(good, 0x000A).back();
    // Walks from the start to find the record just before the final EOF, whose length the length
    // case stretches past the end.
    qsizetype beforeLastEof = 0;
    for (qsizetype pos = 0; pos < lastEof; pos += 4 + u16At(good, pos + 2))
        beforeLastEof = pos;

    struct Case
    {
        const char *name;
        std::function<QByteArray(QByteArray)> damage;
        WorkbookError error;
    };
    // Each case turns the intact stream into one damaged stream and names the exact error
    // expected.
    const Case cases[] = {
        {"password", [](QByteArray s) { return s.insert(20, record(0x002F, QByteArray(54, '\1'))); },
         errors::encrypted()},
        {"sst count too large",
         [&](QByteArray s) {
             // The distinct-string count at header + 8 is raised far past the number of strings
             // the table holds.
             setU32At(s, sst + 8, 100000);
             return s;
         },
         errors::damaged(u8("the shared string table is shorter than its count"))},
        {"continue chain runs out",
         [&](QByteArray s) {
             // The first CONTINUE loses its id, so the table's strings end early.
             setU16At(s, firstContinue, 0x0000);
             return s;
         },
         errors::damaged(u8("the shared string table is shorter than its count"))},
        {"sheet offset past the end",
         [&](QByteArray s) {
             // The sheet's position is pointed far beyond the end of the stream.
             setU32At(s, boundSheet + 4, 0x7FFFFFF0);
             return s;
         },
         errors::damaged(u8("a sheet's position in the workbook stream is wrong"))},
        {"missing shared string",
         [&](QByteArray s) {
             // The cell's string index sits at header + 10, after row, column and XF, and now
             // names a string that does not exist.
             setU32At(s, labelSst + 10, 99999);
             return s;
         },
         errors::damaged(u8("a cell refers to a missing shared string"))},
        {"length past the end",
         [&](QByteArray s) {
             // A length near 65,535 makes this record run past the final EOF and past the end of
             // the stream.
             setU16At(s, beforeLastEof + 2, 0xFFF0);
             return s;
         },
         errors::damaged(u8("a record runs past the end of the workbook stream"))},
        {"stream cut short", [&](QByteArray s) { return s.left(lastEof); },
         errors::damaged(u8("a sheet ends without its EOF record"))},
        {"no BOF", [](QByteArray s) { return s.mid(20); },
         errors::damaged(u8("the workbook stream does not start with a BOF record"))},
        {"empty stream", [](QByteArray) { return QByteArray(); },
         errors::damaged(u8("the workbook stream is too short"))},
    };
    for (const Case &c : cases) {
        const QString file = path("damaged.xls");
        // Each case starts from no file, so the compound file is written fresh.
        QFile::remove(file);
        writeCompound(file, {{"Workbook", c.damage(good)}});
        const QByteArray bytes = testsupport::readFile(file);
        WorkbookError error;
        EXPECT_FALSE(Workbook::open(file, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // A refused open must leave the file's bytes as they were.
        EXPECT_EQ(testsupport::readFile(file), bytes) << c.name;
    }

    // Many sheets with one far-off cell each: a small file that would take a great deal of memory.
    const QString far = path("far.xls");
    // Ten sheets, each with one number in 0-based row 65535: a small file that is refused as too
    // large.
    writeCompound(far, {{"Workbook", biff8Workbook(std::vector<QByteArray>(
                                         10, record(0x0203, le16(65535) + le16(0) + le16(0) + le64(1))))}});
    WorkbookError tooLarge;
    EXPECT_FALSE(Workbook::open(far, &tooLarge));
    EXPECT_EQ(tooLarge, errors::tooLarge());

    // Column 0xFFFF is no column of a sheet: taken as one, a deleted row's cell came back after saving.
    const QString offSheet = path("offsheet.xls");
    // The second cell names column 0xFFFF, outside the sheet's 256 columns.
    const QByteArray offSheetCells = record(0x0203, le16(0) + le16(0) + le16(0) + le64(1)) +
                                     record(0x0203, le16(1) + le16(0xFFFF) + le16(0) + le64(2));
    writeCompound(offSheet, {{"Workbook", biff8Workbook({offSheetCells})}});
    WorkbookError offSheetError;
    EXPECT_FALSE(Workbook::open(offSheet, &offSheetError));
    EXPECT_EQ(offSheetError, errors::damaged(u8("a cell lies outside the sheet")));

    // A compound file of something else, a truncated file and plain garbage.
    const QString other = path("letter.xls");
    // A compound file holding only a stream of another name, and no workbook stream, is refused as
    // not a workbook.
    writeCompound(other, {{"WordDocument", QByteArray(600, 'w')}});
    WorkbookError error;
    EXPECT_FALSE(Workbook::open(other, &error));
    EXPECT_EQ(error, errors::notAWorkbook());

    const QByteArray whole = testsupport::readFile(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    const QString cut = path("cut.xls");
    // The first third of the fixture's file bytes. The error only has to begin with the damaged
    // prefix, because where the cut lands decides the detail.
    ASSERT_TRUE(testsupport::writeFile(cut, whole.left(whole.size() / 3)));
    EXPECT_FALSE(Workbook::open(cut, &error));
    EXPECT_TRUE(error.text.startsWith(u8("The workbook is damaged: "))) << error.text.toStdString();
    EXPECT_EQ(testsupport::readFile(cut), whole.left(whole.size() / 3));

    const QString garbage = path("garbage.xls");
    // Raw bytes outside any compound file are read as a bare stream and refused at its first
    // record.
    ASSERT_TRUE(testsupport::writeFile(garbage, QByteArray("\x09\x08\x10\x00garbage", 11)));
    EXPECT_FALSE(Workbook::open(garbage, &error));
    EXPECT_EQ(error, errors::damaged(u8("the workbook stream does not start with a BOF record")));

    // A path with no file behind it gives the cannot-open error naming that path.
    EXPECT_FALSE(Workbook::open(path("missing.xls"), &error));
    EXPECT_EQ(error, errors::cannotOpen(path("missing.xls")));
}

TEST_F(XlsWorkbookTest, SurvivesRandomDamage)
{
    // Flipped bytes, stray lengths and cut streams: each workbook either opens and works or is refused with a
    // damaged-workbook message; nothing crashes or hangs.
    const QByteArray sheets = readStream(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    const QByteArray formulas = readStream(testsupport::testDataPath(QStringLiteral("xls_formulas.xls")));
    const QByteArray links = readStream(testsupport::testDataPath(QStringLiteral("xls_links.xls")));
    // XLS_DAMAGE_ROUNDS and XLS_DAMAGE_SEED run it longer or otherwise by hand.
    const int rounds =
        qEnvironmentVariableIsSet("XLS_DAMAGE_ROUNDS") ? qEnvironmentVariableIntValue("XLS_DAMAGE_ROUNDS") : 200;
    // Both settings have defaults, so a plain run is repeatable: 200 rounds from seed 12345.
    quint32 seed =
        qEnvironmentVariableIsSet("XLS_DAMAGE_SEED") ? quint32(qEnvironmentVariableIntValue("XLS_DAMAGE_SEED")) : 12345;
    auto next = [&seed] {
        // A linear congruential step. The result takes bits 8 to 31 of the new seed, so it is
        // always below 2^24.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    const QString file = path("fuzz.xls");
    int opened = 0;
    for (int round = 0; round < rounds; ++round) {
        // The rounds cycle through the three fixture streams in turn.
        QByteArray stream = round % 3 == 0 ? sheets : (round % 3 == 1 ? formulas : links);
        // Each round makes 1 to 8 changes.
        const int changes = 1 + int(next() % 8);
        std::vector<qsizetype> records;
        // Record starts are collected once per round, before any change, so every change lands on
        // a header or body of the intact layout.
        for (qsizetype pos = 0; pos + 4 <= stream.size(); pos += 4 + u16At(stream, pos + 2))
            records.push_back(pos);
        static const quint16 ids[] = {0x0809, 0x000A, 0x00FC, 0x003C, 0x00FF, 0x00FD, 0x0204, 0x027E, 0x00BD,
                                      0x0203, 0x0006, 0x0207, 0x04BC, 0x0221, 0x0201, 0x00BE, 0x0205, 0x0208,
                                      0x00D7, 0x020B, 0x0200, 0x00E5, 0x01B8, 0x01B0, 0x01B1, 0x0085, 0x00E0};
        for (int i = 0; i < changes; ++i) {
            const qsizetype record = records[next() % records.size()];
            // Of the four outcomes, one sets the id to one from the list, one sets the length
            // below 64, and two change one body byte.
            switch (next() % 4) {
            case 0: // another record id
                setU16At(stream, record, ids[next() % (sizeof ids / sizeof ids[0])]);
                break;
            case 1: // another length
                setU16At(stream, record + 2, quint16(next() % 64));
                break;
            default: // a byte of a record body
                // The byte lies within the first 24 bytes of the body, wrapped so that it stays
                // before the stream's end.
                if (record + 4 < stream.size())
                    stream[record + 4 + qsizetype(next() % 24) % std::max<qsizetype>(1, stream.size() - record - 4)] =
                        char(next() & 0xFF);
                break;
            }
        }
        // Every seventh round, round 0 included, the stream is also cut to a random shorter
        // length, possibly to nothing.
        if (round % 7 == 0)
            stream.truncate(qsizetype(next() % quint32(stream.size())));
        QFile::remove(file);
        writeCompound(file, {{"Workbook", stream}});
        WorkbookError error;
        std::unique_ptr<Workbook> book = Workbook::open(file, &error);
        // A refused workbook must fail with a damaged, encrypted or unsupported error; any other
        // error fails the test.
        if (!book) {
            EXPECT_TRUE(error.text.startsWith(u8("The workbook is damaged: ")) || error == errors::encrypted() ||
                        error == errors::unsupported())
                << error.text.toStdString();
            continue;
        }
        ++opened;
        // Each opened workbook is read over at most 200 rows and 20 columns per sheet, then
        // written to and pruned. Only a crash or hang would show here, since no result is checked.
        for (int s = 1; s <= book->sheetCount(); ++s) {
            book->setActiveSheet(s);
            const int rows = std::min(book->rowCount(), 200);
            const int cols = std::min(book->colCountOnlyData(), 20);
            for (int r = 1; r <= rows; ++r) {
                for (int c = 1; c <= cols; ++c)
                    book->getStringFromCell(r, c);
            }
            (void)book->setCellValue(2, 2, u8("x")); // may be refused: only that nothing breaks matters here
            book->deleteRow(3);
            book->deleteRow(1);
        }
        // What we write from a workbook we could read, we can read again, with the same content.
        auto contents = [](Workbook &w) {
            // Flattens each sheet's name, counts and capped cell texts into one list, for
            // comparing a workbook before and after a save.
            QStringList all;
            for (int s = 1; s <= w.sheetCount(); ++s) {
                w.setActiveSheet(s);
                const int rows = w.rowCount(), cols = w.colCountOnlyData();
                all << QStringLiteral("%1 %2 %3").arg(w.sheetName(s)).arg(rows).arg(cols);
                for (int r = 1; r <= std::min(rows, 200); ++r) {
                    for (int c = 1; c <= std::min(cols, 20); ++c)
                        all << w.getStringFromCell(r, c);
                }
            }
            return all;
        };
        const QStringList before = contents(*book);
        // A workbook that opened must save, and its reopened copy must give the same list.
        ASSERT_TRUE(book->save(file, &error)) << error.text.toStdString();
        std::unique_ptr<Workbook> again = Workbook::open(file, &error);
        ASSERT_TRUE(again) << "round " << round << ": " << error.text.toStdString();
        EXPECT_EQ(contents(*again), before) << "round " << round;
    }
    // More than ten rounds must have opened, so the save-and-reopen path was really exercised.
    EXPECT_GT(opened, 10);
}

TEST_F(XlsWorkbookTest, SaveFailureLeavesNoFileAndReportsIt)
{
    std::unique_ptr<Workbook> book = open(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")));
    ASSERT_TRUE(book);
    const QString target = path("no such folder/list.xls");
    WorkbookError error;
    EXPECT_FALSE(book->save(target, &error));
    EXPECT_EQ(error, errors::cannotSave(target));
    // A failed save leaves no file at the target.
    EXPECT_FALSE(QFile::exists(target));

    // A read-only workbook is not replaced, although its folder would allow it (permissions do not stop a superuser).
    if (::geteuid() != 0) {
        // The fixture copy is made owner-read-only, and the save must fail with cannot-save and
        // leave its bytes unchanged.
        const QString readOnly = path("readonly.xls");
        ASSERT_TRUE(QFile::copy(testsupport::testDataPath(QStringLiteral("xls_sheets.xls")), readOnly));
        QFile(readOnly).setPermissions(QFileDevice::ReadOwner);
        const QByteArray before = testsupport::readFile(readOnly);
        EXPECT_FALSE(book->save(readOnly, &error));
        EXPECT_EQ(error, errors::cannotSave(readOnly));
        EXPECT_EQ(testsupport::readFile(readOnly), before);
        // Write permission is given back, so the temporary folder can be removed.
        QFile(readOnly).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Workbooks older than Excel 97. No producer of them is at hand, so the streams are built here record by record.

QByteArray biff5Sheet()
{
    // A BIFF5 sheet: a BOF with version 0x0500, a text cell at (0, 0) whose 16-bit length is
    // followed by one-byte characters with no flag byte, and the number 1234.5 at (1, 1), both
    // cells using XF 15, then EOF.
    QByteArray s = record(0x0809, le16(0x0500) + le16(0x0010) + QByteArray(4, '\0'));
    s += record(0x0200, le16(0) + le16(2) + le16(0) + le16(2) + le16(0));
    s += record(0x0204, le16(0) + le16(0) + le16(15) + le16(5) + QByteArray("Caf\xe9!", 5));
    s += record(0x0203, le16(1) + le16(1) + le16(15) + le64(1234.5));
    s += record(0x000A, QByteArray());
    return s;
}

TEST_F(XlsWorkbookTest, ReadsAndWritesOlderFormatsAndFlagsThem)
{
    // A bare BIFF5 worksheet file.
    const QString bare = path("old list.xls");
    // A bare stream, not wrapped in a compound file.
    ASSERT_TRUE(testsupport::writeFile(bare, biff5Sheet()));
    std::unique_ptr<Workbook> book = open(bare);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isOlderThanExcel97());
    EXPECT_EQ(book->sheetCount(), 1);
    // A bare sheet has no sheet-list record, so its name is the file name without its extension.
    EXPECT_EQ(book->sheetName(1), u8("old list"));
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("Café!"));
    EXPECT_EQ(book->getStringFromCell(2, 2), u8("1234.5"));
    // Text with characters outside ASCII is written in the older format and must read back as
    // given.
    ASSERT_TRUE(book->setCellValue(2, 1, u8("Crème – brûlée")));
    ASSERT_TRUE(book->save(bare));
    std::unique_ptr<Workbook> again = open(bare);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isOlderThanExcel97());
    EXPECT_EQ(again->getStringFromCell(2, 1), u8("Crème – brûlée"));
    EXPECT_EQ(again->getStringFromCell(2, 2), u8("1234.5"));

    // A BIFF2 worksheet: cells carry their attributes in place of a format record index.
    QByteArray biff2 = record(0x0009, le16(0x0002) + le16(0x0010));
    // One format, 00000, first in its list, with a length byte in front of the code.
    biff2 += record(0x001E, QByteArray("\x05"
                                       "00000",
                                       6));
    // A text cell at (0, 0) with three attribute bytes, followed by a length byte and ZIP.
    biff2 += record(0x0004, le16(0) + le16(0) + QByteArray(3, '\0') +
                                QByteArray("\x03"
                                           "ZIP",
                                           4));
    // The number 501 at (1, 0) with zero attributes, which shows as 00501 through the only format.
    biff2 += record(0x0003, le16(1) + le16(0) + QByteArray("\0\0\0", 3) + le64(501));
    biff2 += record(0x000A, QByteArray());
    const QString two = path("biff2.xls");
    ASSERT_TRUE(testsupport::writeFile(two, biff2));
    book = open(two);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isOlderThanExcel97());
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("ZIP"));
    EXPECT_EQ(book->getStringFromCell(2, 1), u8("00501"));

    // A BIFF4 worksheet: formats numbered by their order, XF records pointing at them, an RK number.
    QByteArray biff4 = record(0x0409, le16(0x0000) + le16(0x0010) + le16(0));
    // Each format record here is two zero bytes and a length-prefixed code. General becomes format
    // 0 and 00000-0000 format 1.
    biff4 += record(0x041E, QByteArray(2, '\0') + QByteArray("\x07"
                                                             "General",
                                                             8));
    biff4 += record(0x041E, QByteArray(2, '\0') + QByteArray("\x0a"
                                                             "00000-0000",
                                                             11));
    // Two XFs. The second one's second byte is 1, so XF 1 uses the 00000-0000 format.
    biff4 += record(0x0443, QByteArray("\0\0", 2) + QByteArray(10, '\0'));
    biff4 += record(0x0443, QByteArray("\0\x01", 2) + QByteArray(10, '\0'));
    // 123456789 under 00000-0000 shows as 12345-6789.
    biff4 += record(0x0203, le16(0) + le16(0) + le16(1) + le64(123456789));
    biff4 += record(0x027E, le16(0) + le16(1) + le16(0) + QByteArray("\x3a\x30\0\0", 4)); // 0x303A: 3086 * 4 + int
    biff4 += record(0x000A, QByteArray());
    const QString four = path("biff4.xls");
    ASSERT_TRUE(testsupport::writeFile(four, biff4));
    book = open(four);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isOlderThanExcel97());
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("12345-6789"));
    EXPECT_EQ(book->getStringFromCell(1, 2), u8("3086"));

    // A BIFF5 workbook in a compound file ("Book" stream): globals, one sheet.
    QByteArray globals = record(0x0809, le16(0x0500) + le16(0x0005) + QByteArray(4, '\0'));
    // The date-system record with 0; the 1904 test switches it by setting this field to 1.
    globals += record(0x0022, le16(0));
    const qsizetype boundSheetAt = globals.size();
    // The BIFF5 sheet-list body is the 4-byte position, two option bytes, then the name with a
    // length byte and no flag byte.
    globals += record(0x0085, QByteArray(4, '\0') + le16(0) +
                                  QByteArray("\x06"
                                             "Liste1",
                                             7));
    globals += record(0x000A, QByteArray());
    QByteArray stream = globals + biff5Sheet();
    // The sheet begins right after the globals, so its position is the globals' size.
    setU32At(stream, boundSheetAt + 4, quint32(globals.size()));
    const QString ole = path("book.xls");
    // A workbook of this kind keeps its stream under the name Book, not Workbook.
    writeCompound(ole, {{"Book", stream}});
    book = open(ole);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isOlderThanExcel97());
    EXPECT_EQ(book->sheetName(1), u8("Liste1"));
    EXPECT_EQ(book->getStringFromCell(1, 1), u8("Café!"));
    // Deleting row 1 moves the number from (2, 2) to (1, 2) and leaves a single row.
    ASSERT_TRUE(book->deleteRow(1));
    ASSERT_TRUE(book->save(ole));
    again = open(ole);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getStringFromCell(1, 2), u8("1234.5"));
    EXPECT_EQ(again->rowCount(), 1);
}


// ---------------------------------------------------------------------------------------------------------------
// Workbooks as other programs write them, and workbooks made to do harm.

TEST_F(XlsWorkbookTest, OlderWorkbooksAreReadInTheirCodePage)
{
    // Each case puts one text cell of raw bytes after a code-page record, and expects the text
    // decoded by that code page.
    const struct
    {
        const char *name;
        quint16 codePage;
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {"cyrillic.xls", 1251, QByteArray("\xc8\xec\xff", 3), "Имя"},
        {"macroman.xls", 0x8000, QByteArray("Caf\x8e \xa5", 6), "Café •"},
        {"dos.xls", 866, QByteArray("\x88\xac\xef", 3), "Имя"},
        {"western.xls", 1252, QByteArray("\x80 Caf\xe9", 6), "€ Café"},
    };
    for (const auto &c : cases) {
        QByteArray sheet = record(0x0809, le16(0x0500) + le16(0x0010) + QByteArray(4, '\0'));
        // The code-page record sits right after the BOF.
        sheet += record(0x0042, le16(c.codePage));
        sheet += record(0x0204, le16(0) + le16(0) + le16(15) + le16(quint16(c.bytes.size())) + c.bytes);
        sheet += record(0x000A, QByteArray());
        const QString file = path(c.name);
        ASSERT_TRUE(testsupport::writeFile(file, sheet));
        std::unique_ptr<Workbook> book = open(file);
        ASSERT_TRUE(book) << c.name;
        EXPECT_EQ(book->getStringFromCell(1, 1), u8(c.text)) << c.name;
        // Written back in the same code page.
        ASSERT_TRUE(book->setCellValue(2, 1, u8(c.text)));
        ASSERT_TRUE(book->save(file));
        std::unique_ptr<Workbook> again = open(file);
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(again->getStringFromCell(2, 1), u8(c.text)) << c.name;
        // After saving, the original bytes appear in the file, so the new cell was encoded back
        // into the same code page.
        EXPECT_TRUE(testsupport::readFile(file).contains(c.bytes)) << c.name;
    }
}

TEST_F(XlsWorkbookTest, FormulasWithoutResultsAreFlagged)
{
    // As xlwt writes every formula: an empty text result, and no STRING record after it.
    const QByteArray tokens = le16(3) + QByteArray("\x1e\x05\x00", 3); // ptgInt 5
    // Formula record body: row 0, the column, XF 0, the 8-byte result, 16-bit options, four zero
    // bytes, then the token length and the tokens.
    auto formula = [&tokens](quint16 col, const QByteArray &result) {
        return record(0x0006, le16(0) + le16(col) + le16(0) + result + le16(0) + QByteArray(4, '\0') + tokens);
    };
    // Column 0 gets the xlwt-style result bytes and column 1 a stored 5, so only column 0 lacks a
    // result.
    const QByteArray stream = biff8Workbook({formula(0, QByteArray("\x03\0\0\0\0\0\xff\xff", 8)) +
                                             formula(1, le64(5)) + record(0x023E, QByteArray(18, '\0'))});
    const QString file = path("xlwt.xls");
    writeCompound(file, {{"Workbook", stream}});
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    // (1, 1) lacks a result, (1, 2) has one, and (1, 3) is no cell at all.
    EXPECT_TRUE(book->formulaWithoutResult(1, 1));
    EXPECT_FALSE(book->formulaWithoutResult(1, 2));
    EXPECT_FALSE(book->formulaWithoutResult(1, 3));
    // The missing result shows as an empty text. Three columns are asked for, so the absent third
    // cell gives an empty entry.
    EXPECT_EQ(book->rowStrings(1, 3), QStringList({QString(), u8("5"), QString()}));
}

// Other programs write cells beyond the 256 columns of this format's sheet. The workbook opens; those cells are no
// part of the list (not shown, counted or written) but stay in the file, each with its row.
TEST_F(XlsWorkbookTest, CellsBeyondTheLastColumnAreKeptButNotListed)
{
    // A number at A1, for the cases that keep one listed cell.
    const QByteArray number = record(0x0203, le16(0) + le16(0) + le16(0) + le64(1));
    const struct
    {
        const char *name;
        QByteArray cells;
        int rows;   // as counted with the cells beyond left out
        QString a1; // the first cell
    } opened[] = {
        {"column256.xls", record(0x0203, le16(0) + le16(256) + le16(0) + le64(1)), 0, QString()},
        {"far.xls", number + record(0x0203, le16(65535) + le16(65534) + le16(0) + le64(1)), 1, u8("1")},
        // Blanks from column 251 to 260: those up to the last column count as formatted cells.
        {"mulblank.xls", record(0x00BE, le16(0) + le16(250) + QByteArray(2 * 10, '\0') + le16(259)), 1, QString()},
        {"mulrk.xls",
         number + record(0x00BD, le16(1) + le16(300) + QByteArray(le16(0) + le32(0x3FF00000)).repeated(2) + le16(301)),
         1, u8("1")},
    };
    // Cells at 0-based column 256 and beyond are left out of the row count, the column count and
    // the display. In far.xls this also keeps the far cell's row 65535 out, so the count stays at
    // 1.
    for (const auto &c : opened) {
        const QString file = path(c.name);
        writeCompound(file, {{"Workbook", biff8Workbook({c.cells})}});
        std::unique_ptr<Workbook> book = open(file);
        ASSERT_TRUE(book) << c.name;
        EXPECT_EQ(book->rowCount(), c.rows) << c.name;
        EXPECT_EQ(book->colCountOnlyData(), c.a1.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(book->getStringFromCell(1, 1), c.a1) << c.name;
        EXPECT_EQ(book->getStringFromCell(1, 256), QString()) << c.name;
    }
    // A column number no sheet has, written where the format marks records that are not cells, is damage.
    for (const QByteArray &cells : {record(0x0203, le16(0) + le16(65535) + le16(0) + le64(1)),
                                    record(0x00BE, le16(0) + le16(65530) + QByteArray(2 * 6, '\0') + le16(65535))}) {
        // Column 65535, alone or as the end of a run of blanks, is refused as damage rather than
        // treated as a far cell.
        const QString file = path("nocolumn.xls");
        writeCompound(file, {{"Workbook", biff8Workbook({cells})}});
        WorkbookError error;
        EXPECT_FALSE(Workbook::open(file, &error));
        EXPECT_EQ(error, errors::damaged(u8("a cell lies outside the sheet")));
    }
    // The last column itself is part of the list.
    const QString last = path("last.xls");
    // 0-based column 255 is the 256th and last column: it is read as column 256 and counted.
    writeCompound(last, {{"Workbook", biff8Workbook({record(0x0203, le16(0) + le16(255) + le16(0) + le64(1))})}});
    std::unique_ptr<Workbook> book = open(last);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getStringFromCell(1, 256), u8("1"));
    EXPECT_EQ(book->colCountOnlyData(), 256);
}

// A list whose rows carry cells in columns 301 and 1000 (tests/data/make_wide_xls.py): a run writes into it and a
// row goes, and LibreOffice still finds the far cells in the saved file, each in its row.
TEST_F(XlsWorkbookTest, CellsBeyondTheLastColumnSurviveASave)
{
    // The fixture's rows hold cells at 0-based columns 300 and 999, beyond the sheet's 256
    // columns.
    const QString file = copyFixture("wide.xls");
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->rowCount(), 4);
    EXPECT_EQ(book->colCountOnlyData(), 2);
    EXPECT_EQ(book->rowStrings(2, 2), QStringList({u8("Ann Lee"), u8("02134")}));
    ASSERT_TRUE(book->setCellValue(2, 3, u8("written")));
    ASSERT_TRUE(book->deleteRow(3)); // Bo Park, with "far text" in column 301
    ASSERT_TRUE(book->save(file));
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowCount(), 3);
    // Column 3 now counts because "written" went into it; the far columns still do not.
    EXPECT_EQ(again->colCountOnlyData(), 3);
    EXPECT_EQ(again->rowStrings(3, 2), QStringList({u8("Cy Diaz"), u8("90210")}));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        TARNWICK_SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    const Converted converted = convertedByLibreOffice(soffice, file, "wide.csv");
    if (!converted.finished)
        TARNWICK_SKIP_WITHOUT_TOOL("LibreOffice did not finish within 2 minutes");
    ASSERT_FALSE(converted.csv.isEmpty()) << converted.errors;
    QStringList lines = QString::fromUtf8(converted.csv).split(QLatin1Char('\n'));
    // The empty lines left by the final newline are dropped, so each line is one sheet row.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Column by column, only the cells that hold something.
    std::vector<std::map<int, QString>> rows;
    // Splitting on commas is enough here, since no expected text holds a comma.
    for (const QString &line : lines) {
        std::map<int, QString> cells;
        const QStringList fields = line.split(QLatin1Char(','));
        for (int c = 0; c < fields.size(); ++c)
            if (!fields[c].isEmpty())
                cells[c] = fields[c];
        rows.push_back(cells);
    }
    // After row 3 went, three rows remain. The header has its far note at 0-based column 300, Ann
    // Lee has "written" and 12345.5 far out, and Cy Diaz has 7.25 at column 999; Bo Park's far
    // text went with its row.
    const std::vector<std::map<int, QString>> expected = {
        {{0, u8("NAME")}, {1, u8("ZIP")}, {300, u8("Far note")}},
        {{0, u8("Ann Lee")}, {1, u8("02134")}, {2, u8("written")}, {300, u8("12345.5")}},
        {{0, u8("Cy Diaz")}, {1, u8("90210")}, {999, u8("7.25")}},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(XlsWorkbookTest, RebuiltSharedStringTableKeepsOnlyStringsCellsUse)
{
    // Two sheets; each save overwrites sheet 1's cells with new texts, as every run writes new barcodes.
    const QByteArray empty = record(0x0200, QByteArray(14, '\0')) + record(0x023E, QByteArray(18, '\0'));
    const QString file = path("runs.xls");
    writeCompound(file, {{"Workbook", biff8Workbook({empty, empty})}});
    // Reads the table's total string count (header + 4) and distinct count (header + 8) from the
    // saved stream.
    auto sstCounts = [](const QString &file) {
        const QByteArray stream = readStream(file);
        const qsizetype sst = recordsWithId(stream, 0x00FC).at(0);
        return std::make_pair(quint32(u16At(stream, sst + 4)) | (quint32(u16At(stream, sst + 6)) << 16),
                              quint32(u16At(stream, sst + 8)) | (quint32(u16At(stream, sst + 10)) << 16));
    };
    // Three runs, each reopening the saved file and overwriting the same 50 cells with that run's
    // texts.
    for (int run = 1; run <= 3; ++run) {
        std::unique_ptr<Workbook> book = open(file);
        ASSERT_TRUE(book);
        for (int r = 1; r <= 50; ++r)
            ASSERT_TRUE(book->setCellValue(r, 1, QStringLiteral("run %1 row %2").arg(run).arg(r)));
        // Only the first run writes sheet 2: one text of its own, and one equal to a run-1 text of
        // sheet 1.
        if (run == 1) {
            ASSERT_TRUE(book->setActiveSheet(2));
            ASSERT_TRUE(book->setCellValue(1, 1, u8("kept on sheet 2")));
            ASSERT_TRUE(book->setCellValue(2, 1, u8("run 1 row 1"))); // a text both sheets use
        }
        ASSERT_TRUE(book->save(file));
    }
    // 50 texts of the last run, the one on sheet 2 and the one it shares with an earlier run; 52 cells.
    EXPECT_EQ(sstCounts(file), std::make_pair(quint32(52), quint32(52)));
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getStringFromCell(50, 1), u8("run 3 row 50"));
    ASSERT_TRUE(again->setActiveSheet(2));
    EXPECT_EQ(again->getStringFromCell(1, 1), u8("kept on sheet 2"));
    EXPECT_EQ(again->getStringFromCell(2, 1), u8("run 1 row 1"));
    if (!haveXlrd())
        TARNWICK_SKIP_WITHOUT_TOOL("python3 with xlrd is not installed");
    const std::vector<DumpedSheet> dumped = xlrdDump(file);
    ASSERT_EQ(dumped.size(), 2u);
    EXPECT_EQ(dumped[0].cells.at({49, 0}).text, u8("run 3 row 50"));
    EXPECT_EQ(dumped[1].cells.at({0, 0}).text, u8("kept on sheet 2"));
}

TEST_F(XlsWorkbookTest, SeveralRowsGoInOneStep)
{
    // Eight rows holding 1 to 8 in column 1.
    QByteArray cells = record(0x0200, QByteArray(14, '\0'));
    for (int r = 0; r < 8; ++r)
        cells += record(0x0203, le16(quint16(r)) + le16(0) + le16(0) + le64(r + 1));
    cells += record(0x023E, QByteArray(18, '\0'));
    // A merged-cells record with count 2 and the 0-based ranges (rows 1-2, columns 1-2) and (rows
    // 6-7, columns 1-2).
    cells += record(0x00E5, le16(2) + le16(1) + le16(2) + le16(1) + le16(2) + le16(6) + le16(7) + le16(1) + le16(2));
    const QString file = path("rows.xls");
    writeCompound(file, {{"Workbook", biff8Workbook({cells})}});
    std::unique_ptr<Workbook> book = open(file);
    ASSERT_TRUE(book);
    // The arguments are the first and last 1-based rows. A last row of 9 lies past the eight rows,
    // so the call is refused.
    EXPECT_FALSE(book->deleteRows(3, 9));
    // Rows 3 to 5 go and 8 - 3 = 5 rows remain, so the former row 6 is now row 3.
    ASSERT_TRUE(book->deleteRows(3, 5));
    EXPECT_EQ(book->rowCount(), 5);
    EXPECT_EQ(book->rowStrings(3, 1), QStringList({u8("6")}));
    ASSERT_TRUE(book->save(file));
    std::unique_ptr<Workbook> again = open(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowCount(), 5);
    EXPECT_EQ(again->getStringFromCell(5, 1), u8("8"));
    const QByteArray stream = readStream(file);
    // The merged record is rewritten in place of the old one. Each range reads first row, last
    // row, first column, last column.
    const qsizetype merged = recordsWithId(stream, 0x00E5).at(0);
    // Rows 2-3 lose row 3; rows 7-8 move up three.
    EXPECT_EQ(stream.mid(merged + 4, 18),
              le16(2) + le16(1) + le16(1) + le16(1) + le16(2) + le16(3) + le16(4) + le16(1) + le16(2));
}

} // namespace
