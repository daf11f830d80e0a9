#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

namespace listbarcoding {

// One column of a dBase table, from its 32-byte field descriptor.
struct DbaseField
{
    QString name;   // descriptor bytes 0-9 up to the first NUL, trailing blanks removed
    int width = 0;  // descriptor byte 16
    int offset = 0; // position within a record: 1 + the widths of the fields before it
};

// A dBase table read and written byte by byte: the 32-byte header, the field descriptors and
// fixed-length records, all little-endian. Nothing outside a record's chosen fields is ever changed.
class DbaseTable
{
public:
    // One record buffer serves every read and write, so longer records are refused at opening.
    static constexpr int maxRecordLength = 10000;

    // Reads the header and the field descriptors and checks that they describe the file. False when
    // the table cannot be used; *warning then holds the message for the user, or stays empty when the
    // file could not be opened at all (such a table counts as one without records).
    [[nodiscard]] bool open(const QString &path, QString *warning);

    QString path() const { return m_path; }
    QString fileName() const;
    int recordCount() const { return m_recordCount; }
    int fieldCount() const { return int(m_fields.size()); }
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    const QVector<DbaseField> &fields() const { return m_fields; }
    // The width of every field in field order, one entry per field (as many as the table has).
    QVector<int> fieldLengths() const;
    QStringList fieldNames() const;

    // Record access through one open handle. ReadWrite never creates a missing file.
    [[nodiscard]] bool openFile(QIODevice::OpenMode mode);
    // False when buffered writes could not be completed.
    [[nodiscard]] bool closeFile();
    bool isFileOpen() const { return m_file.isOpen(); }
    bool isWritable() const { return m_file.isOpen() && m_file.isWritable(); }
    // True when the header on disk still gives the record count, header length and record length read
    // at opening and the file still holds every record (the handle must be open).
    bool layoutUnchanged();

    // The record's bytes (deletion flag first), or empty when record r is not wholly inside the file.
    // Records are read a block at a time: a run reads them in order, and a system call per record would
    // cost more than everything else done with it.
    QByteArray readRecordBytes(int r);
    static bool isLive(const QByteArray &record) { return !record.isEmpty() && record.at(0) == ' '; }
    // Fields 0 to lastField as the run uses them: trailing blanks removed down to one character and
    // a-z upper-cased; every field empty for a deleted or missing record.
    QStringList runFields(const QByteArray &record, int lastField) const;
    // Every field exactly as stored (deletion flag skipped, deleted records too), for browsing.
    QStringList browseFields(const QByteArray &record) const;
    // Overwrites field k of record r with value, cut or padded with blanks to the field's width.
    // Writes exactly the field's bytes and nothing else; false when they cannot be written.
    [[nodiscard]] bool writeField(int r, int k, const QString &value);
    // Puts value into field k of a record read by readRecordBytes, cut or padded as writeField does;
    // false (the record untouched) when there is no such field or the record is not whole.
    [[nodiscard]] bool setField(QByteArray &record, int k, const QString &value) const;
    // Writes a whole record read by readRecordBytes (and changed by setField) back to record r: bytes it
    // did not change go back exactly as they were read. A record of the block last read is written with the
    // block, before the next block is read or when the file is closed; false once writing a block failed.
    // Any other record is written at once; false when it cannot be written.
    [[nodiscard]] bool writeRecordBytes(int r, const QByteArray &record);
    // Writes the changed records of the block now. Only records still wholly inside the file are written,
    // so a file cut short meanwhile is never extended; false when not every changed record was written.
    [[nodiscard]] bool flushBlock();

    static QString recordsTooLongMessage();

private:
    struct Header
    {
        qint64 recordCount = 0;
        int headerLength = 0;
        int recordLength = 0;
    };
    static Header parseHeader(const QByteArray &bytes);
    qint64 recordPosition(int r) const;
    QByteArray fieldBytes(int k, const QString &value) const;
    // True when record r lies wholly inside the file as it is now: a write never extends or reshapes it.
    bool recordInsideFile(int r) const;

    QString m_path;
    int m_recordCount = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    QVector<DbaseField> m_fields;
    QFile m_file;

    // Records m_blockFirst .. m_blockFirst + m_blockRecords - 1 as read; the changed ones lie between
    // m_dirtyFirst and m_dirtyLast (m_dirtyFirst 0 when none changed).
    static constexpr int blockBytes = 1 << 20;
    void dropBlock();
    QByteArray m_block;
    int m_blockFirst = 0;
    int m_blockRecords = 0;
    int m_dirtyFirst = 0;
    int m_dirtyLast = 0;
    bool m_blockWriteFailed = false;
};

} // namespace listbarcoding
