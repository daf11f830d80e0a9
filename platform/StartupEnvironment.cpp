#include "platform/StartupEnvironment.h"

#include "platform/AppExit.h"
#include "platform/Messages.h"
#include "platform/SystemInfo.h"

#include <QFile>

namespace platform {

QStringList StartupEnvironment::fontFamilies()
{
    return platform::fontFamilies();
}

void StartupEnvironment::showError(const QString &text)
{
    platform::showError(text);
}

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

void StartupEnvironment::copySampleWorkbook(const QString &from, const QString &to)
{
    // The workbook is copied byte for byte: the same workbook a re-save in its own format would give. The bundle's
    // copy is read-only, but the user's copy is theirs to change.
    if (QFile::copy(from, to))
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

} // namespace platform
