#include "listbarcoding/TemporaryFileLock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace listbarcoding {

TemporaryFileLock::Result TemporaryFileLock::acquire(const QString &path)
{
    release();
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // The holder moves the finished file away (over its list) before it lets go: a lock taken on a file that
    // no longer has this name protects nothing, so the name is opened again until both agree.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return Result::Unavailable; // creating the output reports this with its own message
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
        }
        struct stat locked;
        struct stat named;
        if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            m_fd = fd;
            return Result::Locked;
        }
        ::close(fd);
    }
    return Result::Busy;
#else
    Q_UNUSED(path);
    return Result::Unavailable;
#endif
}

void TemporaryFileLock::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        ::close(m_fd); // closing the last descriptor drops the lock
        m_fd = -1;
    }
#endif
}

QString TemporaryFileLock::busyWarning(const QString &path)
{
    return QStringLiteral("Another copy of Tarnwick is adding barcodes to a list right now, using the same temporary"
                          " file ") +
           QDir::toNativeSeparators(path) +
           QStringLiteral(". No barcodes were added. Please wait until it has finished, then try again.");
}

} // namespace listbarcoding
