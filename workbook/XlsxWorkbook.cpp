#include "workbook/XlsxWorkbook.h"

#include "workbook/CellReferences.h"
#include "workbook/NumberFormat.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QLocale>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace workbook {

// Returns null when load() fails, leaving the reason in error; on success the workbook is handed
// back through its base type.
std::unique_ptr<Workbook> openXlsxWorkbook(const QString &path, WorkbookError *error)
{
    auto workbook = std::make_unique<XlsxWorkbook>();
    if (!workbook->load(path, error))
        return nullptr;
    return workbook;
}

namespace {

// The text of the comment that stands in for the rows inside each skeleton's sheetData;
// sheetPieces() looks for it as "<!--" + marker + "-->" in the saved skeleton and writes the rows
// in its place.
const char rowsMarker[] = "tarnwick-rows-go-here";

using workbookerrors::setError;

// Drops the namespace prefix up to the first colon: "x:row" gives "row" and "row" stays "row".
// Namespace URIs are not checked, so any prefix matches.
const char *localName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Only element nodes can match, so a comment or text node never counts even when its name would.
bool isNamed(const pugi::xml_node &node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

// Only direct children are searched and the first match wins. An empty node comes back when none
// matches, which pugixml treats as false and whose children and attributes are empty, so callers
// can chain calls on it without a check.
pugi::xml_node childNamed(const pugi::xml_node &parent, const char *name)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (isNamed(child, name))
            return child;
    return pugi::xml_node();
}

// The attribute whose name without a namespace prefix is `name` ("r:id" matches "id").
pugi::xml_attribute attributeNamed(const pugi::xml_node &node, const char *name)
{
    // Attributes are tried in document order, so when two differ only by prefix the first one is
    // used.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(localName(a.name()), name) == 0)
            return a;
    return pugi::xml_attribute();
}

// Turns pugixml's UTF-8 names and values into QString.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Characters that XML cannot carry travel as _xHHHH_; a literal "_xHHHH_" has its underscore escaped.
bool isHexEscape(const QString &s, int i)
{
    // Needs seven characters from i: "_x", four hex digits and "_". "_x000D_" matches and "_x00D_"
    // does not; the length test comes first so the at() calls stay inside the string.
    if (i + 7 > s.size() || s.at(i) != QLatin1Char('_') || s.at(i + 1) != QLatin1Char('x') || s.at(i + 6) != QLatin1Char('_'))
        return false;
    // Hex digits are accepted in either case because toLower() is applied before the a to f range
    // test.
    for (int k = i + 2; k < i + 6; ++k) {
        const QChar c = s.at(k);
        if (!(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

QString decodeEscapes(const QString &s)
{
    // Fast path: text without "_x" cannot hold an escape and comes back unchanged.
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    // Each escape becomes one UTF-16 unit and the scan goes on after its seven characters, so
    // "_x005F_x0041_" decodes to the literal "_x0041_": the first escape gives "_", and "x0041_"
    // that follows no longer starts with an underscore.
    for (int i = 0; i < s.size();) {
        if (isHexEscape(s, i)) {
            // The four digits were checked by isHexEscape(), so the base-16 conversion cannot fail
            // and gives a value from 0 to 0xFFFF.
            out += QChar(ushort(s.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += s.at(i++);
        }
    }
    return out;
}

// Characters XML cannot carry: controls other than tab and line breaks, U+FFFE, U+FFFF, and a half of a surrogate
// pair that stands alone (an escape such as _xD800_ in the file), which UTF-8 could only write as "?".
bool needsEscape(const QString &s, qsizetype i)
{
    // Looks at one UTF-16 unit; surrogate tests look at the neighbouring unit to tell a pair from
    // a stray half.
    const ushort u = s.at(i).unicode();
    // Tab, line feed and carriage return are the only controls below 0x20 that XML allows, so
    // every other one, and the two noncharacters, needs an escape.
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
        return true;
    // A high surrogate is fine only when a low one follows; at the end of the string it stands
    // alone.
    if (QChar::isHighSurrogate(u))
        return i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate();
    // A low surrogate is fine only when a high one comes just before it.
    if (QChar::isLowSurrogate(u))
        return i == 0 || !s.at(i - 1).isHighSurrogate();
    return false;
}

QString encodeEscapes(const QString &s)
{
    // First pass: text with no "_x" and no character needing an escape is returned as it is,
    // without building a copy.
    bool plain = !s.contains(QLatin1String("_x"));
    for (qsizetype i = 0; plain && i < s.size(); ++i)
        plain = !needsEscape(s, i);
    if (plain)
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const ushort u = c.unicode();
        if (needsEscape(s, i))
            out += QStringLiteral("_x%1_").arg(u, 4, 16, QLatin1Char('0')).toUpper().replace(QStringLiteral("_X"), QStringLiteral("_x"));
        else if (isHexEscape(s, i))
            out += QStringLiteral("_x005F_");
        else
            out += c;
    }
    return out;
}

// Copies runs of bytes that need nothing and cuts in only at a byte that needs an entity. Working
// on UTF-8 bytes is enough because every escaped character is ASCII and no multibyte sequence
// contains an ASCII byte. Out can be a QByteArray or a ByteWriter.
template <typename Out> void appendEscaped(Out &out, const QByteArray &utf8, bool attribute)
{
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const char c = *p;
        const char *escape = nullptr;
        switch (c) {
        case '&':
            escape = "&amp;";
            break;
        case '<':
            escape = "&lt;";
            break;
        case '>':
            escape = "&gt;";
            break;
        // Quote, line feed and tab need entities only inside attribute values, where XML's
        // attribute-value normalization would turn a literal line feed or tab into a space.
        case '"':
            escape = attribute ? "&quot;" : nullptr;
            break;
        case '\n':
            escape = attribute ? "&#10;" : nullptr;
            break;
        // A carriage return is escaped everywhere: XML line-end handling would turn a literal one
        // into a line feed in text and attributes alike.
        case '\r':
            escape = "&#13;";
            break;
        case '\t':
            escape = attribute ? "&#9;" : nullptr;
            break;
        default:
            break;
        }
        if (!escape)
            continue;
        // Flushes the bytes before the escaped one; run then starts just past it.
        out.append(run, p - run);
        out.append(escape);
        run = p + 1;
    }
    // The bytes after the last escape, or all of them when none needed one.
    out.append(run, end - run);
}

// Appends to a byte array through its storage: a worksheet is built from millions of small pieces, each too small
// for QByteArray's own append to pay off.
class ByteWriter
{
public:
    // The array's size serves as capacity while m_used marks the written end, so the bytes past
    // m_used hold nothing meaningful until finish() cuts them off. At least 64 bytes are made room
    // for even when expected is smaller.
    ByteWriter(QByteArray &out, qsizetype expected) : m_out(out), m_used(out.size())
    {
        m_out.resize(m_used + std::max<qsizetype>(expected, 64));
        m_data = m_out.data();
    }
    void append(const char *bytes, qsizetype size)
    {
        // Grows to double the size, or to exactly what is needed when one append is larger: size
        // 64 with 60 used and 10 to append becomes 128. m_data is read again because resize() may
        // move the storage.
        if (size > m_out.size() - m_used) {
            m_out.resize(std::max(m_out.size() * 2, m_used + size));
            m_data = m_out.data();
        }
        std::memcpy(m_data + m_used, bytes, size_t(size));
        m_used += size;
    }
    void append(const char *text) { append(text, qsizetype(std::strlen(text))); }
    qsizetype size() const { return m_used; }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    // std::to_chars writes digits without any locale; 24 bytes hold any qint64, whose longest form
    // with sign is 20 characters.
    void append(qint64 number)
    {
        char digits[24];
        append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    }
    // Lets the same appendEscaped() and character appends work on a ByteWriter as on a QByteArray.
    ByteWriter &operator+=(char c)
    {
        append(&c, 1);
        return *this;
    }
    ByteWriter &operator+=(const char *text)
    {
        append(text);
        return *this;
    }
    // Gives the array its final size.
    void finish() { m_out.resize(m_used); }

private:
    // The writer keeps a reference, so the array must outlive it.
    QByteArray &m_out;
    // Cached pointer into the array's storage, valid only until the next resize.
    char *m_data = nullptr;
    // Bytes written so far; the array's size may be larger until finish().
    qsizetype m_used = 0;
};

// Collects pugixml's output into one std::string, from which serialize() and saveAsUtf8() make a
// QByteArray.
struct StringWriter : pugi::xml_writer
{
    std::string result;
    void write(const void *data, size_t size) override { result.append(static_cast<const char *>(data), size); }
};

// format_raw writes no indentation or line breaks, so a node written back inside a cell adds no
// whitespace that was not there.
QByteArray serialize(const pugi::xml_node &node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(writer.result);
}

// A whole part as UTF-8 bytes. A part read in another encoding keeps its declaration, which must then name the
// encoding the bytes now have, or no program could read the part back.
QByteArray saveAsUtf8(pugi::xml_document &doc)
{
    // Only a declaration that already names an encoding is rewritten; one without an encoding
    // attribute is kept as it is.
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_declaration && child.attribute("encoding"))
            child.attribute("encoding").set_value("UTF-8");
    StringWriter writer;
    // The declaration node of the document is printed as one of its nodes; format_no_declaration
    // only stops pugixml adding a second one of its own.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(writer.result);
}

// Writes " name="value"" with the value escaped again as an attribute value; the name keeps any
// prefix it had. fromRawData reads the value without copying it.
void appendAttribute(QByteArray &out, const pugi::xml_attribute &a)
{
    out += ' ';
    out += a.name();
    out += "=\"";
    const char *value = a.value();
    appendEscaped(out, QByteArray::fromRawData(value, qsizetype(std::strlen(value))), true);
    out += '"';
}

// Declarations, document types, comments and processing instructions are kept as nodes so that a
// skeleton saves back with them and parseXml() can find a document type to refuse;
// parse_ws_pcdata_single keeps a whitespace-only text node that is an element's only child, so <t>
// </t> keeps its space.
constexpr unsigned parseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata_single |
    pugi::parse_comments | pugi::parse_pi;

// OOXML parts carry no document type declarations; refusing them rules out entity tricks of every kind.
bool parseXml(pugi::xml_document &doc, QByteArray &bytes, bool inPlace, const QString &part, WorkbookError *error)
{
    // In place, the document points into bytes, which it also changes: bytes must then outlive
    // doc. Otherwise pugixml parses its own copy.
    const pugi::xml_parse_result result = inPlace
        ? doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), parseOptions)
        : doc.load_buffer(bytes.constData(), size_t(bytes.size()), parseOptions);
    if (!result) {
        setError(error, workbookerrors::damaged(part + QStringLiteral(" is not well-formed XML")));
        return false;
    }
    // Only the top level is searched, which is where parse_doctype puts a document type node.
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_doctype) {
            setError(error, workbookerrors::damaged(part + QStringLiteral(" declares a document type")));
            return false;
        }
    // A part holding only comments or processing instructions has no root element and is refused.
    if (!doc.document_element()) {
        setError(error, workbookerrors::damaged(part + QStringLiteral(" is empty")));
        return false;
    }
    return true;
}

// Maps each archive status to the error the user sees; Damaged, and any status not listed, ends
// with "cannot unpack".
bool readPart(const ZipArchive &package, const QString &name, QByteArray &out, WorkbookError *error)
{
    switch (package.read(name, out, maxWorkbookPartSize)) {
    case ZipArchive::Status::Ok:
        return true;
    case ZipArchive::Status::Encrypted:
        setError(error, workbookerrors::encrypted());
        return false;
    case ZipArchive::Status::TooLarge:
        setError(error, workbookerrors::tooLarge());
        return false;
    case ZipArchive::Status::Missing:
        setError(error, workbookerrors::damaged(name + QStringLiteral(" is missing")));
        return false;
    case ZipArchive::Status::Damaged:
        break;
    }
    setError(error, workbookerrors::damaged(QStringLiteral("cannot unpack ") + name));
    return false;
}

// Rows are parsed a few megabytes at a time; the part is unpacked a megabyte at a time.
constexpr qsizetype rowPieceSize = 4 * 1024 * 1024;
// The sizes of the chunks EntryReader::readMore() is asked for when a part is read a piece at a
// time.
constexpr qsizetype unpackSize = 1024 * 1024;

// The same mapping as readPart(), returned as a value for the paths that read a part through an
// EntryReader.
WorkbookError partError(ZipArchive::Status status, const QString &part)
{
    switch (status) {
    case ZipArchive::Status::Encrypted:
        return workbookerrors::encrypted();
    case ZipArchive::Status::TooLarge:
        return workbookerrors::tooLarge();
    case ZipArchive::Status::Missing:
        return workbookerrors::damaged(part + QStringLiteral(" is missing"));
    default:
        break;
    }
    return workbookerrors::damaged(QStringLiteral("cannot unpack ") + part);
}

// A relationship target taken relative to the folder of the part that names it.
QString resolveTarget(const QString &baseFolder, const QString &target)
{
    // A leading slash makes the target absolute in the package; otherwise it is joined to the
    // folder. With folder "xl/", "../docProps/app.xml" gives "docProps/app.xml" and
    // "/xl/styles.xml" gives "xl/styles.xml". Empty pieces are skipped, so "a//b" becomes "a/b".
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
    QStringList parts;
    for (const QString &piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QStringLiteral("..")) {
            if (!parts.isEmpty()) // a target climbing above the package root stays at the root
                parts.removeLast();
        }
        else if (piece != QStringLiteral("."))
            parts << piece;
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/"; a name without a slash gives the empty string, so its targets
    // resolve from the package root.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name of the package itself
    // gives "_rels/.rels", since lastIndexOf() returns -1 and both halves are empty.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// One entry of a relationships part, keyed by its Id in the hash readRelationships() fills.
struct Relationship
{
    QString type; // the last piece of the type URI, such as "worksheet"
    // A package path, already resolved against the folder of the part that names it.
    QString target;
};

bool readRelationships(const ZipArchive &package, const QString &part, QHash<QString, Relationship> &out,
                       WorkbookError *error)
{
    // A part without a relationships part is no error: out is left as it is and true returned.
    const QString name = relationshipsOf(part);
    QByteArray bytes;
    if (!package.contains(name))
        return true;
    if (!readPart(package, name, bytes, error))
        return false;
    pugi::xml_document doc;
    if (!parseXml(doc, bytes, true, name, error))
        return false;
    // Relationships to external targets are skipped, since they name no part of the package. A
    // repeated Id replaces the earlier entry.
    for (pugi::xml_node rel = doc.document_element().first_child(); rel; rel = rel.next_sibling()) {
        if (!isNamed(rel, "Relationship") || QByteArray(rel.attribute("TargetMode").value()) == "External")
            continue;
        // Only the text after the last slash of the type is kept: ".../relationships/worksheet"
        // gives "worksheet", and a type without a slash is kept whole.
        const QString type = text(rel.attribute("Type").value());
        out.insert(text(rel.attribute("Id").value()),
                   {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                    resolveTarget(folderOf(part), text(rel.attribute("Target").value()))});
    }
    return true;
}

// Plain text of a string item: its t, or the t of each run; phonetic runs are not shown.
QString stringItemText(const pugi::xml_node &item, bool *rich = nullptr)
{
    // Texts are joined first and unescaped once at the end.
    QString out;
    bool plain = true;
    int children = 0;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        ++children;
        // A t child directly in the item: the plain form.
        if (isNamed(child, "t")) {
            out += text(child.child_value());
        } else if (isNamed(child, "r")) {
            plain = false;
            const pugi::xml_node t = childNamed(child, "t");
            if (t)
                out += text(t.child_value());
        } else {
            plain = false;
        }
    }
    // Rich unless the item is one plain t: <is><t>a</t></is> is plain, while two t children or any
    // run count as rich. Only element children are counted.
    if (rich)
        *rich = !plain || children > 1;
    return decodeEscapes(out);
}

bool isBlankText(const char *value)
{
    // Only the four XML whitespace characters count as blank; an empty string is blank too.
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r')
        ++value;
    return *value == 0;
}

bool parseDouble(const char *value, double &number)
{
    // Locale-independent, unlike strtod once the application has set the user's locale.
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r')
        ++value;
    const char *end = value + std::strlen(value);
    while (end > value && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    // std::from_chars takes no leading plus sign, so one is skipped here; " +1.5E3 " gives 1500.
    if (*value == '+')
        ++value;
    const auto result = std::from_chars(value, end, number);
    // The whole trimmed text must be used and must not be empty: "12abc", "", " " and "+" all
    // fail.
    return result.ec == std::errc() && result.ptr == end && value != end;
}

// The index of a shared string, plain digits between blanks; -1 when the text is not one.
qint64 stringIndex(const char *value)
{
    // Leading and trailing XML whitespace around the digits is allowed.
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r')
        ++value;
    qint64 index = 0;
    int digits = 0;
    for (; *value >= '0' && *value <= '9'; ++value, ++digits) {
        index = index * 10 + (*value - '0');
        if (index > std::numeric_limits<qint32>::max()) // more than any table holds, and more would overflow
            return -1;
    }
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r')
        ++value;
    // " 42 " gives 42; "4 2", "-1" and an empty text give -1.
    return digits > 0 && *value == 0 ? index : -1;
}

// The column of a cell reference such as "AB12" or "$AB$12"; 0 when it is not one.
int referenceColumn(const char *ref)
{
    // A single "$" may stand before the letters and another before the digits, as in "$AB$12".
    if (*ref == '$')
        ++ref;
    int column = 0;
    int letters = 0;
    for (; (*ref >= 'A' && *ref <= 'Z') || (*ref >= 'a' && *ref <= 'z'); ++ref, ++letters) {
        if (letters == 3) // a fourth letter is never a column, and more would overflow the arithmetic
            return 0;
        // & 0xDF upper-cases an ASCII letter, so "ab" and "AB" both give 1 * 26 + 2 = 28.
        column = column * 26 + ((*ref & 0xDF) - 'A' + 1);
    }
    // A reference without letters, or whose column is past maxSheetColumns, is no cell reference.
    if (letters == 0 || column > maxSheetColumns)
        return 0;
    if (*ref == '$')
        ++ref;
    int digits = 0;
    long row = 0;
    // At most eight digits are read; a ninth leaves *ref on a digit, so the check below refuses
    // "A123456789" rather than overflowing.
    for (; *ref >= '0' && *ref <= '9' && digits < 8; ++ref, ++digits)
        row = row * 10 + (*ref - '0');
    // "A0", "A", "A1B" and a row past maxSheetRows all give 0; only the column of a sound
    // reference is returned.
    if (digits == 0 || *ref != 0 || row < 1 || row > maxSheetRows)
        return 0;
    return column;
}

// An ISO 8601 date or time ("2024-03-15T10:30:00") as a serial day number of the 1900 or 1904 system.
bool isoToSerial(const QString &iso, bool date1904, double &serial)
{
    // A date and time (with optional milliseconds) is tried first, then a date alone, then a time
    // alone.
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        if (date.isValid()) {
            when = QDateTime(date, QTime(0, 0));
        } else {
            const QTime time = QTime::fromString(iso, Qt::ISODateWithMs);
            if (!time.isValid())
                return false;
            // A time alone is a fraction of a day: "12:00:00" gives 0.5.
            serial = time.msecsSinceStartOfDay() / 86400000.0;
            return true;
        }
    }
    // In the 1900 system 1900-03-01 is 61 days after 1899-12-30 and stays 61, while 1900-01-01 is
    // 2 days after it and becomes serial 1 once the correction below removes a day. In the 1904
    // system 1904-01-01 is serial 0.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = base.daysTo(when.date());
    if (!date1904 && days < 61)
        days -= 1; // before 1 March 1900 the 1900 system runs one day behind its phantom 29 February
    serial = double(days) + when.time().msecsSinceStartOfDay() / 86400000.0;
    // Dates before the system's first day come out negative and are refused, so displayed() then
    // shows the ISO text as it is.
    return serial >= 0;
}

// Whole numbers are written as plain digits, as spreadsheets write them (also those of 1e15 and above, which an
// exponent would turn into a fraction for other readers); others in the shortest exact form.
bool isWholeNumber(double number)
{
    // The bound keeps the qint64 conversion of numberText() and sheetPieces() within range, since
    // 9.2e18 lies below 2^63; NaN and infinities are never whole here.
    return number == std::floor(number) && std::fabs(number) < 9.2e18;
}

QByteArray numberText(double number)
{
    // 3.0 gives "3" and -0.0 gives "0"; 0.1 gives "0.1", the shortest text that reads back to the
    // same double.
    if (isWholeNumber(number))
        return QByteArray::number(qint64(number));
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

// Where an element's content lies in a part's bytes, found without parsing the part, so that a large run of
// sibling elements (rows, shared strings) can be parsed a few megabytes at a time instead of all at once.
struct ElementSpan
{
    QByteArray prefix;        // namespace prefix with its ":", or empty
    qsizetype tagStart = 0;   // "<" of the start tag
    // Just past the ">" of the start tag; for an empty-element tag, just past its "/>".
    qsizetype contentStart = 0;
    qsizetype contentEnd = 0; // "<" of the end tag
    qsizetype end = 0;        // after the end tag
    bool empty = false;       // written as an empty-element tag
};

// The bytes a namespace prefix may hold for findStartTag(); a prefix with any other byte is not
// recognised.
bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

enum class TagSearch { Found, Missing, NeedMore };

// The first start tag of the element in the bytes. When the bytes are only the beginning of a part (`complete`
// false), NeedMore says that more of it could still make a tag found.
TagSearch findStartTag(const QByteArray &bytes, const QByteArray &localName, ElementSpan &span, bool complete)
{
    // Only UTF-8 (or ASCII) text can be searched byte by byte.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return TagSearch::Missing;
    // Each way of not finding a tag gives Missing on a complete text, but NeedMore on a partial
    // one, where later bytes could still complete it.
    const TagSearch notFound = complete ? TagSearch::Missing : TagSearch::NeedMore;
    qsizetype from = 0;
    for (;;) {
        // The local name is searched for anywhere and then checked: "<sheetData>" and
        // "<x:sheetData>" pass, while "</sheetData>" fails because a "/" stands before it.
        const qsizetype at = bytes.indexOf(localName, from);
        if (at < 0)
            return notFound;
        // The next search starts one byte on, so a rejected match is never tried twice.
        from = at + 1;
        qsizetype start = at - 1;
        QByteArray prefix;
        if (start >= 0 && bytes.at(start) == ':') {
            qsizetype k = start;
            while (k > 0 && isNameByte(bytes.at(k - 1)))
                --k;
            // A colon with no name bytes before it, or a prefix with no "<" before it, is no start
            // tag.
            if (k == 0 || k == start || bytes.at(k - 1) != '<')
                continue;
            prefix = bytes.mid(k, at - k);
            start = k - 1;
        }
        if (start < 0 || bytes.at(start) != '<')
            continue;
        qsizetype i = at + localName.size();
        // The name ends exactly at the end of a partial text, so the byte that decides whether it
        // is the whole name has not arrived yet.
        if (i >= bytes.size() && !complete)
            return TagSearch::NeedMore;
        // The name must end here, so "<sheetDataX" is not taken for "<sheetData".
        if (i >= bytes.size() || !(bytes.at(i) == '>' || bytes.at(i) == '/' || bytes.at(i) == ' ' ||
                                   bytes.at(i) == '\t' || bytes.at(i) == '\r' || bytes.at(i) == '\n'))
            continue;
        // The end of the start tag, past any quoted attribute values.
        char quote = 0;
        // Quoted attribute values are skipped so that a ">" inside one does not end the tag.
        while (i < bytes.size() && (quote || bytes.at(i) != '>')) {
            if (quote && bytes.at(i) == quote)
                quote = 0;
            else if (!quote && (bytes.at(i) == '"' || bytes.at(i) == '\''))
                quote = bytes.at(i);
            ++i;
        }
        // The tag never ends in these bytes: Missing, or NeedMore when more could follow.
        if (i >= bytes.size())
            return notFound;
        span.prefix = prefix;
        span.tagStart = start;
        // "/>" marks an empty-element tag, which has no content and no end tag.
        span.empty = bytes.at(i - 1) == '/';
        span.contentStart = i + 1;
        return TagSearch::Found;
    }
}

bool findElement(const QByteArray &bytes, const QByteArray &localName, ElementSpan &span)
{
    if (findStartTag(bytes, localName, span, true) != TagSearch::Found)
        return false;
    // An empty element's content is empty and it ends where its content would start.
    if (span.empty) {
        span.contentEnd = span.end = span.contentStart;
        return true;
    }
    // The end tag is the first one with the same prefix and name after the content starts, found
    // by plain search.
    const QByteArray endTag = "</" + span.prefix + localName + '>';
    span.contentEnd = bytes.indexOf(endTag, span.contentStart);
    if (span.contentEnd < 0)
        return false;
    span.end = span.contentEnd + endTag.size();
    return true;
}

// Calls visit() for every element of one piece, bytes[begin, end), of a run of siblings. False when the piece is not
// well-formed or visit() says to stop.
template <typename Visit>
bool forEachElementInPiece(const QByteArray &bytes, qsizetype begin, qsizetype end, unsigned options, Visit &visit)
{
    // The piece is parsed from a copy, so bytes stays as it is.
    pugi::xml_document doc;
    // parse_fragment accepts several top-level elements and text between them, which is what a run
    // of siblings cut from a part is; the bytes are taken as UTF-8.
    if (!doc.load_buffer(bytes.constData() + begin, size_t(end - begin), options | pugi::parse_fragment,
                         pugi::encoding_utf8))
        return false;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        // A document type inside a piece is refused here too, as parseXml() does for whole parts.
        if (node.type() == pugi::node_doctype)
            return false;
        // Text, comments and other nodes between the elements are not passed to visit().
        if (node.type() == pugi::node_element && !visit(node))
            return false;
    }
    return true;
}

// Calls visit() for every element among the siblings in bytes[begin, end), parsing pieces that end after `endTag`.
// False when a piece is not well-formed.
template <typename Visit>
bool forEachElementInPieces(const QByteArray &bytes, qsizetype begin, qsizetype end, const QByteArray &endTag,
                            unsigned options, Visit visit)
{
    // Pieces of about four megabytes, each extended to the end of an element.
    constexpr qsizetype pieceSize = 4 * 1024 * 1024;
    qsizetype position = begin;
    while (position < end) {
        // Each piece ends just after the first endTag at or beyond position + pieceSize, so it
        // ends on a whole element: with 10 MB of items, the first piece ends after the first
        // "</si>" past 4 MB. When no endTag lies beyond that point, the piece takes the rest.
        qsizetype stop = position + pieceSize;
        if (stop >= end) {
            stop = end;
        } else {
            const qsizetype at = bytes.indexOf(endTag, stop);
            stop = at < 0 || at + endTag.size() > end ? end : at + endTag.size();
        }
        // Visit is passed on by reference, so one visitor keeps its state across all pieces.
        if (!forEachElementInPiece(bytes, position, stop, options, visit))
            return false;
        position = stop;
    }
    return true;
}

using Cell = XlsxWorkbook::Cell;
// The assertion makes the build fail if Cell ever grows past 16 bytes.
static_assert(sizeof(Cell) == 16, "a sheet holds millions of cells");
static_assert(maxSheetColumns < 65535, "a cell's column, and the one after the last, fit 16 bits");
using Row = XlsxWorkbook::Row;
using Sheet = XlsxWorkbook::Sheet;

// Moves every row's cells down over the cells no row holds any more, keeping the order of the array, and releases the
// space freed at its end.
void compactCells(Sheet &sheet)
{
    // Nothing to move when no cell is unused.
    if (sheet.unusedCells == 0)
        return;
    // Rows are visited in the order their runs start, so each run moves down to a place at or
    // before where it was and never overwrites a run not yet moved. The rows array keeps its own
    // order.
    std::vector<size_t> order(sheet.rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&sheet](size_t a, size_t b) { return sheet.rows[a].first < sheet.rows[b].first; });
    qint64 to = 0;
    for (size_t i : order) {
        Row &row = sheet.rows[i];
        // Rows A (first 0, count 2) and B (first 5, count 3) with three unused cells between: A
        // stays, B moves to 2 to 4, and the array is cut to 5 cells.
        if (row.first != to)
            for (qint64 k = 0; k < row.count; ++k)
                sheet.cells[to + k] = sheet.cells[row.first + k];
        row.first = to;
        to += row.count;
    }
    sheet.cells.truncate(to);
    sheet.unusedCells = 0;
}

