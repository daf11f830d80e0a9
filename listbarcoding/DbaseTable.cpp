#include "listbarcoding/DbaseTable.h"

#include "engine/FileReplacement.h"

#include "listbarcoding/TextCodec.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace listbarcoding {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kDescriptorEnd = 0x0D;

unsigned readU16(const QByteArray &bytes, int at)
{
    return unsigned(static_cast<unsigned char>(bytes[at])) | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

quint32 readU32(const QByteArray &bytes, int at)
{
    return quint32(readU16(bytes, at)) | quint32(readU16(bytes, at + 2)) << 16;
}

QString damagedMessage(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Sorry, but ") + fileName + QStringLiteral(" does not look like a complete dBase file: ") +
           reason +
           QStringLiteral(" Tarnwick has not changed the file. If it came from another program, please export it"
                          " from there again.");
}

} // namespace

QString DbaseTable::recordsTooLongMessage()
{
    return QStringLiteral("Sorry, but the records in this file") +
           QStringLiteral(" have too many characters for Tarnwick to handle.");
}

DbaseTable::Header DbaseTable::parseHeader(const QByteArray &bytes)
{
    Header header;
    header.recordCount = readU32(bytes, 4);
    header.headerLength = int(readU16(bytes, 8));
    header.recordLength = int(readU16(bytes, 10));
    return header;
}

QString DbaseTable::fileName() const
{
    return QFileInfo(m_path).fileName();
}

bool DbaseTable::open(const QString &path, QString *warning)
{
    (void)closeFile(); // records are written only during a run, whose end closes the file and reports
    m_path = path;
    m_recordCount = 0;
    m_headerLength = 0;
    m_recordLength = 0;
    m_fields.clear();
    QString ignored;
    if (!warning)
        warning = &ignored;
    warning->clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(kHeaderSize);
    if (head.size() < kHeaderSize) {
        *warning = damagedMessage(fileName(), QStringLiteral("it is too short to hold a dBase header."));
        return false;
    }
    const Header header = parseHeader(head);
    if (header.recordLength > maxRecordLength) {
        *warning = recordsTooLongMessage();
        return false;
    }
    // Records must start after the header and its descriptor area, and inside the file.
    if (header.headerLength < kHeaderSize + 1) {
        *warning = damagedMessage(fileName(), QStringLiteral("its header length of %1 bytes is too small to hold"
                                                             " the field descriptions.")
                                                  .arg(header.headerLength));
        return false;
    }
    if (header.headerLength > size) {
        *warning = damagedMessage(fileName(), QStringLiteral("its header says the records start at byte %1, past"
                                                             " the end of the file.")
                                                  .arg(header.headerLength));
        return false;
    }

    // Field count from the header length; a descriptor area that ends early (some programs leave
    // extra bytes after it) stops at its end mark.
    const int descriptorCount = (header.headerLength - 1) / kDescriptorSize - 1;
    // One byte more than the descriptors: the end mark right after them.
    const QByteArray descriptors = file.read(qint64(descriptorCount) * kDescriptorSize + 1);
    int offset = 1;
    bool endMark = false;
    for (int k = 0; k * kDescriptorSize < descriptors.size(); ++k) {
        const char *d = descriptors.constData() + k * kDescriptorSize;
        if (d[0] == kDescriptorEnd) {
            endMark = true;
            break;
        }
        if (k == descriptorCount || (k + 1) * kDescriptorSize > descriptors.size())
            break;
        QByteArray name(d, 10);
        const int nul = name.indexOf('\0');
        if (nul >= 0)
            name.truncate(nul);
        while (name.endsWith(' '))
            name.chop(1);
        DbaseField field;
        field.name = TextCodec::decodeSingleByte(name);
        field.width = static_cast<unsigned char>(d[16]);
        field.offset = offset;
        offset += field.width;
        m_fields.append(field);
    }

    // Without the end mark inside the header, the header length cuts the descriptions short and the
    // records would overlap them.
    if (!endMark) {
        *warning = damagedMessage(fileName(), QStringLiteral("its header length of %1 bytes does not match its field"
                                                             " descriptions.")
                                                  .arg(header.headerLength));
        m_fields.clear();
        return false;
    }
    if (header.recordLength < offset) {
        *warning = damagedMessage(fileName(), QStringLiteral("its records are %1 bytes long, but its fields need %2"
                                                             " bytes.")
                                                  .arg(header.recordLength)
                                                  .arg(offset));
        m_fields.clear();
        return false;
    }
    // Longer records than the fields need: some programs (Clipper, Harbour) keep character fields wider than
    // 255 bytes with the high byte of the width in the descriptor's decimals byte. Read with byte 16 alone,
    // every later field would sit at the wrong offset, and writing would blank bytes inside that field.
    if (header.recordLength != offset) {
        *warning = QStringLiteral("Sorry, but Tarnwick cannot read ") + fileName() +
                   QStringLiteral(": its records are %1 bytes long, but its fields add up to %2 bytes. It may have a"
                                  " field wider than 255 characters, which Tarnwick cannot handle. Tarnwick has not"
                                  " changed the file.")
                       .arg(header.recordLength)
                       .arg(offset);
        m_fields.clear();
        return false;
    }
    const qint64 room = (size - header.headerLength) / header.recordLength;
    if (header.recordCount > room || header.recordCount > std::numeric_limits<int>::max()) {
        *warning = damagedMessage(fileName(), QStringLiteral("its header says it holds %1 records, but the file has"
                                                             " room for only %2.")
                                                  .arg(header.recordCount)
                                                  .arg(room));
        m_fields.clear();
        return false;
    }

    m_recordCount = int(header.recordCount);
    m_headerLength = header.headerLength;
    m_recordLength = header.recordLength;
    return true;
}

