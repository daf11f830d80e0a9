#include "platform/AppExit.h"
#include "platform/StartupEnvironment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Folders, settings file and font check come before any window; a settings folder that cannot be created
    // ends the run here.
    platform::StartupEnvironment environment;
    engine::prepareStartup(environment);
    if (platform::applicationEnding())
        return 1;
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    return 0;
}
