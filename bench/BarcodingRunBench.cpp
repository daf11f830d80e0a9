// A whole barcoding run over a million-record comma list file, as a user runs it: the list opened as the list
// reader opens it (read, encoding chosen, type recognised, fields counted), every record checked and barcoded
// with tracking codes, the results written to sbrtemp.txt and the list replaced by it. No progress view, so
// the envelope's pauses are not part of the time. Making the list file is not timed.
// Run one case at a time under /usr/bin/time -v for its peak memory:
//   BarcodingRunBench --benchmark_filter=WithDeliveryPoint
//   BarcodingRunBench --benchmark_filter=FromAddress
//   BarcodingRunBench --benchmark_filter=ListReadAndWriteOnly   (the list's share of both)
//   BarcodingRunBench --benchmark_filter=FileSystemOnly         (the file system's share of that)
// The floor the two runs are measured against: CreateIMBarcodeOnly/1 (delivery points from the list) and
// CreateIMBarcodeOnly/0 (worked out from the address) make the same million barcodes from the same records,
// without the list. SplittingOnly decodes and splits every field of every line, more than the run does.
#include "engine/AppGlobals.h"
#include "engine/CharTables.h"
#include "engine/DeliveryPoint.h"
#include "engine/Designators.h"
#include "engine/ImbEncoder.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/BarcodingRun.h"
#include "listbarcoding/FileReader.h"
#include "listbarcoding/RecordChecker.h"
#include "listbarcoding/TextListFile.h"
#include "listbarcoding/TextListFormat.h"
#include "listbarcoding/TextListSource.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRecords = 1000000;

// A comma list with a header line: name, address, city, state, ZIP+4 with hyphen and, when asked, a two-digit
// delivery point. Some addresses are PO boxes and some have secondary units, so that the delivery point
// worked out from the address takes its different ways.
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
            if (file.write(chunk) != chunk.size())
                return QString();
            chunk.clear();
        }
    }
    if (file.write(chunk) != chunk.size() || !file.flush())
        return QString();
    return path;
}

// Every box is recorded instead of shown: the summary box would wait for a click, and any warning means
// the run did not do what is measured.
class SilentMessages final : public platform::MessageSink
{
public:
    void show(platform::MessageKind kind, const QString &text) override
    {
        if (kind != platform::MessageKind::Information)
            warnings += text + QLatin1Char('\n');
    }
    QString warnings;
};

SilentMessages &silentMessages()
{
    static SilentMessages silent;
    return silent;
}

// Results go into the list, columns are added, tracking is on with a six-digit Mailer ID and one serial
// per piece starting at 1.
void installSettings(const QString &folder)
{
    platform::setMessageSink(&silentMessages());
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

// Opens the list the way the list reader does for a text list; nullptr (with the reason in state) when it
// is not the comma list with a header that was made.
std::unique_ptr<listbarcoding::TextListSource> openList(const QString &path, benchmark::State &state)
{
    listbarcoding::TextListFile file;
    const QString type = listbarcoding::FileReader::asciiType(path, file);
    if (type != listbarcoding::listtypes::merge) {
        state.SkipWithError("the list was not recognised as a comma list with a header");
        return nullptr;
    }
    const int fields = listbarcoding::FileReader::AsciiFldCtr(file, type);
    if (fields == 0) {
        state.SkipWithError("the list's fields could not be counted");
        return nullptr;
    }
    return std::make_unique<listbarcoding::TextListSource>(path, type, std::move(file), fields);
}

// The replaced list: a header with the two added columns, then one line per record, the last one barcoded.
bool replacedListLooksRight(const QString &path, qint64 originalSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= originalSize)
        return false;
    if (!file.readLine().trimmed().endsWith(",barcode,tracking"))
        return false;
    file.seek(file.size() - 200);
    const QList<QByteArray> tail = file.readAll().trimmed().split('\n');
    const QList<QByteArray> fields = tail.last().split(',');
    return fields.size() >= 2 && fields.at(fields.size() - 2).size() == 65 && fields.last().size() == 20;
}

