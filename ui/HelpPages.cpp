#include "ui/HelpPages.h"

#include "engine/AppGlobals.h"
#include "platform/ProductInfo.h"
#include "platform/UrlOpener.h"

namespace ui {

void helpReader(const QString &page)
{
    platform::openUrl(engine::helpDir + page);
}

QString makerPageAddress(const QString &path)
{
    return QStringLiteral("https://") + platform::makerWebHost() + QStringLiteral("/") + path;
}

void openMakerPage(const QString &path)
{
    platform::openUrl(makerPageAddress(path));
}

QString onlineHelpPath()
{
    return QStringLiteral("vlhelp.html");
}

QString bulkmail101Path()
{
    return QStringLiteral("bulkmail101/presort.html");
}

} // namespace ui
