#include "workbook/ZipArchive.h"

#include <zip.h>

#include <vector>

namespace workbook {

ZipArchive::~ZipArchive()
{
    if (m_archive)
        zip_discard(m_archive);
}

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
        zip_source_free(source);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        m_names << (name ? QString::fromUtf8(name) : QString());
    }
    return true;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_names.contains(name);
}

ZipArchive::Status ZipArchive::read(const QString &name, QByteArray &out, qint64 maxSize) const
{
    out.clear();
    const int index = int(m_names.indexOf(name));
    if (!m_archive || index < 0)
        return Status::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0)
        return Status::Damaged;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return Status::Encrypted;
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(maxSize))
        return Status::TooLarge;
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        zip_error_t *error = zip_get_error(m_archive);
        return zip_error_code_zip(error) == ZIP_ER_NOPASSWD ? Status::Encrypted : Status::Damaged;
    }
    // Read in pieces and never past the cap, whatever the header says.
    const qint64 expected = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    out.reserve(qsizetype(std::min<qint64>(std::min<qint64>(expected, maxSize), 64 * 1024 * 1024)));
    std::vector<char> buffer(1 << 16);
    Status status = Status::Ok;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            status = Status::Damaged;
            break;
        }
        if (n == 0)
            break;
        if (out.size() + n > maxSize) {
            status = Status::TooLarge;
            break;
        }
        out.append(buffer.data(), int(n));
    }
    zip_fclose(file);
    if (status != Status::Ok)
        out.clear();
    return status;
}

bool ZipArchive::write(const QMap<QString, QByteArray> &replaced, const QSet<QString> &removed, QByteArray &out) const
{
    out.clear();
    if (!m_archive)
        return false;
    zip_error_t error;
    zip_error_init(&error);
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
    for (int i = 0; i < m_names.size() && ok; ++i) {
        const QString &name = m_names.at(i);
        if (removed.contains(name))
            continue;
        const QByteArray utf8 = name.toUtf8();
        if (name.endsWith(QLatin1Char('/')) && !replaced.contains(name)) {
            ok = zip_dir_add(archive, utf8.constData(), ZIP_FL_ENC_UTF_8) >= 0;
            continue;
        }
        zip_source_t *source = nullptr;
        const auto found = replaced.constFind(name);
        if (found != replaced.constEnd())
            source = zip_source_buffer(archive, found->constData(), zip_uint64_t(found->size()), 0);
        else
            source = zip_source_zip(archive, m_archive, zip_uint64_t(i), 0, 0, -1);
        if (!source) {
            ok = false;
            break;
        }
        const zip_int64_t added = zip_file_add(archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(source);
            ok = false;
            break;
        }
        if (found != replaced.constEnd())
            zip_set_file_compression(archive, zip_uint64_t(added), ZIP_CM_DEFLATE, 3); // fast, still compact
    }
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
    if (zip_source_open(target) != 0) {
        zip_source_free(target);
        return false;
    }
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    if (size < 0) {
        zip_source_close(target);
        zip_source_free(target);
        return false;
    }
    out.resize(qsizetype(size));
    const zip_int64_t read = zip_source_read(target, out.data(), zip_uint64_t(size));
    zip_source_close(target);
    zip_source_free(target);
    if (read != size) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace workbook
