#pragma once

#include <QString>

namespace listbarcoding {

// An exclusive lock on the run's temporary file ("sbrtemp.txt" in the settings folder), held from before the
// file is emptied until the list has been rewritten from it. Two copies of the application that share one
// settings folder would otherwise write into the same file, and one list would receive the other's records.
// The system drops the lock when the holder ends, also when it is killed.
class TemporaryFileLock
{
public:
    enum class Result {
        Locked,     // this run holds the file
        Busy,       // another run holds it
        Unavailable // the file or its folder does not allow locking; the run goes on without the lock
    };

    TemporaryFileLock() = default;
    TemporaryFileLock(const TemporaryFileLock &) = delete;
    TemporaryFileLock &operator=(const TemporaryFileLock &) = delete;
    ~TemporaryFileLock() { release(); }

    // Locks the file at path, creating it empty when it is missing; never changes its contents.
    [[nodiscard]] Result acquire(const QString &path);
    void release();

    static QString busyWarning(const QString &path);

private:
    int m_fd = -1;
};

} // namespace listbarcoding
