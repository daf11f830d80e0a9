/*
 * Tests start-up preparation against a temporary home. On a first start it sets the settings and
 * documents folders, creates prefs.dat and makes the documents folder current. When the settings
 * folder cannot be made, it ends the application with an error. It also checks the one-time copy
 * of the sample workbook. The fixture saves and restores the current directory and resets the
 * application-ending flag, because prepareStartup may change both.
 */
#include "shell/StartupEnvironment.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "shell/AppExit.h"
#include "platform/SystemInfo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using testsupport::s;

// Searches the platform's font families, ignoring case. Without this font, start-up shows one
// notice.
bool robotoInstalled()
{
    for (const QString &family : platform::fontFamilies()) {
        if (family.compare(s("Roboto"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class StartupEnvironmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_oldCurrent = QDir::currentPath();
        testsupport::messages().boxes.clear();
        // Removes Library from the temporary home so each test starts with no settings folder.
        QDir(home.path() + s("/Library")).removeRecursively();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldCurrent);
        // A previous test may have marked the application as ending; this clears it for the next
        // one.
        shell::resetApplicationEnding();
        testsupport::messages().boxes.clear();
    }
    testsupport::TempHome home;

private:
    QString m_oldCurrent;
};

} // namespace

TEST_F(StartupEnvironmentTest, FirstStartInTheUsersHome)
{
    shell::StartupEnvironment environment;
    // The folder globals end in a separator, but currentPath does not, hence the added '/'.
    ASSERT_TRUE(engine::prepareStartup(environment));
    EXPECT_FALSE(shell::applicationEnding());
    EXPECT_EQ(engine::prefsDir, home.prefsDir());
    EXPECT_EQ(engine::documentsDir, home.documentsDir());
    EXPECT_TRUE(QFileInfo::exists(home.prefsDir() + s("prefs.dat")));
    EXPECT_EQ(QDir::currentPath() + u'/', home.documentsDir());
    // The only box start-up may show here is the font notice, and only without Roboto.
    EXPECT_EQ(testsupport::messages().boxes.size(), robotoInstalled() ? 0u : 1u);
}

// A plain file where the settings folder belongs makes creating the folder fail. Start-up then
// returns false, marks the application as ending, releases prefs and shows an error.
TEST_F(StartupEnvironmentTest, SettingsFolderFailureEndsTheApplication)
{
    QDir().mkpath(home.path() + s("/Library/Application Support"));
    testsupport::writeFile(home.path() + s("/Library/Application Support/Tarnwick"), "in the way");
    engine::prefs = std::make_unique<engine::SettingsStore>();

    shell::StartupEnvironment environment;
    EXPECT_FALSE(engine::prepareStartup(environment));
    EXPECT_TRUE(shell::applicationEnding());
    EXPECT_FALSE(engine::prefs); // released on the way out
    ASSERT_FALSE(testsupport::messages().boxes.empty());
    const auto &box = testsupport::messages().boxes.back();
    EXPECT_EQ(box.kind, platform::MessageKind::Error);
    EXPECT_EQ(box.text, s("Sorry, Tarnwick is unable to create the directory ") + home.prefsDir() +
                            s(" and cannot continue. Please contact us for help resolving this."));
}

// The copy happens only when the target is missing. The second call leaves the user's changed file
// alone and shows nothing.
TEST_F(StartupEnvironmentTest, SampleWorkbookIsCopiedToTheGivenPathOnlyOnce)
{
    const QString from = home.path() + s("/Resources/Tarnwick Sample.xls");
    const QString to = home.documentsDir() + s("Tarnwick Sample.xls");
    QDir().mkpath(home.path() + s("/Resources"));
    ASSERT_TRUE(QFile::copy(testsupport::testDataPath(s("../../resources/Tarnwick Sample.xls")), from));

    shell::StartupEnvironment environment;
    environment.copySampleWorkbook(from, to);
    ASSERT_TRUE(QFileInfo(to).isFile());
    EXPECT_FALSE(testsupport::readFile(to).isEmpty());

    ASSERT_TRUE(testsupport::writeFile(to, "changed by the user"));
    environment.copySampleWorkbook(from, to);
    EXPECT_EQ(testsupport::readFile(to), QByteArray("changed by the user"));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}
