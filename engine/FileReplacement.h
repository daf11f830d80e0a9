#pragma once

#include <QString>

class QFileDevice;
class QSaveFile;

// Putting a finished copy in the place of a file the user owns (a mailing list, a workbook). The complete copy
// always exists in full before the file is touched. A file is replaced by renaming the copy over it where that
// keeps everything about the file; where it would not, the copy's contents are written over the file in place,
// so that its other names (hard links), its extended attributes (tags, labels, access lists) and its place in a
// folder that takes no new files stay as they were.
namespace engine {

// True when renaming a new file over path would lose something of the file: it has more than one name, it
// carries extended attributes, or its folder does not allow new files to be made.
[[nodiscard]] bool mustReplaceInPlace(const QString &path);

enum class InPlaceCopy {
    Copied,    // the target holds the source's bytes exactly
    Untouched, // failed before the target was changed: the target is whole
    Incomplete // failed while writing: the target may be incomplete (the source is still whole)
};

// Writes the complete file at sourcePath over targetPath in place: same file, same names, same attributes.
// Reserves the room first when the target grows, so that a full disk is found before anything is written.
[[nodiscard]] InPlaceCopy copyInPlace(const QString &sourcePath, const QString &targetPath);

// Writes out what the file still holds in its own buffer and has the system put every byte on the disk. False
// when any write of the file failed, the last buffered one included: a full disk often shows only here.
[[nodiscard]] bool flushToDisk(QFileDevice &file);

// Puts a finished QSaveFile in its target's place only when every byte reached the disk; otherwise the target
// stays as it was and the temporary file is deleted. QSaveFile::commit() on its own still renames the temporary
// file when the last, buffered write fails inside it, which would empty the target on a full disk.
[[nodiscard]] bool commitSaveFile(QSaveFile &file);

} // namespace engine
