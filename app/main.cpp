#include "listbarcoding/ApplicationStart.h"
#include "platform/StartupEnvironment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::StartupEnvironment environment;
    const listbarcoding::ApplicationWindows windows = listbarcoding::startApplication(environment);
    if (!windows.started())
        return 1;
    return app.exec();
}
