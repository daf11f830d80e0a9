#pragma once

namespace shell {

class TMainWindow;

// The placards dialog's creation step: the one dialog, owned by the main window, bound as step 2 of the
// placards wizard (the main window's menu item "Create and Print Container Placards").
void createPlacardsDlog(TMainWindow &mainWindow);

} // namespace shell
