/*
 * Reads and writes pieces of BIFF workbook streams: little-endian numbers, record framing, RK
 * numbers, 8-bit text in a workbook's code page, and the shared-string table that may span
 * CONTINUE records. Text in a named code page goes through iconv in both directions, while
 * Windows-1252 and Latin-1 are mapped by hand with cp1252High. ContinuedReader reads a list of
 * record parts as one stream, and readString picks up a string's characters in the next part after
 * that part's own flags byte. writeSharedStrings does the same on output through ContinuedWriter
 * and records where each bucket of strings begins.
 */
#include "workbook/BiffRecords.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace workbook::biff {

// Builds the value from the eight bytes with the first byte lowest, then copies the bits into a
// double, so the result depends neither on the host's byte order nor on p's alignment.
double f64(const char *p)
{
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | quint8(p[i]);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void appendU16(QByteArray &out, quint16 v)
{
    // Low byte first.
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void appendU32(QByteArray &out, quint32 v)
{
    appendU16(out, quint16(v & 0xFFFF));
    appendU16(out, quint16(v >> 16));
}

// The record header is the id, then the body length, then the body; the length field is 16 bits,
// so data must fit in 65535 bytes.
void appendRecord(QByteArray &out, quint16 id, const QByteArray &data)
{
    appendU16(out, id);
    appendU16(out, quint16(data.size()));
    out.append(data);
}

// With bit 1 set, the upper 30 bits are a signed integer, and shifting the signed value keeps its
// sign. With bit 1 clear, they are the top bits of a double whose low 34 bits are zero. Bit 0
// divides by 100 in either case. Example: rk 0xB has bits 0 and 1 set, 0xB >> 2 = 2, and 2 / 100 =
// 0.02.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

namespace {

// Windows-1252 in 0x80 to 0x9F; 0 marks the five unassigned bytes, shown as they are (Latin-1).
const char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool usesWindows1252(int codePage)
{
    // 1252 itself, 0x8001 and 367 (US-ASCII, often written for Western text) and the absent record (0).
    return codePage == 1252 || codePage == 0 || codePage == 367 || codePage == 0x8001;
}

// The converter name of a workbook's code page other than Windows-1252 and Latin-1; null when there is none.
const char *converterName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 737: return "CP737";
    case 775: return "CP775";
    case 850: return "CP850";
    case 852: return "CP852";
    case 855: return "CP855";
    case 857: return "CP857";
    case 860: return "CP860";
    case 861: return "CP861";
    case 862: return "CP862";
    case 863: return "CP863";
    case 864: return "CP864";
    case 865: return "CP865";
    case 866: return "CP866";
    case 869: return "CP869";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000:
    case 0x8000: return "MACINTOSH"; // 0x8000 is how the CODEPAGE record names Mac Roman
    case 10007: return "MAC-CYRILLIC";
    default: return nullptr;
    }
}

// Bytes through a converter; false when the converter is missing or the bytes do not all convert.
bool convert(const char *to, const char *from, const char *p, size_t length, QByteArray &out)
{
    // A converter is opened for each call; a name the platform's iconv does not know gives -1, and
    // the caller falls back.
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // The output buffer is four bytes per input byte plus 16; if it ran out, iconv would fail and
    // convert would return false.
    out.resize(qsizetype(length) * 4 + 16);
    char *in = const_cast<char *>(p);
    size_t inLeft = length;
    char *target = out.data();
    size_t outLeft = size_t(out.size());
    // A single call: invalid or incomplete input makes it return -1, so the whole conversion
    // fails.
    const size_t result = iconv(cd, &in, &inLeft, &target, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1))
        return false;
    // Trims the buffer to the bytes written; outLeft is what remained unused.
    out.resize(out.size() - qsizetype(outLeft));
    return true;
}

} // namespace

