#include "engine/Startup.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/FileReader.h"
#include "listbarcoding/ImbSetUpDlog.h"
#include "listbarcoding/ListOpeners.h"
#include "listbarcoding/MainWindow.h"
#include "listbarcoding/MainWindowProgressView.h"
#include "listbarcoding/ProgressEnvelope.h"
#include "listbarcoding/RunSummary.h"
#include "listbarcoding/StartupWindows.h"
#include "listbarcoding/TableDlog.h"
#include "listbarcoding/WelcomeDlog.h"
#include "platform/AppExit.h"
#include "platform/StartupEnvironment.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Every way out goes through EndApplication, never through the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);

    // Folders, settings file and font check come before any window; a settings folder that cannot be created
    // ends the run here.
    platform::StartupEnvironment environment;
    engine::prepareStartup(environment);
    if (platform::applicationEnding())
        return 1;

    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));

    std::unique_ptr<listbarcoding::TMainWindow> mainWindow;
    listbarcoding::StartupWindows windows;
    windows.MainWindow = [&] {
        mainWindow = std::make_unique<listbarcoding::TMainWindow>();
        auto *envelope = listbarcoding::installProgressEnvelope(mainWindow.get(), &listbarcoding::dimMainMenu,
                                                                &listbarcoding::undimMainMenu);
        mainWindow->setFormShowHook([envelope] { envelope->resetState(); });
        mainWindow->setSerialNumbersHandler(&listbarcoding::SerialNumbers1Click);
    };
    // A child of the main window: it lives as long as the main window does. Creating it loads the settings.
    windows.welcomeDlog = [&] { new listbarcoding::TwelcomeDlog(mainWindow.get()); };
    // The dialogs still to come are created here in this order, each bound to its main-window hook:
    //   tagsDlog        -> mainWindow->setTagsDialog(...)
    //   mailclassDlog   -> mainWindow->setMailCategoryDialog(...)
    //   replyDlog       -> mainWindow->setReplyDialog(...)
    //   placardsDlog    -> mainWindow->setPlacardsDialog(...)
    windows.TableDlog = [&] { listbarcoding::TableDlog = new listbarcoding::TTableDlog(mainWindow.get()); };
    windows.ImbSetUpDlog = [&] {
        auto *dialog = new listbarcoding::TImbSetUpDlog(mainWindow.get());
        mainWindow->setImbSetupDialog({[dialog](int tag) { dialog->setTag(tag); }, [dialog] { return dialog->exec(); }});
    };
    windows.ColumnIDDlog = [&] {
        listbarcoding::ColumnIDDlog = new listbarcoding::TColumnIDDlog(mainWindow.get());
        listbarcoding::registerListOpeners();
        mainWindow->setFileReader(&listbarcoding::fileReader);
    };
    listbarcoding::createWindows(windows);
    if (platform::applicationEnding() || !mainWindow)
        return 1;

    mainWindow->show();
    if (listbarcoding::welcomeDlog && listbarcoding::welcomeDlog->isVisible())
        listbarcoding::welcomeDlog->raise();
    return app.exec();
}