// Compacts once the unused cells reach a quarter of those in use, so that rows that grow or go cost little memory and
// little time alike.
void reclaimCells(Sheet &sheet)
{
    // Cells that some row still uses.
    const qint64 used = sheet.cells.size() - sheet.unusedCells;
    // With 1000 cells in use, compaction waits until more than 250 plus one chunk are unused; the
    // chunk term keeps a small sheet from compacting on every change.
    if (sheet.unusedCells > used / 4 + ChunkedArray<Cell>::chunkSize)
        compactCells(sheet);
}

// Where the cell of the column is in the row, or where it would go: an index into the sheet's cells.
qint64 cellPosition(const Sheet &sheet, const Row &row, int column)
{
    // Binary search over the row's run, which is ordered by column: the first index whose column
    // is not smaller. For columns 2, 5, 9 at first, column 5 gives first + 1, column 6 gives first
    // + 2 and column 10 gives first + 3, one past the run.
    qint64 low = row.first;
    qint64 high = row.first + row.count;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (sheet.cells[middle].column < column)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::vector<Row>::const_iterator findRow(const Sheet &sheet, int number)
{
    // The rows are ordered by number; only an exact match is returned, otherwise end().
    const auto it = std::lower_bound(sheet.rows.begin(), sheet.rows.end(), number,
                                     [](const Row &r, int n) { return r.number < n; });
    return it != sheet.rows.end() && it->number == number ? it : sheet.rows.end();
}

} // namespace

