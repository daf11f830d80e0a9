// A whole in-place run over a dBase table: every record read, its barcode and tracking fields written.
#include "listbarcoding/DbaseListSource.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds a whole dBase table in memory. It has a 32-byte header, five 32-byte field descriptors, a
// 0x0D terminator, `records` identical records and a 0x1A end byte.
QByteArray table(int records)
{
    // NAME 30, ADDRESS 40, ZIP 10, BARCODE 65, TRACKING 20
    const int widths[] = {30, 40, 10, 65, 20};
    const char *names[] = {"NAME", "ADDRESS", "ZIP", "BARCODE", "TRACKING"};
    // Each record is one flag byte plus the five field widths: 1 + 165 = 166 bytes.
    const int recordLength = 1 + 30 + 40 + 10 + 65 + 20;
    // 193 bytes: the 32-byte header, one 32-byte descriptor per field, and the terminator.
    const int headerLength = 32 + 32 * 5 + 1;
    QByteArray bytes(32, '\0');
    bytes[0] = 0x03;
    // The record count goes little-endian into bytes 4 to 7. For example, 1,000,000 = 0x000F4240
    // gives 0x40, 0x42, 0x0F, 0x00.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((records >> (8 * i)) & 0xFF);
    // Header length 193 and record length 166 are stored as little-endian 16-bit values in bytes 8
    // to 11.
    bytes[8] = char(headerLength & 0xFF);
    bytes[9] = char(headerLength >> 8);
    bytes[10] = char(recordLength & 0xFF);
    bytes[11] = char(recordLength >> 8);
    for (int k = 0; k < 5; ++k) {
        QByteArray d(32, '\0');
        // Each descriptor holds the name at offset 0, zero-padded, type 'C' at offset 11 and the
        // width at offset 16.
        d.replace(0, int(qstrlen(names[k])), names[k]);
        d[11] = 'C';
        d[16] = char(widths[k]);
        bytes += d;
    }
    bytes += char(0x0D);
    // Each record has a blank flag byte, the name padded to 30, the address padded to 40 and the
    // 10-character ZIP. The last 85 blanks are the empty BARCODE (65) and TRACKING (20) fields.
    const QByteArray record = QByteArray(" ") + QByteArray("JOHN Q PUBLIC").leftJustified(30, ' ') +
                              QByteArray("12 ELM ST APT 4").leftJustified(40, ' ') + QByteArray("12345-6789") +
                              QByteArray(85, ' ');
    // One reservation for about 166 MB at a million records, instead of repeated regrowth.
    bytes.reserve(bytes.size() + qsizetype(records) * recordLength + 1);
    for (int r = 0; r < records; ++r)
        bytes += record;
    bytes += char(0x1A);
    return bytes;
}

// The file is rewritten from the same bytes with timing paused, so every iteration starts with
// blank barcode and tracking fields. Only beginRun, the read and write loop, and finishRun are
// timed.
void BM_DbaseInPlaceRun(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/list.dbf");
    const int records = int(state.range(0));
    const QByteArray bytes = table(records);
    const QString bars(65, QLatin1Char('F'));
    const QString tracking = QStringLiteral("00700123456000000042");
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        file.close();
        QString warning;
        auto source = listbarcoding::DbaseListSource::open(path, &warning);
        listbarcoding::RunOptions options;
        options.columns.address = 1;
        // Indices count fields from 0 in descriptor order: NAME 0, ADDRESS 1, ZIP 2, BARCODE 3,
        // TRACKING 4.
        options.columns.zip = 2;
        options.columns.barcode = 3;
        options.columns.tracking = 4;
        state.ResumeTiming();
        QString error;
        if (!source->beginRun(options, &error)) {
            state.SkipWithError("cannot start the run");
            return;
        }
        for (int r = 1; r <= records; ++r) {
            benchmark::DoNotOptimize(source->readRecord(r));
            benchmark::DoNotOptimize(source->writeRecord(r, bars, tracking));
        }
        if (!source->finishRun(&error)) {
            state.SkipWithError("cannot save the list");
            return;
        }
    }
    // Counted per record, so the rate reads as records per second.
    state.SetItemsProcessed(state.iterations() * records);
}

} // namespace

// The target: a million records written in place in under a second.
BENCHMARK(BM_DbaseInPlaceRun)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
