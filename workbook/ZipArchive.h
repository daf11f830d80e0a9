#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct zip;

// A zip package held in memory: reads its entries with a size cap and writes a copy in which chosen entries are
// replaced and every other entry is carried over as it was.
namespace workbook {

class ZipArchive
{
public:
    enum class Status { Ok, Damaged, Encrypted, TooLarge, Missing };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Takes the whole file's bytes; false for bytes that are not a consistent zip archive.
    bool open(const QByteArray &bytes);
    bool contains(const QString &name) const;
    QStringList names() const { return m_names; }
    const QByteArray &bytes() const { return m_bytes; }

    // The entry's uncompressed bytes; refuses entries larger than maxSize, also when the size recorded in the
    // archive understates the real one.
    Status read(const QString &name, QByteArray &out, qint64 maxSize) const;

    // A new archive: the entries of this one in their order, those named in `replaced` with the new bytes, those
    // named in `removed` left out.
    bool write(const QMap<QString, QByteArray> &replaced, const QSet<QString> &removed, QByteArray &out) const;

private:
    QByteArray m_bytes;
    zip *m_archive = nullptr;
    QStringList m_names;
};

} // namespace workbook
