/*
 * Tests FileReader, which asks a scripted file chooser for a list, saves the chosen path in the
 * settings, and works out the list type from the extension and content. It reports problems in
 * message boxes. Otherwise it shows the column dialog or, for an unattended run or a presort file,
 * picks columns itself before calling the run callback. The fixture resets settings, chooser
 * scripts and message boxes before each test. Each job() queues one chooser answer, runs one
 * reader and records the type found, the arguments passed to the run, and the list type current at
 * that moment.
 */
#include "listbarcoding/FileReader.h"
#include "ListTestHelpers.h"
#include "RunFakes.h"
#include "listbarcoding/BarcodingRun.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "platform/ProductInfo.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace listbarcoding;
using platform::MessageKind;

namespace {

// These texts are compared whole with what the reader shows, so a change of wording must be
// matched here.
const QString nonText = QStringLiteral("It looks like this file contains some unusual non-text characters. Please open "
                                       "your file in TextEdit or WordPad, delete any non-text characters, save and "
                                       "try again.");
const QString blankLines = QStringLiteral("It looks like there are one or more blank lines at the beginning of the "
                                          "file you are trying to sort.  Please remove any blank lines and try again.");
const QString unknownFormat =
    QStringLiteral("Tarnwick cannot figure out the format of the of the file you are trying "
                   "to sort.  Please make sure it is a type that Tarnwick can read, or send a "
                   "copy of the file to support@velloran.com for help.");
const QString differentCounts = QStringLiteral("Tarnwick cannot read this kind of file. See the Help file for "
                                               "instructions on exporting your mailing list to an ascii file.");
// inUse and cannotOpen splice in the bare file name. cannotOpen's text ends with a blank, which
// the comparison includes.
QString inUse(const QString &name)
{
    return QStringLiteral("Tarnwick could not read ") + name +
           QStringLiteral(". The file may be in use by another application.");
}
QString cannotOpen(const QString &name)
{
    return QStringLiteral("Tarnwick could not read ") + name +
           QStringLiteral(". If the file is already open in another application, try closing it. Also, make sure it "
                          "does not require a password to open. ");
}

// The column dialog as a user drives it: exec() shows it, makes the scripted picks and presses a button.
class ScriptedDialog final : public TColumnIDDlog
{
public:
    // Stands in for the user. exec() shows the dialog without modality so the call returns at once
    // and the buttons can be clicked from code.
    int exec() override
    {
        ++execs;
        setModal(false);
        show();
        // Taken before the picks so the test sees the tag the reader set before showing the
        // dialog.
        tagWhenShown = tag();
        for (const auto &[role, column] : picks)
            selection().pick(role, column);
        // The buttons are found by object name, so the dialog must keep the names okBtn and
        // CancelBtn.
        findChild<QPushButton *>(accept ? QStringLiteral("okBtn") : QStringLiteral("CancelBtn"))->click();
        if (isVisible()) // a failed check leaves the dialog open; the user then cancels
            findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        // The result code comes from whichever button closed the dialog.
        return result();
    }
    // Presses OK when true, otherwise Cancel.
    bool accept = false;
    // Role and zero-based column pairs, applied in order through the dialog's selection before the
    // button press.
    std::vector<std::pair<Role, int>> picks;
    int execs = 0;
    // -99 marks a dialog that was never shown, since these tests see tags of 0, 2 and 1000.
    int tagWhenShown = -99;
};

class FileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from fresh settings with prefAddColumns set to "t". The message and
        // chooser lists are cleared so boxes and answers from an earlier test do not carry over.
        listtests::freshPrefs();
        engine::prefs->setLine(engine::prefAddColumns, QStringLiteral("t"));
        testsupport::messages().boxes.clear();
        chooser().answers.clear();
        chooser().openRequests.clear();
    }
    void TearDown() override
    {
        // Undoes the two global changes a test may make: a registered presort opener and a lowered
        // size limit, which is set back to 0.
        registerListOpener(listtypes::pave, nullptr);
        TextListFile::setMaxBytes(0);
    }
    static testsupport::ScriptedChooser &chooser()
    {
        // The platform's chooser must be the scripted one; a dynamic_cast to a reference throws
        // std::bad_cast otherwise.
        return dynamic_cast<testsupport::ScriptedChooser &>(platform::fileChooser());
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        // documentsDir() already ends with a separator, which the plain concatenation relies on.
        const QString path = home.documentsDir() + name;
        testsupport::writeFile(path, bytes);
        return path;
    }
    // Runs one list job on the chosen path.
    void job(const QString &path, const QString &secondArgument = QString())
    {
        // The reader takes the next queued answer. An empty string acts as a cancelled open.
        chooser().answers.push_back(path);
        // The callback runs while the list is still current, so listAtRun holds its type; after
        // the job currentList() is null again.
        FileReader reader(nullptr, &dialog, [this](const RunArguments &a) {
            run = a;
            listAtRun = currentList() ? currentList()->listType() : QString();
        });
        // The version chooses the open dialog's title and starting folder; OpenDialogAndLine21
        // compares 14.2 with 10.13.6.
        reader.setOsVersion(QStringLiteral("14.2"));
        reader.setSecondArgument(secondArgument);
        reader.fileReader();
        // Empty when no type was recognised.
        type = reader.listType();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &box : testsupport::messages().boxes)
            t << box.text;
        return t;
    }

    testsupport::TempHome home;
    ScriptedDialog dialog;
    std::optional<RunArguments> run;
    QString listAtRun;
    QString type;
};

} // namespace

