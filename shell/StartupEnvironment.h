#pragma once

#include "engine/Startup.h"

// The start-up environment of the running application: the system's folders and fonts, message boxes and the
// application's one way out.
namespace shell {

class StartupEnvironment : public engine::StartupEnvironment
{
public:
    QStringList fontFamilies() override;
    void showError(const QString &text) override;
    void endApplication() override;
    QString executablePath() override;
    QString homeFolder() override;
    QString documentsFolder() override;
    void copySampleWorkbook(const QString &from, const QString &to) override;

private:
    bool doMakePath(const QString &folder) override;
    bool doSetCurrentFolder(const QString &folder) override;
};

} // namespace shell
