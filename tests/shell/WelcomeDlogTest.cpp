/*
 * Tests the welcome dialog, which serves both as the start screen and as the About box. Creating
 * it loads the settings and designators, sets the main window caption and shows a frameless,
 * non-modal window with a 5-second timer. When the timer fires on the start screen, it stops,
 * hides the window and shows a message fetched from the message service in the main window's
 * subheading as plain text. About2Click reuses the same dialog with tag 100, OK and the build text
 * showing. The fixture fixes the version globals and installs an instant pacer.
 */
#include "shell/WelcomeDlog.h"
#include "engine/AppGlobals.h"
#include "engine/Designators.h"
#include "engine/SettingsStore.h"
#include "platform/Blink.h"
#include "platform/ProductInfo.h"
#include "shell/MainWindow.h"
#include "support/FormKeys.h"
#include "support/LocalHttpServer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace shell;

class WelcomeDlogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed version strings make the caption and the version label predictable.
        engine::appVersion = QStringLiteral("4.1.2");
        engine::appUpdateDate = QStringLiteral("June 2018");
        engine::mainCaption.clear();
        // The pacer is installed before the main window exists, so the window already uses it.
        platform::setPacer(&m_pacer);
        m_main = std::make_unique<TMainWindow>();
    }
    void TearDown() override
    {
        // The main window goes before prefs, and the message host is emptied so a later test
        // reaches no leftover server.
        m_main.reset();
        engine::prefs.reset();
        platform::setMessageServiceHost(QString());
    }

    testsupport::TempHome m_home;
    // Outlives every test: the pacer stays installed after a test ends.
    static inline testsupport::InstantPacer m_pacer;
    std::unique_ptr<TMainWindow> m_main;
};

