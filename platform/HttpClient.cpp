/*
 * Sends one blocking GET with libcurl. The library is set up once per process, then each call
 * configures its own easy handle. The reply body is collected through appendBody into
 * response.body, capped at maxBodyBytes. The outcome is then judged in a fixed order: an oversized
 * body first, then a transport error, then a non-2xx status, otherwise ok. The header list and the
 * handle are released before the response is returned.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {
namespace {

// Passed to libcurl as the write callback's user pointer, so appendBody knows where to append and
// can report why it stopped.
struct BodyTarget
{
    QByteArray *body;
    bool tooLarge = false;
};

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    auto *to = static_cast<BodyTarget *>(target);
    const size_t bytes = size * count;
    // The room left under the cap is compared with this chunk. Example: with 1,048,000 bytes
    // already kept, only 576 more fit, so a 1,000-byte chunk sets tooLarge and nothing of it is
    // appended.
    if (bytes > size_t(HttpClient::maxBodyBytes - to->body->size())) {
        to->tooLarge = true;
        return 0; // anything short of bytes makes the transfer fail
    }
    to->body->append(data, qsizetype(bytes));
    return bytes;
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpResponse HttpClient::get(const QString &url, const QList<QByteArray> &headers, int maxRedirects, int timeoutSeconds)
{
    HttpResponse response;
    // curl_global_init is not thread-safe and must run before the first easy handle, hence the
    // call_once guard.
    initialiseCurlOnce();
    CURL *curl = curl_easy_init();
    if (!curl) {
        response.error = QStringLiteral("the HTTP client could not be started");
        return response;
    }

    const QByteArray urlBytes = url.toUtf8();
    curl_slist *headerList = nullptr;
    for (const QByteArray &header : headers)
        headerList = curl_slist_append(headerList, header.constData());

    // libcurl writes a readable reason here on failure; an empty buffer means the generic text for
    // the result code is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP));
#endif
    // With maxRedirects 0 a redirect is not followed, so a 302 ends as the error "HTTP status
    // 302".
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(maxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which a multi-threaded Qt program cannot
    // share.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    BodyTarget bodyTarget{&response.body};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bodyTarget);

    const CURLcode result = curl_easy_perform(curl);
    // Read even after a failure, so an error status or a partial exchange still reports the last
    // status received.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // Checked before the result code, because a short write from appendBody also makes
    // curl_easy_perform fail, and the size limit is the better reason to give.
    if (bodyTarget.tooLarge) {
        response.error = QStringLiteral("the reply is longer than %1 bytes").arg(maxBodyBytes);
    } else if (result != CURLE_OK) {
        response.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    } else if (response.status < 200 || response.status > 299) {
        response.error = QStringLiteral("HTTP status %1").arg(response.status);
    } else {
        response.ok = true;
    }

    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace platform
