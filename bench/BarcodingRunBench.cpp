// A whole barcoding run over a million-record comma list held in memory: the run's own work per record
// (checks, delivery point, barcode, tracking code) plus writing each result line to the temporary file.
// Run one case at a time under /usr/bin/time -v for its peak memory:
//   BarcodingRunBench --benchmark_filter=WithDeliveryPoint
//   BarcodingRunBench --benchmark_filter=FromAddress
//   BarcodingRunBench --benchmark_filter=ListReadAndWriteOnly   (the list's share of both)
#include "engine/AppGlobals.h"
#include "engine/Designators.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/BarcodingRun.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRecords = 1000000;

// A comma list: a header line and records of name, address, city, state, ZIP+4 with hyphen and, when asked,
// a two-digit delivery point. Written once to a file, as the user's list would be.
QString makeList(const QString &folder, bool withDp)
{
    const QString path = folder + (withDp ? QStringLiteral("/withdp.csv") : QStringLiteral("/nodp.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray chunk;
    chunk += withDp ? "Name,Address,City,State,Zip,DP\n" : "Name,Address,City,State,Zip\n";
    static const char *const streets[] = {"Main St", "Oak Ave", "Elm St Apt 4B", "Lincoln Blvd Ste 210", "Pine Rd"};
    for (int i = 0; i < kRecords; ++i) {
        chunk += "Resident " + QByteArray::number(i) + ',';
        if (i % 17 == 0)
            chunk += "PO Box " + QByteArray::number(i % 9000 + 1);
        else
            chunk += QByteArray::number(i % 9000 + 1) + ' ' + streets[i % 5];
        chunk += ",Springfield,IL," + QByteArray::number(10000 + i % 89999) + '-' + QByteArray::number(1000 + i % 8999);
        if (withDp)
            chunk += ',' + QByteArray::number(10 + i % 90);
        chunk += '\n';
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// The list held whole in memory as its bytes and the start of every line; a record is decoded and split into
// its fields when the run reads it, and each result is appended to the line and written to the output file.
class InMemoryCommaList final : public listbarcoding::ListSource
{
public:
    explicit InMemoryCommaList(const QString &path) : m_path(path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
        m_starts.reserve(kRecords + 2);
        qsizetype start = 0;
        while (start < m_bytes.size()) {
            m_starts.push_back(start);
            const qsizetype end = m_bytes.indexOf('\n', start);
            start = end < 0 ? m_bytes.size() : end + 1;
        }
        m_starts.push_back(m_bytes.size());
        m_fields = recordCount() < 0 ? 0 : int(line(0).count(',') + 1);
    }
    QString listType() const override { return QStringLiteral("Ascii Merge"); }
    QString path() const override { return m_path; }
    int recordCount() const override { return int(m_starts.size()) - 2; }
    int fieldCount() const override { return m_fields; }
    // The column dialog's side of a list, which a run never uses (no override: older list interfaces lack it).
    QStringList columnNames() { return {}; }
    bool browsesColumnNames() const { return false; }
    QStringList browseRecord(int) { return {}; }
    bool beginRun(const listbarcoding::RunOptions &options, QString *) override
    {
        m_output.setFileName(options.outputPath);
        if (!m_output.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        m_buffer = line(0).toByteArray() + ",barcode,tracking\n";
        return true;
    }
    QStringList readRecord(int r) override { return QString::fromUtf8(line(r)).split(QLatin1Char(',')); }
    bool writeRecord(int r, const QString &barcode, const QString &tracking) override
    {
        m_buffer += line(r);
        m_buffer += ',';
        m_buffer += barcode.toLatin1();
        m_buffer += ',';
        m_buffer += tracking.toLatin1();
        m_buffer += '\n';
        if (m_buffer.size() > (1 << 20))
            return flush();
        return true;
    }
    bool finishRun(QString *) override
    {
        const bool ok = flush();
        m_output.close();
        return ok;
    }

private:
    QByteArrayView line(int i) const
    {
        const qsizetype start = m_starts.at(i);
        qsizetype end = m_starts.at(i + 1);
        if (end > start && m_bytes.at(end - 1) == '\n')
            --end;
        return QByteArrayView(m_bytes).sliced(start, end - start);
    }
    bool flush()
    {
        const bool ok = m_output.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return ok;
    }
    QString m_path;
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts;
    int m_fields = 0;
    QFile m_output;
    QByteArray m_buffer;
};

// The summary box would wait for a click.
class SilentMessages final : public platform::MessageSink
{
public:
    void show(platform::MessageKind, const QString &) override {}
};

void installSettings(const QString &folder)
{
    static SilentMessages silent;
    platform::setMessageSink(&silent);
    engine::prefsDir = folder + QStringLiteral("/");
    engine::documentsDir = folder + QStringLiteral("/");
    QStringList lines(engine::prefsMinLines, QString());
    for (int i :
         {engine::prefSaveMode, engine::prefFileName, engine::prefClass, engine::prefIMBService, engine::prefACStype,
          engine::prefSerials, engine::prefNotification, engine::prefLowestPieceID, engine::prefHighestPieceID})
        lines[i] = QStringLiteral("0");
    lines[engine::prefClass] = QStringLiteral("1");
    lines[engine::prefMailerID] = QStringLiteral("123456");
    lines[engine::prefSerialNo] = QStringLiteral("1");
    lines[engine::prefIVTracking] = QStringLiteral("t");
    lines[engine::prefSecureDestruction] = QStringLiteral("f");
    lines[engine::prefAddColumns] = QStringLiteral("t");
    engine::prefs = std::make_unique<engine::SettingsStore>(lines);
    engine::buildDesignators();
}

void runList(benchmark::State &state, bool withDp)
{
    QTemporaryDir folder;
    installSettings(folder.path());
    const QString path = makeList(folder.path(), withDp);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    for (auto _ : state) {
        InMemoryCommaList list(path); // reading the list whole is part of every run
        listbarcoding::ColumnChoice columns;
        columns.address = 1;
        columns.zip = 4;
        columns.dp = withDp ? 5 : -1;
        listbarcoding::BarcodingRun run(list, nullptr);
        run.run(path, list.recordCount(), columns);
        if (run.totals().barcodes != kRecords)
            state.SkipWithError("not every record got a barcode");
        engine::prefs->setLine(engine::prefSerialNo, QStringLiteral("1"));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void WithDeliveryPoint(benchmark::State &state)
{
    runList(state, true);
}
BENCHMARK(WithDeliveryPoint)->Unit(benchmark::kMillisecond)->Iterations(1);

void FromAddress(benchmark::State &state)
{
    runList(state, false);
}
BENCHMARK(FromAddress)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list's own share of the two runs above: reading, splitting and writing every record without any checks.
void ListReadAndWriteOnly(benchmark::State &state)
{
    QTemporaryDir folder;
    installSettings(folder.path());
    const QString path = makeList(folder.path(), true);
    const QString barcode(65, QLatin1Char('T'));
    const QString tracking(20, QLatin1Char('0'));
    for (auto _ : state) {
        InMemoryCommaList list(path);
        listbarcoding::RunOptions options;
        options.outputPath = folder.path() + QStringLiteral("/sbrtemp.txt");
        QString error;
        list.beginRun(options, &error);
        for (int r = 1; r <= list.recordCount(); ++r) {
            QStringList fields = list.readRecord(r);
            benchmark::DoNotOptimize(fields);
            list.writeRecord(r, barcode, tracking);
        }
        list.finishRun(&error);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ListReadAndWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
