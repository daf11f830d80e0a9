#pragma once

#include <QStringList>

#include <functional>

namespace shell {

// How the program's windows come into being: each one once for the whole run, in a fixed order. The main
// window comes first; creating the start screen loads the settings, so every later window may read them
// while it is built. main() supplies one creation step per window (a step left empty is skipped).
struct StartupWindows
{
    std::function<void()> MainWindow;
    std::function<void()> welcomeDlog;
    std::function<void()> tagsDlog;
    std::function<void()> mailclassDlog;
    std::function<void()> TableDlog;
    std::function<void()> ImbSetUpDlog;
    std::function<void()> replyDlog;
    std::function<void()> placardsDlog;
    std::function<void()> ColumnIDDlog;
};

// Runs the creation steps in order and returns the names of the windows created. Stops early when a
// creation asked the application to end.
QStringList createWindows(const StartupWindows &windows);

} // namespace shell
