#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct zip;
struct zip_file;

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

    // Takes the whole file's bytes; false for bytes that are not a consistent zip archive, or that hold two entries
    // of the same name.
    [[nodiscard]] bool open(const QByteArray &bytes);
    bool contains(const QString &name) const;
    QStringList names() const { return m_names; }
    const QByteArray &bytes() const { return m_bytes; }

    // The entry's uncompressed bytes; refuses entries larger than maxSize (TooLarge), also when the size recorded in
    // the archive understates the real one. A recorded size larger than the entry's bytes could ever unpack to is
    // Damaged.
    [[nodiscard]] Status read(const QString &name, QByteArray &out, qint64 maxSize) const;

    // Reads one entry a piece at a time, with the checks read() makes: the status tells, once the reader has
    // stopped, whether the entry was whole and sound.
    class EntryReader
    {
    public:
        EntryReader(const ZipArchive &archive, const QString &name, qint64 maxSize);
        ~EntryReader();
        EntryReader(const EntryReader &) = delete;
        EntryReader &operator=(const EntryReader &) = delete;

        // Appends up to `size` more bytes to out; false, with nothing appended, at the end or on an error.
        bool readMore(QByteArray &out, qsizetype size);
        // Ok once the whole entry has been read without fault, else what went wrong.
        Status status() const { return m_status; }
        bool atEnd() const { return m_file == nullptr; }
        // The size the archive records for the entry, 0 when it records none.
        qint64 recordedSize() const { return m_recordedSize; }

    private:
        void finish(Status status);

        zip_file *m_file = nullptr;
        qint64 m_maxSize = 0;
        qint64 m_read = 0;
        qint64 m_recordedSize = 0;
        Status m_status = Status::Ok;
    };

    // Gives an entry's bytes a piece at a time, so that a large entry never has to be held whole: `next` puts the next
    // piece into `out` and moves `position` on (it starts at 0), false once the entry is complete. Before the entry
    // the archive must know whether it stays below 4 GiB, as an entry of unknown size would take the zip64 format,
    // which not every spreadsheet reads: `sizeBound` is a size the entry cannot exceed, or -1 to have the entry run
    // through once first to measure it. The real sizes are recorded once the entry has been written.
    struct Producer
    {
        std::function<bool(qint64 &position, QByteArray &out)> next;
        qint64 sizeBound = -1;
    };

    // A new archive: the entries of this one in their order, those named in `replaced` with the new bytes, those
    // named in `produced` with the bytes their producers give, those named in `removed` left out.
    [[nodiscard]] bool write(const QMap<QString, QByteArray> &replaced, const QMap<QString, Producer> &produced,
                             const QSet<QString> &removed, QByteArray &out) const;

private:
    QByteArray m_bytes;
    zip *m_archive = nullptr;
    QStringList m_names;
};

} // namespace workbook
