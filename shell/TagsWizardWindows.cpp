/*
 * Each tags-wizard dialog is built as a child of the main window. The main window gets two lambdas
 * for it: one passes a tag to the dialog, and the other calls the dialog's exec() and returns its
 * result.
 */
#include "shell/TagsWizardWindows.h"

#include "mailpieces/MailclassDlog.h"
#include "mailpieces/TagsDlog.h"
#include "shell/MainWindow.h"

namespace shell {

void createTagsDlog(TMainWindow &mainWindow)
{
    auto *dialog = new mailpieces::TtagsDlog(&mainWindow);
    // The lambdas hold a raw pointer to the dialog, so the hook is only usable while the main
    // window, the dialog's parent, is alive.
    mainWindow.setTagsDialog({[dialog](int tag) { dialog->setTag(tag); }, [dialog] { return dialog->exec(); }});
}

void createMailclassDlog(TMainWindow &mainWindow)
{
    auto *dialog = new mailpieces::TmailclassDlog(&mainWindow);
    mainWindow.setMailCategoryDialog({[dialog](int tag) { dialog->setTag(tag); }, [dialog] { return dialog->exec(); }});
}

} // namespace shell
