// Binary workbook speed: a 65,000-row, 12-column list (the format holds at most 65,536 rows) is opened, every cell is
// read as displayed, two cells a row are written and the workbook is saved. The list is made once by xlwt in /tmp.
#include "workbook/Workbook.h"

#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Both files live in /tmp, so the list persists between runs and python3 runs only once; each pass
// copies it to the work file.
const char *const listPath = "/tmp/tarnwick-bench-65000x12.xls";
const char *const workPath = "/tmp/tarnwick-bench-work.xls";

// The script writes a header row and rows 1 to 64999, 65,000 rows in all; its Barcode and Tracking
// columns stay empty for the benchmark to fill.
const char *const makeList = R"(
import datetime, sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('List')
zip5 = xlwt.easyxf(num_format_str='00000')
zip4 = xlwt.easyxf(num_format_str='0000')
date = xlwt.easyxf(num_format_str='mm/dd/yyyy')
header = ['Name', 'Company', 'Address', 'City', 'State', 'ZIP', 'ZIP4', 'DP', 'Mailed', 'Weight', 'Barcode', 'Tracking']
for c, h in enumerate(header):
    sheet.write(0, c, h)
for r in range(1, 65000):
    sheet.write(r, 0, 'Person %d' % r)
    sheet.write(r, 1, 'Company %d' % (r % 500))
    sheet.write(r, 2, '%d Main Street' % (r % 9000 + 1))
    sheet.write(r, 3, 'City %d' % (r % 300))
    sheet.write(r, 4, 'NY')
    sheet.write(r, 5, (r * 7) % 99999, zip5)
    sheet.write(r, 6, r % 9999, zip4)
    sheet.write(r, 7, r % 100)
    sheet.write(r, 8, datetime.date(2024, 1, 1) + datetime.timedelta(days=r % 365), date)
    sheet.write(r, 9, (r % 1000) / 10.0)
book.save(sys.argv[1])
)";

bool ensureList()
{
    if (QFile::exists(QString::fromLatin1(listPath)))
        return true;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromLatin1(makeList), QString::fromLatin1(listPath)});
    // Waits up to ten minutes. A process that cannot start, a missing xlwt or any error in the
    // script gives false.
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

void BM_OpenReadWriteSaveXls(benchmark::State &state)
{
    // Skips the benchmark instead of failing it when the list cannot be made.
    if (!ensureList()) {
        state.SkipWithError("python3 with xlwt could not make the list");
        return;
    }
    const QString work = QString::fromLatin1(workPath);
    qint64 cells = 0;
    for (auto _ : state) {
        // The copy is untimed. QFile::copy does not overwrite an existing file, hence the remove
        // first.
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(QString::fromLatin1(listPath), work);
        state.ResumeTiming();

        workbook::WorkbookError error;
        std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(work, &error);
        if (!book) {
            state.SkipWithError(qPrintable(error.text));
            return;
        }
        const int rows = book->rowCount();
        const int cols = book->colCountOnlyData();
        qint64 length = 0;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c)
                length += book->getStringFromCell(r, c).size();
        }
        benchmark::DoNotOptimize(length);
        const QString bars = QString(65, QLatin1Char('F'));
        bool written = true;
        // Row 1 is the header; columns 11 and 12 are the script's empty Barcode and Tracking
        // columns, counted from 1.
        for (int r = 2; r <= rows && written; ++r)
            written = book->setCellValue(r, 11, bars) && book->setCellValue(r, 12, QString::number(100000 + r));
        if (!written) {
            state.SkipWithError("a cell could not be set");
            return;
        }
        if (!book->save(work, &error)) {
            state.SkipWithError(qPrintable(error.text));
            return;
        }
        // Set on each pass, so the counter reports the cell count of the last pass.
        cells = qint64(rows) * cols;
    }
    state.counters["cells"] = double(cells);
}

// Three fixed iterations, as each pass reads and rewrites the whole 65,000-row file.
BENCHMARK(BM_OpenReadWriteSaveXls)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
