/*
 * Tests engine::setupfiles, which reads the settings file into the shared engine::prefs store,
 * repairs lines that have a value rule, and writes the list back. The same call also builds the
 * character tables and the global designator list. Each test writes the file's bytes with
 * writePrefs and calls setupfiles. It then compares the lines held in memory with the lines parsed
 * back from disk, so a repair that never reaches the file still fails. TearDown clears the shared
 * globals so no test sees an earlier test's list.
 */
#include "engine/AppGlobals.h"
#include "engine/CharTables.h"
#include "engine/Designators.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "engine/Startup.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using testsupport::s;

class SetupfilesTest : public testing::Test
{
protected:
    // engine::prefs and engine::designators are globals that setupfiles fills. Resetting both here
    // keeps a later test from passing on state an earlier test left behind.
    void TearDown() override
    {
        engine::prefs.reset();
        engine::releaseDesignators();
    }
    // home.prefsDir() evidently ends with a separator, because the file name is appended to it
    // directly.
    QString prefsFile() const { return home.prefsDir() + s("prefs.dat"); }
    void writePrefs(const QByteArray &bytes) { ASSERT_TRUE(testsupport::writeFile(prefsFile(), bytes)); }
    // Reads the file back through the store's own parser, so the comparison checks only the lines
    // and not the leading mark or the line-ending form.
    QStringList savedLines() const { return engine::SettingsStore::parse(testsupport::readFile(prefsFile())); }

    testsupport::TempHome home;
};

// The bytes of a settings file holding these lines.
QByteArray fileOf(const QStringList &lines)
{
    // serialize produces the bytes a save would write. A prepared file therefore differs from a
    // saved one only in the lines the test changed.
    return engine::SettingsStore::serialize(lines);
}

} // namespace

TEST_F(SetupfilesTest, EmptyFileBecomesFiftyFiveRepairedLinesAndIsSavedBack)
{
    writePrefs(QByteArray());
    engine::setupfiles();
    ASSERT_TRUE(engine::prefs);
    QStringList expected(55, QString());
    for (int line : {2, 3, 6, 12, 13, 17, 19, 22})
        expected[line] = s("0");
    expected[11] = s("1");
    for (int line : {14, 15, 16, 23, 24, 25, 28})
        expected[line] = s("f");
    EXPECT_EQ(engine::prefs->lines(), expected);
    EXPECT_EQ(savedLines(), expected);

    // The character tables and the designator list come with it.
    EXPECT_TRUE(engine::charTablesBuilt());
    ASSERT_TRUE(engine::designators);
    // The designator list has 41 entries. Index 0 is "APARTMENT", index 14 is "KEY" and the last
    // entry is "#".
    ASSERT_EQ(engine::designators->size(), 41);
    EXPECT_EQ(engine::designators->first(), s("APARTMENT"));
    EXPECT_EQ(engine::designators->at(14), s("KEY"));
    EXPECT_EQ(engine::designators->last(), s("#"));
}

TEST_F(SetupfilesTest, RepairRules)
{
    const struct
    {
        int line;
        const char *value;
        const char *after;
    } cases[] = {
        {6, "101", "101"},
        {6, "8", "8"},
        {6, "1011", "0"},
        {6, "", "0"},
        {6, "A1", "0"},
        {6, "1 ", "0"},
        {11, "9", "9"},
        {11, "12", "1"},
        {11, "", "1"},
        {11, "\xD9\xA3", "1"}, // Arabic 3
        {2, "1", "1"},
        {2, "x", "0"},
        {3, "10", "0"},
        {12, "2", "2"},
        {12, "-1", "0"},
        {13, "4", "4"},
        {13, " 4", "0"},
        {17, "7", "7"},
        {17, "", "0"},
        {19, "2", "2"},
        {19, "two", "0"},
        {22, "5", "5"},
        {22, "55", "0"},
        {14, "t", "t"},
        {14, "f", "f"},
        {14, "true", "f"},
        {14, "T", "f"},
        {14, "x", "f"},
        {14, "", "f"},
        {14, "t ", "f"},
        {15, "t", "t"},
        {15, "F", "f"},
        {16, "t", "t"},
        {16, "yes", "f"},
        {23, "t", "t"},
        {23, "", "f"},
        {24, "t", "t"},
        {24, "1", "f"},
        {25, "t", "t"},
        {25, "ff", "f"},
        {28, "t", "t"},
        {28, "", "f"},
        // Lines without a rule keep whatever they hold.
        {7, "", ""},
        {8, "", ""},
        {9, "12x", "12x"},
        {10, "abc", "abc"},
        {26, "-", "-"},
        {31, "ZIP CODE 5", "ZIP CODE 5"},
        {39, " tracking ", " tracking "},
        {0, "anything", "anything"},
    };
    for (const auto &c : cases) {
        // Starting from the new-file values, which every rule accepts, means only the line under
        // test can be repaired.
        QStringList lines = engine::newSettingsLines();
        lines[c.line] = s(c.value);
        writePrefs(fileOf(lines));
        engine::setupfiles();
        EXPECT_EQ(engine::prefs->line(c.line), s(c.after)) << "line " << c.line << " value '" << c.value << "'";
        EXPECT_EQ(savedLines().value(c.line), s(c.after)) << "line " << c.line;
    }
}

// Lines past the 55 that have rules are neither dropped nor changed, and they are saved in order
// after the first 55.
TEST_F(SetupfilesTest, ExtraLinesAreKeptAndWrittenBack)
{
    QStringList lines = engine::newSettingsLines();
    for (int i = 55; i < 60; ++i)
        lines << QStringLiteral("extra %1").arg(i);
    writePrefs(fileOf(lines));
    engine::setupfiles();
    ASSERT_EQ(engine::prefs->count(), 60);
    EXPECT_EQ(engine::prefs->line(59), s("extra 59"));
    EXPECT_EQ(savedLines(), lines);
}

