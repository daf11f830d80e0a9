/*
 * Tests backing up and restoring the settings through SettingsBackup. A backup is a byte-order
 * mark, a line of bar-separated settings file names, then one line per named file holding that
 * file's lines joined with bars. Restore checks the names line before anything is written, then
 * writes each content line back into the settings folder, split at its bars. The fixture's static
 * scripted chooser hands out queued paths in order, and an empty queue acts as a cancel. Every
 * message box lands in messages().boxes, so each test starts by clearing it.
 */
#include "shell/SettingsBackup.h"
#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace shell;
using testsupport::messages;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The UTF-8 byte-order mark. The settings store writes it at the head of a settings file and
// backup puts it at the head of the backup file; a restored file also comes back with it in front.
const QByteArray bom("\xEF\xBB\xBF");

// Builds count distinct lines, "value 0" up to "value count-1". So 55 gives "value 0" to "value
// 54", and any line that goes missing or moves shows up in a comparison.
QStringList settingsLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("value %1").arg(i);
    return lines;
}

// The warning that restore gives for a file it will not take as a backup. It uses the file name
// alone, without its folder, so the same text fits every test folder.
QString notProper(const QString &name)
{
    return name + QStringLiteral(" is not a proper backup file for Tarnwick.\r\rPlease try again using the correct "
                                 "backup file.");
}

// The notice shown after a restore has written at least one file; restore then returns true.
const QString restoredMessage = QStringLiteral("Your settings have been restored.\r\rTarnwick will now close.  Please "
                                               "restart Tarnwick for the restored settings to take effect.");

} // namespace

class SettingsBackupTest : public testing::Test
{
protected:
    // s_chooser is static and shared by every test, so its queued answers and recorded requests
    // are emptied here. Otherwise an answer left over from an earlier test would be taken as this
    // test's pick.
    void SetUp() override
    {
        platform::setFileChooser(&s_chooser);
        s_chooser.answers.clear();
        s_chooser.openRequests.clear();
        s_chooser.saveRequests.clear();
        messages().boxes.clear();
    }
    // prefsDir() ends in a separator, so the file name is simply appended.
    QString prefsPath() const { return m_home.prefsDir() + QStringLiteral("prefs.dat"); }
    // Backups default to the documents folder; the default name is the one backup proposes.
    QString backupPath(const QString &name = QStringLiteral("TarnwickBackup.txt")) const
    {
        return m_home.documentsDir() + name;
    }
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    void writeSettings(const QStringList &lines) const { ASSERT_TRUE(engine::SettingsStore(lines).save(prefsPath())); }

    // inline static lets the chooser outlive each fixture instance, since setFileChooser keeps a
    // pointer to it after the test.
    static inline testsupport::ScriptedChooser s_chooser; // stays installed after the tests
    // A fresh temporary home per test, with its own settings and documents folders.
    testsupport::TempHome m_home;
};

