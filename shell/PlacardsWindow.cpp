/*
 * Creates the main window's placards dialog and binds its setTag and exec calls as the window's
 * placards hook.
 */
#include "shell/PlacardsWindow.h"

#include "mailpieces/PlacardsDlog.h"
#include "shell/MainWindow.h"

namespace shell {

void createPlacardsDlog(TMainWindow &mainWindow)
{
    auto *dialog = new mailpieces::TplacardsDlog(&mainWindow);
    mainWindow.setPlacardsDialog({[dialog](int tag) { dialog->setTag(tag); }, [dialog] { return dialog->exec(); }});
}

} // namespace shell
