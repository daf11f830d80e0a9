#include "listbarcoding/TextListFormat.h"

#include "listbarcoding/TextCodec.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace listbarcoding {
namespace {

// Only the double quote quotes. "Ò", "Ó" and the curly quotes are letters of names ("ÓSCAR") in the
// encodings a list is read in, so they never open or close a field.
bool isQuote(QChar c)
{
    return c == u'"';
}

bool isTabOrBar(QChar c)
{
    return c == u'\t' || c == u'|';
}

QString enclose(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// A field of a rebuilt comma line, quoted: a quote inside it is doubled, or the field would end there when the
// line is read again.
QString encloseField(const QString &value)
{
    if (!value.contains(u'"'))
        return enclose(value);
    QString escaped = value;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return enclose(escaped);
}

// A field of a rebuilt tab or bar line. Reading drops the quotes around such a field, so a value that itself
// starts and ends with a quote (a lone quote too) gets its quotes back, or it would lose them when read again.
QString tabOrBarField(const QString &value)
{
    return (value.startsWith(u'"') && value.endsWith(u'"')) ? enclose(value) : value;
}

// Each field in the form the line is written in.
QStringList eachField(const QStringList &fields, QString (*form)(const QString &))
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &f : fields)
        written.append(form(f));
    return written;
}

// A bar line normally ends with "|". One that does not (but holds something) gets it before a value is
// appended, so that the value never runs into the line's last field.
QString closedBarLine(const QString &line)
{
    return (line.isEmpty() || line.endsWith(u'|')) ? line : line + QLatin1Char('|');
}

// Splits a comma line (or a record joined from several lines) into fields, as parseAsciiRecord describes.
// spans, when given, gets each field's raw text [start, end) in the line, quotes included; escapes is set when a
// quoted field held a doubled quote or a line break, the forms that spreadsheet programs write and that are
// written back by replacing only the changed fields.
void parseComma(int fieldCount, QStringView line, QStringList &fields, QList<QPair<qsizetype, qsizetype>> *spans,
                bool *escapes)
{
    const qsizetype n = line.size();
    qsizetype pos = 0;
    int field = 0;
    for (; field < fieldCount && pos < n; ++field) {
        const qsizetype start = pos;
        qsizetype end;
        const QChar c = line.at(pos);
        if (c == u',') {
            end = pos;
            ++pos; // an empty field
        } else if (isQuote(c)) {
            // A doubled quote inside the field is one literal quote; the first single quote closes it.
            qsizetype at = pos + 1;
            qsizetype runStart = at;
            QString value;
            bool doubled = false;
            while (at < n) {
                if (line.at(at) == u'"') {
                    if (at + 1 < n && line.at(at + 1) == u'"') {
                        value += line.mid(runStart, at + 1 - runStart);
                        at += 2;
                        runStart = at;
                        doubled = true;
                        continue;
                    }
                    break;
                }
                if (escapes && (line.at(at) == u'\n' || line.at(at) == u'\r'))
                    *escapes = true;
                ++at;
            }
            if (doubled) {
                value += line.mid(runStart, at - runStart);
                fields[field] = value;
                if (escapes)
                    *escapes = true;
            } else {
                fields[field] = line.mid(pos + 1, at - pos - 1).toString();
            }
            end = std::min(at + 1, n);
            pos = at + 2; // the closing quote and the comma after it
        } else {
            qsizetype at = pos;
            while (at < n && line.at(at) != u',')
                ++at;
            fields[field] = line.mid(pos, at - pos).toString();
            end = at;
            pos = at + 1;
        }
        if (spans)
            spans->append({start, end});
    }
    // A line ending in a comma has one more, empty field at its end.
    if (spans && field < fieldCount && pos == n && n > 0)
        spans->append({n, n});
}

} // namespace

ListFamily TextListFormat::family(const QString &listType)
{
    using namespace listtypes;
    if (listType == tabDelimited || listType == tabMerge)
        return ListFamily::Tab;
    if (listType == barDelimited)
        return ListFamily::Bar;
    if (listType == commaDelimited || listType == merge)
        return ListFamily::Comma;
    return ListFamily::NotText;
}

bool TextListFormat::hasHeaderLine(const QString &listType)
{
    return listType == listtypes::tabMerge || listType == listtypes::barDelimited || listType == listtypes::merge;
}