QString decode8Bit(const char *p, int length, int codePage)
{
    // UTF-16LE gives two bytes per QChar, hence the division by 2 below; a negative length reaches
    // the converter as zero.
    if (const char *name = converterName(codePage)) {
        QByteArray utf16;
        if (convert("UTF-16LE", name, p, size_t(std::max(0, length)), utf16))
            return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
        // Bytes the code page does not define: each byte as its own character, as before.
    }
    QString text(length, Qt::Uninitialized);
    QChar *d = text.data();
    const bool w1252 = usesWindows1252(codePage);
    // Fallback: each byte becomes the character of the same number. With a Windows-1252 page, a
    // byte from 0x80 to 0x9F instead takes its table entry when that entry is not 0.
    for (int i = 0; i < length; ++i) {
        const quint8 b = quint8(p[i]);
        char16_t c = b;
        if (w1252 && b >= 0x80 && b < 0xA0 && cp1252High[b - 0x80])
            c = cp1252High[b - 0x80];
        d[i] = QChar(c);
    }
    return text;
}

QByteArray encode8Bit(const QString &text, int codePage)
{
    if (const char *name = converterName(codePage)) {
        // Character by character, so that one the code page lacks becomes '?' and the rest still convert.
        QByteArray out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).unicode() < 0x80) { // every one of these code pages keeps ASCII as it is
                out += char(text.at(i).unicode());
                continue;
            }
            // A high surrogate followed by another unit is converted together with it, so a
            // character outside the BMP becomes one output character or a single '?'. The step at
            // the end of the loop then skips the second unit.
            const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QByteArray bytes;
            if (convert(name, "UTF-16LE", reinterpret_cast<const char *>(text.constData() + i), size_t(units) * 2,
                        bytes))
                out += bytes;
            else
                out += '?';
            i += units - 1;
        }
        return out;
    }
    // Without a converter, ASCII and 0xA0 to 0xFF pass as their own byte. A Windows-1252 page
    // searches the table for anything else, and any other page passes the rest of 0x80 to 0xFF
    // unchanged; whatever is not found becomes '?'.
    QByteArray out;
    out.reserve(text.size());
    const bool w1252 = usesWindows1252(codePage);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            b = char(c);
        } else if (w1252) {
            for (int i = 0; i < 32; ++i) {
                if (cp1252High[i] == c) {
                    b = char(0x80 + i);
                    break;
                }
            }
        } else if (c < 0x100) {
            b = char(c);
        }
        out.append(b);
    }
    return out;
}

// The length takes one or two bytes, and with countBytes 1 the text must have at most 255
// characters. Next comes a flags byte whose bit 0 is set only when some character is above 0xFF,
// then one or two bytes per character. Example: "Ab" with countBytes 2 gives 02 00 00 41 62.
QByteArray unicodeString(const QString &text, int countBytes)
{
    QByteArray out;
    if (countBytes == 1)
        out.append(char(text.size()));
    else
        appendU16(out, quint16(text.size()));
    const bool compressed = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    out.append(char(compressed ? 0 : 1));
    for (const QChar ch : text) {
        if (compressed)
            out.append(char(ch.unicode()));
        else
            appendU16(out, ch.unicode());
    }
    return out;
}

// Moves to the next part that has bytes and skips empty ones; m_pos restarts at 0 in each part it
// moves to, and the result is false when no part with bytes is left.
bool ContinuedReader::nextPart()
{
    while (m_part + 1 < m_parts.size()) {
        ++m_part;
        m_pos = 0;
        if (m_parts[m_part].size > 0)
            return true;
    }
    return false;
}

// Bytes from the current position to the end of the last part, summed afresh on each call.
qint64 ContinuedReader::remaining() const
{
    qint64 total = 0;
    for (size_t i = m_part; i < m_parts.size(); ++i)
        total += m_parts[i].size;
    return total - m_pos;
}