namespace {

qint64 numberBits(double number)
{
    // The double's bit pattern, kept in a cell's 64-bit slot; Sheet::number() turns it back.
    // memcpy copies the bits without breaking aliasing rules.
    qint64 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

} // namespace

double XlsxWorkbook::Sheet::number(const Cell &cell) const
{
    // Meaningful only for cells whose slot holds numberBits(), that is Number and Boolean cells.
    const qint64 bits = value(cell);
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::~XlsxWorkbook() = default;

bool XlsxWorkbook::load(const QString &path, WorkbookError *error)
{
    m_path = path;
    QByteArray bytes;
    // The whole file is read into memory before the package is opened.
    if (!readWorkbookFile(path, bytes, error))
        return false;
    if (!m_package.open(bytes)) {
        setError(error, workbookerrors::damaged(QStringLiteral("not a readable zip package")));
        return false;
    }

    // The package relationships name the workbook part.
    QHash<QString, Relationship> packageRels;
    // The empty name stands for the package itself, whose relationships are in "_rels/.rels".
    if (!readRelationships(m_package, QString(), packageRels, error))
        return false;
    QString workbookPart;
    for (const Relationship &rel : packageRels)
        if (rel.type == QStringLiteral("officeDocument"))
            workbookPart = rel.target;
    // A package without an officeDocument relationship is still opened when it holds the usual
    // workbook part.
    if (workbookPart.isEmpty() && m_package.contains(QStringLiteral("xl/workbook.xml")))
        workbookPart = QStringLiteral("xl/workbook.xml");
    // A binary workbook part, or a package that holds xl/workbook.bin, is the binary format,
    // refused with its own error rather than as damage.
    if (workbookPart.endsWith(QStringLiteral(".bin")) || m_package.contains(QStringLiteral("xl/workbook.bin"))) {
        setError(error, workbookerrors::binaryWorkbook());
        return false;
    }
    if (workbookPart.isEmpty() || !m_package.contains(workbookPart)) {
        setError(error, workbookerrors::notAWorkbook());
        return false;
    }

    QByteArray workbookBytes;
    if (!readPart(m_package, workbookPart, workbookBytes, error))
        return false;
    pugi::xml_document workbookDoc;
    // workbookDoc is parsed in place, so it points into workbookBytes; both stay alive until
    // load() returns.
    if (!parseXml(workbookDoc, workbookBytes, true, workbookPart, error))
        return false;
    QHash<QString, Relationship> rels;
    if (!readRelationships(m_package, workbookPart, rels, error))
        return false;
    m_workbookPart = workbookPart;
    // The calculation chain is remembered only when its part exists; doSave() removes it once
    // anything changed.
    for (const Relationship &rel : rels)
        if (rel.type == QStringLiteral("calcChain") && m_package.contains(rel.target))
            m_calculationChain = rel.target;
    const pugi::xml_node workbookRoot = workbookDoc.document_element();
    // A missing workbookPr or date1904 attribute gives an empty value, so the 1900 system is used;
    // only "1" and "true" select 1904.
    const QByteArray date1904 = QByteArray(childNamed(workbookRoot, "workbookPr").attribute("date1904").value());
    m_date1904 = date1904 == "1" || date1904 == "true";
    const QByteArray fullCalculation =
        QByteArray(childNamed(workbookRoot, "calcPr").attribute("fullCalcOnLoad").value()).trimmed();
    // Set, it makes formulaWithoutResult() true for every formula cell, since cached results are
    // then to be recalculated.
    m_recalculateOnLoad = fullCalculation == "1" || fullCalculation == "true";

    // Styles now; shared strings once the sheets tell how many of them their cells use.
    QString sharedStringsPart;
    // Styles are read now; for shared strings only the part name is kept until the cells have been
    // loaded.
    for (const Relationship &rel : rels) {
        if (rel.type == QStringLiteral("sharedStrings") && m_package.contains(rel.target)) {
            sharedStringsPart = rel.target;
        } else if (rel.type == QStringLiteral("styles") && m_package.contains(rel.target)) {
            QByteArray bytesStyles;
            if (!readPart(m_package, rel.target, bytesStyles, error))
                return false;
            pugi::xml_document doc;
            if (!parseXml(doc, bytesStyles, true, rel.target, error))
                return false;
            QHash<int, QString> custom;
            const pugi::xml_node root = doc.document_element();
            // Custom formats keyed by their numFmtId; a numFmt without an id is stored under -1,
            // which no xf below looks up, since a missing numFmtId there reads as 0.
            for (pugi::xml_node f = childNamed(root, "numFmts").first_child(); f; f = f.next_sibling()) {
                if (!isNamed(f, "numFmt"))
                    continue;
                const QString code = text(f.attribute("formatCode").value());
                if (!formatCodeWithinBounds(code)) {
                    setError(error, workbookerrors::damaged(rel.target + QStringLiteral(" has a number format that is too long")));
                    return false;
                }
                custom.insert(f.attribute("numFmtId").as_int(-1), code);
            }
            // Each xf of cellXfs in order, so a cell's s attribute indexes m_styleCodes directly.
            // A custom format of the same id wins over the built-in one.
            for (pugi::xml_node xf = childNamed(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
                if (!isNamed(xf, "xf"))
                    continue;
                const int id = xf.attribute("numFmtId").as_int(0);
                m_styleCodes.push_back(custom.contains(id) ? custom.value(id) : builtInFormatCode(id));
            }
        }
    }

    // Sheets in workbook order.
    for (pugi::xml_node s = childNamed(workbookRoot, "sheets").first_child(); s; s = s.next_sibling()) {
        if (!isNamed(s, "sheet"))
            continue;
        Sheet sheet;
        sheet.name = text(s.attribute("name").value());
        // Matches "r:id" whatever its prefix.
        const QString id = text(attributeNamed(s, "id").value());
        // An id the relationships do not hold gives an empty Relationship, whose type is empty.
        const Relationship rel = rels.value(id);
        sheet.worksheet = rel.type == QStringLiteral("worksheet");
        // A sheet that names no relationship, or one of no kind of sheet, is not a chart sheet but one whose part
        // cannot be found.
        static const QStringList otherSheets = {QStringLiteral("chartsheet"), QStringLiteral("dialogsheet"),
                                                QStringLiteral("xlMacrosheet"), QStringLiteral("xlIntlMacrosheet")};
        // Worksheets, and sheets whose relationship names no known kind of sheet, need a part;
        // chart, dialog and macro sheets are kept with worksheet false and no part, so they count
        // as sheets but hold no rows.
        if (sheet.worksheet || !otherSheets.contains(rel.type)) {
            if (!sheet.worksheet || !m_package.contains(rel.target)) {
                setError(error, workbookerrors::damaged(QStringLiteral("the part of sheet ") + sheet.name +
                                                        QStringLiteral(" is missing")));
                return false;
            }
            sheet.part = rel.target;
            // Each sheet is written back to its own part: two sheets on one part would overwrite each other.
            for (const Sheet &other : m_sheets) {
                if (other.part == sheet.part) {
                    setError(error,
                             workbookerrors::damaged(QStringLiteral("sheets ") + other.name + QStringLiteral(" and ") +
                                                     sheet.name + QStringLiteral(" share the part ") + sheet.part));
                    return false;
                }
            }
            // Tables and comments name cells of the sheet from parts of their own.
            QHash<QString, Relationship> sheetRels;
            if (!readRelationships(m_package, sheet.part, sheetRels, error))
                return false;
            // Table and comment parts of the sheet are remembered so that shiftRangeParts() can
            // move their ranges when rows go.
            for (const Relationship &related : sheetRels)
                if ((related.type == QStringLiteral("table") || related.type == QStringLiteral("comments")) &&
                    m_package.contains(related.target))
                    sheet.rangeParts << related.target;
        }
        m_sheets.push_back(std::move(sheet));
    }
    if (m_sheets.empty()) {
        setError(error, workbookerrors::damaged(QStringLiteral("it has no sheets")));
        return false;
    }
    // Only worksheets are loaded; other sheets keep empty row tables.
    for (Sheet &sheet : m_sheets)
        if (sheet.worksheet && !loadSheet(sheet, error))
            return false;
    // Must follow the sheets, since how many strings to read depends on what their cells ask for.
    if (!loadSharedStrings(sharedStringsPart, error))
        return false;
    // Every other part is carried over into a saved copy as it is: one that cannot be unpacked is found now, not
    // once a run has ended and its results cannot be saved.
    QSet<QString> read = {sharedStringsPart};
    for (const Sheet &sheet : m_sheets)
        read.insert(sheet.part);
    for (const QString &name : m_package.names()) {
        if (read.contains(name) || name.endsWith(QLatin1Char('/')))
            continue;
        // Each remaining part is unpacked a megabyte at a time and thrown away; only whether the
        // whole part unpacks matters.
        ZipArchive::EntryReader reader(m_package, name, maxWorkbookPartSize);
        QByteArray piece;
        while (reader.readMore(piece, unpackSize))
            piece.clear();
        if (reader.status() != ZipArchive::Status::Ok) {
            setError(error, partError(reader.status(), name));
            return false;
        }
    }
    // The first sheet becomes active; sheet numbers are 1-based throughout.
    m_active = 1;
    return true;
}

// Only the strings up to the highest one a cell uses are read, and a cell may not ask for far more strings than
// the cells could ever use: a small package must not unpack into a table of millions of strings no cell shows.
bool XlsxWorkbook::loadSharedStrings(const QString &part, WorkbookError *error)
{
    // Counts the shared-string cells of all sheets and the highest index any of them asks for,
    // plus one.
    qint64 cells = 0;
    qint64 needed = 0;
    for (const Sheet &sheet : m_sheets)
        for (const Row &row : sheet.rows)
            for (qint64 k = row.first; k < row.first + row.count; ++k)
                if (sheet.cells[k].type == CellType::SharedString) {
                    ++cells;
                    needed = std::max<qint64>(needed, sheet.value(sheet.cells[k]) + 1);
                }
    // With no cell using a shared string the part is not read at all and the table stays empty.
    if (needed == 0)
        return true;
    if (part.isEmpty()) {
        setError(error, workbookerrors::damaged(QStringLiteral("a cell refers to a missing shared string")));
        return false;
    }
    // Read no more strings than the cells could use: a table that ends before then leaves the cell asking beyond it
    // without its string (damage); one that holds that many is too large.
    const qint64 bound = 4 * cells + 65536;
    const qint64 wanted = std::min(needed, bound);
    QByteArray bytes;
    if (!readPart(m_package, part, bytes, error))
        return false;
    // Reserving before reading keeps the table from growing step by step.
    m_sharedStrings.reserve(size_t(wanted));
    ElementSpan span;
    bool read = false;
    if (findElement(bytes, "sst", span)) {
        // Check the frame of the table, then read its items piece by piece.
        QByteArray frame = bytes.left(span.contentStart) + bytes.mid(span.contentEnd);
        pugi::xml_document doc;
        if (!parseXml(doc, frame, true, part, error))
            return false;
        bool enough = false;
        // Pieces end after "</si>"; parse_embed_pcdata stores text inside its element instead of
        // in separate nodes, which uses less memory and still lets child_value() read it.
        read = forEachElementInPieces(bytes, span.contentStart, span.contentEnd, "</" + span.prefix + "si>",
                                      parseOptions | pugi::parse_embed_pcdata,
                                      [this, wanted, &enough](const pugi::xml_node &si) {
                                          if (isNamed(si, "si"))
                                              m_sharedStrings.push_back(m_sharedTexts.append(stringItemText(si)));
                                          // Once the table holds `wanted` strings visit() returns
                                          // false to stop; the iteration then reports false, which
                                          // `|| enough` counts as success.
                                          enough = qint64(m_sharedStrings.size()) >= wanted;
                                          return !enough;
                                      }) ||
               enough;
        // A piece that could not be read leaves a partial table, which is thrown away before the
        // whole part is read below.
        if (!read) {
            m_sharedStrings.clear();
            m_sharedTexts.clear();
        }
    }
    // Also reached when the cheap search finds no sst element; parsing the whole part then reports
    // any damage in it.
    if (!read) {
        pugi::xml_document doc;
        if (!parseXml(doc, bytes, true, part, error))
            return false;
        for (pugi::xml_node si = doc.document_element().first_child(); si && qint64(m_sharedStrings.size()) < wanted;
             si = si.next_sibling())
            if (isNamed(si, "si"))
                m_sharedStrings.push_back(m_sharedTexts.append(stringItemText(si)));
    }
    // Missing strings are reported before a table that is too large, so a table that ends early
    // counts as damage.
    if (qint64(m_sharedStrings.size()) < wanted) {
        setError(error, workbookerrors::damaged(QStringLiteral("a cell refers to a missing shared string")));
        return false;
    }
    if (needed > bound) {
        setError(error, workbookerrors::tooLarge());
        return false;
    }
    return true;
}

bool XlsxWorkbook::addRow(Sheet &sheet, const pugi::xml_node &rowNode, RowReading &reading, WorkbookError *error)
{
    // State carried from row to row of one sheet: the previous row number, whether rows came in
    // order and the row attribute texts already stored.
    int &previousRow = reading.previousRow;
    QHash<QByteArray, int> &attributeIndex = reading.attributeIndex;
    Row row;
    const pugi::xml_attribute r = rowNode.attribute("r");
    // A row without r follows the previous one; an r that is not a number reads as 0 and is
    // refused below.
    row.number = r ? r.as_int(0) : previousRow + 1;
    if (row.number < 1 || row.number > maxSheetRows) {
        setError(error, workbookerrors::damaged(sheet.part + QStringLiteral(" has a row number out of range")));
        return false;
    }
    // A row out of order, or given twice, makes loadSheet() sort and merge the rows afterwards.
    if (row.number <= previousRow)
        reading.sorted = false;
    previousRow = row.number;
    QByteArray attributes;
    // All attributes but r and spans are kept as bytes; r is written afresh at save and spans is
    // not written back at all.
    for (pugi::xml_attribute a = rowNode.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        if (std::strcmp(name, "r") != 0 && std::strcmp(name, "spans") != 0)
            appendAttribute(attributes, a);
    }
    // Rows of a list mostly carry the same attributes: they share one copy.
    if (!attributes.isEmpty()) {
        const auto known = attributeIndex.constFind(attributes);
        if (known != attributeIndex.constEnd()) {
            row.attributes = *known;
        } else {
            row.attributes = int(sheet.rowAttributes.size());
            sheet.rowAttributes.push_back(attributes);
            attributeIndex.insert(attributes, row.attributes);
        }
    }
    const QByteArray customFormat = QByteArray(rowNode.attribute("customFormat").value()).trimmed();
    // A row's style counts only when customFormat says so; a negative s becomes 0, which
    // newCellStyle() treats as no style.
    if (customFormat == "1" || customFormat == "true")
        row.style = std::max(0, rowNode.attribute("s").as_int(0));
    // 0, so a first cell without r lands in column 1 and each later one in the column after the
    // previous.
    int previousColumn = 0;
    bool cellsSorted = true;
    std::vector<Cell> cells;
    for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c, "c"))
            continue;
        Cell cell;
        const pugi::xml_attribute ref = c.attribute("r");
        if (ref) {
            // Only the column is taken from the reference; the row comes from the row element,
            // even where the reference names another.
            cell.column = referenceColumn(ref.value());
            if (cell.column == 0) {
                setError(error, workbookerrors::damaged(sheet.part + QStringLiteral(" has a bad cell reference")));
                return false;
            }
        } else {
            cell.column = previousColumn + 1;
        }
        // Also catches a cell without r that would follow the last column.
        if (cell.column > maxSheetColumns) {
            setError(error, workbookerrors::damaged(sheet.part + QStringLiteral(" has a bad cell reference")));
            return false;
        }
        if (cell.column <= previousColumn)
            cellsSorted = false;
        previousColumn = cell.column;
        const pugi::xml_attribute s = c.attribute("s");
        // An s that is not a number reads as -1, which sheetPieces() treats as no style.
        if (s)
            cell.style = s.as_int(-1);
        // A cell without t gets an empty type and falls into the number case below.
        const char *type = c.attribute("t").value();

        CellExtra extra;
        bool needExtra = false;
        // Attributes other than r, s and t are kept as bytes in the cell's extra and written back
        // after s and t.
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            if (std::strcmp(name, "r") != 0 && std::strcmp(name, "s") != 0 && std::strcmp(name, "t") != 0) {
                appendAttribute(extra.attributes, a);
                needExtra = true;
            }
        }
        pugi::xml_node v;
        pugi::xml_node is;
        // v and is hold the value; f holds the formula; any other child element is kept serialized
        // as the cell's tail and written after the value.
        for (pugi::xml_node child = c.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (isNamed(child, "v")) {
                v = child;
            } else if (isNamed(child, "is")) {
                is = child;
            } else if (isNamed(child, "f")) {
                extra.hasFormula = true;
                extra.formula = text(child.child_value());
                // The ref of a formula is kept as text so that deleteRows() can shift it; its
                // other attributes are kept as bytes.
                for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) {
                    if (std::strcmp(a.name(), "ref") == 0)
                        extra.formulaRef = text(a.value());
                    else
                        appendAttribute(extra.formulaAttributes, a);
                }
                // In a shared formula only the master carries ref; the other cells name the same
                // si and have no formula text.
                if (QByteArray(child.attribute("t").value()) == "shared") {
                    extra.sharedIndex = child.attribute("si").as_int(-1);
                    extra.sharedMaster = !extra.formulaRef.isEmpty();
                }
                needExtra = true;
            } else {
                extra.tail += serialize(child);
                needExtra = true;
            }
        }
        const char *value = v ? v.child_value() : nullptr;
        // An empty value (<v/>) is a formula whose result was never cached, not a damaged cell.
        const bool hasValue = value && !isBlankText(value);
        // A shared-string cell with a blank value stays Empty rather than being damaged.
        if (std::strcmp(type, "s") == 0) {
            if (hasValue) {
                cell.type = CellType::SharedString;
                // stringIndex() gives -1 for anything but digits between blanks, which is reported
                // as a bad number.
                cell.slot = stringIndex(value);
                if (cell.slot < 0) {
                    setError(error, workbookerrors::damaged(sheet.part + QStringLiteral(" has a bad number")));
                    return false;
                }
            }
        } else if (std::strcmp(type, "inlineStr") == 0) {
            if (is) {
                bool rich = false;
                // Rich inline text is also kept serialized, so it is written back as it was while
                // the plain text serves for display.
                cell.type = CellType::InlineString;
                cell.slot = sheet.texts.append(stringItemText(is, &rich));
                if (rich) {
                    extra.richText = serialize(is);
                    needExtra = true;
                }
            }
        } else if (std::strcmp(type, "str") == 0) {
            // A formula string needs only a v element: <v/> gives a FormulaString with empty text;
            // no v at all leaves the cell Empty.
            if (value) {
                cell.type = CellType::FormulaString;
                cell.slot = sheet.texts.append(decodeEscapes(text(value)));
            }
        } else if (std::strcmp(type, "b") == 0) {
            if (hasValue) {
                cell.type = CellType::Boolean;
                // "0" gives false and any other non-blank value gives true, stored as the bits of
                // 0.0 or 1.0.
                cell.slot = numberBits(QByteArray(value).trimmed() == "0" ? 0 : 1);
            }
        } else if (std::strcmp(type, "e") == 0) {
            if (hasValue) {
                cell.type = CellType::Error;
                // Error texts are kept as written and shown as they are.
                cell.slot = sheet.texts.append(text(value));
            }
        } else if (std::strcmp(type, "d") == 0) {
            if (hasValue) {
                cell.type = CellType::IsoDate;
                // ISO dates are kept as text and turned into serial numbers only when displayed.
                cell.slot = sheet.texts.append(text(value));
            }
        } else if (hasValue) {
            double number = 0;
            if (!parseDouble(value, number)) {
                setError(error, workbookerrors::damaged(sheet.part + QStringLiteral(" has a bad number")));
                return false;
            }
            cell.slot = numberBits(number);
            cell.type = CellType::Number;
        }
        // The value moves into extra.value and the slot holds the extra's index instead, with
        // hasExtra marking which the slot holds.
        if (needExtra) {
            extra.value = cell.slot;
            cell.slot = qint64(sheet.extras.size());
            cell.hasExtra = true;
            sheet.extras.push_back(std::move(extra));
        }
        cells.push_back(cell);
    }
    // A stable sort keeps repeats of a column in the order written: columns 3, 1, 3 become 1, 3,
    // 3, and the loop below keeps the second 3.
    if (!cellsSorted) {
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.column < b.column; });
        // A repeated column keeps its last cell.
        std::vector<Cell> unique;
        for (const Cell &cell : cells) {
            if (!unique.empty() && unique.back().column == cell.column)
                unique.back() = cell;
            else
                unique.push_back(cell);
        }
        cells = std::move(unique);
    }
    // The row's cells go to the end of the sheet's array as one run, which is the layout
    // cellPosition() and findCell() rely on.
    row.first = sheet.cells.size();
    row.count = int(cells.size());
    for (const Cell &cell : cells)
        sheet.cells.push_back(cell);
    sheet.rows.push_back(row);
    return true;
}

