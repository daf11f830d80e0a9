#include "listbarcoding/BarcodingRun.h"

#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/RunMessages.h"
#include "listbarcoding/RunProgress.h"
#include "listbarcoding/TemporaryFileLock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/SettingsSave.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace listbarcoding {
namespace {

RunProgress *s_progress = nullptr;

// Settings line 10 must hold a plain decimal integer (an optional sign and digits, nothing else).
bool parseCounter(const QString &text, qint64 &counter)
{
    int start = 0;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')))
        start = 1;
    if (text.size() <= start || text.size() - start > 10)
        return false;
    for (int i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    counter = value;
    return true;
}

QString counterError(const QString &text)
{
    return QStringLiteral("Tarnwick cannot start barcoding: the next serial number in its settings (\"") + text +
           QStringLiteral("\") is not a whole number. Please enter the serial number again in the barcode setup"
                          " and try again.");
}

QString outputIsTheListWarning(const QString &outputPath)
{
    return QStringLiteral("Tarnwick cannot save the barcodes in ") + QFileInfo(outputPath).fileName() +
           QStringLiteral(", because that file is the mailing list itself and would be emptied before it is read."
                          " Please choose another name for the barcodes file, or have the barcodes added to the list"
                          " in the barcode setup.");
}

// fileShown: the name of the file that could not be written, as the message shows it.
QString writeFailure(int record, const QString &fileShown)
{
    return QStringLiteral("Sorry, Tarnwick could not write the barcode of record ") + QString::number(record) +
           QStringLiteral(" into ") + fileShown +
           QStringLiteral(". The disk may be full, or the file may be locked or in use by another application."
                          " The run was stopped; you may correct the problem and re-run the file.");
}

} // namespace

void setRunProgress(RunProgress *progress)
{
    s_progress = progress;
}

RunProgress *runProgress()
{
    return s_progress;
}

QString barcodeFileDialogTitle()
{
    return QStringLiteral("Choose a file (or name a new file) for the barcodes:");
}

bool BarcodingRun::chooseOutput(bool separate)
{
    const engine::SettingsStore &settings = *engine::prefs;
    if (!separate) {
        m_outputPath = engine::prefsDir + QStringLiteral("sbrtemp.txt");
    } else if (settings.line(engine::prefFileName) == QStringLiteral("1")) {
        platform::SaveRequest request;
        request.title = barcodeFileDialogTitle();
        request.defaultSuffix = QStringLiteral("txt");
        request.filter = QStringLiteral("text files (*.txt)");
        m_outputPath = platform::fileChooser().saveFile(nullptr, request); // "" when cancelled
    } else {
        m_outputPath = engine::documentsDir + QStringLiteral("Barcode.txt");
    }
    return !m_outputPath.isEmpty();
}

void BarcodingRun::finishSettings(RecordChecker &checker)
{
    engine::SettingsStore &settings = *engine::prefs;
    const QString serials = settings.line(engine::prefSerials);
    if (serials == QStringLiteral("1"))
        checker.advanceCounter(); // one serial per mailing: the next mailing gets the next one
    if (serials != QStringLiteral("2")) {
        settings.setLine(engine::prefSerialNo, QString::number(checker.serialCounter()));
        // The counter stays advanced in memory, so later mailings of this session still get new numbers.
        platform::saveSettingsOrWarn(settings, serialCounterNotSaved());
    }
}

void BarcodingRun::run(const QString &path, int records, const ColumnChoice &columns)
{
    if (!engine::prefs)
        return;
    engine::SettingsStore &settings = *engine::prefs;

    // Nothing may happen before the counter is known to be a number.
    qint64 counter = 0;
    const QString counterText = settings.line(engine::prefSerialNo);
    if (!parseCounter(counterText, counter)) {
        platform::showError(counterError(counterText));
        return;
    }

    RecordRules rules;
    rules.columns = columns;
    rules.mailerId = settings.line(engine::prefMailerID);
    rules.serials = settings.line(engine::prefSerials);
    rules.trackingOff = settings.line(engine::prefIVTracking) == QStringLiteral("f");
    RecordChecker checker(rules, counter);

    const bool separate = settings.line(engine::prefSaveMode) == QStringLiteral("1");
    const QString listType = m_list.listType();
    // Creating the output empties it: were it the list itself, the list would be lost before it is read.
    if (chooseOutput(separate) && platform::sameFile(m_outputPath, path)) {
        platform::showWarning(outputIsTheListWarning(m_outputPath));
        m_outputPath.clear();
    }
    // Text and presort lists are written through the temporary file: it is locked before it is emptied, and
    // stays locked until the list has been rewritten from it.
    TemporaryFileLock temporaryLock;
    if (!m_outputPath.isEmpty() && !separate &&
        (listType.startsWith(QStringLiteral("Ascii")) || listType == QStringLiteral("Pave")) &&
        temporaryLock.acquire(m_outputPath) == TemporaryFileLock::Result::Busy) {
        platform::showWarning(TemporaryFileLock::busyWarning(m_outputPath));
        m_outputPath.clear();
    }
    if (!m_outputPath.isEmpty() && (separate || listType.startsWith(QStringLiteral("Ascii")))) {
        QFile output(m_outputPath);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            platform::showWarning(outputCreateWarning());
            m_outputPath.clear();
        }
    }
    if (!m_outputPath.isEmpty()) {
        RunOptions options;
        options.columns = columns;
        options.intoList = !separate;
        options.addColumns = settings.line(engine::prefAddColumns) == QStringLiteral("t");
        options.trackingApplies =
            !(rules.serials == QStringLiteral("2") && settings.line(engine::prefIVTracking) != QStringLiteral("t"));
        options.trackingOn = !rules.trackingOff;
        options.outputPath = m_outputPath;
        QString error;
        if (!m_list.beginRun(options, &error)) {
            platform::showWarning(error.isEmpty() ? outputCreateWarning() : error);
            m_outputPath.clear();
        }
    }
    if (m_outputPath.isEmpty()) {
        finishSettings(checker);
        m_totals = checker.totals();
        return;
    }