bool ContinuedReader::readBytes(int count, QByteArray *into)
{
    // Checked before anything is read, so a read that would run past the end fails without
    // consuming or appending anything.
    if (count < 0 || remaining() < count)
        return false;
    while (count > 0) {
        if (m_part >= m_parts.size())
            return false;
        if (m_pos >= m_parts[m_part].size && !nextPart())
            return false;
        const Part &part = m_parts[m_part];
        const int n = std::min(count, part.size - m_pos);
        // A null into skips the bytes without copying them.
        if (into)
            into->append(part.data + m_pos, n);
        m_pos += n;
        count -= n;
    }
    return true;
}

bool ContinuedReader::readU16(quint16 &v)
{
    QByteArray b;
    if (!readBytes(2, &b))
        return false;
    v = u16(b.constData());
    return true;
}

bool ContinuedReader::readU32(quint32 &v)
{
    QByteArray b;
    if (!readBytes(4, &b))
        return false;
    v = u32(b.constData());
    return true;
}

bool ContinuedReader::readString(int countBytes, QString &text, QByteArray *runs, QByteArray *phonetic)
{
    QByteArray head;
    if (!readBytes(countBytes + 1, &head))
        return false;
    // The header, which is the character count and the flags, must be readable in full. Flag 0x08
    // adds a 16-bit run count, 0x04 adds a 32-bit phonetic size, and 0x01 means two-byte
    // characters.
    int count = countBytes == 1 ? quint8(head[0]) : u16(head.constData());
    quint8 flags = quint8(head[countBytes]);
    quint16 runCount = 0;
    quint32 phoneticSize = 0;
    if ((flags & 0x08) && !readU16(runCount))
        return false;
    if ((flags & 0x04) && !readU32(phoneticSize))
        return false;
    text.clear();
    text.reserve(count);
    bool wide = flags & 0x01;
    while (count > 0) {
        if (m_part >= m_parts.size())
            return false;
        if (m_pos >= m_parts[m_part].size) {
            // The characters go on in the next record, which starts with its own flags byte.
            if (!nextPart())
                return false;
            // nextPart only stops on a part with bytes, so this flags byte is always there. Only
            // its bit 0 is used, so a string can switch between one and two bytes per character at
            // each record boundary.
            wide = quint8(m_parts[m_part].data[m_pos++]) & 0x01;
            continue;
        }
        const Part &part = m_parts[m_part];
        const int charSize = wide ? 2 : 1;
        // Whole characters only. With 3 bytes left and two-byte characters, available is 1; if
        // characters remain after that, the leftover byte gives 0 and the read fails.
        const int available = (part.size - m_pos) / charSize;
        if (available == 0)
            return false; // half a character before the record ends
        const int n = std::min(count, available);
        const char *p = part.data + m_pos;
        if (wide) {
            const qsizetype at = text.size();
            text.resize(at + n);
            QChar *d = text.data() + at;
            for (int i = 0; i < n; ++i)
                d[i] = QChar(u16(p + 2 * i));
        } else {
            // One-byte characters are read as Latin-1 (the code point equals the byte), not
            // through the workbook's code page.
            text.append(QLatin1StringView(p, n));
        }
        m_pos += n * charSize;
        count -= n;
    }
    // Formatting runs are 4 bytes each; passing null for runs or phonetic skips those bytes.
    if (runCount && !readBytes(4 * runCount, runs))
        return false;
    // The size is compared as a 64-bit number before the cast to int, so a size beyond the stream
    // fails the read.
    if (phoneticSize && (qint64(phoneticSize) > remaining() || !readBytes(int(phoneticSize), phonetic)))
        return false;
    return true;
}

int extSstBucketSize(size_t count)
{
    // Strings per bucket: count / 128 + 1, never under 8. For example, 1000 strings give 1000 /
    // 128 + 1 = 8, and 2000 give 15 + 1 = 16.
    return int(std::max<size_t>(count / 128 + 1, 8));
}

