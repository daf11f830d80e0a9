#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace listbarcoding {

// The single-byte code page that dBase tables (and text lists that are not UTF-8) are read with:
// Windows-1252, one byte per character either way. The five bytes that the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) map to the C1 control characters of the same value, so every byte
// survives a round trip.
class Cp1252Table
{
public:
    static QChar toChar(unsigned char byte);
    static QString decode(QByteArrayView bytes);
    // Characters outside the code page become "?"; the values the run writes are plain ASCII.
    static QByteArray encode(QStringView text);
};

} // namespace listbarcoding
