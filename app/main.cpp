/*
 * Starts the Qt application, maps the printer fonts, hands the shell a startup environment and the
 * four mail-piece dialog factories, and starts the application's windows. It then runs the event
 * loop, or returns 1 when the windows did not start.
 */
#include "platform/PrintFonts.h"
#include "shell/ApplicationStart.h"
#include "shell/ReplyWindow.h"
#include "shell/PlacardsWindow.h"
#include "shell/StartupEnvironment.h"
#include "shell/TagsWizardWindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::mapPrintFonts();
    shell::StartupEnvironment environment;
    // The mail-piece dialogs, made by the shell in their place of the creation order.
    shell::OtherWindows mailPieceWindows;
    mailPieceWindows.tagsDlog = &shell::createTagsDlog;
    mailPieceWindows.mailclassDlog = &shell::createMailclassDlog;
    mailPieceWindows.replyDlog = &shell::createReplyDlog;
    mailPieceWindows.placardsDlog = &shell::createPlacardsDlog;
    const shell::ApplicationWindows windows = shell::startApplication(environment, mailPieceWindows);
    // A failed start ends the process before any event loop runs.
    if (!windows.started())
        return 1;
    return app.exec();
}