// The rows of a sheet part whose sheetData the cheap search cannot find, or that pieces cannot read: the whole part
// as one document.
bool XlsxWorkbook::loadWholeSheet(Sheet &sheet, QByteArray &bytes, RowReading &reading, WorkbookError *error)
{
    // In place: doc points into the caller's bytes only until the skeleton is made below.
    pugi::xml_document doc;
    if (!parseXml(doc, bytes, true, sheet.part, error))
        return false;
    const pugi::xml_node root = doc.document_element();
    const char *rootName = root.name();
    const char *colon = std::strchr(rootName, ':');
    // The root's prefix with its colon, such as "x:" for "x:worksheet", so that rows are written
    // with the tags the part uses; empty when the root has none.
    sheet.prefix = colon ? QString::fromUtf8(rootName, int(colon - rootName + 1)) : QString();
    pugi::xml_node sheetData = childNamed(root, "sheetData");
    if (!sheetData) {
        setError(error, workbookerrors::damaged(sheet.part + QStringLiteral(" has no cell table")));
        return false;
    }
    // Only row elements are read; anything else in sheetData is removed with the rows below.
    for (pugi::xml_node rowNode = sheetData.first_child(); rowNode; rowNode = rowNode.next_sibling())
        if (isNamed(rowNode, "row") && !addRow(sheet, rowNode, reading, error))
            return false;
    // Keep the sheet without its rows; the rows are written back at the marker.
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());
    sheetData.append_child(pugi::node_comment).set_value(rowsMarker);
    sheet.skeleton = std::make_unique<pugi::xml_document>();
    // The skeleton is saved and parsed again as a copy, so that it owns its bytes rather than
    // pointing into the caller's buffer, which does not outlive this call.
    QByteArray skeleton = saveAsUtf8(doc);
    if (!parseXml(*sheet.skeleton, skeleton, false, sheet.part, error))
        return false;
    return true;
}

