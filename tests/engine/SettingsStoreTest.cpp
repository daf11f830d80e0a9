#include "engine/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using engine::SettingsStore;

TEST(SettingsStoreTest, ParsesEveryLineEndingWithOrWithoutByteOrderMark)
{
    const struct
    {
        const char *bytes;
        QStringList lines;
    } cases[] = {
        {"a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"\xEF\xBB\xBF"
         "a\r\nb\rc",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"\n\n", {QString(), QString()}},
        {"", {}},
        // A line that is not UTF-8 is read byte for byte; its neighbours stay UTF-8.
        {"M\xFCller\n\xC3\x9C\n", {QStringLiteral("M\u00FCller"), QStringLiteral("\u00DC")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsStore::parse(QByteArray(c.bytes)), c.lines) << c.bytes;
}

TEST(SettingsStoreTest, SavesWholeListWithMarkAndLineFeedsThenLoadsItBack)
{
    testsupport::TempHome home;
    SettingsStore store({QStringLiteral("x"), QString(), QStringLiteral("CITY ST\tÜ")});
    ASSERT_TRUE(store.save());
    EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()), QByteArray("\xEF\xBB\xBFx\n\nCITY ST\t\xC3\x9C\n"));
    SettingsStore again;
    ASSERT_TRUE(again.load(engine::prefsFilePath()));
    EXPECT_EQ(again.lines(), store.lines());
}

TEST(SettingsStoreTest, UnreadableOrUnwritablePathsFailWithoutThrowing)
{
    testsupport::TempHome home;
    SettingsStore store;
    EXPECT_FALSE(store.load(home.path() + QStringLiteral("/missing.dat")));
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(store.save(home.path() + QStringLiteral("/no/such/folder/prefs.dat")));
}