TEST_F(FileReaderTest, RecognisesTheListType)
{
    // Each case gives a file name and content with the expected type and the exact messages in
    // order. dialog.accept is false, so any dialog shown is cancelled.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString type;
        QStringList messages;
    } cases[] = {
        {"list.SET.txt", "12345\t6789\n23456\t1234\n", listtypes::tabDelimited, {}},
        {"zips.txt", "12345\n54321\n", listtypes::tabDelimited, {}},
        {"names.csv", "Name,Address,Zip\nAnn,1 Main,12345\n", listtypes::merge, {}},
        {"postal.csv", "Name,Address,Postal\nAnn,1 Main,12345\n", listtypes::commaDelimited, {}},
        {"tabs.txt", "Name\tPostal\nAnn\t12345\n", listtypes::tabMerge, {}},
        {"bars.txt", "Name|Address|City|\nAnn|1 Main|Town|\n", listtypes::barDelimited, {}},
        {"semi.txt", "Name;Address;Zip\nAnn;1 Main;12345\n", QString(), {unknownFormat}},
        {"empty.txt", "", QString(), {nonText}},
        {"mark.txt", "\xEF\xBB\xBF", QString(), {unknownFormat}}, // read with the code page: one line of three letters
        {"blank.txt", "\nName,Zip\n", QString(), {blankLines, unknownFormat}},
        {"binary.txt", QByteArray("PK\x03\x04\x00\x00,\t|", 10), QString(), {nonText}},
        {"header.csv", "Name,Zip\n", listtypes::merge, {inUse(QStringLiteral("header.csv"))}},
        {"uneven.txt", "a\tb\tc\n1\t2\n", listtypes::tabDelimited, {differentCounts}},
        {"access.MDB", "anything", listtypes::access, {}},
        {"access.accdb", "anything", listtypes::access2007, {}},
    };
    // Messages are cleared per case so each case sees only its own boxes.
    for (const auto &c : cases) {
        testsupport::messages().boxes.clear();
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        job(path);
        EXPECT_EQ(type, c.type) << c.name;
        // Nothing is written but the settings with line 21.
        EXPECT_EQ(testsupport::readFile(path), c.bytes) << c.name;
        // The settings folder must hold only prefs.dat after each case.
        EXPECT_EQ(QDir(home.prefsDir()).entryList(QDir::Files), QStringList{QStringLiteral("prefs.dat")}) << c.name;
        EXPECT_EQ(texts(), c.messages) << c.name;
        EXPECT_FALSE(run.has_value()) << c.name; // the dialog is cancelled, or the job ends before it
        EXPECT_EQ(currentList(), nullptr) << c.name;
    }
}

