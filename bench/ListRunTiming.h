#pragma once

#include "listbarcoding/WorkbookListSource.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

// Times whole list runs over a workbook, as a run uses it: each iteration copies `source` to `path` (untimed), then
// opens it, reads every record, writes a barcode and a tracking number into each row and saves over the file. The
// lists have NAME, ADDRESS, ZIP, ZIP4, DP, BARCODE and TRACKING columns, in this order.
namespace benchsupport {

inline void timeWorkbookListRuns(benchmark::State &state, const QString &source, const QString &path, int records)
{
    const QString bars(65, QLatin1Char('F'));
    listbarcoding::RunOptions options;
    options.columns.zip5 = 2;
    options.columns.zip4 = 3;
    options.columns.dp = 4;
    options.columns.barcode = 5;
    options.columns.tracking = 6;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(source, path);
        state.ResumeTiming();
        QString warning;
        auto list = listbarcoding::WorkbookListSource::open(path, {}, &warning);
        if (!list) {
            state.SkipWithError("cannot open the list");
            return;
        }
        if (!list->beginRun(options, nullptr)) {
            state.SkipWithError("cannot start the run");
            return;
        }
        for (int r = 1; r <= list->recordCount(); ++r) {
            benchmark::DoNotOptimize(list->readRecord(r));
            benchmark::DoNotOptimize(list->writeRecord(r, bars, QStringLiteral("00270123456000000042")));
        }
        QString error;
        if (!list->finishRun(&error)) {
            state.SkipWithError("cannot save the list");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * (records + 1));
}

} // namespace benchsupport
