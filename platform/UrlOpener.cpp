/*
 * openUrl hands every request to the current UrlOpener, which is the built-in one until
 * setUrlOpener installs another. A path that starts with "/" becomes a file URL, and anything else
 * is parsed as a URL.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {
UrlOpener s_realOpener;
UrlOpener *s_opener = &s_realOpener;
} // namespace

bool UrlOpener::open(const QString &pathOrUrl)
{
    const QUrl url = pathOrUrl.startsWith(u'/') ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener *opener)
{
    s_opener = opener ? opener : &s_realOpener;
}

bool openUrl(const QString &pathOrUrl)
{
    return s_opener->open(pathOrUrl);
}

} // namespace platform
