#pragma once

#include "shell/MainWindow.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace engine {
class StartupEnvironment;
}

namespace listbarcoding {
class ProgressEnvelope;
}

namespace shell {

// The application's windows once start-up is over. Every dialog is a child of the main window, so they all
// go with it.
struct ApplicationWindows
{
    std::unique_ptr<TMainWindow> mainWindow;      // null when start-up ended the application
    listbarcoding::ProgressEnvelope *progressEnvelope = nullptr; // the run's progress display, owned by the main window
    QStringList created;                          // the windows made, in creation order

    bool started() const { return bool(mainWindow); }
};

// Creation steps for the windows that live outside this library (the mail-piece dialogs): each gets the main
// window, parents its dialog to it and binds the dialog's hook there. A step left empty is skipped.
struct OtherWindows
{
    std::function<void(TMainWindow &)> tagsDlog;
    std::function<void(TMainWindow &)> mailclassDlog;
    std::function<void(TMainWindow &)> replyDlog;
    std::function<void(TMainWindow &)> placardsDlog;
};

// The program's start: folders, settings file and font check before any window, the application title, every
// window once in the fixed order, each bound to its main-window hook, then the main window shown with the
// start screen over it. Needs a QApplication. When start-up asked the application to end (a settings folder
// that cannot be made), nothing is left standing and started() is false.
ApplicationWindows startApplication(engine::StartupEnvironment &environment, const OtherWindows &others = {});

} // namespace shell
