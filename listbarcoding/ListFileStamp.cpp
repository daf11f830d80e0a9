/*
 * Takes a stamp of a file's size, modification time and, on Unix-like systems, its device and
 * inode numbers, and compares stamps so a caller can tell whether the list on disk is still the
 * one that was read. of() fills a stamp from the file as it is now, and sameAs() compares two
 * stamps field by field. changed() and savedOver() both compare a kept stamp with a fresh one
 * taken at the same path, differing only on a file that has gone. The warning texts show only the
 * file's name, not its folder.
 */
#include "listbarcoding/ListFileStamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace listbarcoding {

ListFileStamp ListFileStamp::of(const QString &path)
{
    ListFileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat st;
    // When stat fails (no such file, no permission) the stamp is returned invalid with every field
    // still 0.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.m_size = qint64(st.st_size);
#ifdef Q_OS_DARWIN
    // Darwin names the nanosecond modification time st_mtimespec; other Unix systems name it
    // st_mtim.
    stamp.m_modifiedSeconds = qint64(st.st_mtimespec.tv_sec);
    stamp.m_modifiedNanoseconds = qint64(st.st_mtimespec.tv_nsec);
#else
    stamp.m_modifiedSeconds = qint64(st.st_mtim.tv_sec);
    stamp.m_modifiedNanoseconds = qint64(st.st_mtim.tv_nsec);
#endif
    stamp.m_device = quint64(st.st_dev);
    stamp.m_fileNumber = quint64(st.st_ino);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.m_size = info.size();
    // Here the seconds field holds milliseconds since the epoch, and the nanosecond, device and
    // file-number fields stay 0; two stamps taken this way still compare correctly.
    stamp.m_modifiedSeconds = info.lastModified().toMSecsSinceEpoch();
#endif
    // Set only after every field is filled, so an invalid stamp never carries partial data.
    stamp.m_valid = true;
    return stamp;
}

bool ListFileStamp::sameAs(const ListFileStamp &other) const
{
    return m_valid && other.m_valid && m_size == other.m_size && m_modifiedSeconds == other.m_modifiedSeconds &&
           m_modifiedNanoseconds == other.m_modifiedNanoseconds && m_device == other.m_device &&
           m_fileNumber == other.m_fileNumber;
}

bool ListFileStamp::changed(const QString &path) const
{
    // A stamp never taken gives false for any file; a valid stamp whose file is now gone gives
    // true, because the fresh stamp is invalid and sameAs needs both valid.
    return m_valid && !sameAs(of(path));
}

bool ListFileStamp::savedOver(const QString &path) const
{
    const ListFileStamp now = of(path);
    // Unlike changed(), a file that is now missing gives false: only a file that exists and
    // differs counts as saved over.
    return m_valid && now.isValid() && !sameAs(now);
}

QString listChangedWarning(const QString &path)
{
    return QStringLiteral("Sorry, ") + QFileInfo(path).fileName() +
           QStringLiteral(" changed after Tarnwick opened it, so no barcodes were added. Please open the file again.");
}

QString listChangedDuringRunWarning(const QString &path)
{
    return QStringLiteral("Sorry, ") + QFileInfo(path).fileName() +
           QStringLiteral(" changed while Tarnwick was adding barcodes to it, so it was left as it is and no barcodes"
                          " were added. Please open the file again.");
}

QString listChangedWhileReadWarning(const QString &path, const QString &outputPath)
{
    return QStringLiteral("Sorry, ") + QFileInfo(path).fileName() +
           QStringLiteral(" changed while Tarnwick was reading it, so the barcodes written to ") + outputPath +
           QStringLiteral(" may not match it. Please open the file again.");
}

} // namespace listbarcoding
