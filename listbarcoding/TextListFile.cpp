#include "listbarcoding/TextListFile.h"

#include "listbarcoding/TextCodec.h"
#include "platform/FileMapping.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace listbarcoding {

static constexpr qint64 defaultMaxBytes = qint64(2) * 1024 * 1024 * 1024 - 1;
static qint64 s_maxBytes = defaultMaxBytes;

qint64 TextListFile::maxBytes()
{
    return s_maxBytes;
}

void TextListFile::setMaxBytes(qint64 bytes)
{
    s_maxBytes = bytes > 0 ? bytes : defaultMaxBytes;
}

TextListFile::LoadStatus TextListFile::load(const QString &path)
{
    setBytes(QByteArray());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadStatus::CannotRead;
    // Taken before reading: a change made while the list is read shows as a change when the run starts.
    const ListFileStamp stamp = ListFileStamp::of(path);
    const qint64 size = file.size();
    if (size > s_maxBytes)
        return LoadStatus::TooLarge;
    // Mapped where the system allows it, which spares copying the whole list; read otherwise.
    std::shared_ptr<platform::FileMapping> mapping = platform::FileMapping::map(file, size);
    if (mapping) {
        QByteArray bytes = QByteArray::fromRawData(mapping->data(), size);
        adopt(std::move(bytes), std::move(mapping));
        m_stamp = stamp;
        return LoadStatus::Ok;
    }
    QByteArray bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        return LoadStatus::TooLarge;
    }
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n <= 0)
            return LoadStatus::CannotRead;
        got += n;
    }
    setBytes(std::move(bytes));
    m_stamp = stamp;
    return LoadStatus::Ok;
}

void TextListFile::setBytes(QByteArray bytes)
{
    adopt(std::move(bytes), nullptr);
}

void TextListFile::adopt(QByteArray bytes, std::shared_ptr<platform::FileMapping> mapping)
{
    // The old bytes go before the mapping under them.
    m_bytes = std::move(bytes);
    m_mapping = std::move(mapping);
    m_stamp = ListFileStamp();
    m_bomLength = m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    index();
}

bool TextListFile::cutShort() const
{
    return m_mapping && m_mapping->cutShort();
}

void TextListFile::indexBreak(qint64 at, qint64 &lineStart, qint64 &lines)
{
    const char *p = m_bytes.constData();
    const qint64 n = m_bytes.size();
    switch (p[at]) {
    case '"':
        m_hasQuote = true;
        return;
    case '\0':
        m_hasNul = true;
        return;
    default:
        break;
    }
    // The line feed of a carriage return and line feed pair belongs to the break already counted.
    if (at < lineStart)
        return;
    qint64 end = at + 1;
    if (p[at] == '\r') {
        m_hasCr = true;
        if (end < n && p[end] == '\n')
            ++end;
    }
    lineStart = end;
    if (end < n) {
        if (lines % checkpointEvery == 0)
            m_checkpoints.push_back(end);
        ++lines;
    }
}

void TextListFile::index()
{
    m_checkpoints.clear();
    m_lineCount = 0;
    m_cursorLine = -1;
    m_cursorNext = -1;
    m_strictUtf8 = true;
    m_hasNul = false;
    m_hasQuote = false;
    m_hasCr = false;
    const qint64 n = m_bytes.size();
    if (n == 0)
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData());
    m_checkpoints.push_back(0);
    qint64 lines = 1;
    qint64 lineStart = 0;
    qint64 i = 0;
    // A sequence of 0x80 or more is checked as UTF-8 while that may still be the list's encoding; it holds no
    // byte that matters here.
    const auto highByte = [&]() {
        if (!m_strictUtf8) {
            ++i;
            return;
        }
        const int length = TextCodec::utf8SequenceLength(p + i, n - i);
        m_strictUtf8 = length > 0;
        i += std::max(length, 1);
    };
#ifdef __SSE2__
    // Sixteen bytes at a time: most hold no break, quote, NUL or byte of 0x80 or more.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const unsigned high = m_strictUtf8 ? unsigned(_mm_movemask_epi8(v)) : 0u;
        unsigned marks =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                                    _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, zero)))));
        if (high != 0) {
            // The bytes before the first high one, then its sequence; the block is looked at again after it.
            const int first = __builtin_ctz(high);
            marks &= (1u << first) - 1;
            for (; marks != 0; marks &= marks - 1)
                indexBreak(i + __builtin_ctz(marks), lineStart, lines);
            i += first;
            highByte();
            continue;
        }
        for (; marks != 0; marks &= marks - 1)
            indexBreak(i + __builtin_ctz(marks), lineStart, lines);
        i += 16;
    }
#endif
    while (i < n) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            highByte();
            continue;
        }
        if (c == '\n' || c == '\r' || c == '"' || c == '\0')
            indexBreak(i, lineStart, lines);
        ++i;
    }
    m_lineCount = int(std::min<qint64>(lines, std::numeric_limits<int>::max()));
}

