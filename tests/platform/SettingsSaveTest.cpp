// Saving the settings after a change: written when the folder allows it, a warning naming the file when not.
#include "platform/SettingsSave.h"
#include "engine/SettingsStore.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include "engine/AppGlobals.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class SettingsSaveTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::messages().boxes.clear(); }
    void TearDown() override { testsupport::restoreWritableFolder(home.prefsDir()); }

    testsupport::TempHome home;
    engine::SettingsStore settings{QStringList{QStringLiteral("1"), QStringLiteral("42")}};
};

TEST_F(SettingsSaveTest, WritableFolderSavesWithoutAWord)
{
    EXPECT_TRUE(platform::saveSettingsOrWarn(settings, QStringLiteral("Lost.")));
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(home.prefsDir() + QStringLiteral("prefs.dat")));
    EXPECT_EQ(saved.line(1), QStringLiteral("42"));
}

TEST_F(SettingsSaveTest, UnwritableFolderWarnsNamingTheFileAndWhatIsLost)
{
    testsupport::makeUnwritableFolder(home.prefsDir());
    EXPECT_FALSE(platform::saveSettingsOrWarn(settings, platform::choicesNotRemembered()));
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("Sorry, Tarnwick could not save its settings to ") + home.prefsDir() +
                  QStringLiteral("prefs.dat. Your choices are used for this mailing but will not be remembered."));
    EXPECT_EQ(settings.line(1), QStringLiteral("42")); // the list in memory is kept
}

// The saves of one list job: each thing a failure costs is told once; the later failures that cost the same are
// still tried but stay silent, also within a scope opened inside the job's. The next job warns again.
TEST_F(SettingsSaveTest, ListJobSavesWarnOnceAndKeepTrying)
{
    const QString notSaved = QStringLiteral("Sorry, Tarnwick could not save its settings to ") + home.prefsDir() +
                             QStringLiteral("prefs.dat. ");
    const QString file = home.prefsDir() + QStringLiteral("prefs.dat");
    const auto texts = [] {
        QStringList all;
        for (const auto &box : testsupport::messages().boxes)
            all << box.text;
        return all;
    };
    testsupport::makeUnwritableFolder(home.prefsDir());
    {
        const platform::SettingsWarningScope job;
        EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
        EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
        {
            const platform::SettingsWarningScope inner;
            EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
        }
        EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Serial counter.")));
        EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
        EXPECT_EQ(texts(), (QStringList{notSaved + QStringLiteral("Choices."),
                                        notSaved + QStringLiteral("Serial counter.")}));
        EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);

        testsupport::restoreWritableFolder(home.prefsDir());
        EXPECT_TRUE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices."))); // still tried
        engine::SettingsStore saved;
        ASSERT_TRUE(saved.load(file));
        EXPECT_EQ(saved.line(1), QStringLiteral("42"));
    }

    testsupport::messages().boxes.clear();
    testsupport::makeUnwritableFolder(home.prefsDir());
    {
        const platform::SettingsWarningScope nextJob;
        EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
        EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
    }
    EXPECT_FALSE(platform::saveSettingsOrWarn(settings, QStringLiteral("Choices.")));
    EXPECT_EQ(texts(), (QStringList{notSaved + QStringLiteral("Choices."), notSaved + QStringLiteral("Choices.")}));
}

// On a full disk the whole settings file fits in the write buffer and fails only when the save completes: the
// file keeps its old bytes (a Mailer ID and serial counter read back blank would give out piece IDs twice).
TEST_F(SettingsSaveTest, FullDiskKeepsTheOldFileAndWarns)
{
    TARNWICK_FULL_DISK(disk);
    engine::prefsDir = disk.path() + QStringLiteral("/");
    const QString path = engine::prefsDir + QStringLiteral("prefs.dat");
    const QByteArray old("\xEF\xBB\xBF\n\n0\n0\n\n\n1\nMY COMPANY\nCITY ST\n123456\n9001\n");
    ASSERT_TRUE(testsupport::writeFile(path, old));
    ASSERT_TRUE(disk.fill());

    EXPECT_FALSE(platform::saveSettingsOrWarn(settings, platform::choicesNotRemembered()));
    EXPECT_EQ(testsupport::readFile(path), old);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(testsupport::messages().boxes[0].text,
              QStringLiteral("Sorry, Tarnwick could not save its settings to ") + path +
                  QStringLiteral(". Your choices are used for this mailing but will not be remembered."));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("filler"), QStringLiteral("prefs.dat")}))
        << "no temporary file is left behind";
}

} // namespace
