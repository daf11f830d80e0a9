#pragma once
// Fakes shared by the barcoding run's tests: a list held in memory, a recording progress display and
// settings with a mailing's usual values.

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/RunProgress.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace runfakes {

struct Written
{
    int r;
    QString barcode;
    QString tracking;
};

class MemoryList : public listbarcoding::ListSource
{
public:
    explicit MemoryList(std::vector<QStringList> records, QString type = QStringLiteral("Ascii Comma-Delimited"))
        : m_records(std::move(records)), m_type(std::move(type))
    {
    }
    QString listType() const override { return m_type; }
    QString path() const override { return QStringLiteral("/lists/Mailing.CSV"); }
    int recordCount() const override { return int(m_records.size()); }
    int fieldCount() const override { return m_records.empty() ? 0 : int(m_records.front().size()); }
    // The column dialog's side of a list, which a run never uses (no override: older list interfaces lack it).
    QStringList columnNames() { return {}; }
    bool browsesColumnNames() const { return false; }
    QStringList browseRecord(int) { return {}; }
    bool doBeginRun(const listbarcoding::RunOptions &options, QString *error) override
    {
        begun = true;
        this->options = options;
        if (!beginError.isEmpty())
            *error = beginError;
        return beginError.isEmpty();
    }
    QStringList readRecord(int r) override
    {
        ++reads;
        if (readLog)
            *readLog << QStringLiteral("r") + QString::number(r);
        return m_records.at(r - 1);
    }
    bool doWriteRecord(int r, const QString &barcode, const QString &tracking) override
    {
        if (r == failWriteAt)
            return false;
        written.push_back({r, barcode, tracking});
        return true;
    }
    bool doFinishRun(QString *error) override
    {
        finished = true;
        if (!finishError.isEmpty())
            *error = finishError;
        return finishError.isEmpty();
    }

    bool begun = false;
    bool finished = false;
    int reads = 0;
    int failWriteAt = 0;
    QStringList *readLog = nullptr; // gets "r<n>" for every record read
    QString beginError;
    QString finishError;
    listbarcoding::RunOptions options;
    std::vector<Written> written;

private:
    std::vector<QStringList> m_records;
    QString m_type;
};

class RecordingProgress final : public listbarcoding::RunProgress
{
public:
    void beginProgress() override { calls << QStringLiteral("begin"); }
    void Envelope(int stage) override { calls << QString::number(stage); }
    void restoreCursor() override { calls << QStringLiteral("cursor"); }
    void endProgress() override { calls << QStringLiteral("end"); }
    QStringList calls;
};

// A 6-digit Mailer ID, serial counter 1, one serial per piece, Marketing Mail Basic, tracking off,
// results into the list.
inline void installSettings(const QString &mailerId = QStringLiteral("123456"))
{
    QStringList lines(engine::prefsMinLines, QString());
    lines[engine::prefSaveMode] = QStringLiteral("0");
    lines[engine::prefFileName] = QStringLiteral("0");
    lines[engine::prefMailCategory] = QStringLiteral("1");
    lines[engine::prefMailerID] = mailerId;
    lines[engine::prefSerialNo] = QStringLiteral("1");
    lines[engine::prefClass] = QStringLiteral("1");
    lines[engine::prefIMBService] = QStringLiteral("0");
    lines[engine::prefACStype] = QStringLiteral("0");
    lines[engine::prefIVTracking] = QStringLiteral("f");
    lines[engine::prefOels] = QStringLiteral("f");
    lines[engine::prefSerials] = QStringLiteral("0");
    lines[engine::prefNotification] = QStringLiteral("0");
    lines[engine::prefSecureDestruction] = QStringLiteral("f");
    lines[engine::prefLowestPieceID] = QStringLiteral("0");
    lines[engine::prefHighestPieceID] = QStringLiteral("0");
    lines[engine::prefAddColumns] = QStringLiteral("f");
    engine::prefs = std::make_unique<engine::SettingsStore>(lines);
}

inline void setLine(int line, const QString &value)
{
    engine::prefs->setLine(line, value);
}

// A record of a run's list: name, address, ZIP+4, delivery point, serial.
inline QStringList record(const char *zip, const char *dp = "01", const char *serial = "")
{
    return {QStringLiteral("A Name"), QStringLiteral("12 MAIN ST"), QString::fromLatin1(zip), QString::fromLatin1(dp),
            QString::fromLatin1(serial)};
}

// The columns of such a record, the barcode and tracking code written after them.
inline listbarcoding::ColumnChoice columns()
{
    listbarcoding::ColumnChoice c;
    c.address = 1;
    c.zip = 2;
    c.dp = 3;
    c.serialread = 4;
    c.barcode = 5;
    c.tracking = 6;
    return c;
}

} // namespace runfakes
