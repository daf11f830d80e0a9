#pragma once

#include <QString>

// The application bundle's information dictionary (Tarnwick.app/Contents/Info.plist).
namespace platform {

// The bundle's Info.plist: the folder of the executable + "/../Info.plist".
QString bundleInfoPath();

// The string stored under key in an XML property list's top-level dictionary. ok (when given) tells
// whether the file could be read and held the key as a string; the result is empty otherwise.
QString readPlistString(const QString &plistPath, const QString &key, bool *ok = nullptr);

} // namespace platform
