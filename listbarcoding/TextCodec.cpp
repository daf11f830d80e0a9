#include "listbarcoding/TextCodec.h"

#include <QHash>
#include <QStringDecoder>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace listbarcoding {
namespace {

// Bytes 0x80-0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr char16_t highControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct SingleByteTable
{
    char16_t toChar[256];
    QHash<char16_t, unsigned char> toByte;
    SingleByteTable()
    {
        for (int b = 0; b < 256; ++b) {
            toChar[b] = (b >= 0x80 && b < 0xA0) ? highControls[b - 0x80] : char16_t(b);
            toByte.insert(toChar[b], static_cast<unsigned char>(b));
        }
    }
};

const SingleByteTable &table()
{
    static const SingleByteTable t;
    return t;
}

} // namespace

int TextCodec::utf8SequenceLength(const unsigned char *p, qsizetype available)
{
    const unsigned char c = p[0];
    int extra;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (available <= extra)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = p[k];
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool TextCodec::isStrictUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            // Most lists are nearly all ASCII: eight bytes at a time while no byte has its high bit set.
            while (i + 8 <= n) {
                quint64 word;
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            continue;
        }
        const int length = utf8SequenceLength(p + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString TextCodec::decodeSingleByte(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const char16_t *map = table().toChar;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(map[p[i]]);
    return text;
}

QByteArray TextCodec::encodeSingleByte(QStringView text, bool *ok)
{
    if (ok)
        *ok = true;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const auto &toByte = table().toByte;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // ASCII is its own byte: most text never needs the table.
        if (c < 0x80) {
            bytes[i] = static_cast<char>(c);
            continue;
        }
        const auto it = toByte.constFind(c);
        if (it != toByte.constEnd()) {
            bytes[i] = static_cast<char>(it.value());
        } else {
            bytes[i] = '?';
            if (ok)
                *ok = false;
        }
    }
    return bytes;
}

QString TextCodec::decodeUtf8(QByteArrayView bytes)
{
    // QString::fromUtf8 drops a byte-order mark at the start of what it decodes. Lines are decoded one at a
    // time, so a mark at the start of a later line (two lists joined) would be lost: keep it.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString TextCodec::decode(QByteArrayView bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? decodeUtf8(bytes) : decodeSingleByte(bytes);
}

void TextCodec::decodeInto(QByteArrayView bytes, TextEncoding encoding, QString &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Most fields of a column have the same length from record to record: the text then keeps its size.
    if (text.size() != n)
        text.resize(n);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if (encoding == TextEncoding::Utf8) {
        // Widened as ASCII while checking that it is: only ASCII is its own character in UTF-8, anything else
        // goes through the decoder.
        unsigned char high = 0;
        for (qsizetype i = 0; i < n; ++i) {
            high |= p[i];
            out[i] = p[i];
        }
        if (high >= 0x80)
            text = decodeUtf8(bytes);
        return;
    }
    const char16_t *map = table().toChar;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = map[p[i]];
}

QByteArray TextCodec::encode(QStringView text, TextEncoding encoding, bool *ok)
{
    if (encoding == TextEncoding::Utf8) {
        if (ok)
            *ok = true;
        return text.toUtf8();
    }
    return encodeSingleByte(text, ok);
}

bool TextCodec::copyAscii(QStringView text, char *out)
{
    const auto *in = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype n = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // A run appends a barcode and a tracking code to every record: sixteen characters at a time.
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), nonAscii), _mm_setzero_si128())) !=
            0xFFFF)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    char16_t high = 0;
    for (; i < n; ++i) {
        high |= in[i];
        out[i] = char(in[i]);
    }
    return high < 0x80;
}

} // namespace listbarcoding