namespace {

// Appends a record body to the stream and goes on in CONTINUE records when the body is full.
class ContinuedWriter
{
public:
    // begin writes the id and a zero length; finish patches that length once the body is known.
    // The destructor finishes the last record, so the writer must go out of scope after the last
    // append.
    ContinuedWriter(QByteArray &out, quint16 id) : m_out(out) { begin(id); }
    ~ContinuedWriter() { finish(); }
    // Body bytes still free in the current record: maxRecordData minus what already follows the
    // 4-byte header.
    int room() const { return maxRecordData - int(m_out.size() - m_header - 4); }
    // Counted from the start of the record's header, so it includes the 4 header bytes.
    quint16 offsetInRecord() const { return quint16(m_out.size() - m_header); }
    void startContinue()
    {
        finish();
        begin(Continue);
    }

private:
    void begin(quint16 id)
    {
        m_header = m_out.size();
        appendU16(m_out, id);
        appendU16(m_out, 0);
    }
    void finish() { setU16(m_out.data() + m_header + 2, quint16(m_out.size() - m_header - 4)); }
    QByteArray &m_out;
    qsizetype m_header = 0;
};

} // namespace

void writeSharedStrings(QByteArray &out, quint32 totalRefs, const std::vector<SharedString> &strings, int dsst,
                        std::vector<std::pair<quint32, quint16>> &bucketStarts)
{
    // For each bucket's first string, this holds its absolute stream offset and its offset within
    // the record that holds it.
    bucketStarts.clear();
    ContinuedWriter writer(out, Sst);
    // The table starts with the total number of references, then the number of strings.
    appendU32(out, totalRefs);
    appendU32(out, quint32(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) {
        const SharedString &s = strings[i];
        const bool compressed = std::all_of(s.text.begin(), s.text.end(), [](QChar c) { return c.unicode() < 0x100; });
        const int charSize = compressed ? 1 : 2;
        const int runCount = int(s.runs.size() / 4);
        // 3 is the 16-bit character count plus the flags byte.
        const int headerSize = 3 + (runCount ? 2 : 0) + (s.phonetic.isEmpty() ? 0 : 4);
        // A string's header and its first character stay in one record.
        if (writer.room() < headerSize + (s.text.isEmpty() ? 0 : charSize))
            writer.startContinue();
        // Recorded after any startContinue, so both offsets point at the record where the string's
        // header is actually written.
        if (i % size_t(dsst) == 0)
            bucketStarts.emplace_back(quint32(out.size()), writer.offsetInRecord());
        appendU16(out, quint16(s.text.size()));
        out.append(char((compressed ? 0 : 1) | (s.phonetic.isEmpty() ? 0 : 4) | (runCount ? 8 : 0)));
        if (runCount)
            appendU16(out, quint16(runCount));
        if (!s.phonetic.isEmpty())
            appendU32(out, quint32(s.phonetic.size()));
        qsizetype next = 0;
        while (next < s.text.size()) {
            // As many whole characters as the record still takes. When none fit, a CONTINUE record
            // starts with a flags byte that repeats the string's width, which is what readString
            // expects.
            const qsizetype n = std::min<qsizetype>(s.text.size() - next, writer.room() / charSize);
            if (n == 0) {
                writer.startContinue();
                out.append(char(compressed ? 0 : 1));
                continue;
            }
            for (qsizetype k = next; k < next + n; ++k) {
                if (compressed)
                    out.append(char(s.text[k].unicode()));
                else
                    appendU16(out, s.text[k].unicode());
            }
            next += n;
        }
        for (int r = 0; r < runCount; ++r) {
            // Each 4-byte run stays whole within one record.
            if (writer.room() < 4)
                writer.startContinue();
            out.append(s.runs.constData() + 4 * r, 4);
        }
        qsizetype done = 0;
        // Phonetic bytes may be split at any byte, filling each record to its limit.
        while (done < s.phonetic.size()) {
            if (writer.room() == 0)
                writer.startContinue();
            const qsizetype n = std::min<qsizetype>(s.phonetic.size() - done, writer.room());
            out.append(s.phonetic.constData() + done, n);
            done += n;
        }
    }
}

} // namespace workbook::biff
