// A workbook mailing list as a run uses it: open, read every record, write a barcode and a tracking number into
// each row, save over the file. One .xlsx and one .xls list of 20,000 records.
#include "ListRunTiming.h"
#include "listbarcoding/WorkbookListSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int listRecords = 20000;

QString fixture(const char *name)
{
    return QStringLiteral(TARNWICK_TEST_DATA_DIR "/workbook_lists/") + QString::fromLatin1(name);
}

// The small one-sheet list grown to listRecords data rows, followed by the trailing empty rows of the fixture.
QString buildList(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QStringLiteral("grown-") + QString::fromLatin1(name));
    std::unique_ptr<workbook::Workbook> book = workbook::Workbook::open(fixture(name));
    if (!book)
        return QString();
    bool written = true;
    for (int r = 2; r <= listRecords + 1 && written; ++r) {
        written = book->setCellValue(r, 1, QStringLiteral("Resident %1").arg(r)) &&
                  book->setCellValue(r, 2, QStringLiteral("%1 Main St Apt 4").arg(r)) &&
                  book->setCellValue(r, 3, QStringLiteral("%1").arg(10000 + r % 89999, 5, 10, QLatin1Char('0'))) &&
                  book->setCellValue(r, 4, QStringLiteral("6789")) && book->setCellValue(r, 5, QStringLiteral("12"));
    }
    return written && book->save(path) ? path : QString();
}

void runList(benchmark::State &state, const char *name)
{
    QTemporaryDir dir;
    const QString source = buildList(dir, name);
    if (source.isEmpty()) {
        state.SkipWithError("cannot build the list");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("run-") + QString::fromLatin1(name));
    benchsupport::timeWorkbookListRuns(state, source, path, listRecords);
}

void BM_XlsxListRun(benchmark::State &state)
{
    runList(state, "one_sheet.xlsx");
}
void BM_XlsListRun(benchmark::State &state)
{
    runList(state, "one_sheet.xls");
}

BENCHMARK(BM_XlsxListRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsListRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
