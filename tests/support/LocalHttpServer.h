#pragma once

// A local stand-in for the message service (tests/data/message_server.py), started per test fixture.
#include "platform/HttpClient.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        m_process.start(QStringLiteral("python3"), {testDataPath(QStringLiteral("message_server.py"))});
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
    }
    ~LocalHttpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool running() const { return m_port > 0; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString &path) const { return QStringLiteral("http://") + host() + path; }

    // The answer of the next /cgi-bin/version.pl requests.
    // With redirects > 0 the answer comes only after that many redirects.
    bool setAnswer(int status, const QString &body, int redirects = 0) const
    {
        const QString query = QStringLiteral("/__set?status=%1&redirects=%2&body=").arg(status).arg(redirects) +
                              QString::fromLatin1(QUrl::toPercentEncoding(body));
        return platform::HttpClient::get(url(query), {}).ok;
    }
    // The last /cgi-bin/version.pl request: its path and query, then one "Name: value" line per header.
    QStringList lastRequest() const
    {
        return QString::fromUtf8(platform::HttpClient::get(url(QStringLiteral("/__last")), {}).body)
            .split(QLatin1Char('\n'));
    }

    // A port on which nothing listens.
    static int closedPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