TEST_F(FileReaderTest, ExcelBinaryIsRefusedAndUnknownFormatsEndQuietly)
{
    // Recognised by extension; the one-byte content is never examined.
    job(write(QStringLiteral("book.xlsb"), "x"));
    EXPECT_EQ(type, listtypes::excelBinary);
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("Sorry, the file you have selected is a special kind of Excel file called an "
                                         "Excel Binary file.\n\nTarnwick cannot read Excel Binary files.\n\nPlease use "
                                         "Excel to open your file, then save it as an Excel workbook (.xlsx) file. "
                                         "Tarnwick will then be able to read and process the .xlsx file without any "
                                         "problems.")});
    // Refused before the column dialog.
    EXPECT_EQ(dialog.execs, 0);
}

TEST_F(FileReaderTest, FilesThatCannotBeReadLeaveOnlyLine21)
{
    const QString gone = home.documentsDir() + QStringLiteral("gone.txt");
    // Removed so the load below proves the reader wrote the settings itself.
    QFile::remove(engine::prefsFilePath());
    // The path was never written, so reading it fails.
    job(gone);
    EXPECT_EQ(texts(), QStringList{cannotOpen(QStringLiteral("gone.txt"))});
    EXPECT_TRUE(type.isEmpty());
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(engine::prefsFilePath()));
    // The unreadable path is still saved as the list file.
    EXPECT_EQ(saved.line(engine::prefListFile), gone);

    testsupport::messages().boxes.clear();
    // A 10-byte limit makes this 19-byte file count as too large. The message's fixed size text
    // does not follow the limit.
    TextListFile::setMaxBytes(10);
    job(write(QStringLiteral("big.txt"), "Name\tZip\nAnn\t12345\n"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Tarnwick cannot read big.txt because it is larger than 2 GB. Please "
                                                  "split the list into smaller files and try again.")});
    EXPECT_FALSE(run.has_value());
}

TEST_F(FileReaderTest, OpenDialogAndLine21)
{
    const QString path = write(QStringLiteral("zips.txt"), "12345\n54321\n");
    // The stored list file already equals the job's path.
    engine::prefs->setLine(engine::prefListFile, path);
    QFile::remove(engine::prefsFilePath());
    job(path);
    ASSERT_EQ(chooser().openRequests.size(), 1u);
    EXPECT_EQ(chooser().openRequests[0].title, QStringLiteral("Find the file that holds your mailing list:"));
    // initialFolder has no trailing separator, unlike documentsDir().
    EXPECT_EQ(chooser().openRequests[0].initialFolder + QStringLiteral("/"), home.documentsDir());
    EXPECT_FALSE(QFile::exists(engine::prefsFilePath())); // the same list as last time: nothing saved

    chooser().answers.push_back(path);
    // No callback; dialog.accept is false, so a shown dialog would be cancelled anyway.
    FileReader old(nullptr, &dialog, nullptr);
    old.setOsVersion(QStringLiteral("10.13.6"));
    old.fileReader();
    ASSERT_EQ(chooser().openRequests.size(), 2u);
    // The older version gets neither a title nor a starting folder.
    EXPECT_TRUE(chooser().openRequests[1].title.isEmpty());
    EXPECT_TRUE(chooser().openRequests[1].initialFolder.isEmpty());

    const int execsBefore = dialog.execs;
    job(QString()); // cancelled
    // A cancelled choice ends the job before the dialog.
    EXPECT_EQ(dialog.execs, execsBefore);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(FileReaderTest, InteractiveAcceptanceHandsTheColumnsToTheRun)
{
    const QString path = write(QStringLiteral("names.csv"), "Name,Address,Zip,Dp\nAnn,1 Main,12345-6789,12\n"
                                                            "Bob,2 Oak,23456-1234,13\n");
    dialog.accept = true;
    job(path);
    // The tag is 0 when shown and 1000 after OK, and it is back to 0 after the cancelled job
    // below.
    EXPECT_EQ(dialog.tagWhenShown, 0);
    EXPECT_EQ(dialog.tag(), 1000);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->path, path);
    EXPECT_EQ(run->records, 2);
    EXPECT_EQ(run->fields, 4);
    // Columns are zero-based: Zip is the third column and Dp the fourth. Address and barcode stay
    // -1.
    EXPECT_EQ(run->columns.zip, 2);
    EXPECT_EQ(run->columns.dp, 3);
    EXPECT_EQ(run->columns.address, -1);
    EXPECT_EQ(run->columns.barcode, -1);
    EXPECT_EQ(listAtRun, listtypes::merge);
    EXPECT_EQ(currentList(), nullptr); // released when the job ends
    // The file is valid UTF-8, so that encoding is kept for the job.
    EXPECT_EQ(listEncoding(), TextEncoding::Utf8);

    run.reset();
    dialog.accept = false;
    job(path);
    EXPECT_EQ(dialog.tag(), 0);
    EXPECT_FALSE(run.has_value());
}