QString TextListFormat::classify(const QString &line0)
{
    const QString upper = line0.toUpper();
    if (line0.contains(u'\t') || line0.contains(u'|')) {
        if (!line0.contains(u'\t'))
            return listtypes::barDelimited;
        if (upper.contains(QLatin1String("ZIP")) || upper.contains(QLatin1String("POSTAL")))
            return listtypes::tabMerge;
        return listtypes::tabDelimited;
    }
    if (line0.contains(u',') || line0.contains(u'"'))
        return upper.contains(QLatin1String("ZIP")) ? listtypes::merge : listtypes::commaDelimited;
    if (line0.isEmpty())
        return QString();
    for (const QChar c : line0) {
        if (!(c.unicode() >= u'0' && c.unicode() <= u'9') && c != u'-' && c != u' ')
            return QString();
    }
    return listtypes::tabDelimited;
}

int TextListFormat::countFields(const QString &line, ListFamily family)
{
    int count = 1;
    if (family == ListFamily::Comma) {
        bool inQuote = false;
        for (const QChar c : line) {
            if (isQuote(c))
                inQuote = !inQuote;
            else if (c == u',' && !inQuote)
                ++count;
        }
        return count;
    }
    if (family == ListFamily::NotText)
        return 0;
    for (const QChar c : line) {
        if (isTabOrBar(c))
            ++count;
    }
    return family == ListFamily::Bar ? count - 1 : count;
}

int TextListFormat::commonFieldCount(const QString &line0, const QString &line1, ListFamily family)
{
    const int a = countFields(line0, family);
    const int b = countFields(line1, family);
    return (a == b && a != 0) ? a : 0;
}

void TextListFormat::parseAsciiRecord(int fieldCount, const QString &line, QStringList &fields, const QString &listType)
{
    parseAsciiRecord(fieldCount, line, fields, family(listType));
}

void TextListFormat::parseAsciiRecord(int fieldCount, const QString &line, QStringList &fields, ListFamily fam)
{
    fields.reserve(fieldCount); // one allocation for the list instead of one per growth step
    while (fields.size() < fieldCount)
        fields.append(QString());
    for (QString &f : fields)
        f.clear();
    if (fam == ListFamily::NotText)
        return;
    if (fam == ListFamily::Comma) {
        parseComma(fieldCount, line, fields, nullptr, nullptr);
        return;
    }
    const qsizetype n = line.size();
    qsizetype pos = 0;
    for (int field = 0; field < fieldCount && pos < n; ++field) {
        qsizetype end = pos;
        while (end < n && !isTabOrBar(line.at(end)))
            ++end;
        QString value = line.mid(pos, end - pos);
        if (value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.size() >= 2 ? value.mid(1, value.size() - 2) : QString();
        fields[field] = value;
        pos = end + 1;
    }
}

bool TextListFormat::parseLineBytes(int fieldCount, QByteArrayView line, TextEncoding encoding, QStringList &fields,
                                    ListFamily family, const std::vector<bool> *used)
{
    if (family == ListFamily::Comma && line.contains('"'))
        return false;
    splitLineBytes(fieldCount, line, encoding, fields, family, used);
    return true;
}

namespace {

// A line's separators (one byte, or either of two), found sixteen bytes at a time: each block of the line is
// compared once, however many fields it holds.
class SeparatorFinder
{
public:
    SeparatorFinder(const char *p, qsizetype n, char a, char b) : m_p(p), m_n(n), m_a(a), m_b(b) {}

    // The first separator at or after from, or the line's end; from never goes back from call to call.
    qsizetype next(qsizetype from)
    {
        while (from < m_n) {
            if (from >= m_blockEnd)
                load(from);
            const unsigned found = m_mask >> (from - m_blockStart);
            if (found != 0)
                return from + qCountTrailingZeroBits(found);
            from = m_blockEnd;
        }
        return m_n;
    }

private:
    void load(qsizetype from)
    {
        m_blockStart = from;
        m_blockEnd = std::min(from + 16, m_n);
#ifdef __SSE2__
        if (m_n >= 16) {
            // Near the line's end, its last sixteen bytes, of which those before from are dropped: the line is
            // never read past.
            const qsizetype at = std::min(from, m_n - 16);
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_p + at));
            m_mask = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(m_a)),
                                                             _mm_cmpeq_epi8(block, _mm_set1_epi8(m_b))))) >>
                     (from - at);
            return;
        }
