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
        // Only the file's own leading mark is special: a second one, or one at the start of a later line, is text.
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a\n\xEF\xBB\xBF"
         "b\n",
         {QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFFb")}},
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

TEST(SettingsStoreTest, LinesThatAreNotUtf8ComeBackByteForByte)
{
    testsupport::TempHome home;
    // A code-page line, a UTF-8 line with one bad byte, and lines that start with a byte-order mark.
    const QByteArray bytes("\xEF\xBB\xBFM\xFCller\n\xC3\x9C\xFF\n\xEF\xBB\xBF"
                           "x\n\xEF\xBB\xBF\xE9\nplain\n");
    ASSERT_TRUE(testsupport::writeFile(engine::prefsFilePath(), bytes));
    SettingsStore store;
    ASSERT_TRUE(store.load(engine::prefsFilePath()));
    ASSERT_EQ(store.count(), 5);
    EXPECT_EQ(store.line(0), QStringLiteral("M\u00FCller"));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()), bytes);
    ASSERT_TRUE(store.load(engine::prefsFilePath()));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()), bytes); // at every load and save

    // A changed line is written as the new text in UTF-8; the untouched one keeps its bytes.
    store.setLine(0, QStringLiteral("M\u00FCller GmbH"));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(testsupport::readFile(engine::prefsFilePath()),
              QByteArray("\xEF\xBB\xBFM\xC3\xBCller GmbH\n\xC3\x9C\xFF\n\xEF\xBB\xBF"
                         "x\n\xEF\xBB\xBF\xE9\nplain\n"));
}

TEST(SettingsStoreTest, UnreadableOrUnwritablePathsFailWithoutThrowing)
{
    testsupport::TempHome home;
    SettingsStore store;
    EXPECT_FALSE(store.load(home.path() + QStringLiteral("/missing.dat")));
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(store.save(home.path() + QStringLiteral("/no/such/folder/prefs.dat")));
}