TEST_F(FileReaderTest, InvalidUtf8FallsBackToTheCodePage)
{
    // An empty file gives no line in either encoding; the code page is the one left for the job.
    listEncoding() = TextEncoding::Utf8;
    job(write(QStringLiteral("empty.txt"), ""));
    EXPECT_EQ(listEncoding(), TextEncoding::SingleByte);
    EXPECT_EQ(texts(), QStringList{nonText});
    testsupport::messages().boxes.clear();

    dialog.accept = true;
    // The single byte E9 after "Jos" is not valid UTF-8, so the job falls back to the code page.
    // The tab-separated header with Zip gives tabMerge, with ZIP as column 1.
    job(write(QStringLiteral("latin.txt"), "Name\tZip\tDP\nJos\xE9\t12345\t12\n"));
    EXPECT_EQ(listEncoding(), TextEncoding::SingleByte);
    EXPECT_EQ(type, listtypes::tabMerge);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->columns.zip, 1);
}

TEST_F(FileReaderTest, UnattendedRunAcceptsGoodNamesWithoutShowingAnything)
{
    // "nostop" as second argument makes the run unattended. The header names Zip and DP are
    // matched without showing the dialog.
    job(write(QStringLiteral("names.csv"), "Name,Zip,DP\nAnn,12345,12\n"), QStringLiteral("nostop"));
    EXPECT_EQ(dialog.execs, 0);
    EXPECT_FALSE(dialog.isVisible());
    // Unattended acceptance leaves tag 2, unlike the 1000 of an interactive OK.
    EXPECT_EQ(dialog.tag(), 2);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->columns.zip, 1);
    EXPECT_EQ(run->columns.dp, 2);
    // The matched zip column name is saved in upper case.
    EXPECT_EQ(engine::prefs->line(engine::prefZipColumn), QStringLiteral("ZIP"));
}

TEST_F(FileReaderTest, UnattendedRunThatFailsAsksTheUser)
{
    const QString info =
        QStringLiteral("It looks like the name(s) of one or more of the columns in your mailing list file may have "
                       "changed. Tarnwick needs your help figuring out which columns to use. You can do this after "
                       "you click OK on this message.\n\nThis is unusual when Tarnwick is running as part of another "
                       "application, so you should check with your IT person about why this is happening.");
    dialog.accept = true;
    dialog.picks = {{Role::Zip, 1}, {Role::Dp, 2}};
    // Set before the job and checked after, so showing the dialog must not resize it.
    dialog.resize(975, 500);
    // The upper-case argument is also unattended. This file has no header row, so no names match
    // and the user is asked after an information box.
    job(write(QStringLiteral("plain.csv"), "Ann,12345,12\nBob,23456,13\n"), QStringLiteral("NOSTOP"));
    ASSERT_EQ(testsupport::messages().boxes.size(), 1u);
    EXPECT_EQ(testsupport::messages().boxes[0].kind, MessageKind::Information);
    EXPECT_EQ(testsupport::messages().boxes[0].text, info);
    EXPECT_EQ(dialog.execs, 1);
    EXPECT_EQ(dialog.tagWhenShown, 0);
    EXPECT_EQ(dialog.size(), QSize(975, 500));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->columns.zip, 1);
    EXPECT_EQ(run->columns.dp, 2);
}