// parseBackup splits at every bar, keeping empty pieces, and appends the pieces to the list it is
// given. Empty text still gives one empty piece, "a|" gives "a" and an empty piece, and "0|1||MY
// COMPANY" gives four pieces with an empty third.
TEST(ParseBackup, SplitsAtEveryBarAndAppends)
{
    struct Case
    {
        QString text;
        QStringList pieces;
    };
    const Case cases[] = {
        {QString(), {QString()}},
        {QStringLiteral("a|"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("|"), {QString(), QString()}},
        {QStringLiteral("prefs.dat"), {QStringLiteral("prefs.dat")}},
        {QStringLiteral("0|1||MY COMPANY"),
         {QStringLiteral("0"), QStringLiteral("1"), QString(), QStringLiteral("MY COMPANY")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseBackup(c.text, QStringList()), c.pieces) << c.text.toStdString();
    // The list passed in stays in front: {"a"} plus "b|c" gives a, b, c.
    EXPECT_EQ(parseBackup(QStringLiteral("b|c"), {QStringLiteral("a")}),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// n lines joined with bars give n-1 bars, so 55 lines give 54.
TEST_F(SettingsBackupTest, FiftyFiveLinesGiveFiftyFourBars)
{
    writeSettings(settingsLines(55));
    const QString joined = backupDatFile(prefsPath());
    EXPECT_EQ(joined.count(QLatin1Char('|')), 54);
    EXPECT_EQ(joined, settingsLines(55).join(QLatin1Char('|')));

    // An empty last line still adds its bar, so the joined text ends in "value 53|" rather than
    // dropping the line.
    QStringList lastEmpty = settingsLines(55);
    lastEmpty.last().clear();
    writeSettings(lastEmpty);
    EXPECT_TRUE(backupDatFile(prefsPath()).endsWith(QStringLiteral("value 53|")));
}

// With one answer queued, backup asks once and writes the file there. The request proposes the
// full default path with a txt suffix, and the file is BOM, "prefs.dat" and the joined lines, each
// line ending in \n. The confirmation names only the file.
TEST_F(SettingsBackupTest, BackupWritesTwoLinesWhereTheUserSaysAndConfirms)
{
    writeSettings(settingsLines(55));
    s_chooser.answers.push_back(backupPath());
    SettingsBackup::backup(nullptr);

    ASSERT_EQ(s_chooser.saveRequests.size(), 1u);
    EXPECT_EQ(s_chooser.saveRequests[0].title, QStringLiteral("Save backup file as"));
    EXPECT_EQ(s_chooser.saveRequests[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(s_chooser.saveRequests[0].initialFolder, m_home.documentsDir() + QStringLiteral("TarnwickBackup.txt"));
    EXPECT_EQ(readFile(backupPath()), bom + "prefs.dat\n" + settingsLines(55).join(QLatin1Char('|')).toUtf8() + "\n");
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(messages().boxes[0].text,
              QStringLiteral("Your settings have been saved to a file named TarnwickBackup.txt."));
}

// No answer queued means the user cancelled. The save request is still recorded, but no file is
// written and no box is shown.
TEST_F(SettingsBackupTest, CancelledBackupWritesAndShowsNothing)
{
    writeSettings(settingsLines(55));
    SettingsBackup::backup(nullptr);
    EXPECT_EQ(s_chooser.saveRequests.size(), 1u);
    EXPECT_FALSE(QFile::exists(backupPath()));
    EXPECT_TRUE(messages().boxes.empty());
}

// Backup reads the settings before it asks where to save. So a missing settings file gives a
// warning with the full path and a reason in parentheses, and no save request is made.
TEST_F(SettingsBackupTest, BackupThatCannotReadOrWriteSaysSo)
{
    // No settings file: nothing to back up, and the save dialog is not shown.
    SettingsBackup::backup(nullptr);
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_TRUE(messages().boxes[0].text.startsWith(
        QStringLiteral("Sorry, Tarnwick could not read its settings file ") + prefsPath() + QStringLiteral(" (")));
    EXPECT_TRUE(messages().boxes[0].text.endsWith(QStringLiteral("). No backup was made.")));
    EXPECT_TRUE(s_chooser.saveRequests.empty());

    messages().boxes.clear();
    writeSettings(settingsLines(55));
    // A folder that does not exist makes the write fail. That warning names only the file.
    s_chooser.answers.push_back(m_home.path() + QStringLiteral("/no such folder/TarnwickBackup.txt"));
    SettingsBackup::backup(nullptr);
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].text, QStringLiteral("Sorry, Tarnwick could not write the backup file "
                                                       "TarnwickBackup.txt. Please choose another folder or name and "
                                                       "try again."));
}

// Both the settings file itself and a link pointing at it are refused, so the check must resolve
// links and not just compare paths. The warning uses the name that was chosen, and the settings
// bytes stay unchanged.
TEST_F(SettingsBackupTest, BackupOverTheSettingsFileItselfIsRefused)
{
    writeSettings(settingsLines(55));
    const QByteArray before = readFile(prefsPath());
    ASSERT_TRUE(QFile::link(prefsPath(), backupPath(QStringLiteral("settings link.txt"))));
    for (const QString &target : {prefsPath(), backupPath(QStringLiteral("settings link.txt"))}) {
        SCOPED_TRACE(target.toStdString());
        messages().boxes.clear();
        s_chooser.answers.push_back(target);
        SettingsBackup::backup(nullptr);
        EXPECT_EQ(readFile(prefsPath()), before);
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text,
                  QStringLiteral("Sorry, the backup cannot be saved over the Tarnwick settings file ") +
                      QFileInfo(target).fileName() +
                      QStringLiteral(". Please choose another folder or name and try again."));
    }
}

// A round trip with an empty line in the middle and at the end brings back identical bytes. The
// text format therefore keeps empty pieces and does not drop a trailing bar.
TEST_F(SettingsBackupTest, BackupThenRestoreBringsBackTheSameLines)
{
    QStringList original = settingsLines(56);
    original[20].clear();
    original.last().clear();
    writeSettings(original);
    const QByteArray originalBytes = readFile(prefsPath());
    s_chooser.answers.push_back(backupPath());
    SettingsBackup::backup(nullptr);

    // A short three-line settings file is written first, so only a real restore can bring back the
    // original bytes.
    writeSettings(settingsLines(3));
    messages().boxes.clear();
    s_chooser.answers.push_back(backupPath());
    EXPECT_TRUE(SettingsBackup::restore(nullptr));
    ASSERT_EQ(s_chooser.openRequests.size(), 1u);
    EXPECT_EQ(s_chooser.openRequests[0].title, QStringLiteral("Open the backup file"));
    EXPECT_EQ(s_chooser.openRequests[0].initialFolder, m_home.documentsDir());
    // "*.txt" is a filter: in the name box it would be taken for the name of a file to open.
    EXPECT_EQ(s_chooser.openRequests[0].fileName, QString());
    EXPECT_EQ(s_chooser.openRequests[0].filter, QStringLiteral("text files (*.txt)"));
    EXPECT_EQ(readFile(prefsPath()), originalBytes);
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(messages().boxes[0].text, restoredMessage);
}

// Cancelling still records the open request. makeOpenDialog turns that request into a real
// QFileDialog, and the non-native option gives it Qt's own widgets, so the name box can be found
// as "fileNameEdit".
TEST_F(SettingsBackupTest, RestoreDialogOpensWithAnEmptyNameAndTheTextFilter)
{
    EXPECT_FALSE(SettingsBackup::restore(nullptr)); // cancelled; the request is kept
    ASSERT_EQ(s_chooser.openRequests.size(), 1u);
    const std::unique_ptr<QFileDialog> dialog = platform::makeOpenDialog(nullptr, s_chooser.openRequests[0]);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open the backup file"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("text files (*.txt)")});
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(m_home.documentsDir()).absolutePath());
}

// Cancelling returns false, so the application keeps running, and no box is shown.
TEST_F(SettingsBackupTest, CancelledRestoreDoesNothing)
{
    EXPECT_FALSE(SettingsBackup::restore(nullptr));
    EXPECT_TRUE(messages().boxes.empty());
}

// An empty file, a file holding only the BOM, and a file that does not exist all get the same
// warning. No settings file is created.
TEST_F(SettingsBackupTest, EmptyOrMissingFileIsNotAProperBackup)
{
    writeFile(backupPath(QStringLiteral("empty.txt")), QByteArray());
    writeFile(backupPath(QStringLiteral("bom only.txt")), bom);
    for (const QString &name :
         {QStringLiteral("empty.txt"), QStringLiteral("bom only.txt"), QStringLiteral("gone.txt")}) {
        messages().boxes.clear();
        EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath(name)));
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text, notProper(name));
    }
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

// The names line must be exactly "prefs.dat", with matching case, for the backup to be accepted.
// Other names, an uppercase name, a second BOM in front of the name and one-line or CSV text are
// all refused. In each case the settings bytes stay the same and no other file appears in the
// settings folder.
TEST_F(SettingsBackupTest, AFileNamingNoSettingsFileIsNotAProperBackup)
{
    writeSettings(settingsLines(55));
    const QByteArray before = readFile(prefsPath());
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    const Case cases[] = {
        {"mailing.csv", "Name,Address,City,State,Zip\nMary Smith,1 Main St,Springfield,IL,62701\n"},
        {"notes.txt", "just one line"},
        {"other.txt", "tags.dat|more.dat\nT\nM\n"},
        {"upper.txt", "PREFS.DAT\n0|1\n"},
        {"bom line.txt", bom + "\xEF\xBB\xBFprefs.dat\n0|1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages().boxes.clear();
        const QString name = QString::fromLatin1(c.name);
        writeFile(backupPath(name), c.text);
        EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath(name)));
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text, notProper(name));
        EXPECT_EQ(readFile(prefsPath()), before);
        EXPECT_EQ(QDir(m_home.prefsDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{QStringLiteral("prefs.dat")});
    }
}