QVector<int> DbaseTable::fieldLengths() const
{
    QVector<int> widths;
    widths.reserve(m_fields.size());
    for (const DbaseField &field : m_fields)
        widths.append(field.width);
    return widths;
}

QStringList DbaseTable::fieldNames() const
{
    QStringList names;
    for (const DbaseField &field : m_fields)
        names << field.name;
    return names;
}

bool DbaseTable::openFile(QIODevice::OpenMode mode)
{
    (void)closeFile(); // records are written only during a run, whose end closes the file and reports
    m_blockWriteFailed = false;
    if (m_recordLength <= 0)
        return false;
    m_file.setFileName(m_path);
    // Unbuffered: records are read and written one at a time at scattered positions, so a read-ahead
    // buffer would be refilled after every write.
    return m_file.open(mode | QIODevice::ExistingOnly | QIODevice::Unbuffered);
}

bool DbaseTable::closeFile()
{
    if (!m_file.isOpen())
        return true;
    bool flushed = flushBlock();
    dropBlock();
    // Written in place: the records are on the disk, or their failure is known, before the run reports.
    flushed = (!m_file.isWritable() || engine::flushToDisk(m_file)) && flushed;
    m_file.close();
    return m_file.error() == QFileDevice::NoError && flushed;
}

void DbaseTable::dropBlock()
{
    m_block.clear();
    m_blockFirst = 0;
    m_blockRecords = 0;
    m_dirtyFirst = 0;
    m_dirtyLast = 0;
}

bool DbaseTable::flushBlock()
{
    if (m_dirtyFirst == 0)
        return !m_blockWriteFailed;
    const int first = m_dirtyFirst;
    int last = m_dirtyLast;
    m_dirtyFirst = 0;
    m_dirtyLast = 0;
    // The file's size now, not when the block was read: records it no longer holds are not written.
    bool ok = true;
    while (last >= first && !recordInsideFile(last)) {
        --last;
        ok = false;
    }
    if (last >= first) {
        const qint64 offset = qint64(first - m_blockFirst) * m_recordLength;
        const qint64 length = qint64(last - first + 1) * m_recordLength;
        ok = m_file.seek(recordPosition(first)) && m_file.write(m_block.constData() + offset, length) == length && ok;
    }
    if (!ok)
        m_blockWriteFailed = true;
    return !m_blockWriteFailed;
}

bool DbaseTable::layoutUnchanged()
{
    if (!m_file.isOpen() || !m_file.seek(0))
        return false;
    const QByteArray head = m_file.read(kHeaderSize);
    if (head.size() < kHeaderSize)
        return false;
    const Header header = parseHeader(head);
    return header.recordCount == m_recordCount && header.headerLength == m_headerLength &&
           header.recordLength == m_recordLength && recordPosition(m_recordCount + 1) <= m_file.size();
}

qint64 DbaseTable::recordPosition(int r) const
{
    return qint64(m_headerLength) + qint64(r - 1) * m_recordLength;
}

