#pragma once

#include <QString>

namespace platform {

// The operating system as the message service expects it: name + " (Version " + major.minor.build + ")".
// On macOS the name is "Mac OS X"; elsewhere it is the system's own short name ("debian", "windows").
QString osDescription();

// The version part on its own ("10.13.6"): always three numbers, missing ones given as 0.
QString osVersionNumbers();

} // namespace platform
