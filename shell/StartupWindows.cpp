/*
 * Runs the start-up window creation steps in their fixed order, skips any step left empty, stops
 * once the application is ending, and returns the names of the windows whose steps ran.
 */
#include "shell/StartupWindows.h"

#include "shell/AppExit.h"

namespace shell {

QStringList createWindows(const StartupWindows &windows)
{
    const std::pair<const char *, const std::function<void()> *> order[] = {
        {"MainWindow", &windows.MainWindow},     {"welcomeDlog", &windows.welcomeDlog},
        {"tagsDlog", &windows.tagsDlog},         {"mailclassDlog", &windows.mailclassDlog},
        {"TableDlog", &windows.TableDlog},       {"ImbSetUpDlog", &windows.ImbSetUpDlog},
        {"replyDlog", &windows.replyDlog},       {"placardsDlog", &windows.placardsDlog},
        {"ColumnIDDlog", &windows.ColumnIDDlog},
    };
    QStringList created;
    for (const auto &[name, create] : order) {
        // This is checked before each step, so once any step asks the application to end, no later
        // window is built. The step that asked is still listed, because the name is added after
        // the step returns.
        if (applicationEnding())
            break;
        if (!*create)
            continue;
        (*create)();
        created << QString::fromLatin1(name);
    }
    return created;
}

} // namespace shell
