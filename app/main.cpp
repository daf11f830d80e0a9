#include "listbarcoding/EngineStartup.h"
#include "listbarcoding/MainWindow.h"
#include "listbarcoding/StartupWindows.h"
#include "listbarcoding/WelcomeDlog.h"
#include "platform/AppExit.h"

#include <QApplication>

#include <memory>

#ifdef TARNWICK_SETUPFILES_STAND_IN
#include "engine/AppGlobals.h"
#include "platform/SystemInfo.h"

#include <QFileInfo>

// Folders and version texts until the engine's start-up preparation is part of the build.
static void prepareFolders()
{
    engine::appVersion = QStringLiteral("4.1.2");
    engine::appUpdateDate = QStringLiteral("June 2018");
    QString resources = QFileInfo(platform::executablePath()).absolutePath() + QStringLiteral("/");
    resources.replace(QStringLiteral("MacOS"), QStringLiteral("Resources"), Qt::CaseInsensitive);
    engine::resourcesDir = resources;
    engine::helpDir = resources + QStringLiteral("help/");
    engine::prefsDir = platform::homeFolder() + QStringLiteral("/Library/Application Support/Tarnwick/");
    engine::documentsDir = platform::documentsFolder() + QStringLiteral("/");
    platform::makePath(engine::prefsDir);
    platform::setCurrentFolder(engine::documentsDir);
}
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Every way out goes through EndApplication, never through the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);

#ifdef TARNWICK_SETUPFILES_STAND_IN
    prepareFolders();
#endif
    if (platform::applicationEnding())
        return 1;

    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));

    std::unique_ptr<listbarcoding::TMainWindow> mainWindow;
    listbarcoding::StartupWindows windows;
    windows.MainWindow = [&] { mainWindow = std::make_unique<listbarcoding::TMainWindow>(); };
    // A child of the main window: it lives as long as the main window does.
    windows.welcomeDlog = [&] { new listbarcoding::TwelcomeDlog(mainWindow.get()); };
    // The dialogs still to come are created here in this order, each bound to its main-window hook:
    //   tagsDlog        -> mainWindow->setTagsDialog(...)
    //   mailclassDlog   -> mainWindow->setMailCategoryDialog(...)
    //   TableDlog       (used by the list reader)
    //   ImbSetUpDlog    -> mainWindow->setImbSetupDialog(...)
    //   replyDlog       -> mainWindow->setReplyDialog(...)
    //   placardsDlog    -> mainWindow->setPlacardsDialog(...)
    //   ColumnIDDlog    (used by the list reader)
    // and the list job: mainWindow->setFileReader(...), mainWindow->setSerialNumbersHandler(...).
    listbarcoding::createWindows(windows);
    if (platform::applicationEnding() || !mainWindow)
        return 1;

    mainWindow->show();
    if (listbarcoding::welcomeDlog && listbarcoding::welcomeDlog->isVisible())
        listbarcoding::welcomeDlog->raise();
    return app.exec();
}
