// Saving the settings after a change: written when the folder allows it, a warning naming the file when not.
#include "engine/SettingsStore.h"
#include "platform/SettingsSave.h"
#include "support/TestSupport.h"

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

// The saves of one print: the first failure warns, the later ones stay silent but are still tried.
TEST_F(SettingsSaveTest, PrintSavesWarnOnceAndKeepTrying)
{
    platform::WarnOnceSettingsSave saves(QStringLiteral("Lost."));
    testsupport::makeUnwritableFolder(home.prefsDir());
    saves.save(settings);
    saves.save(settings);
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].text, QStringLiteral("Sorry, Tarnwick could not save its settings to ") +
                                                         home.prefsDir() + QStringLiteral("prefs.dat. Lost."));
    testsupport::restoreWritableFolder(home.prefsDir());
    saves.save(settings);
    EXPECT_EQ(testsupport::messages().boxes.size(), 1u);
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(home.prefsDir() + QStringLiteral("prefs.dat")));
    EXPECT_EQ(saved.line(1), QStringLiteral("42"));
}

} // namespace
