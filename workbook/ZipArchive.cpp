/*
 * Wraps libzip around a package held in memory. open() keeps the file's bytes and lists the entry
 * names by libzip index, refusing the archive if two entries share a name. EntryReader and read()
 * unpack one entry in pieces under a size cap. write() builds a new archive in a memory buffer,
 * walking the old entries in order: each one comes from a Producer through a ProducedSource
 * callback, from replaced bytes, or from the old archive itself. That buffer is then read back
 * into `out`.
 */
#include "workbook/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace workbook {

namespace {

// A libzip source reading a producer's pieces.
struct ProducedSource
{
    // Points into the `produced` map given to write(). That map outlives the source, because
    // write() closes the new archive before it returns.
    const ZipArchive::Producer *producer = nullptr;
    qint64 size = -1; // learnt on the first request
    qint64 position = 0;
    QByteArray piece;
    qsizetype used = 0; // bytes of the piece already read
    bool finished = false;
    zip_error_t error;
    // Reported as the entry's modification time.
    time_t made = time(nullptr);

    zip_int64_t callback(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        // Opening again restarts the producer at position 0, so a second pass over the entry gives
        // the same bytes.
        case ZIP_SOURCE_OPEN:
            position = 0;
            piece.clear();
            used = 0;
            finished = false;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t given = 0;
            char *to = static_cast<char *>(data);
            // Fills the request across piece boundaries. Example: a request of 65536 bytes with
            // 40000-byte pieces copies 40000, takes the next piece, copies 25536 of it and keeps
            // `used` at 25536 for the next read. An empty piece just fetches another.
            while (given < length) {
                if (used == piece.size()) {
                    // Once the producer has said it is complete it is never asked again. A short
                    // count, then 0, tells libzip the data has ended.
                    if (finished || !producer->next(position, piece)) {
                        finished = true;
                        piece.clear();
                        used = 0;
                        break;
                    }
                    used = 0;
                    continue;
                }
                const zip_uint64_t n = std::min<zip_uint64_t>(length - given, zip_uint64_t(piece.size() - used));
                std::memcpy(to + given, piece.constData() + used, size_t(n));
                given += n;
                used += qsizetype(n);
            }
            return zip_int64_t(given);
        }
        case ZIP_SOURCE_CLOSE:
            piece.clear();
            return 0;
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t))
                return -1;
            // A bound below 4 GiB is reported as the size, so the entry needs no zip64. Otherwise
            // the producer is run once with its own position to count the exact size, which costs
            // a full extra pass over the entry.
            if (size < 0 && producer->sizeBound >= 0 && producer->sizeBound < qint64(ZIP_UINT32_MAX)) {
                size = producer->sizeBound;
            } else if (size < 0) {
                size = 0;
                qint64 at = 0;
                QByteArray bytes;
                while (producer->next(at, bytes))
                    size += bytes.size();
            }
            zip_stat_t *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->size = zip_uint64_t(size);
            stat->mtime = made;
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, length);
        // After zip_source_function succeeds, libzip owns the state and frees it through this
        // command.
        case ZIP_SOURCE_FREE:
            zip_error_fini(&error);
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seek and tell are not offered, so libzip reads the source once, front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&error, ZIP_ER_INVAL, 0);
            return -1;
        }
    }

    // Trampoline for libzip's C callback; `self` is the ProducedSource given to
    // zip_source_function.
    static zip_int64_t call(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<ProducedSource *>(self)->callback(data, length, command);
    }
};

// Whether an entry could unpack to the size it records, in an archive of archiveSize bytes. Stored data is as long as
// it is; deflate makes at most 1032 bytes of each byte (a 258-byte match in two bits). Other methods are not bounded.
bool recordedSizePossible(const zip_stat_t &stat, qint64 archiveSize)
{
    // A size that the entry does not record cannot be checked, so it is accepted.
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || !(stat.valid & ZIP_STAT_COMP_METHOD))
        return true;
    if (stat.comp_size > zip_uint64_t(archiveSize))
        return false;
    switch (stat.comp_method) {
    case ZIP_CM_STORE:
        return stat.size <= stat.comp_size;
    case ZIP_CM_DEFLATE:
        // Integer division makes the limit generous. For example, comp_size 1000 admits sizes up
        // to 1,033,031 bytes, while a recorded 2,000,000 is Damaged.
        return stat.size / 1032 <= stat.comp_size;
    default:
        return true;
    }
}

} // namespace