// Reads the rows while the part is unpacked, never holding more than a few megabytes of it: the sheet before and after
// the rows, and one piece of rows at a time. The results are those of reading the whole part first: a part that
// turns out damaged is reported as such, and a part whose frame or rows the pieces cannot read is read whole.
XlsxWorkbook::Streamed XlsxWorkbook::streamSheet(Sheet &sheet, RowReading &reading, WorkbookError *error)
{
    // Reads the part in chunks, refusing one that unpacks past maxWorkbookPartSize.
    ZipArchive::EntryReader reader(m_package, sheet.part, maxWorkbookPartSize);
    auto failedRead = [&]() {
        setError(error, partError(reader.status(), sheet.part));
        return Streamed::Failed;
    };
    // Reads what is left of the part; false when the part is not sound.
    auto readRest = [&](QByteArray &bytes) {
        while (reader.readMore(bytes, unpackSize)) {
        }
        return reader.status() == ZipArchive::Status::Ok;
    };
    // A part that yields nothing at all is reported with whatever status the reader has.
    if (reader.atEnd())
        return failedRead();

    // The sheet up to its rows. The search runs again each time the bytes have doubled.
    QByteArray bytes;
    ElementSpan span;
    // The search runs again only when the bytes have at least doubled since the last one, or when
    // the part has ended, so its total work stays in proportion to the bytes: after 1, 2, 4, 8 MB
    // and so on.
    TagSearch found = TagSearch::NeedMore;
    qsizetype searched = 0;
    while (found == TagSearch::NeedMore) {
        const bool more = reader.readMore(bytes, unpackSize);
        if (!more && reader.status() != ZipArchive::Status::Ok)
            return failedRead();
        if (!more || bytes.size() >= 2 * searched) {
            // complete is true only once the part has ended, so a partial match asks for more.
            found = findStartTag(bytes, "sheetData", span, !more);
            searched = bytes.size();
        }
    }
    // With no sheetData that the cheap search can find (a UTF-16 part among them), the part is
    // unpacked to its end and then read whole.
    if (found == TagSearch::Missing)
        return readRest(bytes) ? Streamed::Whole : failedRead();

    // The end tags searched for below carry the prefix the start tag had.
    const QByteArray tag = span.prefix + "sheetData";
    const QByteArray dataEnd = "</" + tag + '>';
    const QByteArray rowEnd = "</" + span.prefix + "row>";
    // Everything before "<sheetData", kept for the skeleton.
    const QByteArray head = bytes.left(span.tagStart);
    // bytes now starts with the rows, dropping the sheetData start tag and whatever attributes it
    // had.
    bytes.remove(0, span.contentStart);

    // The rows, a piece at a time: about rowPieceSize bytes up to the end of a row, as a whole part would be cut.
    // After a row that cannot be read, or a piece that is not well-formed, the rest is only unpacked, since the sheet
    // around the rows decides first what is reported.
    WorkbookError rowError;
    bool rowFailed = false;
    bool piecesBroken = false;
    // Non-row elements in sheetData are skipped. A row's error goes to rowError rather than to
    // error, so that it is reported only once the frame around the rows has been checked.
    auto visit = [&](const pugi::xml_node &node) {
        if (!isNamed(node, "row"))
            return true;
        rowFailed = !addRow(sheet, node, reading, &rowError);
        return !rowFailed;
    };
    // An empty sheetData has no rows, so the loop is skipped and endAt 0 marks the tail as
    // starting right away.
    qsizetype endAt = span.empty ? 0 : -1; // an empty sheetData has no end tag
    qsizetype endScanned = 0;
    while (!span.empty) {
        qsizetype stop = -1;
        qsizetype rowScanned = 0;
        for (;;) {
            if (endAt < 0) {
                // Each search starts dataEnd.size() - 1 bytes before where the last one ended, so
                // an end tag split across two chunks is still found.
                endAt = bytes.indexOf(dataEnd, std::max<qsizetype>(0, endScanned - dataEnd.size() + 1));
                endScanned = bytes.size();
            }
            // The end of sheetData within the first rowPieceSize bytes makes this the last piece.
            if (endAt >= 0 && endAt <= rowPieceSize) {
                stop = endAt;
                break;
            }
            if (bytes.size() > rowPieceSize) {
                // A row end is looked for only at or past rowPieceSize, with the same overlap, so
                // pieces are at least that large.
                const qsizetype at =
                    bytes.indexOf(rowEnd, std::max<qsizetype>(rowPieceSize, rowScanned - rowEnd.size() + 1));
                rowScanned = bytes.size();
                // A row end before the end of sheetData cuts the piece just after it.
                if (at >= 0 && (endAt < 0 || at + rowEnd.size() <= endAt)) {
                    stop = at + rowEnd.size();
                    break;
                }
                // No row end was found but the end of sheetData is known: the piece runs to it.
                if (endAt >= 0) {
                    stop = endAt;
                    break;
                }
            }
            // More bytes are needed; at the end of the part stop stays -1.
            if (!reader.readMore(bytes, unpackSize))
                break;
        }
        // The rows never end: a sound part is read whole, where its damage is reported.
        if (stop < 0) // the rows never end
            return reader.status() == ZipArchive::Status::Ok ? Streamed::Whole : failedRead();
        // Pieces are parsed only while all have gone well. A false result with no row error means
        // the piece itself was not well-formed; after either failure the rest is only unpacked.
        if (!rowFailed && !piecesBroken && !forEachElementInPiece(bytes, 0, stop, parseOptions, visit) && !rowFailed)
            piecesBroken = true;
        if (stop == endAt)
            break;
        // The parsed piece is dropped and the positions found so far move with the bytes.
        bytes.remove(0, stop);
        endAt = endAt < 0 ? -1 : endAt - stop;
        endScanned -= stop;
    }
    // Everything after "</sheetData>", the start of the skeleton's tail.
    QByteArray tail = bytes.mid(span.empty ? 0 : endAt + dataEnd.size());
    bytes.clear();
    if (!readRest(tail))
        return failedRead();

    // The sheet without its rows, which must hold nothing in their place but the marker.
    QByteArray skeleton = head + '<' + tag + "><!--" + rowsMarker + "--></" + tag + '>' + tail;
    sheet.skeleton = std::make_unique<pugi::xml_document>();
    // Parsed as a copy, so the skeleton owns its bytes.
    if (!parseXml(*sheet.skeleton, skeleton, false, sheet.part, error))
        return Streamed::Failed;
    const pugi::xml_node sheetData = childNamed(sheet.skeleton->document_element(), "sheetData");
    // A skeleton that is not well-formed in this shape, or whose sheetData holds more than the
    // marker, means the cheap search cut the part wrongly; as with broken pieces, the part is read
    // whole.
    if (!sheetData || sheetData.first_child().type() != pugi::node_comment || sheetData.first_child().next_sibling() ||
        piecesBroken)
        return Streamed::Whole;
    // A bad row is reported only now, after the frame proved sound, as reading the whole part
    // would report it.
    if (rowFailed) {
        setError(error, rowError);
        return Streamed::Failed;
    }
    const QString root = text(sheet.skeleton->document_element().name());
    // "x:worksheet" gives "x:"; a root without a colon gives indexOf() -1, so left(0) is empty.
    sheet.prefix = root.left(root.indexOf(QLatin1Char(':')) + 1);
    return Streamed::Done;
}

