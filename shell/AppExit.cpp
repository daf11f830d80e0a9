/*
 * Ends the application. Only the first call releases the settings list and the designator list;
 * every call made while an application object exists queues exit(0) for the event loop.
 * resetApplicationEnding clears the flag, so a later call releases the lists again.
 */
#include "shell/AppExit.h"

#include "engine/Designators.h"
#include "engine/SettingsStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace shell {
namespace {
bool s_ending = false;
} // namespace

void endApplication()
{
    if (!s_ending) {
        s_ending = true;
        engine::prefs.reset();
        engine::releaseDesignators();
    }
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

bool applicationEnding()
{
    return s_ending;
}

void resetApplicationEnding()
{
    s_ending = false;
}

} // namespace shell