qint64 TextListFile::nextStart(qint64 start) const
{
    const char *p = m_bytes.constData();
    const qint64 n = m_bytes.size();
    if (start >= n)
        return n;
    if (!m_hasCr) {
        const auto *lf = static_cast<const char *>(std::memchr(p + start, '\n', size_t(n - start)));
        return lf ? lf - p + 1 : n;
    }
    // Searched a block at a time with memchr: a line feed far away (a list whose lines end in carriage returns
    // alone) is then never looked for beyond the block, which keeps a pass over the list linear.
    constexpr qint64 block = 256;
    for (qint64 from = start; from < n; from += block) {
        const size_t length = size_t(std::min(block, n - from));
        const auto *lf = static_cast<const char *>(std::memchr(p + from, '\n', length));
        const size_t beforeLf = lf ? size_t(lf - (p + from)) : length;
        const auto *cr = static_cast<const char *>(std::memchr(p + from, '\r', beforeLf));
        if (cr) {
            const qint64 at = cr - p;
            return (at + 1 < n && p[at + 1] == '\n') ? at + 2 : at + 1;
        }
        if (lf)
            return lf - p + 1;
    }
    return n;
}

qint64 TextListFile::startOf(int i) const
{
    // A line's text, its break and the next line each ask for its bounds: they are found once.
    if (i == m_cursorLine)
        return m_cursorStart;
    // Reading on to the next line: it starts where the cursor line's break ends.
    if (i == m_cursorLine + 1 && m_cursorNext >= 0) {
        m_cursorLine = i;
        m_cursorStart = m_cursorNext;
        m_cursorNext = -1;
        return m_cursorStart;
    }
    int line = (i / checkpointEvery) * checkpointEvery;
    qint64 start = m_checkpoints[size_t(i / checkpointEvery)];
    if (m_cursorLine >= line && m_cursorLine < i) {
        line = m_cursorLine + 1;
        start = startOfNext(m_cursorLine);
    }
    while (line < i) {
        start = nextStart(start);
        ++line;
    }
    m_cursorLine = i;
    m_cursorStart = start;
    m_cursorNext = -1;
    return start;
}

qint64 TextListFile::startOfNext(int i) const
{
    const qint64 start = startOf(i);
    if (m_cursorNext < 0)
        m_cursorNext = nextStart(start);
    return m_cursorNext;
}

qint64 TextListFile::contentStart(int i) const
{
    const qint64 start = startOf(i);
    return (i == 0 && hasByteOrderMark()) ? start + m_bomLength : start;
}

qint64 TextListFile::contentEnd(int i) const
{
    // The byte-order mark holds no line break, so line 0 ends where it would without it.
    return breakStart(contentStart(i), startOfNext(i));
}

qint64 TextListFile::breakStart(qint64 start, qint64 next) const
{
    qint64 end = next;
    const char *p = m_bytes.constData();
    if (end > start && p[end - 1] == '\n') {
        --end;
        if (end > start && p[end - 1] == '\r')
            --end;
    } else if (end > start && p[end - 1] == '\r') {
        --end;
    }
    return end;
}

QString TextListFile::line(int i) const
{
    if (i < 0 || i >= lineCount())
        return QString();
    const qint64 start = contentStart(i);
    return TextCodec::decode(QByteArrayView(m_bytes.constData() + start, contentEnd(i) - start), m_encoding);
}

QByteArrayView TextListFile::lineBytes(int i) const
{
    if (i < 0 || i >= lineCount())
        return QByteArrayView();
    const qint64 start = contentStart(i);
    return QByteArrayView(m_bytes.constData() + start, contentEnd(i) - start);
}

QByteArrayView TextListFile::linesBytes(int first, int last) const
{
    if (first < 0 || last < first || last >= lineCount())
        return QByteArrayView();
    // The first line's start before the last line's end, so that reading on keeps going forwards.
    const qint64 start = contentStart(first);
    return QByteArrayView(m_bytes.constData() + start, contentEnd(last) - start);
}

TextListFile::LineView TextListFile::lineView(int i) const
{
    if (i < 0 || i >= lineCount())
        return {};
    const qint64 start = contentStart(i);
    const qint64 next = startOfNext(i);
    const qint64 end = breakStart(start, next);
    const char *p = m_bytes.constData();
    return {QByteArrayView(p + start, end - start), QByteArrayView(p + end, next - end)};
}

QByteArray TextListFile::lineBreak(int i) const
{
    return lineBreakView(i).toByteArray();
}

QByteArrayView TextListFile::lineBreakView(int i) const
{
    if (i < 0 || i >= lineCount())
        return QByteArrayView();
    // The break lies between the line's content and the next line's start, both found once per line.
    const qint64 end = contentEnd(i);
    return QByteArrayView(m_bytes.constData() + end, startOfNext(i) - end);
}

} // namespace listbarcoding