ZipArchive::~ZipArchive()
{
    if (m_archive)
        zip_discard(m_archive);
}

// Opening again drops the previous archive and its names first.
bool ZipArchive::open(const QByteArray &bytes)
{
    if (m_archive) {
        zip_discard(m_archive);
        m_archive = nullptr;
    }
    m_names.clear();
    m_bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    // Built over m_bytes with freep 0, so the buffer stays owned by this object and must stay
    // alive as long as m_archive.
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    // No strict consistency check: producers differ in small header details that spreadsheets accept; damage
    // still shows when an entry is unpacked (its checksum).
    m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!m_archive) {
        // zip_open_from_source did not take the source on failure, so it is freed here.
        zip_source_free(source);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // A missing name becomes an empty string, so that position i in m_names stays libzip's
        // index i. EntryReader and write() both rely on this.
        const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        m_names << (name ? QString::fromUtf8(name) : QString());
    }
    // Two entries of one name leave it open which one is the part, and no copy could hold both.
    if (QSet<QString>(m_names.cbegin(), m_names.cend()).size() != m_names.size()) {
        zip_discard(m_archive);
        m_archive = nullptr;
        m_names.clear();
        return false;
    }
    return true;
}

// Exact, case-sensitive match.
bool ZipArchive::contains(const QString &name) const
{
    return m_names.contains(name);
}

ZipArchive::EntryReader::EntryReader(const ZipArchive &archive, const QString &name, qint64 maxSize)
    : m_maxSize(maxSize)
{
    // The first match is the only one, because open() refuses duplicate names.
    const int index = int(archive.m_names.indexOf(name));
    if (!archive.m_archive || index < 0) {
        m_status = Status::Missing;
        return;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.m_archive, zip_uint64_t(index), 0, &stat) != 0) {
        m_status = Status::Damaged;
        return;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        m_status = Status::Encrypted;
        return;
    }
    // Example: with a cap of 10 MiB, a recorded size of 50 MiB is TooLarge if deflate could yield
    // it from the compressed bytes, else Damaged.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxSize)) {
        // A size that the entry's bytes could never unpack to is damage, not a large part.
        m_status = recordedSizePossible(stat, archive.m_bytes.size()) ? Status::TooLarge : Status::Damaged;
        return;
    }
    m_recordedSize = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    m_file = zip_fopen_index(archive.m_archive, zip_uint64_t(index), 0);
    if (!m_file) {
        zip_error_t *error = zip_get_error(archive.m_archive);
        // A password-protected entry that zip_stat_index did not flag still ends up Encrypted.
        m_status = zip_error_code_zip(error) == ZIP_ER_NOPASSWD ? Status::Encrypted : Status::Damaged;
    }
}

ZipArchive::EntryReader::~EntryReader()
{
    if (m_file)
        zip_fclose(m_file);
}

// Closing sets m_file to null, so atEnd() becomes true and later readMore() calls return false.
void ZipArchive::EntryReader::finish(Status status)
{
    m_status = status;
    zip_fclose(m_file);
    m_file = nullptr;
}

// Never past the cap, whatever the header says.
bool ZipArchive::EntryReader::readMore(QByteArray &out, qsizetype size)
{
    if (!m_file)
        return false;
    // Grows `out` for the full request, then shrinks it to the bytes actually read.
    const qsizetype used = out.size();
    out.resize(used + size);
    const zip_int64_t n = zip_fread(m_file, out.data() + used, zip_uint64_t(size));
    out.resize(used + qsizetype(std::max<zip_int64_t>(n, 0)));
    if (n < 0) {
        finish(Status::Damaged);
        return false;
    }
    if (n == 0) {
        finish(Status::Ok);
        return false;
    }
    m_read += n;
    // Counts the bytes really produced, so a recorded size that understates the entry cannot slip
    // past the cap. Example: with a cap of 100000 and 65536-byte reads, the second read brings
    // m_read to 131072. That piece is dropped and the status becomes TooLarge.
    if (m_read > m_maxSize) {
        out.resize(used);
        finish(Status::TooLarge);
        return false;
    }
    return true;
}

