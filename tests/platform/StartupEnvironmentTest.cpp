/*
 * Checks start-up preparation against a temporary home. A first start creates the settings file
 * and moves the current folder to the documents folder. A plain file blocking the settings path
 * ends the application with an error box and releases the settings store. The sample workbook is
 * copied once, as a writable file. The fixture saves the current folder and clears the recorded
 * boxes before each test, then restores the folder and the application-ending flag afterwards, so
 * a test that changes either leaves nothing behind for the next one.
 */
#include "platform/StartupEnvironment.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "platform/AppExit.h"
#include "platform/SystemInfo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Shorthand that turns a UTF-8 literal into a QString, used for path pieces and expected message
// texts.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// True when the font families the platform reports include the named family, compared without
// regard to case; the first test uses it to know whether a notice box is expected.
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
        // Removes any Library folder left in the temporary home, so each test starts as a first
        // start; the failure test then builds its own blocking file there.
        QDir(home.path() + s("/Library")).removeRecursively();
    }
    void TearDown() override
    {
        // Needed because a successful start-up changes the process's current folder to the
        // documents folder, and later tests must not inherit that.
        QDir::setCurrent(m_oldCurrent);
        platform::resetApplicationEnding();
        testsupport::messages().boxes.clear();
    }
    testsupport::TempHome home;

private:
    QString m_oldCurrent;
};

} // namespace

TEST_F(StartupEnvironmentTest, FirstStartInTheUsersHome)
{
    platform::StartupEnvironment environment;
    ASSERT_TRUE(engine::prepareStartup(environment));
    EXPECT_FALSE(platform::applicationEnding());
    EXPECT_EQ(engine::prefsDir, home.prefsDir());
    EXPECT_EQ(engine::documentsDir, home.documentsDir());
    EXPECT_TRUE(QFileInfo::exists(home.prefsDir() + s("prefs.dat")));
    // The documents folder is kept with a trailing slash while currentPath has none, hence the
    // added slash.
    EXPECT_EQ(QDir::currentPath() + u'/', home.documentsDir());
    // The only box start-up may show here is the font notice, and only without Roboto.
    EXPECT_EQ(testsupport::messages().boxes.size(), robotoInstalled() ? 0u : 1u);
}

TEST_F(StartupEnvironmentTest, SettingsFolderFailureEndsTheApplication)
{
    QDir().mkpath(home.path() + s("/Library/Application Support"));
    // A plain file sits where the settings folder must be created, so creating that folder fails.
    testsupport::writeFile(home.path() + s("/Library/Application Support/Tarnwick"), "in the way");
    // A store exists beforehand so the test can see that the failing start-up releases it.
    engine::prefs = std::make_unique<engine::SettingsStore>();

    platform::StartupEnvironment environment;
    EXPECT_FALSE(engine::prepareStartup(environment));
    EXPECT_TRUE(platform::applicationEnding());
    EXPECT_FALSE(engine::prefs); // released on the way out
    ASSERT_FALSE(testsupport::messages().boxes.empty());
    const auto &box = testsupport::messages().boxes.back();
    EXPECT_EQ(box.kind, platform::MessageKind::Error);
    EXPECT_EQ(box.text, s("Sorry, Tarnwick is unable to create the directory ") + home.prefsDir() +
                            s(" and cannot continue. Please contact us for help resolving this."));
}

TEST_F(StartupEnvironmentTest, SampleWorkbookIsCopiedAsAWritableFileAndNeverReplaced)
{
    const QString bundle = home.path() + s("/Resources");
    QDir().mkpath(bundle);
    const QString from = bundle + s("/Tarnwick Sample.xls");
    // The explicit length of 26 keeps the embedded zero byte and the bytes after it, so the
    // comparison below covers every byte of the content.
    const QByteArray workbook("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 sample workbook\0\x01\x02", 26);
    ASSERT_TRUE(testsupport::writeFile(from, workbook));
    // The source is read-only for everyone, yet the copy must come out writable.
    QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString to = home.documentsDir() + s("Tarnwick Sample.xls");

    platform::StartupEnvironment environment;
    environment.copySampleWorkbook(from, to);
    EXPECT_EQ(testsupport::readFile(to), workbook);
    EXPECT_TRUE(QFileInfo(to).isWritable());

    // A sample the user changed stays as it is.
    ASSERT_TRUE(testsupport::writeFile(to, "changed by the user"));
    // The second call finds the target already there, leaves it as it is and shows no box.
    environment.copySampleWorkbook(from, to);
    EXPECT_EQ(testsupport::readFile(to), QByteArray("changed by the user"));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}
