// What a number format costs a cell at the bounds a workbook's formats must keep: the costliest kinds of part (date
// letters between literals, fractions of seconds, digit placeholders) repeated up to the part bound, the longest
// literal text, and codes that change from cell to cell so that none is ever reused from the cache.
#include "workbook/NumberFormat.h"

#include <benchmark/benchmark.h>

namespace {

QString code(int kind)
{
    using workbook::maxFormatCodeParts;
    switch (kind) {
    case 0:
        return QString(255, QLatin1Char('0')); // the longest a spreadsheet program lets users type
    case 1:
        return QString(maxFormatCodeParts, QLatin1Char('0'));
    case 2:
        return QStringLiteral("m0").repeated(maxFormatCodeParts / 2);
    case 3:
        return QStringLiteral("s.000 ").repeated(maxFormatCodeParts / 3);
    default:
        return QLatin1Char('"') + QString(workbook::maxFormatCodeLength - 2, QLatin1Char('x')) + QLatin1Char('"');
    }
}

void BM_FormatCell(benchmark::State &state)
{
    const QString format = code(int(state.range(0)));
    double value = 1234567.891;
    for (auto _ : state)
        benchmark::DoNotOptimize(workbook::formatNumber(value += 1, format));
}
BENCHMARK(BM_FormatCell)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Every cell under another code of the same cost: each is parsed afresh.
void BM_FormatCellUncached(benchmark::State &state)
{
    const QString base = code(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString format = base;
        format.replace(
            0, 8, QStringLiteral("%1").arg(++n, 8, 10, QLatin1Char('0')).replace(QLatin1Char('0'), QLatin1Char('#')));
        state.ResumeTiming();
        benchmark::DoNotOptimize(workbook::formatNumber(1.5, format));
    }
}
BENCHMARK(BM_FormatCellUncached)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_CheckBounds(benchmark::State &state)
{
    const QString format = QString(workbook::maxFormatCodeLength + int(state.range(0)), QLatin1Char('0'));
    for (auto _ : state)
        benchmark::DoNotOptimize(workbook::formatCodeWithinBounds(format));
}
BENCHMARK(BM_CheckBounds)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
