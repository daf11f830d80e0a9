/*
 * Tests engine::prepareStartup and engine::checkForFonts through ScriptedEnvironment. The test
 * sets its answers (font families, executable path, home and documents folders), and it records
 * each action start-up requests: error boxes, ending the application, making folders, changing the
 * current folder and copying the sample. SetUp places the executable inside an app bundle in a
 * temporary home and removes Library, so each test begins as a user with no settings folder. The
 * tests then check the folder paths prepareStartup stores in globals, the settings file it writes,
 * and exactly which actions it asked for and how many times.
 */
#include "engine/Startup.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testsupport::s;

// The exact text of the font warning, including the two carriage returns between its sentences.
// The tests compare whole strings, so any change to the wording fails them.
const char *const kFontError = "Sorry, the font named \"Roboto\" has not been properly installed on your system.\r\r"
                               "Tarnwick will continue to run, but the words on the screens and on printouts will "
                               "probably not line up properly.";

// Answers start-up's questions from the test and records what start-up asks of the system.
class ScriptedEnvironment final : public engine::StartupEnvironment
{
public:
    QStringList fontFamilies() override { return families; }
    void showError(const QString &text) override { errors << text; }
    void endApplication() override { ++ends; }
    QString executablePath() override { return executable; }
    QString homeFolder() override { return home; }
    QString documentsFolder() override { return documents; }
    // Unlike the other actions, this one really creates the folder, so the settings file can be
    // written afterwards. It reports success only if a folder exists at the end, so a plain file
    // already at that path counts as a failure.
    bool doMakePath(const QString &folder) override
    {
        madePaths << folder;
        return QDir().mkpath(folder) && QFileInfo(folder).isDir();
    }
    // Only records the request. The process's working folder never changes, so tests cannot affect
    // one another through it.
    bool doSetCurrentFolder(const QString &folder) override
    {
        currentFolders << folder;
        return true;
    }
    // Only records the request. No bytes are copied, so a documents sample exists only if the test
    // writes one itself.
    void copySampleWorkbook(const QString &from, const QString &to) override { copies.emplace_back(from, to); }

    // The default list includes the required family, so only the font test sees a font box.
    QStringList families{s("Helvetica"), s("Roboto")};
    QString executable, home, documents;
    QStringList errors, madePaths, currentFolders;
    int ends = 0;
    std::vector<std::pair<QString, QString>> copies;
};

// Every file and folder under a folder, for checking that nothing was written.
QStringList everythingUnder(const QString &folder)
{
    QStringList paths;
    // Hidden entries and subfolders are included so that nothing written anywhere under the folder
    // escapes the before-and-after comparison. The list is sorted because the iteration order is
    // not defined.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        env.home = home.path();
        env.documents = home.path() + s("/Documents");
        // The executable sits under Contents/MacOS, which start-up maps to the bundle's
        // Contents/Resources folder, created on the next line.
        env.executable = home.path() + s("/Tarnwick.app/Contents/MacOS/Tarnwick");
        QDir(home.path()).mkpath(s("Tarnwick.app/Contents/Resources"));
        // A new user: no settings folder at all.
        QDir(home.path() + s("/Library")).removeRecursively();
    }
    QString bundleSample() const { return home.path() + s("/Tarnwick.app/Contents/Resources/Tarnwick Sample.xls"); }
    QString documentsSample() const { return home.documentsDir() + s("Tarnwick Sample.xls"); }

    testsupport::TempHome home;
    ScriptedEnvironment env;
};

} // namespace

