#pragma once

#include <QString>

namespace listbarcoding {

// What tells, without reading it again, whether a list file on disk is still the one that was read: its size,
// its modification time and, where the system has them, its device and file number (a program that saves by
// writing a new file and renaming it over the list gives a new number). Taken before a list is read and
// compared when a run starts and again before the list is replaced, so that a list another program saved
// meanwhile is never overwritten with the barcoded old contents.
class ListFileStamp
{
public:
    // The stamp of the file at path as it is now; not valid when the file cannot be examined.
    static ListFileStamp of(const QString &path);

    bool isValid() const { return m_valid; }
    // True when both are valid and equal.
    bool sameAs(const ListFileStamp &other) const;
    // True when this stamp was taken and the file at path no longer matches it. A stamp never taken
    // (a list made in memory) matches any file.
    bool changed(const QString &path) const;
    // True when this stamp was taken and another version of the file now stands at path: one that is gone is
    // not another version. Checked before a list is written over at the end of a run.
    bool savedOver(const QString &path) const;

private:
    bool m_valid = false;
    qint64 m_size = 0;
    qint64 m_modifiedSeconds = 0;
    qint64 m_modifiedNanoseconds = 0;
    quint64 m_device = 0;
    quint64 m_fileNumber = 0;
};

// The warning when the list at path changed after it was opened (only its name is shown).
QString listChangedWarning(const QString &path);
// The warning when the list at path changed while its barcodes were being made: the list is left as the other
// program saved it.
QString listChangedDuringRunWarning(const QString &path);
// The warning when the list at path changed while its barcodes were being written to the separate file
// outputPath: they may not belong to the list as it now is.
QString listChangedWhileReadWarning(const QString &path, const QString &outputPath);

} // namespace listbarcoding
