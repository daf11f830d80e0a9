// Ending the application. Kept apart from the other window tests: ending posts the event loop's exit,
// so no test here runs an event loop afterwards.
#include "engine/AppGlobals.h"
#include "engine/Designators.h"
#include "engine/SettingsStore.h"
#include "shell/MainWindow.h"
#include "shell/AppExit.h"
#include "support/TestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

using namespace shell;

class EndApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first because an earlier test may have ended the application, which would make
        // this window's ending a no-op.
        shell::resetApplicationEnding();
        // A store of 55 empty lines, so the setLine calls in the tests have lines to write into.
        engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(55, QString()));
        engine::buildDesignators();
        m_main = std::make_unique<TMainWindow>();
        m_main->show();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the settings store and designators it was built
        // with still exist.
        m_main.reset();
        engine::prefs.reset();
        engine::releaseDesignators();
        shell::resetApplicationEnding();
    }
    QAction *action(const QString &name) const { return m_main->findChild<QAction *>(name); }

    testsupport::TempHome m_home;
    std::unique_ptr<TMainWindow> m_main;
};

TEST_F(EndApplicationTest, QuitThenCloseReleasesTheListsOnce)
{
    // Quit ends at once: the flag is set and both global lists are released.
    action(QStringLiteral("Quit1"))->trigger();
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs);
    EXPECT_FALSE(engine::designators);

    // Whatever exists by the second call is not released again.
    engine::prefs = std::make_unique<engine::SettingsStore>();
    engine::buildDesignators();
    // Both the close and the second EndApplication find the flag already set, so the store and
    // designators built after the Quit survive.
    m_main->close();
    m_main->EndApplication();
    EXPECT_TRUE(engine::prefs);
    EXPECT_TRUE(engine::designators);
}

TEST_F(EndApplicationTest, ClosingTheWindowEnds)
{
    EXPECT_TRUE(m_main->close());
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs);
}

TEST_F(EndApplicationTest, BeforeAnyWindowExists)
{
    m_main.reset();
    ASSERT_EQ(MainWindow, nullptr);
    // The free EndApplication works with no window at all and still sets the flag and releases
    // both lists.
    EndApplication();
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs);
    EXPECT_FALSE(engine::designators);
}

TEST_F(EndApplicationTest, ClosingDuringAListJobKeepsTheListsUntilTheJobReturns)
{
    bool listsAliveAfterClose = false;
    // A setup dialog that answers 1 lets the list job go on to the file reader.
    m_main->setImbSetupDialog({[](int) {}, [] { return 1; }});
    m_main->setFileReader([&] {
        // The run processes window messages; the user closes the window, then presses Quit.
        m_main->close();
        m_main->Quit1Click();
        // Sampled inside the running job: the close and the Quit must defer the release while the
        // job is still on the stack.
        listsAliveAfterClose = engine::prefs && engine::designators && !shell::applicationEnding();
        EXPECT_FALSE(m_main->isVisible());
        // This write after the close needs the store to still exist.
        engine::prefs->setLine(10, QStringLiteral("1001")); // the run's last settings write
    });
    action(QStringLiteral("AddBarcodestoaFile1"))->trigger();
    EXPECT_TRUE(listsAliveAfterClose);
    // Once the trigger returns, the deferred ending has happened and both lists are gone.
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs);
    EXPECT_FALSE(engine::designators);
}

TEST_F(EndApplicationTest, RestoreEndsWithoutSavingTheSettingsInMemory)
{
    testsupport::ScriptedChooser chooser;
    platform::setFileChooser(&chooser);
    const QString backup = m_home.documentsDir() + QStringLiteral("TarnwickBackup.txt");
    // The backup gives a file name, then the values joined by bars; the restored file holds the
    // values one per line after a UTF-8 byte-order mark.
    testsupport::writeFile(backup, "prefs.dat\n0|1|2\n");
    chooser.answers.push_back(backup);
    // A change made only in memory; the expected file has no trace of it, so ending after a
    // restore does not save.
    engine::prefs->setLine(3, QStringLiteral("changed in memory"));
    action(QStringLiteral("RestoreTarnwickSettings1"))->trigger();
    // Uninstalled right after the trigger, because the chooser is a local object that will not
    // outlive this test.
    platform::setFileChooser(nullptr);
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs);
    EXPECT_EQ(testsupport::readFile(m_home.prefsDir() + QStringLiteral("prefs.dat")), QByteArray("\xEF\xBB\xBF"
                                                                                                 "0\n1\n2\n"));
}