TEST_F(WelcomeDlogTest, CreationLoadsTheSettingsSetsTheCaptionAndShowsTheStartScreen)
{
    // prefs starts empty, so the dialog's own creation is what loads the settings.
    ASSERT_FALSE(engine::prefs);
    auto *welcome = new TwelcomeDlog(m_main.get());
    EXPECT_TRUE(engine::prefs);
    EXPECT_TRUE(engine::designators);
    EXPECT_GE(engine::prefs->count(), 55);
    EXPECT_EQ(engine::mainCaption, QStringLiteral("Tarnwick Version 4.1.2 - Updated June 2018"));
    EXPECT_EQ(m_main->windowTitle(), engine::mainCaption);
    EXPECT_EQ(welcome->versionLabel()->text(), QStringLiteral("Version 4.1.2 - Updated June 2018"));
    EXPECT_TRUE(welcome->label3()->text().startsWith(QChar(0x00A9)));
    // Expected geometry of each named child, matched by object name.
    const struct
    {
        const char *name;
        QRect rect;
    } places[] = {{"Image1", QRect(0, 0, 375, 204)},    {"Version", QRect(62, 121, 250, 15)},
                  {"Label3", QRect(62, 138, 250, 15)},  {"okBtn", QRect(22, 170, 30, 20)},
                  {"BuildLabel", QRect(280, 178, 85, 13)}};
    for (const auto &p : places) {
        const QWidget *widget = welcome->findChild<QWidget *>(QString::fromLatin1(p.name));
        ASSERT_TRUE(widget) << p.name;
        EXPECT_EQ(widget->geometry(), p.rect) << p.name;
    }
    for (QLabel *label : {welcome->versionLabel(), welcome->label3()}) {
        EXPECT_EQ(label->font().family(), QStringLiteral("Roboto"));
        EXPECT_EQ(label->font().pixelSize(), 14);
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    }
    EXPECT_EQ(welcome->versionLabel()->palette().color(QPalette::WindowText), QColor(0x19, 0x19, 0x70));
    EXPECT_EQ(welcome->okBtn()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(welcome->okBtn()->isDefault());
    EXPECT_TRUE(welcome->buildLabel()->alignment() & Qt::AlignRight);
    EXPECT_EQ(welcome->size(), QSize(375, 204));
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_TRUE(welcome->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(welcome->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(welcome->isModal());
    EXPECT_TRUE(welcome->timer1()->isActive());
    EXPECT_EQ(welcome->timer1()->interval(), 5000);
    EXPECT_FALSE(welcome->okBtn()->isVisible());
    EXPECT_FALSE(welcome->buildLabel()->isVisible());
    // In the upper third of the main window.
    const QRect main = m_main->geometry();
    EXPECT_EQ(welcome->x(), main.left() + main.width() / 2 - 375 / 2);
    EXPECT_EQ(welcome->y(), main.top() + main.height() / 3 - 204 / 2);
}

// The start-screen timer fetches the server's answer into the subheading.
TEST_F(WelcomeDlogTest, TheTimerChecksMessagesOnceAndHides)
{
    testsupport::LocalHttpServer server;
    ASSERT_TRUE(server.running());
    platform::setMessageServiceHost(server.host());
    ASSERT_TRUE(server.setAnswer(200, QStringLiteral("Tarnwick 4.1.2 is current.")));
    auto *welcome = new TwelcomeDlog(m_main.get());
    welcome->Timer1Timer();
    EXPECT_FALSE(welcome->timer1()->isActive());
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_EQ(m_main->subheading()->text(), QStringLiteral("Tarnwick 4.1.2 is current."));
    // A request that reached the server is recorded as more than one piece; compare the single
    // empty entry below, where no request arrived.
    EXPECT_EQ(server.lastRequest().size() > 1, true);

    // The answer comes over the network: a leading tag must not turn it into rich text.
    ASSERT_TRUE(server.setAnswer(200, QStringLiteral("<h1>Tarnwick</h1> <img src=\"x.png\">")));
    auto *again = new TwelcomeDlog(m_main.get());
    again->Timer1Timer();
    EXPECT_EQ(m_main->subheading()->text(), QStringLiteral("<h1>Tarnwick</h1> <img src=\"x.png\">"));
    EXPECT_EQ(m_main->subheading()->textFormat(), Qt::PlainText);
}

// Tag 100 marks the About mode. A timer left from the start screen then only hides the window. No
// request reaches the server, and the subheading keeps the checking text.
TEST_F(WelcomeDlogTest, AboutBoxShowsOkAndBuildTextAndRunsNoMessageCheck)
{
    testsupport::LocalHttpServer server;
    ASSERT_TRUE(server.running());
    platform::setMessageServiceHost(server.host());
    auto *welcome = new TwelcomeDlog(m_main.get());
    welcome->hide(); // a click on the start screen
    m_main->About2Click();
    EXPECT_EQ(welcome->tag(), 100);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_TRUE(welcome->okBtn()->isVisible());
    EXPECT_TRUE(welcome->buildLabel()->isVisible());
    EXPECT_EQ(welcome->buildLabel()->text(), buildText(GetAppVersionStr()));
    // The start screen's timer still pending hides the About box without checking.
    welcome->Timer1Timer();
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_EQ(server.lastRequest(), QStringList{QString()});
    EXPECT_EQ(m_main->subheading()->text(), QStringLiteral("Checking the Velloran server for any messages..."));
    m_main->About2Click();
    welcome->okBtnClick();
    EXPECT_FALSE(welcome->isVisible());
}

// The About box answers the keys a dialog does: Escape closes it, Return presses its default button OK. The
// start screen before it is no dialog and keeps ignoring them.
TEST_F(WelcomeDlogTest, AboutBoxClosesWithEscapeAndReturn)
{
    // The start screen ignores Escape.
    auto *welcome = new TwelcomeDlog(m_main.get());
    testsupport::activate(welcome);
    testsupport::pressKey(Qt::Key_Escape);
    EXPECT_TRUE(welcome->isVisible()) << "the start screen";
    welcome->hide();

    // Each key closes the About box. Enter counts only with the keypad modifier, the way the
    // keypad sends it.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        m_main->About2Click();
        ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
        EXPECT_EQ(welcome->focusWidget(), welcome->okBtn());
        EXPECT_TRUE(welcome->okBtn()->isDefault());
        testsupport::pressKey(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_FALSE(welcome->isVisible()) << key;
    }
}

// buildText returns the text from the first "Build" to the end, or the whole text when there is
// none.
TEST(BuildText, FromTheFirstBuildToTheEndOrTheWholeText)
{
    EXPECT_EQ(buildText(QStringLiteral("Tarnwick 4.1.2, 2018 Velloran. Build 20180601 Build 2")),
              QStringLiteral("Build 20180601 Build 2"));
    EXPECT_EQ(buildText(QStringLiteral("Tarnwick 4.1.2")), QStringLiteral("Tarnwick 4.1.2"));
    EXPECT_EQ(buildText(QStringLiteral("?")), QStringLiteral("?"));
}

// withCopyrightSign puts the sign in front only when it is missing, without adding a space. Empty
// text gives the sign alone.
TEST(MakerLine, CopyrightSignAloneGoesInFrontWhenMissing)
{
    const QString sign(QChar(0x00A9));
    const struct
    {
        QString line;
        QString shown;
    } cases[] = {
        {QStringLiteral("2018 Velloran"), sign + QStringLiteral("2018 Velloran")},
        {sign + QStringLiteral(" 2018 Velloran"), sign + QStringLiteral(" 2018 Velloran")},
        {QStringLiteral(" 2018 Velloran"), sign + QStringLiteral(" 2018 Velloran")},
        {QString(), sign},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withCopyrightSign(c.line), c.shown) << c.line.toStdString();
}

// An unreadable bundle version gives "?".
TEST(BuildText, UnreadableBundleTextIsAQuestionMark)
{
    // Tests run outside the bundle: there is no Info.plist beside them.
    EXPECT_EQ(GetAppVersionStr(), QStringLiteral("?"));
}

// The pacer adds up the pauses it is asked for. Three rounds of disabled then enabled, 200 ms
// each, give 3 × 2 × 200 = 1200, and the label ends enabled. pausedMs is reset first because the
// static pacer keeps its value between runs.
TEST(BlinkLabel, ThreeRoundsOfDisabledAndEnabledEach200ms)
{
    static testsupport::InstantPacer pacer;
    pacer.pausedMs = 0;
    platform::setPacer(&pacer);
    QLabel label(QStringLiteral("news"));
    platform::blinkLabel(&label);
    EXPECT_EQ(pacer.pausedMs, 1200);
    EXPECT_TRUE(label.isEnabled());
}