bool XlsxWorkbook::loadSheet(Sheet &sheet, WorkbookError *error)
{
    RowReading reading;
    switch (streamSheet(sheet, reading, error)) {
    case Streamed::Done:
        break;
    case Streamed::Failed:
        return false;
    // Everything streaming added is cleared and the reading state reset before the whole part is
    // read, so no row is counted twice.
    case Streamed::Whole: {
        sheet.rows.clear();
        sheet.cells.clear();
        sheet.unusedCells = 0;
        sheet.texts.clear();
        sheet.rowAttributes.clear();
        sheet.extras.clear();
        sheet.skeleton.reset();
        reading = RowReading();
        QByteArray bytes;
        if (!readPart(m_package, sheet.part, bytes, error) || !loadWholeSheet(sheet, bytes, reading, error))
            return false;
        break;
    }
    }
    // Column formats, which new cells of the column take on.
    for (pugi::xml_node cols = sheet.skeleton->document_element().first_child(); cols; cols = cols.next_sibling()) {
        if (!isNamed(cols, "cols"))
            continue;
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (!isNamed(col, "col"))
                continue;
            ColumnStyle range;
            range.first = col.attribute("min").as_int(0);
            range.last = col.attribute("max").as_int(0);
            range.style = col.attribute("style").as_int(0);
            if (range.first >= 1 && range.first <= range.last && range.style > 0)
                sheet.columnStyles.push_back(range);
        }
    }
    // Only when rows came out of order or repeated: a stable sort by number keeps repeats in the
    // order written.
    if (!reading.sorted) {
        std::stable_sort(sheet.rows.begin(), sheet.rows.end(), [](const Row &a, const Row &b) { return a.number < b.number; });
        // Rows given more than once become one, the first with the cells of all, by column; the merged cells move
        // to the end of the array.
        std::vector<Row> unique;
        for (size_t i = 0; i < sheet.rows.size();) {
            size_t end = i + 1;
            while (end < sheet.rows.size() && sheet.rows[end].number == sheet.rows[i].number)
                ++end;
            // The merged row keeps the attributes and style of the first of its repeats.
            Row row = sheet.rows[i];
            if (end > i + 1) {
                // The runs of the repeats become unused and one new run is appended: row 5 given
                // as A, C and again as C, D becomes A, C (the second), D.
                std::vector<Cell> cells;
                for (size_t k = i; k < end; ++k) {
                    for (qint64 c = sheet.rows[k].first; c < sheet.rows[k].first + sheet.rows[k].count; ++c)
                        cells.push_back(sheet.cells[c]);
                    sheet.unusedCells += sheet.rows[k].count;
                }
                std::stable_sort(cells.begin(), cells.end(),
                                 [](const Cell &a, const Cell &b) { return a.column < b.column; });
                // A column given in more than one of them keeps its last cell, as within one row.
                row.first = sheet.cells.size();
                row.count = 0;
                for (const Cell &cell : cells) {
                    if (row.count > 0 && sheet.cells[row.first + row.count - 1].column == cell.column) {
                        sheet.cells[row.first + row.count - 1] = cell;
                        continue;
                    }
                    sheet.cells.push_back(cell);
                    ++row.count;
                }
            }
            unique.push_back(row);
            i = end;
        }
        sheet.rows = std::move(unique);
        // The runs left unused by merging are reclaimed at once.
        compactCells(sheet);
    }

    return true;
}

int XlsxWorkbook::sheetCount() const
{
    return int(m_sheets.size());
}

QString XlsxWorkbook::sheetName(int sheet) const
{
    // Sheets are numbered from 1; a number out of range gives an empty name.
    if (sheet < 1 || sheet > sheetCount())
        return QString();
    return m_sheets[size_t(sheet - 1)].name;
}

bool XlsxWorkbook::setActiveSheet(int sheet)
{
    // A number out of range is refused and leaves the active sheet as it was.
    if (sheet < 1 || sheet > sheetCount())
        return false;
    m_active = sheet;
    return true;
}

int XlsxWorkbook::activeSheet() const
{
    return m_active;
}

int XlsxWorkbook::rowCount() const
{
    // The number of the last row holding at least one cell, of any type; rows holding only
    // attributes are passed over, so rows 1 to 10 where row 10 has no cells give 9.
    const Sheet &sheet = m_sheets[size_t(m_active - 1)];
    for (auto it = sheet.rows.rbegin(); it != sheet.rows.rend(); ++it)
        if (it->count > 0)
            return it->number;
    return 0;
}

int XlsxWorkbook::colCountOnlyData() const
{
    // The rightmost column in any row whose cell holds a value or a formula; cells kept only for
    // their style do not count, so a row with values in A and B and a styled empty cell in F gives
    // 2.
    const Sheet &sheet = m_sheets[size_t(m_active - 1)];
    int columns = 0;
    for (const Row &row : sheet.rows)
        for (qint64 k = row.first + row.count - 1; k >= row.first; --k) {
            const Cell &cell = sheet.cells[k];
            const bool formula = cell.hasExtra && sheet.extra(cell)->hasFormula;
            if (cell.type != CellType::Empty || formula) {
                columns = std::max<int>(columns, cell.column);
                break;
            }
        }
    return columns;
}

const XlsxWorkbook::Cell *XlsxWorkbook::findCell(const Sheet &sheet, int row, int col) const
{
    // Null when the row or the column is not there.
    const auto rowIt = findRow(sheet, row);
    if (rowIt == sheet.rows.end())
        return nullptr;
    const qint64 at = cellPosition(sheet, *rowIt, col);
    if (at == rowIt->first + rowIt->count || sheet.cells[at].column != col)
        return nullptr;
    return &sheet.cells[at];
}

// A new cell looks like its neighbours as a spreadsheet would make it: the row's own format when the row has one,
// else its column's, else none. An index the style sheet does not hold is not written.
int XlsxWorkbook::newCellStyle(const Sheet &sheet, const Row &row, int col) const
{
    // The row's own style wins; -1 means the row has none, and then the first column range holding
    // col is used.
    int style = row.style;
    if (style < 0) {
        style = 0;
        for (const ColumnStyle &range : sheet.columnStyles)
            if (col >= range.first && col <= range.last) {
                style = range.style;
                break;
            }
    }
    // Style 0, and any index past the style table, give -1, so no s attribute is written.
    return style > 0 && size_t(style) < m_styleCodes.size() ? style : -1;
}

XlsxWorkbook::Cell *XlsxWorkbook::findCell(Sheet &sheet, int row, int col, bool create)
{
    // Rows stay ordered by number: a new row is inserted where lower_bound points.
    auto rowIt = std::lower_bound(sheet.rows.begin(), sheet.rows.end(), row,
                                  [](const Row &r, int number) { return r.number < number; });
    if (rowIt == sheet.rows.end() || rowIt->number != row) {
        if (!create)
            return nullptr;
        // A new row starts with an empty run at the end of the array, so its first cell is
        // appended there.
        Row fresh;
        fresh.number = row;
        fresh.first = sheet.cells.size();
        rowIt = sheet.rows.insert(rowIt, fresh);
    }
    qint64 at = cellPosition(sheet, *rowIt, col);
    if (at < rowIt->first + rowIt->count && sheet.cells[at].column == col)
        return &sheet.cells[at];
    if (!create)
        return nullptr;
    // A row grows at the end of the array: one that lies elsewhere moves there first.
    if (rowIt->first + rowIt->count != sheet.cells.size()) {
        reclaimCells(sheet);
        if (rowIt->first + rowIt->count != sheet.cells.size()) {
            const qint64 first = sheet.cells.size();
            for (qint64 k = rowIt->first; k < rowIt->first + rowIt->count; ++k)
                sheet.cells.push_back(sheet.cells[k]);
            sheet.unusedCells += rowIt->count;
            rowIt->first = first;
        }
        // The row's run may have moved, so the place for the column is found again.
        at = cellPosition(sheet, *rowIt, col);
    }
    Cell fresh;
    fresh.column = col;
    fresh.style = newCellStyle(sheet, *rowIt, col);
    // Every cell from `at` to the end belongs to this row, so shifting them up one keeps the other
    // rows intact: a run at 10 to 12 with columns 2, 5, 9 gets column 6 at 12, with column 9
    // moving to 13.
    sheet.cells.push_back(fresh);
    for (qint64 k = sheet.cells.size() - 1; k > at; --k)
        sheet.cells[k] = sheet.cells[k - 1];
    sheet.cells[at] = fresh;
    ++rowIt->count;
    // The pointer stays valid only until the cells array next changes.
    return &sheet.cells[at];
}

std::shared_ptr<const PreparedFormat> XlsxWorkbook::format(int style) const
{
    const bool known = style >= 0 && size_t(style) < m_styleCodes.size();
    // Style indexes outside the table all share the key one past the last style, with "General" as
    // their code.
    return m_styleFormats.get(known ? quint32(style) : quint32(m_styleCodes.size()),
                              [&] { return known ? m_styleCodes[size_t(style)] : QStringLiteral("General"); });
}

QString XlsxWorkbook::displayed(const Sheet &sheet, const Cell &cell) const
{
    switch (cell.type) {
    case CellType::Empty:
        return QString();
    case CellType::Number:
        return formatNumber(sheet.number(cell), *format(cell.style), m_date1904);
    case CellType::SharedString: {
        const qint64 index = sheet.value(cell);
        // An index past the shared string table shows as empty text.
        if (index < 0 || quint64(index) >= m_sharedStrings.size())
            return QString();
        return formatText(m_sharedTexts.text(m_sharedStrings[size_t(index)]), *format(cell.style));
    }
    case CellType::InlineString:
    case CellType::FormulaString:
        return formatText(sheet.texts.text(sheet.value(cell)), *format(cell.style));
    case CellType::Boolean:
        // Booleans show as TRUE or FALSE whatever their number format.
        return sheet.number(cell) != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Error:
        // Error texts are shown without a number format.
        return sheet.texts.text(sheet.value(cell));
    case CellType::IsoDate: {
        const QString iso = sheet.texts.text(sheet.value(cell));
        double serial = 0;
        // A date that is not ISO text, or lies before the system's first day, is shown as it was
        // written.
        if (!isoToSerial(iso, m_date1904, serial))
            return iso;
        return formatNumber(serial, *format(cell.style), m_date1904);
    }
    }
    return QString();
}

QStringList XlsxWorkbook::rowStrings(int row, int columns) const
{
    // Exactly `columns` empty strings, none when columns is 0 or less, filled in by column: with
    // columns 3 and cells in B and E, E is left out and the list is "", B's text, "".
    QStringList texts(QList<QString>(std::max(0, columns)));
    const Sheet &sheet = m_sheets[size_t(m_active - 1)];
    const auto rowIt = findRow(sheet, row);
    if (rowIt == sheet.rows.end())
        return texts;
    for (qint64 k = rowIt->first; k < rowIt->first + rowIt->count; ++k) {
        const Cell &cell = sheet.cells[k];
        // The run is ordered by column, so the first cell past the limit ends the loop.
        if (cell.column > columns)
            break;
        texts[cell.column - 1] = displayed(sheet, cell);
    }
    return texts;
}

bool XlsxWorkbook::formulaWithoutResult(int row, int col) const
{
    const Sheet &sheet = m_sheets[size_t(m_active - 1)];
    const Cell *cell = findCell(sheet, row, col);
    if (!cell || !cell->hasExtra || !sheet.extra(*cell)->hasFormula)
        return false;
    // A formula cell counts when no result was cached, or when the workbook asks to be
    // recalculated on load.
    return cell->type == CellType::Empty || m_recalculateOnLoad;
}

QString XlsxWorkbook::getStringFromCell(int row, int col) const
{
    const Sheet &sheet = m_sheets[size_t(m_active - 1)];
    const Cell *cell = findCell(sheet, row, col);
    return cell ? displayed(sheet, *cell) : QString();
}

// Cells that lose their formulas; when one carried the text of a shared formula, the cells that share it keep their
// last results as plain values, since their formula cannot be written without it. One pass over the sheet, however
// many cells claim to carry the same shared formula.
void XlsxWorkbook::dropFormulas(Sheet &sheet, const std::vector<Cell *> &cells)
{
    // Clears every part of the formula; a formula string keeps its cached text and becomes an
    // inline string, while other types keep their cached values.
    auto drop = [&sheet](Cell &cell) {
        CellExtra &extra = *sheet.extra(cell);
        extra.hasFormula = false;
        extra.formula.clear();
        extra.formulaAttributes.clear();
        extra.formulaRef.clear();
        extra.sharedIndex = -1;
        extra.sharedMaster = false;
        if (cell.type == CellType::FormulaString)
            cell.type = CellType::InlineString;
    };
    auto hasFormula = [&sheet](const Cell &cell) { return cell.hasExtra && sheet.extra(cell)->hasFormula; };
    QSet<int> shared;
    for (Cell *cell : cells) {
        if (!hasFormula(*cell))
            continue;
        const CellExtra &extra = *sheet.extra(*cell);
        // Only a master, the cell carrying ref, collects its shared index; dropping a dependent
        // leaves the others as they are.
        if (extra.sharedMaster && extra.sharedIndex >= 0)
            shared.insert(extra.sharedIndex);
        drop(*cell);
    }
    if (shared.isEmpty())
        return;
    // One pass over the whole sheet drops every dependent of every collected master.
    for (const Row &row : sheet.rows)
        for (qint64 k = row.first; k < row.first + row.count; ++k) {
            Cell &other = sheet.cells[k];
            if (hasFormula(other) && shared.contains(sheet.extra(other)->sharedIndex))
                drop(other);
        }
}

