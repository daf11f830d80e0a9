/*
 * Opens the bundled help pages and the maker's web pages in the default browser, and falls back to
 * a warning that repeats the address. helpReader appends a page name to helpDir, while the maker
 * pages build an https address from the maker's host and a path.
 */
#include "ui/HelpPages.h"

#include "engine/AppGlobals.h"
#include "platform/Messages.h"
#include "platform/ProductInfo.h"
#include "platform/UrlOpener.h"

namespace ui {
namespace {

// Without a browser (or any program for the address) opening fails silently; the user would see nothing happen.
void openOrWarn(const QString &address, const QString &what)
{
    if (platform::openUrl(address))
        return;
    // The warning ends with the full address, so the user can still open the page by hand.
    platform::showWarning(QStringLiteral("Sorry, Tarnwick could not open ") + what +
                          QStringLiteral(": no program on this computer could show it.") + QStringLiteral("\r\r") +
                          QStringLiteral("You can open it yourself in a web browser: ") + address);
}

} // namespace

void helpReader(const QString &page)
{
    // helpDir is used as a plain prefix, so it must end with a separator for the page to land
    // inside it.
    openOrWarn(engine::helpDir + page, QStringLiteral("the help page ") + page);
}

QString makerPageAddress(const QString &path)
{
    return QStringLiteral("https://") + platform::makerWebHost() + QStringLiteral("/") + path;
}

void openMakerPage(const QString &path)
{
    openOrWarn(makerPageAddress(path), QStringLiteral("the web page"));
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