// A settings folder that cannot be written: the reader (a list other than last time's), the column dialog and the
// run each still save, and each job tells the user once that the choices are not remembered; the serial counter and
// the piece IDs, which cost more, are still told in their own words. The job goes on with the choices made.
TEST_F(FileReaderTest, SettingsThatCannotBeSavedAreToldOncePerJob)
{
    runfakes::installSettings();
    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1")); // results into Documents/Barcode.txt
    const QString path = write(QStringLiteral("names.csv"), "Name,Address,Zip,Dp\nAnn,1 Main,12345-6789,12\n"
                                                            "Bob,2 Oak,23456-1234,13\n");
    const QString results = home.documentsDir() + QStringLiteral("Barcode.txt");
    // The settings file path is the prefs folder plus prefs.dat. All three warnings share this
    // prefix.
    const QString notSaved = QStringLiteral("Sorry, Tarnwick could not save its settings to ") + home.prefsDir() +
                             QStringLiteral("prefs.dat. ");
    const QStringList warnings{
        notSaved + QStringLiteral("Your choices are used for this mailing but will not be remembered."),
        notSaved + QStringLiteral("The next serial number is remembered only until you quit Tarnwick. Make the "
                                  "settings folder writable before you quit, or later mailings will be given the "
                                  "same serial numbers again."),
        notSaved + QStringLiteral("The piece IDs of this mailing will not be shown under Serial Numbers after you "
                                  "quit Tarnwick.")};
    // Restored at the end so later tests can write settings.
    testsupport::makeUnwritableFolder(home.prefsDir());
    dialog.accept = true;
    // Two jobs in a row show that the warnings come again with each job, not once per program.
    for (int job = 1; job <= 2; ++job) {
        testsupport::messages().boxes.clear();
        QFile::remove(results);
        chooser().answers.push_back(path);
        // The callback does a real barcoding run on the current list, which brings up the serial
        // number and piece ID warnings and the results box.
        FileReader reader(nullptr, &dialog, [](const RunArguments &a) {
            BarcodingRun(*currentList(), nullptr).run(a.path, a.records, a.columns);
        });
        reader.setOsVersion(QStringLiteral("14.2"));
        reader.fileReader();

        const auto &boxes = testsupport::messages().boxes;
        // Three warnings and one results box. On failure every text is printed, separated by
        // dashes.
        ASSERT_EQ(boxes.size(), 4u) << "job " << job << ":\n" << texts().join(QStringLiteral("\n---\n")).toStdString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(boxes[i].kind, MessageKind::Warning);
            EXPECT_EQ(boxes[i].text, warnings.at(i)) << "job " << job;
        }
        EXPECT_EQ(boxes[3].kind, MessageKind::Information);
        EXPECT_TRUE(boxes[3].text.startsWith(QStringLiteral("2 barcodes for names.csv have been saved in ") + results))
            << boxes[3].text.toStdString();
        EXPECT_EQ(testsupport::readFile(results).count('\n'), 3) << "job " << job; // a header and two records
        EXPECT_EQ(engine::prefs->line(engine::prefListFile), path);
        // Two records use two serial numbers per job starting from 1, so the count is 3 after job
        // 1 and 5 after job 2, held only in memory.
        EXPECT_EQ(engine::prefs->line(engine::prefSerialNo), QString::number(1 + 2 * job)); // kept in memory
    }
    testsupport::restoreWritableFolder(home.prefsDir());
}