QByteArray DbaseTable::readRecordBytes(int r)
{
    if (!m_file.isOpen() || r < 1 || r > m_recordCount)
        return QByteArray();
    if (r < m_blockFirst || r >= m_blockFirst + m_blockRecords) {
        // Changes to the old block go to the file before the next one is read from it. A failure stays marked
        // and is reported when the run closes the file.
        (void)flushBlock();
        dropBlock();
        const int records = std::min(std::max(blockBytes / m_recordLength, 1), m_recordCount - r + 1);
        if (!m_file.seek(recordPosition(r)))
            return QByteArray();
        // A file cut short meanwhile gives a short read, and the records it lacks count as missing.
        m_block.resize(qsizetype(records) * m_recordLength);
        const qint64 got = m_file.read(m_block.data(), m_block.size());
        m_blockFirst = r;
        m_blockRecords = got > 0 ? int(got / m_recordLength) : 0;
        if (m_blockRecords == 0)
            return QByteArray();
    }
    return QByteArray(m_block.constData() + qsizetype(r - m_blockFirst) * m_recordLength, m_recordLength);
}

QStringList DbaseTable::runFields(const QByteArray &record, int lastField) const
{
    const int count = std::min(lastField + 1, int(m_fields.size()));
    QStringList texts;
    texts.reserve(std::max(count, 0));
    const bool live = isLive(record) && record.size() == m_recordLength;
    for (int k = 0; k < count; ++k) {
        if (!live) {
            texts << QString();
            continue;
        }
        const DbaseField &field = m_fields[k];
        QString text = TextCodec::decodeSingleByte(QByteArrayView(record).sliced(field.offset, field.width));
        qsizetype end = text.size();
        while (end > 1 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        for (QChar &c : text) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        }
        texts << text;
    }
    return texts;
}

QStringList DbaseTable::browseFields(const QByteArray &record) const
{
    QStringList texts;
    texts.reserve(m_fields.size());
    for (const DbaseField &field : m_fields) {
        if (record.size() == m_recordLength)
            texts << TextCodec::decodeSingleByte(QByteArrayView(record).sliced(field.offset, field.width));
        else
            texts << QString();
    }
    return texts;
}

QByteArray DbaseTable::fieldBytes(int k, const QString &value) const
{
    const int width = m_fields[k].width;
    QByteArray bytes = TextCodec::encodeSingleByte(QStringView(value).left(width));
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

bool DbaseTable::recordInsideFile(int r) const
{
    return recordPosition(r) + m_recordLength <= m_file.size();
}

bool DbaseTable::writeField(int r, int k, const QString &value)
{
    if (!isWritable() || r < 1 || r > m_recordCount || k < 0 || k >= m_fields.size())
        return false;
    const DbaseField &field = m_fields[k];
    if (!recordInsideFile(r) || field.offset + field.width > m_recordLength)
        return false;
    const QByteArray bytes = fieldBytes(k, value);
    if (!m_file.seek(recordPosition(r) + field.offset) || m_file.write(bytes) != bytes.size())
        return false;
    // The block's copy of the record follows, so that writing the block later does not undo the field.
    if (r >= m_blockFirst && r < m_blockFirst + m_blockRecords)
        m_block.replace(qsizetype(r - m_blockFirst) * m_recordLength + field.offset, field.width, bytes);
    return true;
}

bool DbaseTable::setField(QByteArray &record, int k, const QString &value) const
{
    if (record.size() != m_recordLength || k < 0 || k >= m_fields.size())
        return false;
    const DbaseField &field = m_fields[k];
    if (field.offset + field.width > m_recordLength)
        return false;
    record.replace(field.offset, field.width, fieldBytes(k, value));
    return true;
}

bool DbaseTable::writeRecordBytes(int r, const QByteArray &record)
{
    if (!isWritable() || r < 1 || r > m_recordCount || record.size() != m_recordLength)
        return false;
    if (r >= m_blockFirst && r < m_blockFirst + m_blockRecords) {
        if (m_blockWriteFailed)
            return false;
        std::copy(record.cbegin(), record.cend(), m_block.begin() + qsizetype(r - m_blockFirst) * m_recordLength);
        m_dirtyFirst = m_dirtyFirst == 0 ? r : std::min(m_dirtyFirst, r);
        m_dirtyLast = std::max(m_dirtyLast, r);
        return true;
    }
    if (!recordInsideFile(r) || !m_file.seek(recordPosition(r)))
        return false;
    return m_file.write(record) == record.size();
}

} // namespace listbarcoding