// Lines that are not valid UTF-8 pass through unchanged in both directions. Only the file's own
// leading BOM is left out of the backup, while a BOM at the start of a later line is kept.
TEST_F(SettingsBackupTest, LinesThatAreNotUtf8ComeBackByteForByte)
{
    // A Windows-1252 name, a valid line, a line mixing UTF-8 with one stray byte, a line starting with a
    // byte-order mark, and an empty last line.
    const QByteArray settings = bom + "CONCEPCI\xD3N\nJos\xC3\xA9\nJos\xC3\xA9 \xE9\n\xEF\xBB\xBFmark\n\n";
    writeFile(prefsPath(), settings);
    s_chooser.answers.push_back(backupPath());
    SettingsBackup::backup(nullptr);
    EXPECT_EQ(readFile(backupPath()),
              bom + "prefs.dat\nCONCEPCI\xD3N|Jos\xC3\xA9|Jos\xC3\xA9 \xE9|\xEF\xBB\xBFmark|\n");

    writeSettings(settingsLines(3));
    EXPECT_TRUE(SettingsBackup::restoreFrom(backupPath()));
    EXPECT_EQ(readFile(prefsPath()), settings);
}

// A names line without its content lines is refused, whether or not it ends in a line break. Every
// case, even the one naming "..", gets the plain warning without the outside-folder sentence, and
// nothing in the settings folder changes.
TEST_F(SettingsBackupTest, NamesWithoutContentAreNotAProperBackup)
{
    // A backup cut short after its first line restores nothing: it must not end the application as restored.
    writeSettings(settingsLines(55));
    const QByteArray before = readFile(prefsPath());
    for (const QByteArray &text :
         {QByteArray("prefs.dat\n"), QByteArray("prefs.dat"), QByteArray(bom + "prefs.dat\r\n"),
          QByteArray("prefs.dat|other.dat\n"), QByteArray("..|prefs.dat\n")}) {
        SCOPED_TRACE(text.toStdString());
        messages().boxes.clear();
        writeFile(backupPath(), text);
        EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath()));
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text, notProper(QStringLiteral("TarnwickBackup.txt")));
        EXPECT_EQ(readFile(prefsPath()), before);
        EXPECT_EQ(QDir(m_home.prefsDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{QStringLiteral("prefs.dat")});
    }
}