#endif
        m_mask = 0;
        for (qsizetype i = from; i < m_blockEnd; ++i)
            m_mask |= unsigned(m_p[i] == m_a || m_p[i] == m_b) << (i - from);
    }

    const char *m_p;
    qsizetype m_n;
    char m_a;
    char m_b;
    qsizetype m_blockStart = 0;
    qsizetype m_blockEnd = 0; // no block yet
    unsigned m_mask = 0;      // the separators of the block, bit i for byte m_blockStart + i
};

} // namespace

void TextListFormat::splitLineBytes(int fieldCount, QByteArrayView line, TextEncoding encoding, QStringList &fields,
                                    ListFamily family, const std::vector<bool> *used)
{
    while (fields.size() < fieldCount)
        fields.append(QString());
    // Fields after the last used one are not looked at: they are emptied below with those the line lacks.
    int lastField = fieldCount;
    quint64 usedBits = ~quint64(0);
    if (used) {
        lastField = std::min(fieldCount, int(used->size()));
        while (lastField > 0 && !(*used)[size_t(lastField - 1)])
            --lastField;
        usedBits = 0;
        for (int i = 0; i < lastField && i < 64; ++i)
            usedBits |= quint64((*used)[size_t(i)]) << i;
    }
    const auto isUsed = [&](int field) {
        return field < 64 ? (usedBits >> field) & 1 : !used || (*used)[size_t(field)];
    };
    const auto put = [&](int field, QByteArrayView bytes) {
        if (bytes.isEmpty() || !isUsed(field)) {
            if (!fields.at(field).isNull())
                fields[field] = QString();
        } else {
            TextCodec::decodeInto(bytes, encoding, fields[field]);
        }
    };
    const char *p = line.data();
    const qsizetype n = line.size();
    qsizetype pos = 0;
    int field = 0;
    if (family != ListFamily::NotText) {
        const bool comma = family == ListFamily::Comma;
        SeparatorFinder separators(p, n, comma ? ',' : '\t', comma ? ',' : '|');
        for (; field < lastField && pos < n; ++field) {
            const qsizetype end = separators.next(pos);
            QByteArrayView value(p + pos, end - pos);
            // A tab or bar field loses the quotes around it; a comma line here holds none.
            if (!comma && value.startsWith('"') && value.endsWith('"'))
                value = value.size() >= 2 ? value.sliced(1, value.size() - 2) : QByteArrayView();
            put(field, value);
            pos = end + 1;
        }
    }
    // Entries the line does not reach or that are not used after the last used one, and any beyond fieldCount,
    // are emptied.
    for (qsizetype i = field; i < fields.size(); ++i) {
        if (!fields.at(i).isNull())
            fields[i] = QString();
    }
}

QStringList TextListFormat::parseAsciiRecord(int fieldCount, const QString &line, const QString &listType)
{
    return parseAsciiRecord(fieldCount, line, family(listType));
}

QStringList TextListFormat::parseAsciiRecord(int fieldCount, const QString &line, ListFamily family)
{
    QStringList fields;
    parseAsciiRecord(fieldCount, line, fields, family);
    return fields;
}

QString TextListFormat::rebuild(const QStringList &fields, ListFamily family, bool rawHasQuote)
{
    switch (family) {
    case ListFamily::Bar: {
        QString line;
        for (const QString &f : fields)
            line += tabOrBarField(f) + QLatin1Char('|');
        return line;
    }
    case ListFamily::Comma: {
        // A field holding a comma is only kept whole when quoted, so such a line is written quoted too.
        const bool quoteAll = rawHasQuote || std::any_of(fields.cbegin(), fields.cend(),
                                                         [](const QString &f) { return f.contains(u','); });
        if (!quoteAll)
            return fields.join(QLatin1Char(','));
        return eachField(fields, encloseField).join(QLatin1Char(','));
    }
    case ListFamily::Tab:
        return eachField(fields, tabOrBarField).join(QLatin1Char('\t'));
    case ListFamily::NotText:
        break;
    }
    return fields.join(QLatin1Char('\t'));
}