// engine::prefs is one shared list. A save by any step writes every line held in memory, including
// lines another step changed without saving.
TEST_F(SetupfilesTest, ASaveWritesLinesOtherStepsChangedInMemory)
{
    writePrefs(fileOf(engine::newSettingsLines()));
    engine::setupfiles();
    engine::prefs->setLine(engine::prefMailerID, s("123456"));  // one step, not saved
    engine::prefs->setLine(engine::prefPlacardMemo, s("a\tb")); // another step, which saves
    ASSERT_TRUE(engine::prefs->save());
    const QStringList saved = savedLines();
    EXPECT_EQ(saved.value(engine::prefMailerID), s("123456"));
    EXPECT_EQ(saved.value(engine::prefPlacardMemo), s("a\tb"));
    EXPECT_EQ(saved.size(), 55);
}

TEST_F(SetupfilesTest, MalformedFilesLoadWithoutLoss)
{
    // A line in a single-byte code page keeps every byte; valid UTF-8 lines stay as they are.
    writePrefs(QByteArray("\n\n0\n0\n\n\n1\nM\xFC"
                          "ller GmbH\nK\xC3\xB6ln\n"));
    engine::setupfiles();
    EXPECT_EQ(engine::prefs->line(7), s("M\xC3\xBCller GmbH"));
    EXPECT_EQ(engine::prefs->line(8), s("K\xC3\xB6ln"));
    EXPECT_EQ(savedLines().value(7), s("M\xC3\xBCller GmbH"));

    // NUL bytes are ordinary characters: kept where no rule applies, repaired where one does.
    static const char withNuls[] = "\n\n1\0\n1\n\n\n1\nA\0B\n";
    // sizeof counts the string's closing NUL, hence the minus one. The explicit length keeps the
    // NULs inside the text, which a plain C-string constructor would cut off at the first one.
    writePrefs(QByteArray(withNuls, sizeof withNuls - 1));
    engine::setupfiles();
    EXPECT_EQ(engine::prefs->line(2), s("0"));
    EXPECT_EQ(engine::prefs->line(3), s("1"));
    // A view with an explicit length of 3 builds a string that keeps the embedded NUL.
    EXPECT_EQ(engine::prefs->line(7), QStringView(u"A\0B", 3).toString());
    EXPECT_EQ(savedLines().value(7), QStringView(u"A\0B", 3).toString());
    EXPECT_EQ(engine::prefs->count(), 55);

    // Carriage returns alone end lines too.
    writePrefs(QByteArray("\r\r1\r0\r\r\r101\rNAME\r"));
    // Split on lone carriage returns, the lines are "", "", "1", "0", "", "", "101", "NAME", and
    // all of them pass their rules.
    engine::setupfiles();
    EXPECT_EQ(engine::prefs->line(2), s("1"));
    EXPECT_EQ(engine::prefs->line(6), s("101"));
    EXPECT_EQ(engine::prefs->line(7), s("NAME"));
    // A save writes line feeds only, so no carriage return survives the round trip.
    EXPECT_EQ(testsupport::readFile(prefsFile()).count('\r'), 0);

    // A hundred thousand lines: all loaded, repaired at the front and written back.
    QByteArray big;
    for (int i = 0; i < 100000; ++i)
        big += QByteArray::number(i) + '\n';
    writePrefs(big);
    engine::setupfiles();
    ASSERT_EQ(engine::prefs->count(), 100000);
    EXPECT_EQ(engine::prefs->line(14), s("f"));
    EXPECT_EQ(engine::prefs->line(99999), s("99999"));
    EXPECT_EQ(savedLines().size(), 100000);
}

// Unlike the empty file above, a missing file starts from the new-file values, and those values
// are written out.
TEST_F(SetupfilesTest, MissingFileStartsFromNewFileValuesAndIsWritten)
{
    QFile::remove(prefsFile());
    engine::setupfiles();
    EXPECT_EQ(engine::prefs->lines(), engine::newSettingsLines());
    EXPECT_EQ(engine::prefs->line(engine::prefOriginName), s("MY COMPANY"));
    EXPECT_EQ(savedLines(), engine::newSettingsLines());
}

// The load fails because a folder sits at the file's path. The list in memory falls back to the
// new-file values, but the folder and its contents are left untouched, and the designators are
// still built.
TEST_F(SetupfilesTest, UnreadableFileIsNotReplacedByDefaults)
{
    // Something that exists under the name but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(prefsFile()));
    testsupport::writeFile(prefsFile() + s("/keep"), "x");
    engine::setupfiles();
    EXPECT_EQ(engine::prefs->lines(), engine::newSettingsLines());
    EXPECT_TRUE(QFileInfo(prefsFile()).isDir());
    EXPECT_EQ(testsupport::readFile(prefsFile() + s("/keep")), QByteArray("x"));
    EXPECT_TRUE(engine::designators);
}

TEST_F(SetupfilesTest, SettingsFolderThatCannotBeWrittenKeepsTheListInMemory)
{
    testsupport::writeFile(home.path() + s("/plain-file"), "not a folder");
    // prefsDir is set to a path under a plain file, where no folder can exist. setupfiles still
    // fills prefs with the new-file values, save() reports failure, and the plain file keeps its
    // bytes.
    engine::prefsDir = home.path() + s("/plain-file/");
    engine::setupfiles();
    ASSERT_TRUE(engine::prefs);
    EXPECT_EQ(engine::prefs->lines(), engine::newSettingsLines());
    EXPECT_FALSE(engine::prefs->save());
    EXPECT_EQ(testsupport::readFile(home.path() + s("/plain-file")), QByteArray("not a folder"));
}