ZipArchive::Status ZipArchive::read(const QString &name, QByteArray &out, qint64 maxSize) const
{
    out.clear();
    EntryReader reader(*this, name, maxSize);
    if (reader.atEnd())
        return reader.status();
    // The reservation is at most 64 MiB, so a large recorded size does not claim memory before any
    // byte is read.
    out.reserve(qsizetype(std::min<qint64>(std::min<qint64>(reader.recordedSize(), maxSize), 64 * 1024 * 1024)));
    while (reader.readMore(out, 1 << 16)) {
    }
    // A partial entry is never handed out: anything but Ok leaves `out` empty.
    if (reader.status() != Status::Ok)
        out.clear();
    return reader.status();
}

bool ZipArchive::write(const QMap<QString, QByteArray> &replaced, const QMap<QString, Producer> &produced,
                       const QSet<QString> &removed, QByteArray &out) const
{
    out.clear();
    if (!m_archive)
        return false;
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable memory buffer that receives the new archive.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        zip_error_fini(&error);
        return false;
    }
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(target);
        return false;
    }
    zip_source_keep(target); // kept past zip_close() so that the result can be read back

    bool ok = true;
    // Only names of existing entries are written. A name in `replaced` or `produced` that the
    // archive lacks is ignored.
    for (int i = 0; i < m_names.size() && ok; ++i) {
        const QString &name = m_names.at(i);
        if (removed.contains(name))
            continue;
        const QByteArray utf8 = name.toUtf8();
        const auto producer = produced.constFind(name);
        const bool renewed = producer != produced.constEnd() || replaced.contains(name);
        // A directory entry is kept as a directory unless new bytes were given for it.
        if (name.endsWith(QLatin1Char('/')) && !renewed) {
            ok = zip_dir_add(archive, utf8.constData(), ZIP_FL_ENC_UTF_8) >= 0;
            continue;
        }
        zip_source_t *source = nullptr;
        const auto found = replaced.constFind(name);
        if (producer != produced.constEnd()) {
            auto *state = new ProducedSource;
            state->producer = &*producer;
            zip_error_init(&state->error);
            source = zip_source_function(archive, &ProducedSource::call, state);
            // libzip did not take the state, so it is released here.
            if (!source) {
                zip_error_fini(&state->error);
                delete state;
            }
        } else if (found != replaced.constEnd())
            source = zip_source_buffer(archive, found->constData(), zip_uint64_t(found->size()), 0);
        else
            source = zip_source_zip(archive, m_archive, zip_uint64_t(i), 0, 0, -1);
        if (!source) {
            ok = false;
            break;
        }
        const zip_int64_t added = zip_file_add(archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            // zip_file_add did not take the source on failure, so the caller frees it.
            zip_source_free(source);
            ok = false;
            break;
        }
        // Deflate at a fast level, still compact. Refused only for an entry or a method the library does not know:
        // the save then stops rather than write a package other than the one asked for.
        if (renewed && zip_set_file_compression(archive, zip_uint64_t(added), ZIP_CM_DEFLATE, 3) != 0) {
            ok = false;
            break;
        }
    }
    // The target was kept with zip_source_keep, so it needs its own free after the archive is
    // discarded.
    if (!ok) {
        zip_discard(archive);
        zip_source_free(target);
        return false;
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        return false;
    }
    // The buffer now holds the finished archive; it is reopened to copy it into `out`.
    if (zip_source_open(target) != 0) {
        zip_source_free(target);
        return false;
    }
    // A seek that failed would make the size wrong, or leave the reading at the end: nothing would be read back.
    const bool atEnd = zip_source_seek(target, 0, SEEK_END) == 0;
    const zip_int64_t size = atEnd ? zip_source_tell(target) : -1;
    if (size < 0 || zip_source_seek(target, 0, SEEK_SET) != 0) {
        zip_source_close(target);
        zip_source_free(target);
        return false;
    }
    out.resize(qsizetype(size));
    const zip_int64_t read = zip_source_read(target, out.data(), zip_uint64_t(size));
    zip_source_close(target);
    zip_source_free(target);
    // A short read would leave a truncated archive in `out`, so nothing is returned instead.
    if (read != size) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace workbook
