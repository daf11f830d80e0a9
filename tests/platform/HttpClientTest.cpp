/*
 * Exercises HttpClient::get against a local test server for redirects, request headers, error
 * statuses and the body size limit, plus two cases that need no server. The server is started once
 * and shared by the whole suite. Each fixture test first checks that it is running, so a helper
 * that failed to start gives one clear message per test.
 */
#include "platform/HttpClient.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

using platform::HttpClient;
using testsupport::LocalHttpServer;

class HttpClientTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = new LocalHttpServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server->running()) << "python3 message_server.py did not start"; }
    static LocalHttpServer *s_server;
};
LocalHttpServer *HttpClientTest::s_server = nullptr;

TEST_F(HttpClientTest, FollowsRedirectsUpToTheLimitAndRefusesOneMore)
{
    struct Case
    {
        int redirects;
        bool ok;
    };
    // The third argument caps redirects at 2: /redirect/2 arrives after two hops, while
    // /redirect/3 would need a third and must fail with an error text.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}};
    for (const Case &c : cases) {
        const auto response = HttpClient::get(s_server->url(QStringLiteral("/redirect/%1").arg(c.redirects)), {}, 2);
        EXPECT_EQ(response.ok, c.ok) << c.redirects << " redirects";
        if (c.ok) {
            EXPECT_EQ(response.body, QByteArray("arrived"));
            EXPECT_TRUE(response.error.isEmpty());
        } else {
            EXPECT_FALSE(response.error.isEmpty());
        }
    }
}

TEST_F(HttpClientTest, SendsTheGivenHeaders)
{
    ASSERT_TRUE(s_server->setAnswer(200, QStringLiteral("hello")));
    const auto response =
        HttpClient::get(s_server->url(QStringLiteral("/cgi-bin/version.pl?a=1")),
                        {QByteArrayLiteral("Accept: text/html, */*"), QByteArrayLiteral("User-Agent: Probe/1.0")});
    ASSERT_TRUE(response.ok) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, QByteArray("hello"));
    // The first entry of lastRequest is the path with its query; the remaining entries are header
    // lines as the server received them.
    const QStringList request = s_server->lastRequest();
    EXPECT_EQ(request.value(0), QStringLiteral("/cgi-bin/version.pl?a=1"));
    EXPECT_TRUE(request.contains(QStringLiteral("Accept: text/html, */*")));
    EXPECT_TRUE(request.contains(QStringLiteral("User-Agent: Probe/1.0")));
    // No cookie engine: nothing was ever stored, so nothing is sent.
    for (const QString &line : request)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Cookie"), Qt::CaseInsensitive));
}

TEST_F(HttpClientTest, AnErrorStatusIsAFailure)
{
    const auto response = HttpClient::get(s_server->url(QStringLiteral("/status/500")), {});
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.error, QStringLiteral("HTTP status 500"));
}

TEST_F(HttpClientTest, AReplyLongerThanTheLimitIsAFailure)
{
    // A body of exactly maxBodyBytes is accepted. One byte more fails, keeps at most the limit,
    // and gives an error naming the limit, 1048576.
    const qsizetype limit = HttpClient::maxBodyBytes;
    const auto full = HttpClient::get(s_server->url(QStringLiteral("/large/%1").arg(limit)), {});
    ASSERT_TRUE(full.ok) << full.error.toStdString();
    EXPECT_EQ(full.body.size(), limit);

    const auto over = HttpClient::get(s_server->url(QStringLiteral("/large/%1").arg(limit + 1)), {});
    EXPECT_FALSE(over.ok);
    EXPECT_LE(over.body.size(), limit);
    EXPECT_EQ(over.error, QStringLiteral("the reply is longer than 1048576 bytes"));
}

TEST(HttpClientOffline, ARefusedConnectionIsAFailure)
{
    // No connection can be made to closedPort, so no status is ever set and it stays 0.
    const int port = LocalHttpServer::closedPort();
    const auto response = HttpClient::get(QStringLiteral("http://127.0.0.1:%1/cgi-bin/version.pl").arg(port), {});
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.isEmpty());
}

TEST(HttpClientOffline, OnlyPlainHttpIsSpoken)
{
    // An https URL must fail; only the presence of an error text is checked, not its wording.
    const auto response = HttpClient::get(QStringLiteral("https://127.0.0.1:1/"), {});
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.error.isEmpty());
}
