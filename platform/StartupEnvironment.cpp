/*
 * Forwards each StartupEnvironment call to the platform function of the same name, adding nothing
 * and keeping no state, so the methods can be called in any order. This gives start-up code one
 * object through which it reaches the system's folders, fonts, error box and application end.
 */
#include "platform/StartupEnvironment.h"

#include "platform/AppExit.h"
#include "platform/Messages.h"
#include "platform/SystemInfo.h"

namespace platform {

QStringList StartupEnvironment::fontFamilies()
{
    return platform::fontFamilies();
}

void StartupEnvironment::showError(const QString &text)
{
    platform::showError(text);
}

// Calls platform::endApplication, from platform/AppExit.h, not shell::endApplication.
void StartupEnvironment::endApplication()
{
    platform::endApplication();
}

QString StartupEnvironment::executablePath()
{
    return platform::executablePath();
}

QString StartupEnvironment::homeFolder()
{
    return platform::homeFolder();
}

QString StartupEnvironment::documentsFolder()
{
    return platform::documentsFolder();
}

bool StartupEnvironment::makePath(const QString &folder)
{
    return platform::makePath(folder);
}

bool StartupEnvironment::setCurrentFolder(const QString &folder)
{
    return platform::setCurrentFolder(folder);
}

} // namespace platform