QString TextListFormat::append(const QString &line, const QString &value, ListFamily family, bool rawHasQuote)
{
    switch (family) {
    case ListFamily::Bar:
        return closedBarLine(line) + value + QLatin1Char('|');
    case ListFamily::Comma:
        return line + QLatin1Char(',') + (rawHasQuote ? enclose(value) : value);
    case ListFamily::Tab:
    case ListFamily::NotText:
        break;
    }
    return line + QLatin1Char('\t') + value;
}

QString TextListFormat::outputHeader(const QString &header, ListFamily family, bool addColumns, int barcodeColumn,
                                     int trackingColumn, bool trackingApplies, bool trackingOn)
{
    if (!addColumns)
        return header;
    QString line = header;
    const auto addName = [&](const QString &name) {
        // Names are appended bare, also to a quoted comma header.
        if (family == ListFamily::Bar)
            line = closedBarLine(line) + name + QLatin1Char('|');
        else if (family == ListFamily::Comma)
            line += QLatin1Char(',') + name;
        else
            line += QLatin1Char('\t') + name;
    };
    if (barcodeColumn < 0)
        addName(QStringLiteral("barcode"));
    if (trackingColumn < 0 && trackingApplies)
        addName(trackingOn ? QStringLiteral("tracking") : QStringLiteral("serial"));
    return line;
}

QString TextListFormat::outputRecord(const QString &raw, QStringList fields, ListFamily family, bool addColumns,
                                     int barcodeColumn, int trackingColumn, bool trackingApplies,
                                     const QString &barcode, const QString &tracking)
{
    const bool rawHasQuote = raw.contains(u'"');
    if (family == ListFamily::Comma && rawHasQuote) {
        // A line with a doubled quote or a line break inside a quoted field is not rebuilt from its fields:
        // the fields that get a value are replaced where they stand, and every other byte stays as read.
        QStringList ignored(fields.size());
        QList<QPair<qsizetype, qsizetype>> spans;
        bool escapes = false;
        parseComma(int(fields.size()), raw, ignored, &spans, &escapes);
        if (escapes) {
            const bool barcodeInField = barcodeColumn >= 0 && barcodeColumn < fields.size();
            const bool trackingInField = trackingApplies && trackingColumn >= 0 && trackingColumn < fields.size();
            QList<QPair<int, QString>> changes;
            if (barcodeInField)
                changes.append({barcodeColumn, barcode});
            if (trackingInField)
                changes.append({trackingColumn, tracking});
            std::sort(changes.begin(), changes.end(),
                      [](const auto &a, const auto &b) { return a.first > b.first; }); // from the end backwards
            QString line = raw;
            for (const auto &change : changes) {
                if (change.first < spans.size()) {
                    const auto span = spans.at(change.first);
                    line.replace(span.first, span.second - span.first, enclose(change.second));
                }
            }
            // Fields the line does not reach are added after its last field, empty up to the chosen one.
            int reached = int(spans.size());
            std::sort(changes.begin(), changes.end());
            for (const auto &change : changes) {
                if (change.first < reached)
                    continue;
                for (; reached < change.first; ++reached)
                    line = append(line, QString(), family, true);
                line = append(line, change.second, family, true);
                ++reached;
            }
            if (!barcodeInField && addColumns)
                line = append(line, barcode, family, true);
            if (trackingApplies && !trackingInField && addColumns)
                line = append(line, tracking, family, true);
            return line;
        }
    }
    QString line = raw;
    if (barcodeColumn >= 0 && barcodeColumn < fields.size()) {
        fields[barcodeColumn] = barcode;
        line = rebuild(fields, family, rawHasQuote);
    } else if (addColumns) {
        line = append(raw, barcode, family, rawHasQuote);
    }
    if (trackingApplies) {
        if (trackingColumn >= 0 && trackingColumn < fields.size()) {
            fields[trackingColumn] = tracking;
            line = rebuild(fields, family, rawHasQuote);
            // The rebuilt line no longer holds the appended barcode.
            if (barcodeColumn < 0 && addColumns)
                line = append(line, barcode, family, rawHasQuote);
        } else if (addColumns) {
            line = append(line, tracking, family, rawHasQuote);
        }
    }
    return line;
}

} // namespace listbarcoding