bool XlsxWorkbook::deleteRow(int row)
{
    // One row is the range from it to itself.
    return deleteRows(row, row);
}

// Rows go in one step, however many: their cells are dropped once, and every formula, name and range is shifted once.
bool XlsxWorkbook::deleteRows(int row, int lastRow)
{
    Sheet &sheet = m_sheets[size_t(m_active - 1)];
    // Chart sheets and ranges that are empty, start before row 1 or end past the last row with
    // cells are refused.
    if (!sheet.worksheet || row < 1 || lastRow < row || lastRow > rowCount())
        return false;
    const int count = lastRow - row + 1;
    // rowIt to endIt are the rows inside [row, lastRow]; rows in the range that have no entry need
    // no dropping but still shift the rows below.
    auto rowIt = std::lower_bound(sheet.rows.begin(), sheet.rows.end(), row,
                                  [](const Row &r, int number) { return r.number < number; });
    auto endIt = std::upper_bound(rowIt, sheet.rows.end(), lastRow,
                                  [](int number, const Row &r) { return number < r.number; });
    if (rowIt != endIt) {
        // Formulas are dropped while the cells are still there, since dropping a shared master
        // changes cells outside the deleted rows too.
        std::vector<Cell *> cells;
        for (auto it = rowIt; it != endIt; ++it) {
            for (qint64 k = it->first; k < it->first + it->count; ++k)
                cells.push_back(&sheet.cells[k]);
            // The deleted rows' runs become unused; reclaimCells() compacts them once there are
            // enough.
            sheet.unusedCells += it->count;
        }
        dropFormulas(sheet, cells);
        rowIt = sheet.rows.erase(rowIt, endIt);
        reclaimCells(sheet);
        // The first row past the deleted ones, from where row numbers are lowered.
        rowIt = std::lower_bound(sheet.rows.begin(), sheet.rows.end(), row,
                                 [](const Row &r, int number) { return r.number < number; });
    }
    // Deleting rows 3 to 4 (count 2) makes row 7 row 5; cells carry no row of their own, so
    // renumbering the row moves them.
    for (auto it = rowIt; it != sheet.rows.end(); ++it)
        it->number -= count;
    // Formulas of every sheet that point at this one, and the workbook's names.
    for (size_t k = 0; k < m_sheets.size(); ++k) {
        Sheet &other = m_sheets[k];
        const bool own = int(k) == m_active - 1;
        for (CellExtra &extra : other.extras) {
            if (!extra.hasFormula)
                continue;
            const QString shifted = shiftFormula(extra.formula, row, sheet.name, own, count);
            if (shifted != extra.formula) {
                extra.formula = shifted;
                other.changed = true;
            }
            // Only a shared master on the sheet itself has a ref range that moves with the rows.
            if (own && !extra.formulaRef.isEmpty()) {
                extra.formulaRef = shiftRangeList(extra.formulaRef, row, count);
                if (extra.formulaRef.isEmpty())
                    extra.formulaRef = QStringLiteral("A1"); // cannot happen for a master still present
            }
        }
    }
    shiftDefinedNames(sheet.name, row, count);

    // Ranges kept beside the rows: merged cells, links, conditional formats, validations, the filter.
    pugi::xml_node root = sheet.skeleton->document_element();
    // Shifts the attribute of each named child of one list, removes children whose range
    // shiftRangeList() empties, and rewrites a count attribute from the children left.
    auto shiftList = [row, count](pugi::xml_node parent, const char *childName, const char *attribute, bool mergesOnly) {
        std::vector<pugi::xml_node> gone;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (!isNamed(child, childName))
                continue;
            pugi::xml_attribute a = child.attribute(attribute);
            if (!a)
                continue;
            QString shifted = shiftRangeList(text(a.value()), row, count);
            if (mergesOnly) {
                // A merge down to a single cell is no merge.
                const QStringList ends = shifted.split(QLatin1Char(':'));
                // Only a single range written as two equal ends is caught here, such as "B3:B3".
                if (ends.size() == 2 && ends.at(0) == ends.at(1))
                    shifted.clear();
            }
            if (shifted.isEmpty())
                gone.push_back(child);
            else
                a.set_value(shifted.toUtf8().constData());
        }
        // Nodes are removed after the loop, so the loop never steps from a removed node.
        for (pugi::xml_node node : gone)
            parent.remove_child(node);
        if (parent.attribute("count"))
            parent.attribute("count").set_value(int(std::distance(parent.children().begin(), parent.children().end())));
    };
    // Containers left without children are removed after the loop for the same reason.
    std::vector<pugi::xml_node> emptied;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (isNamed(child, "mergeCells")) {
            shiftList(child, "mergeCell", "ref", true);
            if (!child.first_child())
                emptied.push_back(child);
        } else if (isNamed(child, "hyperlinks")) {
            shiftList(child, "hyperlink", "ref", false);
            if (!child.first_child())
                emptied.push_back(child);
        } else if (isNamed(child, "dataValidations")) {
            shiftList(child, "dataValidation", "sqref", false);
            if (!child.first_child())
                emptied.push_back(child);
        } else if (isNamed(child, "conditionalFormatting") || isNamed(child, "autoFilter")) {
            const char *attribute = isNamed(child, "autoFilter") ? "ref" : "sqref";
            pugi::xml_attribute a = child.attribute(attribute);
            if (a) {
                const QString shifted = shiftRangeList(text(a.value()), row, count);
                if (shifted.isEmpty())
                    emptied.push_back(child);
                else
                    a.set_value(shifted.toUtf8().constData());
            }
        }
    }
    for (pugi::xml_node node : emptied)
        root.remove_child(node);
    // Table and comment parts are shifted last, through m_editedParts.
    shiftRangeParts(sheet, row, count);
    sheet.changed = true;
    return true;
}

void XlsxWorkbook::shiftDefinedNames(const QString &sheetName, int row, int count)
{
    // An earlier edit of the workbook part is built on, so repeated deletions add up; otherwise
    // the part is read from the package. A part that cannot be read or parsed leaves the names
    // unchanged.
    QByteArray bytes = m_editedParts.value(m_workbookPart);
    if (bytes.isEmpty() && !readPart(m_package, m_workbookPart, bytes, nullptr))
        return;
    pugi::xml_document doc;
    if (!parseXml(doc, bytes, false, m_workbookPart, nullptr))
        return;
    bool changed = false;
    for (pugi::xml_node name = childNamed(doc.document_element(), "definedNames").first_child(); name;
         name = name.next_sibling()) {
        if (!isNamed(name, "definedName"))
            continue;
        const QString formula = text(name.child_value());
        // Every name is shifted with `own` false, as for formulas of other sheets.
        const QString shifted = shiftFormula(formula, row, sheetName, false, count);
        if (shifted != formula) {
            name.text().set(shifted.toUtf8().constData());
            changed = true;
        }
    }
    // Nothing is stored when no name changed, so an untouched workbook part is copied as it was.
    if (!changed)
        return;
    m_editedParts.insert(m_workbookPart, saveAsUtf8(doc));
}

// Table ranges and comment anchors move with the rows. A comment on the deleted row goes with it; a table keeps at
// least its own row.
void XlsxWorkbook::shiftRangeParts(const Sheet &sheet, int row, int count)
{
    for (const QString &part : sheet.rangeParts) {
        // An earlier edit of the part is built on; a part that cannot be read or parsed is
        // skipped.
        QByteArray bytes = m_editedParts.value(part);
        if (bytes.isEmpty() && !readPart(m_package, part, bytes, nullptr))
            continue;
        pugi::xml_document doc;
        if (!parseXml(doc, bytes, false, part, nullptr))
            continue;
        pugi::xml_node root = doc.document_element();
        // False when the range would vanish, so the caller can remove its node; a node without the
        // attribute counts as kept.
        auto shift = [row, count](pugi::xml_node node, const char *attribute) {
            pugi::xml_attribute a = node.attribute(attribute);
            if (!a)
                return true;
            const QString shifted = shiftRangeList(text(a.value()), row, count);
            if (shifted.isEmpty())
                return false;
            a.set_value(shifted.toUtf8().constData());
            return true;
        };
        if (isNamed(root, "table")) {
            pugi::xml_attribute ref = root.attribute("ref");
            // A table whose whole range would vanish is left as it was, and the part is not stored
            // again.
            if (ref && shiftRangeList(text(ref.value()), row, count).isEmpty())
                continue;
            shift(root, "ref");
            for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
                if (isNamed(child, "autoFilter")) {
                    shift(child, "ref");
                } else if (isNamed(child, "sortState")) {
                    shift(child, "ref");
                    for (pugi::xml_node condition = child.first_child(); condition; condition = condition.next_sibling())
                        if (isNamed(condition, "sortCondition"))
                            shift(condition, "ref");
                }
            }
        } else if (isNamed(root, "comments")) {
            // Comments whose anchor row was deleted are removed; the others move with their rows.
            pugi::xml_node list = childNamed(root, "commentList");
            std::vector<pugi::xml_node> gone;
            for (pugi::xml_node comment = list.first_child(); comment; comment = comment.next_sibling())
                if (isNamed(comment, "comment") && !shift(comment, "ref"))
                    gone.push_back(comment);
            for (pugi::xml_node comment : gone)
                list.remove_child(comment);
        } else {
            // A part with another root is left untouched and not stored.
            continue;
        }
        m_editedParts.insert(part, saveAsUtf8(doc));
    }
}

bool XlsxWorkbook::doSetCellValue(int row, int col, const QString &value)
{
    Sheet &sheet = m_sheets[size_t(m_active - 1)];
    if (!sheet.worksheet || row < 1 || row > maxSheetRows || col < 1 || col > maxSheetColumns)
        return false;
    // The row and cell are made when missing; the new cell takes the row's or column's style.
    Cell *cell = findCell(sheet, row, col, true);
    // Setting a value removes the cell's formula, and with a shared master those of its
    // dependents.
    dropFormulas(sheet, {cell});
    // The cell stops using its extra, so its other attributes, rich text and tail are no longer
    // written; the extra itself stays in the list.
    cell->hasExtra = false;
    // An empty value leaves an Empty cell that keeps its style, written as <c r=".." s=".."/>.
    cell->type = value.isEmpty() ? CellType::Empty : CellType::InlineString;
    cell->slot = value.isEmpty() ? 0 : sheet.texts.append(value);
    sheet.changed = true;
    return true;
}

