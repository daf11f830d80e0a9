// Opening and reading a large text list: strict UTF-8 check, line index, and every record split in order.
#include "listbarcoding/TextCodec.h"
#include "listbarcoding/TextListFile.h"
#include "listbarcoding/TextListFormat.h"

#include <benchmark/benchmark.h>

using namespace listbarcoding;

// Builds a header line and records numbered from 0, each line ended by CRLF; the quoted name field
// carries a two-byte UTF-8 sequence, so the strict check has non-ASCII input to validate.
static QByteArray makeList(int records)
{
    QByteArray bytes = "NAME,ADDRESS,CITY,ST,ZIP,DP\r\n";
    for (int i = 0; i < records; ++i) {
        // For i = 0 the fields after the name are "100 Main St", Springfield, IL, 10000-1234 and
        // 0; i % 89999 keeps the ZIP between 10000 and 99998, so it always has five digits.
        bytes += "\"Jos\xC3\xA9 Example " + QByteArray::number(i) + "\",\"" + QByteArray::number(100 + i % 900) +
                 " Main St\",Springfield,IL," + QByteArray::number(10000 + i % 89999) + "-1234," +
                 QByteArray::number(i % 100) + "\r\n";
    }
    return bytes;
}

static void BM_OpenList(benchmark::State &state)
{
    const QByteArray bytes = makeList(int(state.range(0)));
    for (auto _ : state) {
        // A fresh file on each pass, so encoding detection and line indexing are redone rather
        // than reused from the last pass.
        TextListFile file;
        file.setBytes(bytes);
        benchmark::DoNotOptimize(file.detectEncoding());
        benchmark::DoNotOptimize(file.lineCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_OpenList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_ReadEveryRecord(benchmark::State &state)
{
    TextListFile file;
    file.setBytes(makeList(int(state.range(0))));
    // The encoding is set rather than detected, so the timed loop measures record splitting alone.
    file.setEncoding(TextEncoding::Utf8);
    const QString type = listtypes::merge;
    for (auto _ : state) {
        QStringList fields;
        for (int line = 1; line < file.lineCount(); ++line)
            TextListFormat::parseAsciiRecord(6, file.line(line), fields, type);
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * (file.lineCount() - 1));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_ReadEveryRecord)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Jumping around as the record browser does: every lookup scans at most 63 lines past a checkpoint.
static void BM_BrowseRandomRecords(benchmark::State &state)
{
    TextListFile file;
    file.setBytes(makeList(1000000));
    file.setEncoding(TextEncoding::Utf8);
    quint32 seed = 12345;
    for (auto _ : state) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed makes the lookups the same on
        // every run.
        seed = seed * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(file.line(int(seed % quint32(file.lineCount()))));
    }
}
BENCHMARK(BM_BrowseRandomRecords);

BENCHMARK_MAIN();