// One bad name refuses the whole backup before anything is written, even the good prefs.dat in
// front of it. Refused names include separators of either kind, an empty name, "..", a name merely
// containing "..", and an absolute path.
TEST_F(SettingsBackupTest, ANameThatIsNotAPlainFileNameRefusesTheWholeBackup)
{
    const QString names[] = {
        QStringLiteral("../escape.dat"), QStringLiteral("sub/inner.dat"), QStringLiteral(".."),          QString(),
        QStringLiteral("a\\b.dat"),      QStringLiteral("x..y"),          QStringLiteral("/tmp/abs.dat")};
    for (const QString &bad : names) {
        SCOPED_TRACE(bad.toStdString());
        messages().boxes.clear();
        const QByteArray text = "prefs.dat|" + bad.toUtf8() + "\nA|B\nC|D\n";
        writeFile(backupPath(), text);
        EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath()));
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text,
                  notProper(QStringLiteral("TarnwickBackup.txt")) +
                      QStringLiteral("\r\rIt names a file outside the Tarnwick settings folder (\"") + bad +
                      QStringLiteral("\"), so nothing was restored."));
        // Nothing at all was written, not even the good name before it.
        EXPECT_FALSE(QFile::exists(prefsPath()));
        // The file a relative path would reach outside the settings folder must not exist either.
        EXPECT_FALSE(QFile::exists(m_home.prefsDir() + QStringLiteral("../escape.dat")));
        EXPECT_EQ(QDir(m_home.prefsDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
    // "." is refused as well, while an ordinary name such as prefs.dat passes.
    EXPECT_FALSE(isPlainSettingsFileName(QStringLiteral(".")));
    EXPECT_TRUE(isPlainSettingsFileName(QStringLiteral("prefs.dat")));
}

// One name, then the content lines "0|1|2", "stray|line" and an empty one, gives 3 - 1 = 2 extra
// lines. Those are reported, not written. Only prefs.dat is written, as BOM plus 0, 1 and 2 on
// separate lines. The extra-lines warning comes before the restored notice.
TEST_F(SettingsBackupTest, ExtraContentLinesAreNotWrittenAndAreReported)
{
    writeFile(backupPath(), "prefs.dat\n0|1|2\nstray|line\n\n");
    EXPECT_TRUE(SettingsBackup::restoreFrom(backupPath()));
    EXPECT_EQ(readFile(prefsPath()), bom + "0\n1\n2\n");
    EXPECT_EQ(QDir(m_home.prefsDir()).entryList(QDir::Files), QStringList{QStringLiteral("prefs.dat")});
    ASSERT_EQ(messages().boxes.size(), 2u);
    EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages().boxes[0].text, QStringLiteral("The backup file TarnwickBackup.txt holds 2 more lines than it "
                                                       "names files. Those lines were not restored."));
    EXPECT_EQ(messages().boxes[1].text, restoredMessage);
}