    if (m_progress)
        m_progress->beginProgress();

    // Never read past the list's end, whatever count the caller had.
    records = std::min(records, m_list.recordCount());
    // A workbook's row 1 without a ZIP code is its header row: its names stay as they are.
    const bool keepHeaderRow = !separate && listType == QStringLiteral("Excel");
    int stage = 1;
    // The envelope moves on from a stage at the first record r with stage <= r / records * 5. That test is made
    // from a record or two before (its division is then not made for every record), and it alone decides.
    const auto stageNear = [records](int from) {
        return from < 6 ? qint64(from) * records / 5 - 1 : qint64(records) + 1;
    };
    qint64 nextStageNear = stageNear(stage);
    int failedRecord = 0;
    const std::vector<bool> used = checker.columnsUsed();
    const std::function<QStringList(int)> wholeRecord = [this](int r) { return m_list.readRecord(r); };
    QStringList fields; // refilled record after record, its texts keeping their storage
    for (int r = 1; r <= records; ++r) {
        if (r >= nextStageNear) {
            while (stage < 6 && stage <= double(r) / records * 5) {
                ++stage;
                if (m_progress)
                    m_progress->Envelope(6 - stage);
            }
            nextStageNear = stageNear(stage);
        }
        const bool whole = m_list.readRunFields(r, used, fields);
        const RecordResult &result = checker.check(r, fields, whole ? nullptr : &wholeRecord);
        if (keepHeaderRow && r == 1 && result.zip4.isEmpty())
            continue;
        if (!m_list.writeRecord(r, result.barcode, result.tracking)) {
            failedRecord = r;
            break;
        }
    }

    finishSettings(checker);
    QString error;
    // After a failed write the list is not completed, so that an incomplete output never replaces it.
    const bool finished = failedRecord == 0 && m_list.finishRun(&error);
    if (m_progress)
        m_progress->restoreCursor();

    m_totals = checker.totals();
    SummaryTarget target;
    target.listPath = path;
    target.outputPath = m_outputPath;
    target.intoList = !separate;
    target.listType = listType;
    // The piece-ID range is kept only for a run whose barcodes were all saved.
    m_summary = runSummary(m_totals, target, settings, finished);
    if (failedRecord > 0) {
        // Text and presort lists are written into the temporary file in the settings folder, which may lie on
        // another disk than the list: the message names the file that failed, with its folder in that case.
        const bool throughTemporary =
            !separate && (listType.startsWith(QStringLiteral("Ascii")) || listType == QStringLiteral("Pave"));
        const QString failed = separate           ? QFileInfo(m_outputPath).fileName()
                               : throughTemporary ? QDir::toNativeSeparators(m_outputPath)
                                                  : QFileInfo(path).fileName();
        platform::showWarning(writeFailure(failedRecord, failed));
    } else if (!finished)
        platform::showWarning(error.isEmpty() ? saveFailure(path) : error);
    else
        platform::showInformation(m_summary);

    if (m_progress)
        m_progress->endProgress();
}

} // namespace listbarcoding
