/*
 * Converts between Windows-1252 bytes and UTF-16 text, one character per byte in both directions.
 * Only bytes 80-9F go through the table; every other byte is the code point of the same value.
 * Encoding searches the same table backwards.
 */
#include "listbarcoding/Cp1252Table.h"

namespace listbarcoding {

namespace {

// Bytes 80-9F; the rest of the code page equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar Cp1252Table::toChar(unsigned char byte)
{
    // Bytes 80-9F index the table from zero, so 0x85 reads entry 5.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString Cp1252Table::decode(QByteArrayView bytes)
{
    // One QChar per byte, so the string is filled by index without resizing.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = toChar(static_cast<unsigned char>(bytes[i]));
    return text;
}

QByteArray Cp1252Table::encode(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char byte = '?';
        // ASCII and A0-FF are their own bytes. Characters in the 80-9F range come back only
        // through the table.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = char(c);
        } else {
            // A linear search of the 32 entries. A character found nowhere keeps '?'.
            for (int k = 0; k < 32; ++k) {
                if (kHighControls[k] == c) {
                    byte = char(0x80 + k);
                    break;
                }
            }
        }
        bytes[i] = byte;
    }
    return bytes;
}

} // namespace listbarcoding