// A folder named tags.dat blocks the second file. Restore stops there, more.dat is never written,
// and prefs.dat stays restored. Restore returns true because something was restored, so the
// message adds the closing notice.
TEST_F(SettingsBackupTest, AFileThatCannotBeWrittenStopsTheRestoreAndKeepsWhatWasWritten)
{
    // A folder in the way of the second file.
    QDir(m_home.prefsDir()).mkdir(QStringLiteral("tags.dat"));
    writeFile(backupPath(), "prefs.dat|tags.dat|more.dat\n0|1\nT\nM\n");
    EXPECT_TRUE(SettingsBackup::restoreFrom(backupPath()));
    EXPECT_EQ(readFile(prefsPath()), bom + "0\n1\n");
    EXPECT_FALSE(QFile::exists(m_home.prefsDir() + QStringLiteral("more.dat")));
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages().boxes[0].text,
              QStringLiteral("Sorry, Tarnwick could not write the settings file ") + m_home.prefsDir() +
                  QStringLiteral("tags.dat. The restore stopped there.\r\rThe files restored before it stay restored. "
                                 "Tarnwick will now close.  Please restart Tarnwick for the restored settings to "
                                 "take effect."));

    // The first file failing: nothing was restored, the application goes on.
    messages().boxes.clear();
    // Here the first file fails, so nothing was restored. Restore returns false and the message
    // has no closing notice.
    writeFile(backupPath(), "tags.dat|prefs.dat\nT\n0\n");
    EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath()));
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].text, QStringLiteral("Sorry, Tarnwick could not write the settings file ") +
                                            m_home.prefsDir() + QStringLiteral("tags.dat. The restore stopped there."));
}

// A full disk under the backup file being written, or under the settings file being restored: the file there
// keeps its bytes (both are small enough to fail only as the save completes) and the user is told.
TEST_F(SettingsBackupTest, FullDiskKeepsTheOldFileAndSaysSo)
{
    // The earlier content the full disk must leave in place; it is written before the disk is
    // filled.
    const QByteArray old = bom + "old\n";
    {
        TARNWICK_FULL_DISK(disk);
        writeSettings(settingsLines(55));
        const QString target = disk.path() + QStringLiteral("/TarnwickBackup.txt");
        ASSERT_TRUE(writeFile(target, old));
        ASSERT_TRUE(disk.fill());
        s_chooser.answers.push_back(target);
        SettingsBackup::backup(nullptr);
        EXPECT_EQ(readFile(target), old);
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text, QStringLiteral("Sorry, Tarnwick could not write the backup file "
                                                           "TarnwickBackup.txt. Please choose another folder or name "
                                                           "and try again."));
    }
    messages().boxes.clear();
    {
        TARNWICK_FULL_DISK(disk);
        // The global settings folder is pointed at the full disk, so restore writes prefs.dat
        // there.
        engine::prefsDir = disk.path() + u'/';
        ASSERT_TRUE(writeFile(engine::prefsDir + QStringLiteral("prefs.dat"), old));
        ASSERT_TRUE(writeFile(backupPath(), "prefs.dat\n0|1|2\n"));
        ASSERT_TRUE(disk.fill());
        // The only named file fails, so nothing was restored and the result is false.
        EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath())); // nothing restored: the application goes on
        EXPECT_EQ(readFile(engine::prefsDir + QStringLiteral("prefs.dat")), old);
        ASSERT_EQ(messages().boxes.size(), 1u);
        EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(messages().boxes[0].text, QStringLiteral("Sorry, Tarnwick could not write the settings file ") +
                                                engine::prefsDir +
                                                QStringLiteral("prefs.dat. The restore stopped there."));
    }
}

// A folder named like the backup cannot be read. That gives a read warning with the reason in
// parentheses, not the not-proper warning.
TEST_F(SettingsBackupTest, ABackupFileThatCannotBeReadSaysSo)
{
    QDir(m_home.documentsDir()).mkdir(QStringLiteral("folder.txt"));
    EXPECT_FALSE(SettingsBackup::restoreFrom(backupPath(QStringLiteral("folder.txt"))));
    ASSERT_EQ(messages().boxes.size(), 1u);
    EXPECT_EQ(messages().boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_TRUE(messages().boxes[0].text.startsWith(
        QStringLiteral("Sorry, Tarnwick could not read the backup file folder.txt (")));
    EXPECT_TRUE(messages().boxes[0].text.endsWith(QStringLiteral("). Nothing was restored.")));
}
