#include "shell/ApplicationStart.h"

#include "engine/Startup.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/FileReader.h"
#include "listbarcoding/ImbSetUpDlog.h"
#include "listbarcoding/ListOpeners.h"
#include "listbarcoding/MainWindowProgressView.h"
#include "listbarcoding/ProgressEnvelope.h"
#include "listbarcoding/RunSummary.h"
#include "listbarcoding/TableDlog.h"
#include "shell/AppExit.h"
#include "shell/StartupWindows.h"
#include "shell/WelcomeDlog.h"
#include "ui/Theme.h"

#include <QApplication>

namespace shell {

ApplicationWindows startApplication(engine::StartupEnvironment &environment, const OtherWindows &others)
{
    ApplicationWindows result;
    // Every way out goes through EndApplication, never through the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);

    // Folders, settings file and font check come before any window; a settings folder that cannot be created
    // ends the run here.
    engine::prepareStartup(environment);
    if (applicationEnding())
        return result;

    // The name only: a display name set on its own would be appended to every window caption (" - Tarnwick")
    // on platforms other than macOS, and the captions are fixed texts.
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    // Message boxes, menus and file choosers in the forms' font, whichever window is active.
    QApplication::setFont(ui::theme::font());

    std::unique_ptr<TMainWindow> &mainWindow = result.mainWindow;
    StartupWindows windows;
    windows.MainWindow = [&] {
        mainWindow = std::make_unique<TMainWindow>();
        listbarcoding::ProgressEnvelope *envelope =
            listbarcoding::installProgressEnvelope(mainWindow->progressWidgets());
        result.progressEnvelope = envelope;
        mainWindow->setFormShowHook([envelope] { envelope->resetState(); });
        mainWindow->setSerialNumbersHandler(&listbarcoding::SerialNumbers1Click);
    };
    // A child of the main window: it lives as long as the main window does. Creating it loads the settings.
    windows.welcomeDlog = [&] { new TwelcomeDlog(mainWindow.get()); };
    // The mail-piece dialogs come from the caller, each bound there to its main-window hook:
    //   tagsDlog        -> mainWindow->setTagsDialog(...)
    //   mailclassDlog   -> mainWindow->setMailCategoryDialog(...)
    //   replyDlog       -> mainWindow->setReplyDialog(...)
    //   placardsDlog    -> mainWindow->setPlacardsDialog(...)
    const auto other = [&](const std::function<void(TMainWindow &)> &create) -> std::function<void()> {
        if (!create)
            return {};
        return [&mainWindow, create] { create(*mainWindow); };
    };
    windows.tagsDlog = other(others.tagsDlog);
    windows.mailclassDlog = other(others.mailclassDlog);
    windows.TableDlog = [&] {
        listbarcoding::TableDlog = new listbarcoding::TTableDlog(mainWindow.get());
        // The selector belongs to the main window; the list reader must not reach it once it is gone.
        QObject::connect(listbarcoding::TableDlog, &QObject::destroyed, [] { listbarcoding::TableDlog = nullptr; });
    };
    windows.replyDlog = other(others.replyDlog);
    windows.placardsDlog = other(others.placardsDlog);
    windows.ImbSetUpDlog = [&] {
        auto *dialog = new listbarcoding::TImbSetUpDlog(mainWindow.get());
        mainWindow->setImbSetupDialog(
            {[dialog](int tag) { dialog->setTag(tag); }, [dialog] { return dialog->exec(); }});
    };
    windows.ColumnIDDlog = [&] {
        listbarcoding::ColumnIDDlog = new listbarcoding::TColumnIDDlog(mainWindow.get());
        // The list reader would otherwise make a new dialog on a main window that no longer exists.
        QObject::connect(listbarcoding::ColumnIDDlog, &QObject::destroyed,
                         [] { listbarcoding::ColumnIDDlog = nullptr; });
        listbarcoding::registerListOpeners();
        mainWindow->setFileReader(&listbarcoding::fileReader);
    };
    result.created = createWindows(windows);
    if (applicationEnding() || !mainWindow) {
        result.progressEnvelope = nullptr;
        mainWindow.reset();
        return result;
    }

    mainWindow->show();
    if (welcomeDlog && welcomeDlog->isVisible())
        welcomeDlog->raise();
    return result;
}

} // namespace shell
