#pragma once

#include <QString>
#include <QStringList>

// The command line as the application reads it: the first argument is the executable's path.
namespace platform {

// The second command-line argument ("NOSTOP" when another application started Tarnwick), or "".
QString secondArgument();

// For tests: use these arguments instead of the process's own; nullptr goes back to the real ones.
// The caller keeps ownership.
void setArgumentsOverride(const QStringList *arguments);

} // namespace platform
