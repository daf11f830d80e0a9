#pragma once

#include "workbook/Workbook.h"

#include <QByteArray>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <ostream>
#include <utility>
#include <vector>

namespace workbook {

// A failed comparison of workbook failures shows their kinds and texts.
inline void PrintTo(const WorkbookError &error, std::ostream *out)
{
    *out << "kind " << int(error.kind) << " \"" << error.text.toStdString() << "\"";
}

} // namespace workbook

// Workbook files that tests damage or protect, built through the same container libraries the back ends use.
namespace testsupport {

// An OLE2 compound file holding the given streams in its root storage.
inline QByteArray compoundFile(const std::vector<std::pair<const char *, QByteArray>> &streams)
{
    gsf_init();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(memory);
    for (const auto &stream : streams) {
        GsfOutput *child = gsf_outfile_new_child(ole, stream.first, FALSE);
        gsf_output_write(child, size_t(stream.second.size()),
                         reinterpret_cast<const guint8 *>(stream.second.constData()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const QByteArray bytes(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                           qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

// How a workbook saved with a password travels: the encrypted package inside a compound file, beside the
// description of its encryption (both filled with stand-in bytes here).
inline QByteArray passwordProtectedPackage()
{
    return compoundFile({{"EncryptionInfo", QByteArray(4096, '\x5A')}, {"EncryptedPackage", QByteArray(4096, '\x5A')}});
}

// The zip archive with the sizes that the local and the central header record for the entry `name` replaced: the
// uncompressed size by `size` and, when given, the compressed size by `compressed`. The entry's bytes stay the same.
inline QByteArray withRecordedSize(QByteArray zip, const QByteArray &name, quint32 size, qint64 compressed = -1)
{
    // Local header: compressed size at 18, uncompressed size at 22, name length at 26, name at 30. Central header:
    // the same at 20, 24, 28 and 46.
    const struct
    {
        const char *signature;
        int sizesAt;
        int nameLength;
        int nameAt;
    } headers[] = {{"PK\x03\x04", 18, 26, 30}, {"PK\x01\x02", 20, 28, 46}};
    for (const auto &header : headers) {
        for (qsizetype at = zip.indexOf(header.signature); at >= 0; at = zip.indexOf(header.signature, at + 4)) {
            const quint16 length = qFromLittleEndian<quint16>(zip.constData() + at + header.nameLength);
            if (zip.mid(at + header.nameAt, length) != name)
                continue;
            qToLittleEndian<quint32>(size, zip.data() + at + header.sizesAt + 4);
            if (compressed >= 0)
                qToLittleEndian<quint32>(quint32(compressed), zip.data() + at + header.sizesAt);
        }
    }
    return zip;
}

} // namespace testsupport