// On a first start, only the settings folder is made. The documents folder comes from the
// temporary home.
TEST_F(StartupTest, FirstStartMakesFoldersDefaultSettingsAndSampleCopy)
{
    testsupport::writeFile(bundleSample(), "sample");
    ASSERT_TRUE(engine::prepareStartup(env));

    EXPECT_EQ(engine::appVersion, s("4.1.2"));
    EXPECT_EQ(engine::appUpdateDate, s("June 2018"));
    EXPECT_EQ(engine::resourcesDir, home.path() + s("/Tarnwick.app/Contents/Resources/"));
    EXPECT_EQ(engine::helpDir, home.path() + s("/Tarnwick.app/Contents/Resources/help/"));
    EXPECT_EQ(engine::prefsDir, home.prefsDir());
    EXPECT_EQ(engine::documentsDir, home.documentsDir());
    EXPECT_TRUE(env.errors.isEmpty());
    EXPECT_EQ(env.ends, 0);
    EXPECT_EQ(env.madePaths, QStringList{home.prefsDir()});

    // The expected file is the mark followed by 55 lines, each ended by a line feed. For each
    // index, the inner loop appends the value listed for it, if there is one. For example, i = 7
    // adds "MY COMPANY\n" and i = 0 adds only "\n".
    QByteArray expected("\xEF\xBB\xBF");
    for (int i = 0; i < 55; ++i) {
        static const std::pair<int, const char *> values[] = {
            {2, "0"},  {3, "0"},  {6, "1"},  {7, "MY COMPANY"}, {8, "CITY ST"}, {10, "1"}, {11, "1"},
            {12, "0"}, {13, "0"}, {14, "f"}, {15, "f"},         {16, "f"},      {17, "0"}, {19, "0"},
            {22, "0"}, {23, "f"}, {24, "f"}, {25, "f"},         {26, "0"},      {27, "0"}, {28, "f"}};
        for (const auto &v : values) {
            if (v.first == i)
                expected += v.second;
        }
        expected += '\n';
    }
    EXPECT_EQ(testsupport::readFile(home.prefsDir() + s("prefs.dat")), expected);

    ASSERT_EQ(env.copies.size(), 1u);
    EXPECT_EQ(env.copies[0].first, bundleSample());
    EXPECT_EQ(env.copies[0].second, documentsSample());
    EXPECT_EQ(env.currentFolders, QStringList{home.documentsDir()});
}

// The existing settings file is left byte for byte, even though it has three lines and a CRLF
// ending, and the sample the user changed is not overwritten from the bundle.
TEST_F(StartupTest, SecondStartCreatesAndCopiesNothing)
{
    QDir().mkpath(home.prefsDir());
    const QByteArray unusual("odd\nvalues\r\nx");
    testsupport::writeFile(home.prefsDir() + s("prefs.dat"), unusual);
    testsupport::writeFile(bundleSample(), "sample");
    testsupport::writeFile(documentsSample(), "changed by the user");

    ASSERT_TRUE(engine::prepareStartup(env));
    EXPECT_TRUE(env.madePaths.isEmpty());
    EXPECT_EQ(testsupport::readFile(home.prefsDir() + s("prefs.dat")), unusual);
    EXPECT_TRUE(env.copies.empty());
    EXPECT_EQ(testsupport::readFile(documentsSample()), QByteArray("changed by the user"));
    EXPECT_TRUE(env.errors.isEmpty());
}

// When the bundle has no sample, no copy is requested and no box is shown, and the settings file
// is still written.
TEST_F(StartupTest, BundleWithoutSampleStartsWithoutCopyOrMessage)
{
    ASSERT_TRUE(engine::prepareStartup(env));
    EXPECT_TRUE(env.copies.empty());
    EXPECT_TRUE(env.errors.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home.prefsDir() + s("prefs.dat")));
}

// The first settings file cannot be written (a full disk under the settings folder): one error box says so, and
// start-up goes on with the new-file values; loading the settings afterwards adds no second message.
TEST_F(StartupTest, FirstSettingsFileThatCannotBeWrittenIsReportedOnce)
{
    // The fixture supplies a folder on a disk that fill() leaves with no room, so the settings
    // folder can be made but no file can be written into it.
    TARNWICK_FULL_DISK(disk);
    env.home = disk.path();
    const QString prefsDir = disk.path() + s("/Library/Application Support/Tarnwick/");
    ASSERT_TRUE(QDir().mkpath(prefsDir));
    ASSERT_TRUE(disk.fill());

    // prepareStartup still returns true and never ends the application. It shows one box naming
    // the file, and it still changes to the documents folder.
    EXPECT_TRUE(engine::prepareStartup(env));
    EXPECT_EQ(env.errors, QStringList{s("Sorry, Tarnwick could not save its settings to ") + prefsDir +
                                      s("prefs.dat. Tarnwick will start with its standard settings, and the settings "
                                        "you change may not be remembered.")});
    EXPECT_EQ(env.ends, 0);
    EXPECT_FALSE(QFileInfo::exists(prefsDir + s("prefs.dat")));
    EXPECT_EQ(env.currentFolders, QStringList{home.documentsDir()});

    // A later setupfiles also fails to write. It adds no second box and keeps the new-file values
    // in memory.
    engine::setupfiles();
    EXPECT_EQ(env.errors.size(), 1);
    ASSERT_TRUE(engine::prefs);
    EXPECT_EQ(engine::prefs->line(7), s("MY COMPANY"));
    EXPECT_FALSE(QFileInfo::exists(prefsDir + s("prefs.dat")));
}

