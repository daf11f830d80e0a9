// Barcodes per second of the Intelligent Mail barcode encoder on one core, over varied records.
#include "engine/CharTables.h"
#include "engine/ImbEncoder.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One encoder input, held as text: ZIP, delivery point, endorsement line and nine-digit serial.
struct Record
{
    QString zip, dp, oel, serial;
};

// Makes 4096 records from xorshift with a fixed, non-zero seed, so every run sees the same
// sequence.
std::vector<Record> makeRecords()
{
    const char *const endorsements[] = {"", "**ECRLOT C001", "5-DIGIT 12345", "sch 3-digit 123", "AADC", "ORIGIN"};
    std::vector<Record> records;
    std::uint64_t x = 88172645463325252ULL; // xorshift: varied but repeatable
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        Record r;
        // x % 4 picks the shape: 0 gives no ZIP, 1 gives five digits, 2 gives nine digits, and 3
        // gives nine digits plus a two-digit delivery point.
        const int shape = int(x % 4);
        // Zero-padded to nine digits, for example 1234 becomes "000001234".
        const QString zip9 = QString::number(x % 1000000000ULL).rightJustified(9, u'0');
        r.zip = shape == 0 ? QString() : shape == 1 ? zip9.left(5) : zip9;
        r.dp = shape == 3 ? QString::number((x >> 32) % 100).rightJustified(2, u'0') : QString();
        // Different bit ranges of x pick the endorsement (bits 20 and up), serial (8 and up) and
        // delivery point (32 and up), so these fields vary apart from the shape.
        r.oel = QString::fromLatin1(endorsements[(x >> 20) % 6]);
        r.serial = QString::number((x >> 8) % 1000000000ULL).rightJustified(9, u'0');
        records.push_back(r);
    }
    return records;
}

void useSettings()
{
    // A store of 55 empty lines, of which only the seven below are set.
    engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(55, QString()));
    auto &p = *engine::prefs;
    p.setLine(engine::prefClass, QStringLiteral("0"));
    p.setLine(engine::prefACStype, QStringLiteral("2"));
    p.setLine(engine::prefNotification, QStringLiteral("2"));
    p.setLine(engine::prefIMBService, QStringLiteral("1"));
    p.setLine(engine::prefIVTracking, QStringLiteral("t"));
    p.setLine(engine::prefSecureDestruction, QStringLiteral("t"));
    p.setLine(engine::prefMailerID, QStringLiteral("567094"));
}

void BM_createIMBarcodeMailingMode(benchmark::State &state)
{
    engine::codewordtochartable();
    useSettings();
    const std::vector<Record> records = makeRecords();
    const QString mailing = QStringLiteral("n");
    QString bars;
    std::size_t i = 0;
    for (auto _ : state) {
        // & 4095 wraps the index over the 4096 records, which holds only while the count stays a
        // power of two.
        const Record &r = records[i++ & 4095];
        const bool ok = engine::createIMBarcode(r.zip, r.dp, r.oel, r.serial, mailing, bars);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(bars.constData());
    }
    state.SetItemsProcessed(state.iterations());
    // Drops the global store so it does not carry into BM_encodeImb.
    engine::prefs.reset();
}
BENCHMARK(BM_createIMBarcodeMailingMode);

// The encoding alone, from a finished tracking code and routing digits.
void BM_encodeImb(benchmark::State &state)
{
    engine::codewordtochartable();
    const std::vector<Record> records = makeRecords();
    std::vector<std::pair<QString, QString>> inputs;
    for (const Record &r : records)
        inputs.emplace_back(QStringLiteral("00") + QStringLiteral("519567094") + r.serial, r.zip + r.dp);
    QString bars;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto &in = inputs[i++ & 4095];
        benchmark::DoNotOptimize(engine::encodeImb(in.first, in.second, bars));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_encodeImb);

} // namespace

BENCHMARK_MAIN();
