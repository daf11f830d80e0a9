#pragma once

#include "listbarcoding/DbaseTable.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/SeparateResultsFile.h"

#include <memory>

namespace listbarcoding {

// A dBase table as a mailing list. Results go into the table in place (only the barcode and the
// tracking or serial field of each live record are overwritten) or into a separate text file.
class DbaseListSource final : public ListSource
{
public:
    // Reads the table's header and field descriptors. Null when it cannot be used: *warning holds the
    // message to show, or is empty when the file could not be opened (the job then ends silently).
    static std::unique_ptr<DbaseListSource> open(const QString &path, QString *warning);

    QString listType() const override { return QStringLiteral("dBase"); }
    QString path() const override { return m_table.path(); }
    int recordCount() const override { return m_table.recordCount(); }
    int fieldCount() const override { return m_table.fieldCount(); }

    // Column names for the column dialog: the field names in field order.
    QStringList fieldNames() const { return m_table.fieldNames(); }
    // The width of every field, for the dialog's width checks.
    QVector<int> fieldLengths() const { return m_table.fieldLengths(); }
    // Record r (1-based) as the column dialog shows it: every field as stored, neither trimmed nor
    // upper-cased, deleted records too; r = 0 gives the field names. Empty texts for a missing record.
    QStringList browseRecord(int r) override;
    // Closes the handle that browsing keeps open (the column dialog calls it when it closes).
    // Browsing reads only, so closing loses nothing.
    void endBrowsing() override { (void)m_table.closeFile(); }

    QStringList readRecord(int r) override;

private:
    // Opens the table for reading and writing when results go into it, for reading only when they go
    // to the separate file. False with the message when the table cannot be opened that way, when it
    // changed since it was opened, or when the separate results file cannot be created.
    bool doBeginRun(const RunOptions &options, QString *error) override;
    bool doWriteRecord(int r, const QString &barcode, const QString &tracking) override;
    bool doFinishRun(QString *error) override;

    DbaseTable m_table;
    RunOptions m_options;
    std::unique_ptr<SeparateResultsFile> m_separate;
    bool m_tableUsable = false;
    int m_lastRead = 0;
    // The record last read: its chosen fields are set here and the whole record written back at once.
    QByteArray m_record;
    bool m_writeFailed = false;
};

} // namespace listbarcoding