TEST_F(FileReaderTest, PresortFilesSkipTheDialog)
{
    // A lower-case extension counts; the format itself plugs in through its opener.
    job(write(QStringLiteral("mail.set"), "x\n"));
    EXPECT_EQ(type, listtypes::pave);
    EXPECT_EQ(texts(), QStringList{inUse(QStringLiteral("mail.set"))}); // no opener registered here
    testsupport::messages().boxes.clear();

    // A minimal list source with a fixed 3 records and 4 fields, whose run hooks all succeed.
    class Presort final : public ListSource
    {
    public:
        QString listType() const override { return listtypes::pave; }
        QString path() const override { return QString(); }
        int recordCount() const override { return 3; }
        int fieldCount() const override { return 4; }
        QStringList columnNames() override { return {}; }
        bool browsesColumnNames() const override { return false; }
        QStringList browseRecord(int) override { return {}; }
        bool doBeginRun(const RunOptions &, QString *) override { return true; }
        QStringList readRecord(int) override { return {}; }
        bool doWriteRecord(int, const QString &, const QString &) override { return true; }
        bool doFinishRun(QString *) override { return true; }
    };
    // Removed again in TearDown.
    registerListOpener(listtypes::pave, [](const QString &) { return std::make_unique<Presort>(); });
    job(write(QStringLiteral("mail.SET"), "x\n"));
    EXPECT_EQ(dialog.execs, 0);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->records, 3);
    EXPECT_EQ(run->fields, 4);
    // Presort lists get fixed columns, zip5 1, zip4 2 and dp 3, without the dialog; zip and
    // address stay -1.
    EXPECT_EQ(run->columns.zip5, 1);
    EXPECT_EQ(run->columns.zip4, 2);
    EXPECT_EQ(run->columns.dp, 3);
    EXPECT_EQ(run->columns.zip, -1);
    EXPECT_EQ(run->columns.address, -1);
    EXPECT_EQ(listAtRun, listtypes::pave);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

TEST_F(FileReaderTest, BusyCursorStaysOnTheMainWindow)
{
    // Records, for every message box, the pointer the box and the main window show at that moment.
    class CursorAtMessage final : public platform::MessageSink
    {
    public:
        // Holds a reference, so the window must outlive the sink.
        explicit CursorAtMessage(const QWidget &window) : m_window(window) {}
        void show(platform::MessageKind, const QString &) override
        {
            // Whether an application-wide override cursor is set at the moment of the box.
            overrideSet.push_back(QGuiApplication::overrideCursor() != nullptr);
            windowShape.push_back(m_window.cursor().shape());
        }
        std::vector<bool> overrideSet;
        std::vector<Qt::CursorShape> windowShape;

    private:
        const QWidget &m_window;
    };
    QWidget mainWindow;
    CursorAtMessage sink(mainWindow);
    // Replaced only for this job and restored before the assertions, so later code reports to the
    // test sink again.
    platform::setMessageSink(&sink);
    // The semicolon file gives exactly one message, the unknown-format box.
    chooser().answers.push_back(write(QStringLiteral("semi.txt"), "Name;Zip\nAnn;12345\n"));
    // The main window is passed as parent, so the busy cursor is set on it rather than
    // application-wide.
    FileReader reader(&mainWindow, &dialog, nullptr);
    reader.fileReader();
    platform::setMessageSink(&testsupport::messages());
    ASSERT_EQ(sink.overrideSet.size(), 1u);
    EXPECT_FALSE(sink.overrideSet[0]); // the message box keeps its normal pointer
    EXPECT_EQ(sink.windowShape[0], Qt::WaitCursor);
    EXPECT_EQ(mainWindow.cursor().shape(), Qt::ArrowCursor); // restored when the job ends
}
