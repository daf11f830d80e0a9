// The reply-mail menu: both its top-level item and the item under it open the one reply-mail dialog modally with
// tag 1, so the dialog starts from the stored Mailer ID, serial, reply type and options.
#include "shell/ReplyWindow.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/ReplyDlog.h"
#include "shell/MainWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::s;

namespace {

class ReplyWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_home.prefsDir());
        engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(engine::prefsMinLines, QString()));
        engine::prefs->setLine(engine::prefReplyType, s("0"));
        m_main = std::make_unique<shell::TMainWindow>();
    }
    void TearDown() override
    {
        m_main.reset();
        engine::prefs.reset();
    }

    testsupport::TempHome m_home;
    std::unique_ptr<shell::TMainWindow> m_main;
};

} // namespace

TEST_F(ReplyWindowTest, TopLevelItemAndItsItemBothOpenTheDialogWithTag1)
{
    QStringList log;
    m_main->setReplyDialog({[&](int tag) { log << s("Tag=%1").arg(tag); },
                            [&] {
                                log << s("shown");
                                return 1;
                            }});
    m_main->findChild<QMenu *>(s("OneAddressataTime1"))->menuAction()->trigger();
    EXPECT_EQ(log, (QStringList{s("Tag=1"), s("shown")}));
    log.clear();
    m_main->findChild<QAction *>(s("SingleReply"))->trigger();
    EXPECT_EQ(log, (QStringList{s("Tag=1"), s("shown")}));
}

// The creation step makes the real dialog a child of the main window; the menu shows it modally, reloaded from the
// settings, and Close ends it.
TEST_F(ReplyWindowTest, CreatedDialogIsBoundToTheMenu)
{
    shell::createReplyDlog(*m_main);
    auto *dialog = m_main->findChild<mailpieces::TreplyDlog *>(s("replyDlog"));
    ASSERT_NE(dialog, nullptr);
    engine::prefs->setLine(engine::prefMailerID, s("123456"));

    for (const bool topLevel : {true, false}) {
        bool seen = false;
        QTimer::singleShot(0, dialog, [&] {
            seen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            EXPECT_EQ(dialog->tag(), 0);
            EXPECT_EQ(dialog->findChild<QLineEdit *>(s("mailerID"))->text(), s("123456"));
            dialog->findChild<QPushButton *>(s("CloseBtn"))->click();
        });
        if (topLevel)
            m_main->findChild<QMenu *>(s("OneAddressataTime1"))->menuAction()->trigger();
        else
            m_main->OneAddressataTime1Click();
        EXPECT_TRUE(seen) << topLevel;
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), 1);
    }
    // Closing saved the settings list.
    EXPECT_EQ(engine::SettingsStore::parse(testsupport::readFile(engine::prefsFilePath())).value(engine::prefMailerID),
              s("123456"));
}
