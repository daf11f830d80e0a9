#include "shell/StartupEnvironment.h"

#include "shell/AppExit.h"
#include "platform/Messages.h"
#include "shell/SampleWorkbook.h"
#include "platform/SystemInfo.h"

namespace shell {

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
    shell::endApplication();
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
    // A new account on some systems has no Documents folder yet; results, backups and the sample
    // workbook go there, so it is made rather than left missing.
    // One that cannot be made is not reported here: the sample copy is then skipped, and each save into it later
    // reports its own failure with the folder's name.
    const QString folder = platform::documentsFolder();
    if (!platform::makePath(folder))
        qWarning("Start-up: the Documents folder %s could not be created", qUtf8Printable(folder));
    return folder;
}

bool StartupEnvironment::doMakePath(const QString &folder)
{
    return platform::makePath(folder);
}

bool StartupEnvironment::doSetCurrentFolder(const QString &folder)
{
    return platform::setCurrentFolder(folder);
}

void StartupEnvironment::copySampleWorkbook(const QString &from, const QString &to)
{
    // Opened and saved through the workbook layer, so the copy is a workbook this system can read. A copy that
    // fails (a full disk) leaves no file behind, so it is simply made again at the next start; it is not reported.
    if (!shell::copyWorkbookFile(from, to))
        qWarning("Start-up: the sample workbook could not be copied to %s", qUtf8Printable(to));
}

} // namespace shell