// The settings folder cannot be made because a file has that name. prepareStartup returns false,
// shows one box, asks to end the application once, and neither copies nor changes folder. The
// snapshot shows nothing under home was added, removed or rewritten.
TEST_F(StartupTest, SettingsFolderThatCannotBeCreatedEndsTheApplication)
{
    QDir().mkpath(home.path() + s("/Library/Application Support"));
    testsupport::writeFile(home.path() + s("/Library/Application Support/Tarnwick"), "in the way");
    testsupport::writeFile(bundleSample(), "sample");
    const QStringList before = everythingUnder(home.path());

    EXPECT_FALSE(engine::prepareStartup(env));
    EXPECT_EQ(env.errors, QStringList{s("Sorry, Tarnwick is unable to create the directory ") + home.path() +
                                      s("/Library/Application Support/Tarnwick/ and cannot continue. Please contact "
                                        "us for help resolving this.")});
    EXPECT_EQ(env.ends, 1);
    EXPECT_TRUE(env.copies.empty());
    EXPECT_TRUE(env.currentFolders.isEmpty());
    EXPECT_EQ(everythingUnder(home.path()), before);
    EXPECT_EQ(testsupport::readFile(home.path() + s("/Library/Application Support/Tarnwick")),
              QByteArray("in the way"));
}

// Every "/MacOS/" path component is replaced by "/Resources/" regardless of letter case. For
// example, /Users/MACOS/T.app/Contents/MacOS/x becomes /Users/Resources/T.app/Contents/Resources/.
// Without such a component, the executable's own folder is used, and help/ is always appended for
// helpDir.
TEST_F(StartupTest, ResourcesFolderReplacesMacOSInAnyCase)
{
    const struct
    {
        const char *executable;
        const char *resources;
    } cases[] = {
        {"/Applications/Tarnwick.app/Contents/MacOS/Tarnwick", "/Applications/Tarnwick.app/Contents/Resources/"},
        {"/Applications/Tarnwick.app/Contents/macos/Tarnwick", "/Applications/Tarnwick.app/Contents/Resources/"},
        {"/Users/MACOS/T.app/Contents/MacOS/Tarnwick", "/Users/Resources/T.app/Contents/Resources/"},
        {"/opt/tarnwick/bin/Tarnwick", "/opt/tarnwick/bin/"},
    };
    for (const auto &c : cases) {
        env.executable = s(c.executable);
        ASSERT_TRUE(engine::prepareStartup(env));
        EXPECT_EQ(engine::resourcesDir, s(c.resources));
        EXPECT_EQ(engine::helpDir, s(c.resources) + s("help/"));
    }
}

// A family matches only when its whole name matches, with letter case ignored. "Roboto Condensed"
// and a name with a trailing space do not count, and an empty list counts as missing.
TEST_F(StartupTest, RobotoFontCheckIgnoresLetterCaseOnly)
{
    const struct
    {
        QStringList families;
        bool missing;
    } cases[] = {
        {{s("Roboto")}, false},
        {{s("Arial"), s("roboto")}, false},
        {{s("ROBOTO"), s("Zapfino")}, false},
        {{s("Roboto Condensed"), s("Roboto Mono")}, true},
        {{s("Roboto ")}, true},
        {{}, true},
    };
    for (const auto &c : cases) {
        env.families = c.families;
        env.errors.clear();
        engine::checkForFonts(env);
        EXPECT_EQ(env.errors, c.missing ? QStringList{s(kFontError)} : QStringList())
            << qPrintable(c.families.join(u','));
    }

    // Start-up goes on after the box.
    env.families.clear();
    env.errors.clear();
    // With no fonts at all, start-up shows the font box, still returns true and writes the
    // settings file.
    EXPECT_TRUE(engine::prepareStartup(env));
    EXPECT_EQ(env.errors, QStringList{s(kFontError)});
    EXPECT_TRUE(QFileInfo::exists(home.prefsDir() + s("prefs.dat")));
}
