#pragma once

#include "listbarcoding/ListSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text list bytes to characters and back: strict UTF-8, or the single-byte code page (Windows-1252
// with the five bytes it leaves undefined mapped to the matching C1 controls, so every byte round-trips).
namespace listbarcoding {

class TextCodec
{
public:
    // True when the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms, no
    // surrogates, nothing above U+10FFFF, no truncated sequence at the end.
    static bool isStrictUtf8(QByteArrayView bytes);
    // The length of the well-formed UTF-8 sequence that starts at p with a byte of 0x80 or more (available: the
    // bytes from p on), or 0 when it is malformed as isStrictUtf8 judges.
    static int utf8SequenceLength(const unsigned char *p, qsizetype available);

    static QString decodeSingleByte(QByteArrayView bytes);
    // Characters the code page lacks become "?" and clear *ok.
    static QByteArray encodeSingleByte(QStringView text, bool *ok = nullptr);

    // UTF-8 to text, a byte-order mark at the start included as the character U+FEFF: only a file's own
    // leading mark is special, and its reader removes that before decoding.
    static QString decodeUtf8(QByteArrayView bytes);
    static QString decode(QByteArrayView bytes, TextEncoding encoding);
    // The same into text, reusing its storage when it is not shared and large enough: a run decodes every
    // field of every record, and most fields fit the storage of the one before.
    static void decodeInto(QByteArrayView bytes, TextEncoding encoding, QString &text);
    static QByteArray encode(QStringView text, TextEncoding encoding, bool *ok = nullptr);
    // Writes text's characters as bytes to out (text.size() bytes) when they are all ASCII, which are their own
    // bytes in both encodings; false when one is not (out then holds something undefined).
    static bool copyAscii(QStringView text, char *out);
};

} // namespace listbarcoding