void runList(benchmark::State &state, bool withDp)
{
    QTemporaryDir folder;
    installSettings(folder.path());
    const QString path = makeList(folder.path(), withDp);
    if (path.isEmpty()) {
        state.SkipWithError("the list file could not be made");
        return;
    }
    const qint64 size = QFileInfo(path).size();
    state.counters["file_MB"] = double(size) / 1e6;
    silentMessages().warnings.clear();
    int barcodes = 0;
    for (auto _ : state) {
        std::unique_ptr<listbarcoding::TextListSource> list = openList(path, state);
        if (!list)
            break;
        listbarcoding::ColumnChoice columns;
        columns.address = 1;
        columns.zip = 4;
        columns.dp = withDp ? 5 : -1;
        listbarcoding::BarcodingRun run(*list, nullptr);
        run.run(path, list->recordCount(), columns);
        barcodes = run.totals().barcodes;
    }
    if (!silentMessages().warnings.isEmpty())
        state.SkipWithError(("the run warned: " + silentMessages().warnings.toStdString()).c_str());
    else if (barcodes != kRecords)
        state.SkipWithError("not every record got a barcode");
    else if (!replacedListLooksRight(path, size))
        state.SkipWithError("the list was not replaced by the barcoded copy");
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The list's delivery-point column is used as it stands.
void WithDeliveryPoint(benchmark::State &state)
{
    runList(state, true);
}
BENCHMARK(WithDeliveryPoint)->Unit(benchmark::kMillisecond)->Iterations(1);

// No delivery-point column: every record's delivery point is worked out from its address.
void FromAddress(benchmark::State &state)
{
    runList(state, false);
}
BENCHMARK(FromAddress)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list's own share of the two runs above: opening, reading, splitting and writing every record with a
// fixed barcode and tracking code, and replacing the list, without any checks.
void ListReadAndWriteOnly(benchmark::State &state)
{
    QTemporaryDir folder;
    installSettings(folder.path());
    const QString path = makeList(folder.path(), true);
    const QString barcode(65, QLatin1Char('T'));
    const QString tracking(20, QLatin1Char('0'));
    for (auto _ : state) {
        std::unique_ptr<listbarcoding::TextListSource> list = openList(path, state);
        if (!list)
            break;
        listbarcoding::RunOptions options;
        options.columns.address = 1;
        options.columns.zip = 4;
        options.columns.dp = 5;
        options.addColumns = true;
        options.trackingOn = true;
        options.outputPath = folder.path() + QStringLiteral("/sbrtemp.txt");
        // Only the columns the run looks at are decoded, as in the run.
        listbarcoding::RecordRules rules;
        rules.columns = options.columns;
        const std::vector<bool> used = listbarcoding::RecordChecker(rules, 1).columnsUsed();
        QString error;
        bool ok = list->beginRun(options, &error);
        QStringList fields; // refilled record after record, as in the run
        for (int r = 1; ok && r <= list->recordCount(); ++r) {
            list->readRunFields(r, used, fields);
            benchmark::DoNotOptimize(fields);
            ok = list->writeRecord(r, barcode, tracking);
        }
        if (!ok || !list->finishRun(&error))
            state.SkipWithError("the list could not be written");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ListReadAndWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the file system alone costs such a run: the list loaded and indexed as the list reader does it, as many
// bytes as the run writes (every line with its barcode and tracking code added) written to sbrtemp.txt in large
// pieces, and the list replaced by that file. No record is split, checked or assembled.
void FileSystemOnly(benchmark::State &state)
{
    QTemporaryDir folder;
    installSettings(folder.path());
    const QString path = makeList(folder.path(), true);
    const QString temporary = folder.path() + QStringLiteral("/sbrtemp.txt");
    const QByteArray piece(1 << 20, 'x');
    for (auto _ : state) {
        listbarcoding::TextListFile file;
        if (file.load(path) != listbarcoding::TextListFile::LoadStatus::Ok) {
            state.SkipWithError("the list could not be loaded");
            break;
        }
        // Each record gains a comma, 65 bars, a comma and 20 digits; the header ",barcode,tracking".
        qint64 left = file.size() + qint64(kRecords) * (1 + 65 + 1 + 20) + 17;
        QFile output(temporary);
        bool ok = output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        while (ok && left > 0) {
            const qint64 n = std::min<qint64>(left, piece.size());
            ok = output.write(piece.constData(), n) == n;
            left -= n;
        }
        output.close();
        QString error;
        if (!ok || !listbarcoding::TextListSource::replaceList(path, temporary, &error)) {
            state.SkipWithError("the list could not be replaced");
            break;
        }
        benchmark::DoNotOptimize(file.lineCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FileSystemOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// The million createIMBarcode calls of a run, with the ZIP+4, delivery point and serial each record gives
// (worked out before the timing starts): what the run could not be faster than.
void CreateIMBarcodeOnly(benchmark::State &state)
{
    const bool withDp = state.range(0) != 0;
    QTemporaryDir folder;
    installSettings(folder.path());
    engine::codewordtochartable();
    const QString path = makeList(folder.path(), withDp);
    std::unique_ptr<listbarcoding::TextListSource> list = openList(path, state);
    if (!list)
        return;
    struct Input
    {
        QString zip4, dp, serial;
    };
    std::vector<Input> inputs;
    inputs.reserve(kRecords);
    for (int r = 1; r <= list->recordCount(); ++r) {
        const QStringList fields = list->readRecord(r);
        Input in;
        in.zip4 = fields.at(4).left(5) + fields.at(4).mid(6);
        in.dp = withDp ? fields.at(5) : engine::Highrise(fields.at(1), in.zip4).mid(10, 2);
        in.serial = QString::number(r).rightJustified(9, QLatin1Char('0'));
        inputs.push_back(in);
    }
    const QString mailing = QStringLiteral("n");
    int made = 0;
    for (auto _ : state) {
        QString bars;
        for (const Input &in : inputs) {
            made += engine::createIMBarcode(in.zip4, in.dp, QString(), in.serial, mailing, bars) ? 1 : 0;
            benchmark::DoNotOptimize(bars.constData());
        }
    }
    if (made != int(state.iterations()) * kRecords)
        state.SkipWithError("not every record gave a barcode");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(CreateIMBarcodeOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every record's line decoded and split into all its fields (the run decodes only the columns it uses).
void SplittingOnly(benchmark::State &state)
{
    QTemporaryDir folder;
    installSettings(folder.path());
    const QString path = makeList(folder.path(), true);
    std::unique_ptr<listbarcoding::TextListSource> list = openList(path, state);
    if (!list)
        return;
    for (auto _ : state) {
        for (int r = 1; r <= list->recordCount(); ++r) {
            QStringList fields = list->readRecord(r);
            benchmark::DoNotOptimize(fields);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(SplittingOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
