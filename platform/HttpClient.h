#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One synchronous plain-HTTP GET on the calling thread (the message check's only network use).
namespace platform {

struct HttpResponse
{
    bool ok = false; // the transfer completed with a 2xx status
    long status = 0; // the last HTTP status received, 0 when none
    QByteArray body; // the reply body (also kept for an error status)
    QString error;   // why the request failed; empty when ok
};

class HttpClient
{
public:
    // Headers as complete lines ("Accept: text/html, */*"). Redirects are followed up to maxRedirects;
    // one more is refused. Cookies are never accepted and only plain HTTP is spoken, also on redirects.
    // The connection attempt and the whole transfer are each bounded by timeoutSeconds, so a server
    // that never answers cannot hold the windows for minutes. A reply body longer than maxBodyBytes ends the
    // transfer as a failure, so a server that keeps sending cannot fill the memory.
    static constexpr qsizetype maxBodyBytes = 1024 * 1024;
    static HttpResponse get(const QString &url, const QList<QByteArray> &headers, int maxRedirects = 2,
                            int timeoutSeconds = 15);
};

} // namespace platform
