/*
 * Each append() writes a header and then the text's bytes to the end of one byte array, and the
 * offset it returns is where that header starts. text(), utf8() and isEmpty() read the header at
 * such an offset to learn the encoding and length; any other offset reads garbage.
 */
#include "workbook/TextArena.h"

#include <cstring>

namespace workbook {

namespace {

// Copied with memcpy because a header after an odd-length UTF-8 text is not aligned for a qint64.
qint64 header(const QByteArray &bytes, qint64 offset)
{
    qint64 value = 0;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

} // namespace

qint64 TextArena::append(QStringView text)
{
    const qint64 offset = m_bytes.size();
    const bool utf16 = !text.isValidUtf16();
    const QByteArray utf8 = utf16 ? QByteArray() : text.toUtf8();
    const qint64 size = utf16 ? text.size() * qint64(sizeof(char16_t)) : utf8.size();
    // For example, "abc" as UTF-8 gives size 3 and header 6, while one lone surrogate kept as
    // UTF-16 gives size 2 and header 5.
    const qint64 head = size * 2 + (utf16 ? 1 : 0);
    m_bytes.append(reinterpret_cast<const char *>(&head), sizeof head);
    if (utf16)
        m_bytes.append(reinterpret_cast<const char *>(text.utf16()), size);
    else
        m_bytes.append(utf8);
    return offset;
}

QString TextArena::text(qint64 offset) const
{
    const qint64 head = header(m_bytes, offset);
    const char *data = m_bytes.constData() + offset + sizeof head;
    if (head & 1)
        return QString(reinterpret_cast<const QChar *>(data), qsizetype(head / 2 / qint64(sizeof(char16_t))));
    return QString::fromUtf8(data, qsizetype(head / 2));
}

QByteArray TextArena::utf8(qint64 offset) const
{
    const qint64 head = header(m_bytes, offset);
    const char *data = m_bytes.constData() + offset + sizeof head;
    if (head & 1)
        return QString(reinterpret_cast<const QChar *>(data), qsizetype(head / 2 / qint64(sizeof(char16_t)))).toUtf8();
    // No copy is made, so the result dangles once an append() reallocates m_bytes.
    return QByteArray::fromRawData(data, qsizetype(head / 2));
}

bool TextArena::isEmpty(qint64 offset) const
{
    return header(m_bytes, offset) / 2 == 0;
}

} // namespace workbook