ZipArchive::Producer XlsxWorkbook::sheetPieces(const Sheet &sheet) const
{
    // Rows and cells are written with the prefix of the part's root.
    const QByteArray prefix = sheet.prefix.toUtf8();
    const QByteArray rowTag = prefix + "row";
    const QByteArray cellTag = prefix + "c";
    const QByteArray valueTag = prefix + "v";
    const QByteArray formulaTag = prefix + "f";
    const QByteArray inlineTag = prefix + "is";
    const QByteArray textTag = prefix + "t";
    // Pieces written for every row and cell, made once.
    const QByteArray rowOpen = '<' + rowTag + " r=\"";
    const QByteArray rowClose = "</" + rowTag + '>';
    const QByteArray cellOpen = '<' + cellTag + " r=\"";
    const QByteArray cellClose = "</" + cellTag + '>';
    const QByteArray valueOpen = '<' + valueTag + '>';
    const QByteArray valueClose = "</" + valueTag + '>';

    // The used range first, for the dimension element ahead of the rows.
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    // Rows are ordered, so the first row with cells sets firstRow and the last sets lastRow;
    // columns take the lowest first and highest last cell of any row. Cells in B2, D5 and A7 give
    // "A2:D7".
    for (const Row &row : sheet.rows) {
        if (row.count == 0)
            continue;
        const int front = sheet.cells[row.first].column;
        firstRow = firstRow == 0 ? row.number : firstRow;
        lastRow = row.number;
        firstColumn = firstColumn == 0 ? front : std::min(firstColumn, front);
        lastColumn = std::max<int>(lastColumn, sheet.cells[row.first + row.count - 1].column);
    }
    pugi::xml_document doc;
    // A copy, so the stored skeleton stays as loaded for later saves.
    doc.reset(*sheet.skeleton);
    const pugi::xml_node root = doc.document_element();
    pugi::xml_node dimension = childNamed(root, "dimension");
    if (dimension) {
        // A sheet without cells gets "A1".
        const QString ref =
            lastRow == 0 ? QStringLiteral("A1")
                         : cellReference(firstRow, firstColumn) + QLatin1Char(':') + cellReference(lastRow, lastColumn);
        if (!dimension.attribute("ref"))
            dimension.append_attribute("ref");
        dimension.attribute("ref").set_value(ref.toUtf8().constData());
    }
    const QByteArray skeleton = saveAsUtf8(doc);
    const QByteArray marker = QByteArray("<!--") + rowsMarker + "-->";
    const qsizetype at = skeleton.indexOf(marker);
    // Without the marker the skeleton goes out whole as one piece: position 0 yields it and any
    // later call ends.
    if (at < 0)
        return {[skeleton](qint64 &position, QByteArray &out) {
                    out = position++ == 0 ? skeleton : QByteArray();
                    return !out.isEmpty();
                },
                skeleton.size()};

    // What the sheet cannot exceed, every row and cell at its longest: no cell takes more than its tags, reference,
    // format and type, a number and seven bytes for each byte of its text.
    const qint64 perRow = rowOpen.size() + rowClose.size() + 16;
    const qint64 perCell = 2 * (cellOpen.size() + cellClose.size() + valueOpen.size() + valueClose.size() +
                                formulaTag.size() + inlineTag.size() + textTag.size()) +
                           160;
    qint64 sizeBound = skeleton.size() + qint64(sheet.rows.size()) * perRow + sheet.cells.size() * perCell +
                       7 * sheet.texts.byteSize();
    for (const Row &row : sheet.rows)
        if (row.attributes >= 0)
            sizeBound += sheet.rowAttributes[size_t(row.attributes)].size();
    for (const CellExtra &extra : sheet.extras)
        sizeBound += extra.attributes.size() + 6 * extra.formulaAttributes.size() + 18 * extra.formula.size() +
                     18 * extra.formulaRef.size() + extra.richText.size() + extra.tail.size() + 32;

    // The part goes out a piece at a time: the sheet before its rows, the rows about a megabyte at a time in place
    // of the marker, then the rest of the sheet.
    constexpr qsizetype pieceSize = 1024 * 1024;
    // Shared through the pointer, so every copy of the producer uses one cache of column letters.
    auto letterCache = std::make_shared<std::vector<QByteArray>>(); // column letters, made once per column
    ZipArchive::Producer producer;
    producer.sizeBound = sizeBound;
    // Everything is captured by copy except the sheet, which must stay as it is until the producer
    // has run. Position 0 yields the skeleton before the marker, 1 to rows yield rows, rows + 1
    // yields the rest, and any later position ends.
    producer.next = [=, &sheet](qint64 &position, QByteArray &out) {
        const qint64 rows = qint64(sheet.rows.size());
        if (position > rows + 1) {
            out.clear();
            return false;
        }
        if (position == 0 || position == rows + 1) {
            out = position == 0 ? skeleton.left(at) : skeleton.mid(at + marker.size());
            ++position;
            return true;
        }
        out.resize(0);
        ByteWriter xml(out, pieceSize + 64 * 1024);
        auto append = [&xml](const QByteArray &bytes) { xml.append(bytes); };
        auto appendNumber = [&xml](qint64 number) { xml.append(number); };
        std::vector<QByteArray> &letters = *letterCache;
        // Rows are added until the piece reaches a megabyte, so a piece may run past that by one
        // row.
        for (; position <= rows && xml.size() < pieceSize; ++position) {
            const Row &row = sheet.rows[size_t(position - 1)];
            // A row with neither cells nor attributes is left out.
            if (row.count == 0 && row.attributes < 0)
                continue;
            append(rowOpen);
            appendNumber(row.number);
            xml += '"';
            if (row.attributes >= 0)
                append(sheet.rowAttributes[size_t(row.attributes)]);
            // A row with attributes but no cells is written as an empty-element tag.
            if (row.count == 0) {
                xml += "/>";
                continue;
            }
            xml += '>';
            for (qint64 k = row.first; k < row.first + row.count; ++k) {
                const Cell &cell = sheet.cells[k];
                const CellExtra *extra = sheet.extra(cell);
                // Letters are made once per column and kept by column number.
                if (letters.size() <= size_t(cell.column))
                    letters.resize(size_t(cell.column) + 1);
                QByteArray &columnName = letters[size_t(cell.column)];
                if (columnName.isEmpty())
                    columnName = columnLetters(cell.column).toLatin1();
                append(cellOpen);
                append(columnName);
                appendNumber(row.number);
                xml += '"';
                // A style of -1 means no s attribute.
                if (cell.style >= 0) {
                    xml += " s=\"";
                    appendNumber(cell.style);
                    xml += '"';
                }
                // Number and Empty cells carry no t attribute.
                switch (cell.type) {
                case CellType::SharedString:
                    xml += " t=\"s\"";
                    break;
                case CellType::InlineString:
                    xml += " t=\"inlineStr\"";
                    break;
                case CellType::FormulaString:
                    xml += " t=\"str\"";
                    break;
                case CellType::Boolean:
                    xml += " t=\"b\"";
                    break;
                case CellType::Error:
                    xml += " t=\"e\"";
                    break;
                case CellType::IsoDate:
                    xml += " t=\"d\"";
                    break;
                default:
                    break;
                }
                if (extra)
                    append(extra->attributes);
                const bool hasFormula = extra && extra->hasFormula;
                const bool hasTail = extra && !extra->tail.isEmpty();
                // A cell with nothing inside is written as an empty-element tag, keeping its style
                // and extra attributes.
                if (cell.type == CellType::Empty && !hasFormula && !hasTail) {
                    xml += "/>";
                    continue;
                }
                xml += '>';
                // The formula is written with its kept attributes, then ref; a shared dependent,
                // whose text is empty, becomes <f t="shared" si=".."/>.
                if (hasFormula) {
                    xml += '<';
                    append(formulaTag);
                    append(extra->formulaAttributes);
                    if (!extra->formulaRef.isEmpty()) {
                        xml += " ref=\"";
                        appendEscaped(xml, extra->formulaRef.toUtf8(), true);
                        xml += '"';
                    }
                    if (extra->formula.isEmpty()) {
                        xml += "/>";
                    } else {
                        xml += '>';
                        appendEscaped(xml, extra->formula.toUtf8(), false);
                        xml += "</";
                        append(formulaTag);
                        xml += '>';
                    }
                }
                auto value = [&](const QByteArray &utf8) {
                    append(valueOpen);
                    appendEscaped(xml, utf8, false);
                    append(valueClose);
                };
                auto wholeValue = [&](qint64 number) {
                    append(valueOpen);
                    appendNumber(number);
                    append(valueClose);
                };
                switch (cell.type) {
                case CellType::Empty:
                    break;
                case CellType::Number:
                    // Whole numbers are written as digits, others in their shortest exact form, as
                    // numberText() would.
                    if (isWholeNumber(sheet.number(cell)))
                        wholeValue(qint64(sheet.number(cell)));
                    else
                        value(numberText(sheet.number(cell)));
                    break;
                case CellType::SharedString:
                    // A shared-string cell writes back the index it was read with.
                    wholeValue(sheet.value(cell));
                    break;
                case CellType::Boolean:
                    value(sheet.number(cell) != 0 ? "1" : "0");
                    break;
                case CellType::FormulaString:
                    // A formula string is written with characters XML cannot carry escaped as
                    // _xHHHH_.
                    value(encodeEscapes(sheet.texts.text(sheet.value(cell))).toUtf8());
                    break;
                case CellType::Error:
                case CellType::IsoDate:
                    // Error texts and ISO dates go back in the UTF-8 form kept when they were
                    // read.
                    value(sheet.texts.utf8(sheet.value(cell)));
                    break;
                case CellType::InlineString:
                    // A rich inline string goes back as its serialized is element; plain text is
                    // written as <is><t>...</t></is>.
                    if (extra && !extra->richText.isEmpty()) {
                        append(extra->richText);
                    } else {
                        const QString encoded = encodeEscapes(sheet.texts.text(sheet.value(cell)));
                        // Leading or trailing white space needs xml:space="preserve" on the t, or
                        // a reader could drop it.
                        const bool spaces =
                            !encoded.isEmpty() && (encoded.front().isSpace() || encoded.back().isSpace());
                        xml += '<';
                        append(inlineTag);
                        xml += "><";
                        append(textTag);
                        xml += spaces ? " xml:space=\"preserve\">" : ">";
                        appendEscaped(xml, encoded.toUtf8(), false);
                        xml += "</";
                        append(textTag);
                        xml += "></";
                        append(inlineTag);
                        xml += '>';
                    }
                    break;
                }
                // Children kept from reading go after the value, in the order they were read.
                if (hasTail)
                    append(extra->tail);
                append(cellClose);
            }
            append(rowClose);
        }
        // Cuts the piece to the bytes actually written.
        xml.finish();
        return true;
    };
    return producer;
}

// The calculation chain lists every formula cell; once cells or formulas have moved or gone it would be wrong, and a
// spreadsheet would report the workbook as damaged. Without it the spreadsheet builds a new one.
bool XlsxWorkbook::dropCalculationChain(QMap<QString, QByteArray> &replaced, QSet<QString> &removed,
                                        WorkbookError *error) const
{
    // A workbook without a calculation chain needs nothing changed.
    if (m_calculationChain.isEmpty())
        return true;
    // The chain's part is left out of the saved package.
    removed.insert(m_calculationChain);
    const QString relsPart = relationshipsOf(m_workbookPart);
    const QString typesPart = QStringLiteral("[Content_Types].xml");
    // The workbook's relationship of a type ending "/calcChain", and the content type override
    // naming the chain's part (compared without case), are removed; both parts are written anew.
    for (const QString &part : {relsPart, typesPart}) {
        QByteArray bytes;
        // A part that cannot be read or parsed stops the save with its error.
        if (!readPart(m_package, part, bytes, error))
            return false;
        pugi::xml_document doc;
        if (!parseXml(doc, bytes, false, part, error))
            return false;
        pugi::xml_node root = doc.document_element();
        std::vector<pugi::xml_node> gone;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (part == relsPart && isNamed(child, "Relationship") &&
                QByteArray(child.attribute("Type").value()).endsWith("/calcChain"))
                gone.push_back(child);
            if (part == typesPart && isNamed(child, "Override") &&
                text(child.attribute("PartName").value()).compare(QLatin1Char('/') + m_calculationChain,
                                                                   Qt::CaseInsensitive) == 0)
                gone.push_back(child);
        }
        for (pugi::xml_node node : gone)
            root.remove_child(node);
        replaced.insert(part, saveAsUtf8(doc));
    }
    return true;
}

bool XlsxWorkbook::doSave(const QString &path, WorkbookError *error)
{
    QByteArray bytes;
    // Parts already edited, such as the workbook part after names moved or table and comment
    // parts.
    QMap<QString, QByteArray> replaced = m_editedParts;
    QMap<QString, ZipArchive::Producer> produced;
    for (const Sheet &sheet : m_sheets)
        if (sheet.changed)
            produced.insert(sheet.part, sheetPieces(sheet));
    QSet<QString> removed;
    const bool changed = !replaced.isEmpty() || !produced.isEmpty();
    // Once anything changed, the calculation chain is removed, since it could list cells that
    // moved or lost their formulas.
    if (changed && !dropCalculationChain(replaced, removed, error))
        return false;
    // Without changes the package is written back exactly as it was read.
    if (!changed)
        bytes = m_package.bytes();
    else if (!m_package.write(replaced, produced, removed, bytes)) {
        setError(error, workbookerrors::cannotSave(path));
        return false;
    }
    // Writing the file is the last step, so an earlier failure leaves the target untouched.
    return writeWorkbookFile(path, bytes, error);
}

} // namespace workbook
