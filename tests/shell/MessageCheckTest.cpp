/*
 * Checks the startup version check: the welcome dialog sends one GET to the message service host,
 * and the main window's subheading then shows the answer, a flashing or red variant of it, or a
 * fixed offline notice. A local HTTP server shared by the whole suite records each request and
 * plays back a set status, body and number of redirects. An instant pacer counts flash pauses
 * without waiting, and a test store records message boxes. The arguments override stands in for
 * the program's command line. Each case needs a fresh main window and welcome dialog, so the table
 * test reruns TearDown and SetUp itself.
 */
#include "shell/MessageCheck.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "shell/MainWindow.h"
#include "platform/ProductInfo.h"
#include "shell/WelcomeDlog.h"
#include "platform/CommandLine.h"
#include "platform/OsDescription.h"
#include "support/LocalHttpServer.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace shell;
using testsupport::LocalHttpServer;

namespace {

// The subheading's colour for plain and flashing answers and for the offline notice.
const QColor designColour(0x19, 0x19, 0x70);
// The colour for answers that start with the RED prefix.
const QColor red(0xFF, 0x00, 0x00);

// The offline notice marks paragraph breaks with carriage returns, but the label shows newlines,
// so expected text is converted the same way: "a\r\rb" becomes "a\n\nb".
QString asShown(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

class MessageCheckTest : public testing::Test
{
protected:
    // The server is started once for the suite and then shared by every test.
    static void SetUpTestSuite() { s_server = new LocalHttpServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        // Clears the host that SetUp points at the server, which is deleted just above.
        platform::setMessageServiceHost(QString());
    }

    void SetUp() override
    {
        // If the server is not running, this fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(s_server->running()) << "python3 message_server.py did not start";
        // This value reaches the query as version=qelt_4.1.2.
        engine::appVersion = QStringLiteral("4.1.2");
        engine::appUpdateDate = QStringLiteral("June 2018");
        platform::setMessageServiceHost(s_server->host());
        // Flash pauses are added to the pacer's pausedMs instead of being waited out.
        platform::setPacer(&m_pacer);
        // Clears the recorded boxes, so each test or table case sees only the boxes it caused.
        testsupport::messages().boxes.clear();
        m_main = std::make_unique<TMainWindow>();
        m_welcome = new TwelcomeDlog(m_main.get());
        // The class settings line becomes the query's last field, &class=1.
        engine::prefs->setLine(engine::prefClass, QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The override points at m_arguments, which is destroyed along with the fixture.
        platform::setArgumentsOverride(nullptr);
        m_main.reset();
        engine::prefs.reset();
    }

    // Simulates a start where the first argument is the program name and the second is the given
    // string; an empty string still counts as a second element.
    void startedWith(const QString &second)
    {
        m_arguments = {QStringLiteral("Tarnwick"), second};
        platform::setArgumentsOverride(&m_arguments);
    }

    static LocalHttpServer *s_server;
    testsupport::TempHome m_home;
    // Outlives every test: the pacer stays installed after a test ends.
    static inline testsupport::InstantPacer m_pacer;
    QStringList m_arguments;
    std::unique_ptr<TMainWindow> m_main;
    TwelcomeDlog *m_welcome = nullptr;
};
LocalHttpServer *MessageCheckTest::s_server = nullptr;

TEST_F(MessageCheckTest, RequestCarriesTheFieldsInOrderWithoutBlanksAndTheFixedHeaders)
{
    // The answer itself does not matter here; only the recorded request is checked.
    ASSERT_TRUE(s_server->setAnswer(200, QStringLiteral("Tarnwick 4.1.2 is the current version.")));
    m_welcome->versionCheck();
    // The first entry is the request target, and the remaining entries are header lines.
    const QStringList request = s_server->lastRequest();
    // Builds the expectation from the same OS description, so the test holds on any machine; every
    // blank becomes an underscore.
    const QString expected = QStringLiteral("/cgi-bin/version.pl?pw=") + platform::messageServiceAccessWord() +
                             QStringLiteral("&force=f&version=qelt_4.1.2&platform=MAC_") +
                             QString(platform::osDescription()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                             QStringLiteral("&class=1");
    EXPECT_EQ(request.value(0), expected);
    // Blanks may be neither sent as they are nor percent-encoded.
    EXPECT_FALSE(request.value(0).contains(QLatin1Char(' ')));
    EXPECT_FALSE(request.value(0).contains(QStringLiteral("%20")));
    EXPECT_EQ(platform::messageServiceAccessWord().size(), 12);
    EXPECT_TRUE(request.contains(QStringLiteral("Accept: text/html, */*")));
    EXPECT_TRUE(request.contains(
        QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0")));
}

// The blank rule covers every field, not just the platform: "ab cd" in the access word becomes
// "ab_cd".
TEST(MessageQuery, EveryBlankBecomesAnUnderscore)
{
    EXPECT_EQ(MessageCheck::buildQuery(QStringLiteral("ab cd"), QStringLiteral("4.1.2"),
                                       QStringLiteral("Mac OS X (Version 10.13.6)"), QStringLiteral("1")),
              QStringLiteral("pw=ab_cd&force=f&version=qelt_4.1.2&platform=MAC_Mac_OS_X_(Version_10.13.6)&class=1"));
}

TEST_F(MessageCheckTest, AnswersAndHowTheSubheadingShowsThem)
{
    struct Case
    {
        const char *name;
        int status;
        QString body;
        QString second;
        QString shown;
        QColor colour;
        // 1200 = 3 × (200 + 200).
        int pausedMs; // three flashes of 200 + 200 ms
        // A warning box appears only with a RED or BLINK prefix and a non-empty second argument.
        bool warningBox;
        // The number of redirects the server sends before its answer. Two are followed, but three
        // end with the offline notice.
        int redirects = 0;
    };
    const QString offline = asShown(MessageCheck::offlineNotice());
    // A colon or a blank after the prefix is stripped either way. Answers without the product
    // name, empty answers and non-200 answers all fall back to the offline notice, with no flash
    // and no box.
    const Case cases[] = {
        {"plain", 200, QStringLiteral("Tarnwick 4.1.2 is current."), QStringLiteral("NOSTOP"),
         QStringLiteral("Tarnwick 4.1.2 is current."), designColour, 0, false},
        {"red", 200, QStringLiteral("RED:Tarnwick 4.1.3 fixes a serial number fault."), QString(),
         QStringLiteral("Tarnwick 4.1.3 fixes a serial number fault."), red, 1200, false},
        {"red, second argument", 200, QStringLiteral("RED Tarnwick 4.1.3 is out."), QStringLiteral("NOSTOP"),
         QStringLiteral("Tarnwick 4.1.3 is out."), red, 1200, true},
        {"blink", 200, QStringLiteral("BLINK Tarnwick news"), QString(), QStringLiteral("Tarnwick news"), designColour,
         1200, false},
        {"blink, second argument", 200, QStringLiteral("BLINK:Tarnwick news"), QStringLiteral("x"),
         QStringLiteral("Tarnwick news"), designColour, 1200, true},
        {"no product name", 200, QStringLiteral("RED site maintenance"), QStringLiteral("NOSTOP"), offline,
         designColour, 0, false},
        {"empty", 200, QString(), QString(), offline, designColour, 0, false},
        {"error status", 500, QStringLiteral("Tarnwick internal error"), QString(), offline, designColour, 0, false},
        {"two redirects", 200, QStringLiteral("Tarnwick moved"), QString(), QStringLiteral("Tarnwick moved"),
         designColour, 0, false, 2},
        {"three redirects", 200, QStringLiteral("Tarnwick moved"), QString(), offline, designColour, 0, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // TEST_F builds only one fixture, so each case rebuilds the main window, the welcome
        // dialog, the settings and the box record.
        TearDown();
        SetUp();
        // Must follow SetUp, because TearDown clears the arguments override.
        startedWith(c.second);
        ASSERT_TRUE(s_server->setAnswer(c.status, c.body, c.redirects));
        // The pacer is static and keeps its count between cases.
        m_pacer.pausedMs = 0;
        m_welcome->versionCheck();
        QLabel *subheading = m_main->subheading();
        EXPECT_EQ(subheading->text(), c.shown);
        EXPECT_EQ(subheading->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(m_pacer.pausedMs, c.pausedMs);
        // The subheading stays enabled after any answer.
        EXPECT_TRUE(subheading->isEnabled());
        const auto &boxes = testsupport::messages().boxes;
        if (c.warningBox) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, platform::MessageKind::Warning);
            EXPECT_EQ(boxes[0].text, c.shown);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(MessageCheckTest, ARefusedConnectionShowsTheOfflineNoticeWithoutABox)
{
    // Nothing listens on this port, so the connection is refused.
    platform::setMessageServiceHost(QStringLiteral("127.0.0.1:%1").arg(LocalHttpServer::closedPort()));
    m_welcome->versionCheck();
    EXPECT_EQ(m_main->subheading()->text(), asShown(MessageCheck::offlineNotice()));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST(MessageQuery, OfflineNoticeNamesTheProductSite)
{
    // Carriage-return pairs separate the paragraphs, and the product web address comes from the
    // platform layer.
    EXPECT_EQ(MessageCheck::offlineNotice(),
              QStringLiteral("Sorry, we are unable to connect to the Velloran server to check for messages. If you are "
                             "connected to the Internet, then our server might be down temporarily.\r\rIf you want to "
                             "be sure this is the current version of Tarnwick, you can check that at ") +
                  platform::productWebAddress() +
                  QStringLiteral(". The version number for this copy is shown at the top of this window.\r\rOtherwise, "
                                 "you can just go ahead and prepare your mailing. Tarnwick does not need to be "
                                 "connected to our server to run."));
}
