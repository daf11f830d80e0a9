#pragma once

// Builds small dBase tables byte by byte for the tests, independent of the reader under test, and reads
// them back with dbfread (tests/data/read_dbf.py) as a second, independent reader.
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>

#include <optional>

namespace dbasefixture {

struct Field
{
    QByteArray name;
    int width;
};

struct Record
{
    bool deleted;
    QList<QByteArray> values; // one per field, padded with blanks to the width
};

struct Lies
{
    std::optional<quint32> recordCount;
    std::optional<quint16> headerLength;
    std::optional<quint16> recordLength;
};

inline void putU16(QByteArray &bytes, int at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

inline QByteArray build(const QList<Field> &fields, const QList<Record> &records, const Lies &lies = {})
{
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    int recordLength = 1;
    for (const Field &f : fields)
        recordLength += f.width;
    QByteArray bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = char(124); // last update 2024-05-17
    bytes[2] = 5;
    bytes[3] = 17;
    const quint32 count = lies.recordCount.value_or(quint32(records.size()));
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((count >> (8 * i)) & 0xFF);
    putU16(bytes, 8, lies.headerLength.value_or(quint16(headerLength)));
    putU16(bytes, 10, lies.recordLength.value_or(quint16(recordLength)));
    bytes[29] = 0x03; // code page byte, which the reader ignores
    for (const Field &f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = 'C';
        d[16] = char(f.width);
        bytes += d;
    }
    bytes += char(0x0D);
    for (const Record &r : records) {
        bytes += r.deleted ? '*' : ' ';
        for (int k = 0; k < fields.size(); ++k)
            bytes += r.values.value(k).leftJustified(fields[k].width, ' ', true);
    }
    bytes += char(0x1A);
    return bytes;
}

// Byte position of field k of record r (1-based) in a table made by build().
inline int fieldPosition(const QList<Field> &fields, int r, int k)
{
    int recordLength = 1;
    for (const Field &f : fields)
        recordLength += f.width;
    int at = 32 + 32 * int(fields.size()) + 1 + (r - 1) * recordLength + 1;
    for (int i = 0; i < k; ++i)
        at += fields[i].width;
    return at;
}

// The table as dbfread sees it; an empty object when the script failed.
inline QJsonObject readWithDbfread(const QString &path)
{
    QProcess python;
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    python.start(interpreter, {testsupport::testDataPath(QStringLiteral("read_dbf.py")), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace dbasefixture
