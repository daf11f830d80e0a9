/*
 * Fixed values for the maker's sites and the message service; only the message service host can be
 * changed while running.
 */
#include "platform/ProductInfo.h"

namespace platform {
namespace {
QString s_hostOverride;
} // namespace

QString productWebAddress()
{
    return QStringLiteral("https://www.velloran.com/tarnwick");
}

QString supportEmailAddress()
{
    return QStringLiteral("support@velloran.com");
}

QString makerWebHost()
{
    return QStringLiteral("www.velloran.com");
}

QString messageServiceHost()
{
    // A host set in code comes before the environment variable, which comes before the built-in
    // host; an empty value at either step counts as unset.
    if (!s_hostOverride.isEmpty())
        return s_hostOverride;
    const QString fromEnvironment = qEnvironmentVariable("TARNWICK_MESSAGE_HOST");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("messages.velloran.com");
}

void setMessageServiceHost(const QString &host)
{
    s_hostOverride = host;
}

QString messageServiceAccessWord()
{
    return QStringLiteral("vR7-kQ2.mX9_");
}

} // namespace platform
