#pragma once

namespace shell {

class TMainWindow;

// The reply-mail dialog's creation step (OtherWindows::replyDlog): the one dialog for the whole run, a child of the
// main window, bound to the main window's reply-mail menu.
void createReplyDlog(TMainWindow &mainWindow);

} // namespace shell
