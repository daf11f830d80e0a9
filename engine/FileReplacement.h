#pragma once

#include <QString>

// Putting a finished copy in the place of a file the user owns (a mailing list, a workbook). The complete copy
// always exists in full before the file is touched. A file is replaced by renaming the copy over it where that
// keeps everything about the file; where it would not, the copy's contents are written over the file in place,
// so that its other names (hard links), its extended attributes (tags, labels, access lists) and its place in a
// folder that takes no new files stay as they were.
namespace engine {

// True when renaming a new file over path would lose something of the file: it has more than one name, it
// carries extended attributes, or its folder does not allow new files to be made.
bool mustReplaceInPlace(const QString &path);

enum class InPlaceCopy {
    Copied,    // the target holds the source's bytes exactly
    Untouched, // failed before the target was changed: the target is whole
    Incomplete // failed while writing: the target may be incomplete (the source is still whole)
};

// Writes the complete file at sourcePath over targetPath in place: same file, same names, same attributes.
// Reserves the room first when the target grows, so that a full disk is found before anything is written.
InPlaceCopy copyInPlace(const QString &sourcePath, const QString &targetPath);

} // namespace engine
