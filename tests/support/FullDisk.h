#pragma once

#include "support/TestSupport.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A small file system of its own (a 1 MB tmpfs) mounted on a fresh temporary folder, which a test fills to the
// last byte before it saves into it: a real full disk, on which writes fail with "No space left on device".
// Mounting needs root (CI runs as root). The destructor unmounts, also when the test fails.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString mountError() const { return m_error; }
    QString path() const { return m_dir.path(); } // without a trailing "/"

    // Takes every free byte of the file system with one file of its own; false when it is not full afterwards.
    bool fill();
    // Gives back the last `bytes` of what fill() took (the file system counts whole pages of 4096 bytes).
    bool release(qint64 bytes);
    // Mounts the file system again read-only: nothing in it can be made or changed, not even by root.
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

} // namespace testsupport

// Mounts a FullDisk named disk, or ends the test: skipped without the rights to mount, failed when CI is set.
#define TARNWICK_FULL_DISK(disk)                                                                                       \
    testsupport::FullDisk disk;                                                                                        \
    if (!disk.mounted())                                                                                               \
    TARNWICK_SKIP_WITHOUT_TOOL("a small file system to fill could not be mounted: " + disk.mountError().toStdString())
