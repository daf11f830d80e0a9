/*
 * Creates the main window's reply-mail dialog and binds its setTag and exec calls as the reply
 * hook.
 */
#include "shell/ReplyWindow.h"

#include "mailpieces/ReplyDlog.h"
#include "shell/MainWindow.h"

namespace shell {

void createReplyDlog(TMainWindow &mainWindow)
{
    auto *dialog = new mailpieces::TreplyDlog(&mainWindow);
    mainWindow.setReplyDialog({[dialog](int tag) { dialog->setTag(tag); }, [dialog] { return dialog->exec(); }});
}

} // namespace shell
