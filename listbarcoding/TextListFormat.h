#pragma once

#include "listbarcoding/ListSource.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The text list format: how a line is recognised, counted, split into fields and written back.
namespace listbarcoding {

// How the fields of a line are separated. NotText stands for lists that are no text (dBase tables,
// workbooks, presort files): their separate results file is laid out like a tab list's.
enum class ListFamily { NotText, Tab, Bar, Comma };

namespace listtypes {
inline const QString tabDelimited = QStringLiteral("Ascii Tab-Delimited");
inline const QString tabMerge = QStringLiteral("Ascii Tab-Merge");
inline const QString barDelimited = QStringLiteral("Ascii Bar-Delimited");
inline const QString commaDelimited = QStringLiteral("Ascii Comma-Delimited");
inline const QString merge = QStringLiteral("Ascii Merge");
inline const QString dBase = QStringLiteral("dBase");
inline const QString excel = QStringLiteral("Excel");
inline const QString pave = QStringLiteral("Pave");
inline const QString access = QStringLiteral("Access");
inline const QString access2007 = QStringLiteral("Access2007");
inline const QString excelBinary = QStringLiteral("Excelbinary");
} // namespace listtypes

class TextListFormat
{
public:
    static ListFamily family(const QString &listType);
    // "Ascii Tab-Merge", "Ascii Bar-Delimited" and "Ascii Merge": line 0 holds the column names.
    static bool hasHeaderLine(const QString &listType);

    // The text type of a list whose first line is line0, or "" when it fits none of the rules.
    static QString classify(const QString &line0);
    // The number of fields of one line (one half of AsciiFldCtr).
    static int countFields(const QString &line, ListFamily family);
    // AsciiFldCtr's rule over the first two lines: their common field count, or 0 when they differ or are 0.
    static int commonFieldCount(const QString &line0, const QString &line1, ListFamily family);

    // Fills fields with the line's fields: at least fieldCount entries, all emptied, then 0..fieldCount-1
    // filled. A type outside the five leaves them all empty. No escapes; nothing is trimmed.
    static void parseAsciiRecord(int fieldCount, const QString &line, QStringList &fields, const QString &listType);
    static QStringList parseAsciiRecord(int fieldCount, const QString &line, const QString &listType);
    // The same for a list whose family is already known (a run parses every record with it).
    static void parseAsciiRecord(int fieldCount, const QString &line, QStringList &fields, ListFamily family);
    static QStringList parseAsciiRecord(int fieldCount, const QString &line, ListFamily family);
    // The same for a line given as its bytes in the list's encoding: the separators and the quote are the same
    // single bytes in UTF-8 and in the code page, so fields are cut from the bytes and only they are decoded,
    // each into the storage its entry already has. False, with fields unchanged, for a comma line holding a
    // double quote: quoting is worked out on the decoded text (parseAsciiRecord). used, when given, marks the
    // columns that are decoded (by column number, a column past its end unused); the others are left empty.
    static bool parseLineBytes(int fieldCount, QByteArrayView line, TextEncoding encoding, QStringList &fields,
                               ListFamily family, const std::vector<bool> *used = nullptr);
    // parseLineBytes for a line known to hold no double quote when it is a comma line: not looked for again.
    static void splitLineBytes(int fieldCount, QByteArrayView line, TextEncoding encoding, QStringList &fields,
                               ListFamily family, const std::vector<bool> *used = nullptr);

    // Writing back: the line rebuilt from its fields, and a value appended in the family's form.
    // rawHasQuote: the record's raw line held a double quote (a comma line is then written quoted).
    static QString rebuild(const QStringList &fields, ListFamily family, bool rawHasQuote);
    static QString append(const QString &line, const QString &value, ListFamily family, bool rawHasQuote);
    // The header line with the names of missing output columns appended when addColumns is set.
    static QString outputHeader(const QString &header, ListFamily family, bool addColumns, int barcodeColumn,
                                int trackingColumn, bool trackingApplies, bool trackingOn);
    // One record written back: raw is the line as read, fields its fields (changed here).
    static QString outputRecord(const QString &raw, QStringList fields, ListFamily family, bool addColumns,
                                int barcodeColumn, int trackingColumn, bool trackingApplies, const QString &barcode,
                                const QString &tracking);
};

} // namespace listbarcoding
