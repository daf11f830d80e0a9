// A mailing list of 100,000 rows (or TARNWICK_BENCH_ROWS) and 12 columns as an .xlsx workbook: open it, read every
// cell as displayed text, write a barcode and a tracking number into each row, and save it over itself.
#include "workbook/Workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zip.h>

#include <string>
#include <vector>

namespace {

// Read once per process. qEnvironmentVariableIntValue gives 0 for an unset or non-numeric
// variable, so that value, like any value below 1, falls back to 100000.
int listRows()
{
    static const int rows = qEnvironmentVariableIntValue("TARNWICK_BENCH_ROWS") > 0
                                ? qEnvironmentVariableIntValue("TARNWICK_BENCH_ROWS")
                                : 100000;
    return rows;
}

// All three are indexed by r % 6, so each row's street, city and state come from the same slot.
const char *const streets[] = {"Oak St", "Elm Ave", "Main St", "Pine Rd", "Maple Dr", "Cedar Ln"};
const char *const cities[] = {"Hartford", "Boston", "Beverly Hills", "Anchorage", "Springfield", "Portland"};
const char *const states[] = {"CT", "MA", "CA", "AK", "IL", "OR"};

// Escapes & and <, the two characters that cannot appear literally in element text; these strings
// go only inside <t> elements.
std::string escapeXml(const std::string &text)
{
    std::string out;
    for (const char c : text)
        out += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
    return out;
}

// Writes the list with shared strings for the texts and formatted numbers for ZIP, ZIP+4, date and amount.
void writeList(const QString &path)
{
    // Every text cell appends a new entry, so shared-string indexes are consecutive with no reuse,
    // and count equals uniqueCount. Each row adds eight: columns A to F, K and L.
    std::vector<std::string> strings;
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"http://"
                        "schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:L" +
                        std::to_string(listRows()) + "\"/><sheetData>";
    // The cell's index is the list size before the push. Row 1 takes indexes 0 to 7 and row 2
    // starts at 8.
    auto text = [&](int row, char column, const std::string &value) {
        sheet += "<c r=\"" + std::string(1, column) + std::to_string(row) + "\" t=\"s\"><v>" +
                 std::to_string(strings.size()) + "</v></c>";
        strings.push_back(value);
    };
    // style picks a cellXfs entry of styles.xml: 1 is 00000, 2 is 00000-0000, 3 is the built-in
    // date format 14 and 4 is the built-in format 4.
    auto number = [&](int row, char column, int style, const std::string &value) {
        sheet += "<c r=\"" + std::string(1, column) + std::to_string(row) + "\" s=\"" + std::to_string(style) +
                 "\"><v>" + value + "</v></c>";
    };
    for (int r = 1; r <= listRows(); ++r) {
        sheet += "<row r=\"" + std::to_string(r) + "\">";
        const int k = r % 6;
        text(r, 'A', "Resident " + std::to_string(r));
        text(r, 'B', "Company " + std::to_string(r % 977));
        text(r, 'C', std::to_string(r % 9000 + 1) + " " + streets[k]);
        // Only every third row has an apartment; the other rows get an empty shared string, so
        // each row still adds eight.
        text(r, 'D', r % 3 == 0 ? "Apt " + std::to_string(r % 40) : std::string());
        text(r, 'E', cities[k]);
        text(r, 'F', states[k]);
        // Style 1 pads to five digits: r = 1 gives 37, shown as 00037.
        number(r, 'G', 1, std::to_string((r * 37) % 99999));
        // Five ZIP digits times 10000 plus four more digits, shown by style 2: for r = 1, 37 *
        // 10000 + 1 = 370001 displays as 00037-0001.
        number(r, 'H', 2, std::to_string(((r * 37) % 99999) * 10000LL + r % 10000));
        number(r, 'I', 3, std::to_string(36526 + r % 9000));
        number(r, 'J', 4, std::to_string(r % 100000) + ".25");
        // K and L are the empty columns that the benchmark later fills with the barcode and
        // tracking number.
        text(r, 'K', "");
        text(r, 'L', "");
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"http://schemas."
                      "openxmlformats.org/spreadsheetml/2006/main\" count=\"" + std::to_string(strings.size()) +
                      "\" uniqueCount=\"" + std::to_string(strings.size()) + "\">";
    for (const std::string &s : strings)
        sst += "<si><t>" + escapeXml(s) + "</t></si>";
    sst += "</sst>";
    const std::string main = "http://schemas.openxmlformats.org/";
    // The minimal package: content types, the root relationship to workbook.xml, the workbook's
    // relationships to its sheet, styles and shared strings, and those three parts themselves.
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"" + main + "package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
         "spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/><Override "
         "PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
         "spreadsheetml.sharedStrings+xml\"/></Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + main +
                            "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + main +
                            "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main +
                                "spreadsheetml/2006/main\" xmlns:r=\"" + main +
                                "officeDocument/2006/relationships\"><sheets><sheet name=\"List\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + main + "package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + main + "officeDocument/2006/relationships/worksheet\" Target=\""
         "worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + main + "officeDocument/2006/relationships/"
         "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" + main + "officeDocument/2006/"
         "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" + main +
                              "spreadsheetml/2006/main\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\""
                              "00000\"/><numFmt numFmtId=\"165\" formatCode=\"00000-0000\"/></numFmts><cellXfs "
                              "count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf "
                              "numFmtId=\"14\"/><xf numFmtId=\"4\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", sst},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    int error = 0;
    // ZIP_TRUNCATE replaces a file left by an earlier run.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto &part : parts)
        zip_file_add(archive, part.first.c_str(), zip_source_buffer(archive, part.second.data(), part.second.size(), 0),
                     ZIP_FL_ENC_UTF_8);
    zip_close(archive);
}

// The list to run: the file named by TARNWICK_BENCH_XLSX (such as the same list saved by another spreadsheet
// program, see workbook_vs_libreoffice.sh), else the generated one.
QString listPath()
{
    // The static lambda runs once, so the list is written at most once per process however often
    // listPath is called.
    static const QString path = [] {
        const QString given = qEnvironmentVariable("TARNWICK_BENCH_XLSX");
        if (!given.isEmpty())
            return given;
        // The row count in the file name keeps lists of different sizes apart in the temp folder.
        const QString p = QDir::tempPath() + QStringLiteral("/tarnwick-bench-list-%1.xlsx").arg(listRows());
        writeList(p);
        return p;
    }();
    return path;
}

void BM_XlsxOpenReadWriteSave(benchmark::State &state)
{
    const QString source = listPath();
    const QString target = QDir::tempPath() + QStringLiteral("/tarnwick-bench-run.xlsx");
    const QString bars = QStringLiteral("ADFTTAFDFTTDADFFTAATTDTDAFADDTADFDTFFDATTTDDTAFTFDDTFATDAAFTTADFA");
    double openSeconds = 0, readSeconds = 0, writeSeconds = 0, saveSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed. The run saves over target, never over source; QFile::copy does not overwrite,
        // hence the remove.
        QFile::remove(target);
        QFile::copy(source, target);
        state.ResumeTiming();
        // A separate timer splits each pass into open, read, write and save; the counters below
        // average each phase over the iterations.
        QElapsedTimer timer;
        timer.start();
        workbook::WorkbookError error;
        std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(target, &error);
        if (!book) {
            state.SkipWithError(error.text.toUtf8().constData());
            return;
        }
        // Counted only when open succeeds; a failed open skips the benchmark with the workbook's
        // error text.
        openSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        qsizetype characters = 0;
        const int rows = book->rowCount();
        const int columns = book->colCountOnlyData();
        for (int r = 1; r <= rows; ++r) // row by row, as the list job reads
            for (const QString &cell : book->rowStrings(r, columns))
                characters += cell.size();
        // Summing the sizes gives the reads a result that DoNotOptimize keeps alive.
        benchmark::DoNotOptimize(characters);
        readSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        bool written = true;
        // Row 1 is the header; columns 11 and 12 are K and L.
        for (int r = 2; r <= rows && written; ++r)
            written =
                book->setCellValue(r, 11, bars) &&
                book->setCellValue(r, 12, QStringLiteral("00270141234567%1").arg(r % 10000, 4, 10, QLatin1Char('0')));
        if (!written) {
            state.SkipWithError("a cell could not be set");
            return;
        }
        writeSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        // Saves over the same path it opened, as a run saves over its list.
        if (!book->save(target, &error)) {
            state.SkipWithError(error.text.toUtf8().constData());
            return;
        }
        saveSeconds += timer.nsecsElapsed() / 1e9;
    }
    // Iterations is fixed at 3, so each counter is a phase's mean over three passes.
    const double n = double(state.iterations());
    state.counters["open_s"] = openSeconds / n;
    state.counters["read_s"] = readSeconds / n;
    state.counters["write_s"] = writeSeconds / n;
    state.counters["save_s"] = saveSeconds / n;
    rusage usage;
    // RUSAGE_SELF reports the peak since the process started, so it includes generating the list
    // as well as all passes.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    // Only the work copy is removed; the generated list stays in the temp folder.
    QFile::remove(target);
}
BENCHMARK(BM_XlsxOpenReadWriteSave)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
