#pragma once

namespace shell {

class TMainWindow;

// Creation steps of the two dialogs of the tags wizard (OtherWindows::tagsDlog and ::mailclassDlog). Each makes
// its one dialog as a child of the main window and binds it to the main window's hook. The mail-category hook
// serves both wizards: step 1 of the placards wizard is the same dialog in its placards mode.
void createTagsDlog(TMainWindow &mainWindow);
void createMailclassDlog(TMainWindow &mainWindow);

} // namespace shell
