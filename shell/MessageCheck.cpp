/*
 * Builds the start-up message request, sends it and turns the reply into what the sub-heading
 * shows. fetchAnswer builds the query with buildQuery, makes it a URL with requestUrl, adds
 * requestHeaders and sends one GET, passing 2 as the last argument of HttpClient::get. interpret
 * takes the reply text and fills a MessageAnswer. Nothing is kept between calls, so each check
 * starts from scratch.
 */
#include "shell/MessageCheck.h"

#include "engine/AppGlobals.h"
#include "platform/ProductInfo.h"
#include "platform/HttpClient.h"
#include "platform/OsDescription.h"

#include <QUrl>

namespace shell {

QString MessageCheck::buildQuery(const QString &accessWord, const QString &version, const QString &osText,
                                 const QString &mailClass)
{
    // The fields always go in this order. The blank after "MAC" separates it from the system text
    // and becomes "_" below, so "os x" is sent as "platform=MAC_os_x".
    QString query = QStringLiteral("pw=") + accessWord + QStringLiteral("&force=f") + QStringLiteral("&version=qelt_") +
                    version + QStringLiteral("&platform=MAC ") + osText + QStringLiteral("&class=") + mailClass;
    // Blanks are replaced after the whole query is built, so blanks inside the access word, the
    // version or the class change too, e.g. class "First Class" becomes "First_Class".
    query.replace(QLatin1Char(' '), QLatin1Char('_'));
    return query;
}

QString MessageCheck::requestUrl(const QString &host, const QString &query)
{
    // The fields are sent as built; only what a URL cannot carry (non-ASCII, "#", "%", ...) is encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(query, QByteArrayLiteral("=&()"));
    // Percent-encoding gives only ASCII bytes, so reading them as Latin-1 keeps them exactly as
    // they are.
    return QStringLiteral("http://") + host + QStringLiteral("/cgi-bin/version.pl?") + QString::fromLatin1(encoded);
}

QList<QByteArray> MessageCheck::requestHeaders()
{
    return {QByteArrayLiteral("Accept: text/html, */*"),
            QByteArrayLiteral("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0")};
}

QString MessageCheck::offlineNotice()
{
    return QStringLiteral("Sorry, we are unable to connect to the Velloran server to check for messages.") +
           QStringLiteral(" If you are connected to the Internet, then our server might be down temporarily.") +
           QStringLiteral("\r\r") +
           QStringLiteral("If you want to be sure this is the current version of Tarnwick, you can check that at ") +
           platform::productWebAddress() + QStringLiteral(".") +
           QStringLiteral(" The version number for this copy is shown at the top of this window.") +
           QStringLiteral("\r\r") +
           QStringLiteral("Otherwise, you can just go ahead and prepare your mailing. Tarnwick does not need to be "
                          "connected to our server to run.");
}

QString MessageCheck::fetchAnswer(const QString &mailClass)
{
    const QString query =
        buildQuery(platform::messageServiceAccessWord(), engine::appVersion, platform::osDescription(), mailClass);
    const platform::HttpResponse response =
        platform::HttpClient::get(requestUrl(platform::messageServiceHost(), query), requestHeaders(), 2);
    // A failed response gives "". interpret then shows the offline notice, because "" does not
    // contain the product name.
    return response.ok ? QString::fromUtf8(response.body) : QString();
}

MessageAnswer MessageCheck::interpret(const QString &answer, const QString &secondArgument)
{
    // The offline notice starts with neither prefix, so an unreachable service or a foreign reply
    // always ends up as plain, unflagged text.
    const QString shown = answer.contains(QStringLiteral("Tarnwick")) ? answer : offlineNotice();
    MessageAnswer result;
    if (shown.startsWith(QStringLiteral("RED"))) {
        result.red = true;
        // mid(4) drops "RED" and one more character, so "RED:Update ready" becomes "Update ready".
        result.text = shown.mid(4);
        result.flash = true;
    }
    // A separate if, not else-if: a text cannot start with both "RED" and "BLINK", so only one of
    // the two branches can run.
    if (shown.startsWith(QStringLiteral("BLINK"))) {
        result.text = shown.mid(6);
        result.flash = true;
    }
    // Any shown text is longer than either prefix plus its separator. So text is still empty only
    // when no prefix matched, and then the whole text is shown plain.
    if (result.text.isEmpty()) {
        result.text = shown;
        result.flash = false;
        result.red = false;
    } else {
        // Only flagged answers can warn, and only when a second argument was given.
        result.warn = !secondArgument.isEmpty();
    }
    return result;
}

} // namespace shell
