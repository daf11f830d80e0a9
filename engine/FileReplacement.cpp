/*
 * Replaces a user's file with a finished copy either by a QSaveFile rename or by overwriting the
 * same file in place, and reports whether the target stayed whole. mustReplaceInPlace tells which
 * way applies, copyInPlace does the in-place overwrite, and commitSaveFile runs flushToDisk before
 * committing so that a failed final write cancels instead of renaming. Outside Unix, in-place
 * replacement is never required.
 */
#include "engine/FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace engine {

bool mustReplaceInPlace(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // stat follows symbolic links; a missing or non-regular path needs no in-place replacement.
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_nlink > 1)
        return true;
#ifdef Q_OS_LINUX
    if (::listxattr(name.constData(), nullptr, 0) > 0)
        return true;
#endif
    // The folder of the resolved file must allow creating and renaming entries, which needs both
    // write and search rights.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) != 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

InPlaceCopy copyInPlace(const QString &sourcePath, const QString &targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return InPlaceCopy::Untouched;
    const qint64 newSize = source.size();
#ifdef Q_OS_UNIX
    // Opened without truncation, so the old bytes stay until they are overwritten and the same
    // file keeps its links and attributes.
    const int fd = ::open(QFile::encodeName(targetPath).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return InPlaceCopy::Untouched;
    const auto finish = [fd](InPlaceCopy result) {
        ::close(fd);
        return result;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return finish(InPlaceCopy::Untouched);
    const qint64 oldSize = qint64(st.st_size);
    if (newSize > oldSize) {
        // A full disk shows here, before a byte of the list is changed; the file is given back its old size.
        const int reserved = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        // EOPNOTSUPP and EINVAL mean the file system cannot reserve room; writing then goes ahead
        // unreserved.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            ::ftruncate(fd, oldSize);
            return finish(InPlaceCopy::Untouched);
        }
    }
    // Nothing written yet: the room reserved above is given back and the file is as it was.
    const auto failed = [&](qint64 written) {
        if (written > 0)
            return finish(InPlaceCopy::Incomplete);
        if (newSize > oldSize)
            ::ftruncate(fd, oldSize);
        return finish(InPlaceCopy::Untouched);
    };
    qint64 at = 0;
    while (at < newSize) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty read before newSize means the source failed or shrank.
        if (chunk.isEmpty())
            return failed(at);
        qint64 done = 0;
        while (done < chunk.size()) {
            const ssize_t n = ::pwrite(fd, chunk.constData() + done, size_t(chunk.size() - done), off_t(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failed(at + done);
            done += n;
        }
        at += done;
    }
    // Shrinking cuts the tail only after every new byte is written: old 10 bytes, new 6, bytes 6
    // to 9 go.
    if ((newSize < oldSize && ::ftruncate(fd, newSize) != 0) || ::fsync(fd) != 0)
        return finish(InPlaceCopy::Incomplete);
    // close can report a delayed write failure.
    return ::close(fd) == 0 ? InPlaceCopy::Copied : InPlaceCopy::Incomplete;
#else
    QFile target(targetPath);
    if (!target.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return InPlaceCopy::Untouched;
    const QByteArray bytes = source.readAll();
    if (bytes.size() != newSize)
        return InPlaceCopy::Untouched;
    if (target.write(bytes) != bytes.size() || !target.resize(newSize) || !target.flush())
        return InPlaceCopy::Incomplete;
    return InPlaceCopy::Copied;
#endif
}

bool flushToDisk(QFileDevice &file)
{
    if (!file.isOpen() || !file.flush() || file.error() != QFileDevice::NoError)
        return false;
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    // No system handle means there is nothing to sync.
    if (fd < 0)
        return true;
    int synced;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    // A file system that cannot sync (a pipe, some network or special file systems) has nothing to report.
    return synced == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
#else
    return true;
#endif
}

bool commitSaveFile(QSaveFile &file)
{
    if (!flushToDisk(file)) {
        file.cancelWriting();
        (void)file.commit(); // only deletes the temporary file after cancelWriting()
        return false;
    }
    return file.commit();
}

} // namespace engine
