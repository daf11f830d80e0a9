#include "listbarcoding/DbaseListSource.h"

#include "listbarcoding/ListFileStamp.h"
#include "listbarcoding/RunMessages.h"

namespace listbarcoding {

std::unique_ptr<DbaseListSource> DbaseListSource::open(const QString &path, QString *warning)
{
    std::unique_ptr<DbaseListSource> source(new DbaseListSource);
    if (!source->m_table.open(path, warning))
        return nullptr;
    return source;
}

QStringList DbaseListSource::browseRecord(int r)
{
    if (r == 0)
        return fieldNames();
    // A table that cannot be opened browses as empty records; the run reports it when it opens the table.
    if (!m_table.isFileOpen())
        (void)m_table.openFile(QIODevice::ReadOnly);
    return m_table.browseFields(m_table.readRecordBytes(r));
}

bool DbaseListSource::doBeginRun(const RunOptions &options, QString *error)
{
    m_options = options;
    m_lastRead = 0;
    m_record.clear();
    m_writeFailed = false;
    m_tableUsable = false;
    // The handle left open by browsing (read only), or by a run that stopped at a failed write, which that run
    // reported and after which nothing is left to write: the run opens the table again below.
    (void)m_table.closeFile();
    m_separate.reset();

    if (!options.intoList) {
        m_separate = std::make_unique<SeparateResultsFile>(ListFamily::NotText, options.trackingApplies,
                                                           options.trackingOn);
        if (!m_separate->open(options.outputPath, false, error))
            return false;
    }

    // Writing back needs the table open for writing; a separate results file only needs it readable. A table
    // that cannot be used ends the run before its first record: its message is the run's only one, with no
    // summary of 0 barcodes after it.
    const bool opened = m_table.openFile(options.intoList ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    if (!opened) {
        m_separate.reset();
        if (error)
            *error = options.intoList ? QStringLiteral("Tarnwick could not open ") + m_table.fileName() +
                                            QStringLiteral(" to save the barcodes in it. It may be open in another"
                                                           " application, locked or marked read-only. No barcodes"
                                                           " were added. You may correct the problem and re-run"
                                                           " the file.")
                                      : listReadFailure(m_table.fileName());
        return false;
    }
    if (!m_table.layoutUnchanged()) {
        (void)m_table.closeFile(); // nothing written yet
        m_separate.reset();
        if (error)
            *error = listChangedWarning(m_table.path());
        return false;
    }
    m_tableUsable = true;
    return true;
}

QStringList DbaseListSource::readRecord(int r)
{
    const int lastField = m_options.columns.highest();
    m_record = m_tableUsable ? m_table.readRecordBytes(r) : QByteArray();
    m_lastRead = r;
    return m_table.runFields(m_record, lastField);
}

bool DbaseListSource::doWriteRecord(int r, const QString &barcode, const QString &tracking)
{
    if (!m_options.intoList)
        return m_separate && m_separate->writeRecord(barcode, tracking);
    // Only the live record just read is written; deleted records keep their old values.
    if (!m_tableUsable || r != m_lastRead || !DbaseTable::isLive(m_record))
        return true;
    // One write per record: a write costs far more than the bytes it carries.
    bool ok = true;
    if (m_options.columns.barcode >= 0)
        ok = m_table.setField(m_record, m_options.columns.barcode, barcode) && ok;
    if (m_options.columns.tracking >= 0 && m_options.trackingApplies)
        ok = m_table.setField(m_record, m_options.columns.tracking, tracking) && ok;
    ok = m_table.writeRecordBytes(r, m_record) && ok;
    if (!ok)
        m_writeFailed = true;
    return ok;
}

bool DbaseListSource::doFinishRun(QString *error)
{
    bool ok = !m_writeFailed;
    if (m_separate)
        ok = m_separate->close(nullptr) && ok;
    m_separate.reset();
    ok = m_table.closeFile() && ok;
    m_tableUsable = false;
    if (!ok && error) {
        *error = saveFailure(m_options.intoList ? m_table.fileName() : m_options.outputPath);
    }
    return ok;
}

} // namespace listbarcoding
