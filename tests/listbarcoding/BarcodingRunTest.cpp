// A whole barcoding run over a list held in memory: start, output choice, records, settings and summary.
#include "RunFakes.h"

#include "engine/AppGlobals.h"
#include "listbarcoding/BarcodingRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace listbarcoding;
using runfakes::columns;
using runfakes::MemoryList;
using runfakes::record;
using runfakes::RecordingProgress;

namespace {

// Each test runs in its own temporary home with fresh settings. The message boxes and the scripted
// chooser's answers and save requests are shared singletons, so SetUp empties them. Without that,
// boxes or requests left by an earlier test would be counted here.
class BarcodingRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runfakes::installSettings();
        testsupport::messages().boxes.clear();
        chooser().answers.clear();
        chooser().saveRequests.clear();
    }
    // Resetting the global settings after each test stops lines changed with setLine from carrying
    // over into the next test's installSettings.
    void TearDown() override { engine::prefs.reset(); }

    // The static_cast assumes the test platform has installed a ScriptedChooser as the file
    // chooser. Answers pushed here are handed out to save dialogs in order. A dialog asked with no
    // answer queued acts as a cancel, as the cancelled-dialog test shows.
    static testsupport::ScriptedChooser &chooser()
    {
        return static_cast<testsupport::ScriptedChooser &>(platform::fileChooser());
    }
    static QString line(int i) { return engine::prefs->line(i); }
    static const std::vector<testsupport::RecordingMessages::Box> &boxes() { return testsupport::messages().boxes; }

    // A fresh BarcodingRun is made for every call, always under the list name /lists/Mailing.CSV,
    // with the list's own record count and the fake's default columns. Summary and output path are
    // copied out because the run object is destroyed on return. Summaries name the list in lower
    // case ("mailing.csv"), while error messages keep the name as passed.
    void run(MemoryList &list)
    {
        BarcodingRun barcodingRun(list, &progress);
        barcodingRun.run(QStringLiteral("/lists/Mailing.CSV"), list.recordCount(), columns());
        summary = barcodingRun.summary();
        outputPath = barcodingRun.outputPath();
    }

    // Supplies the settings and Documents folders that the expected output paths are built from.
    testsupport::TempHome home;
    RecordingProgress progress;
    QString summary;
    QString outputPath;
};

// The bad texts are empty, trailing letters, a leading space, a decimal, hex and a value too large
// for a 32-bit int. Save mode 1 with the user naming the file would normally open a save dialog.
// So an empty saveRequests list proves the counter is checked first: before the dialog, before the
// list begins, before any progress call, and before any setting is changed or written.
TEST_F(BarcodingRunTest, CounterThatIsNotANumberAbandonsTheRunBeforeAnythingElse)
{
    for (const char *bad : {"", "12x", " 12", "1.5", "0x10", "99999999999"}) {
        // Settings are reinstalled each round so the previous bad counter and its effects are gone
        // before the next case.
        runfakes::installSettings();
        runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
        runfakes::setLine(engine::prefFileName, QStringLiteral("1"));
        runfakes::setLine(engine::prefSerialNo, QString::fromLatin1(bad));
        // Snapshot of every settings line, compared after the run to prove that nothing changed in
        // memory.
        const QStringList before = engine::prefs->lines();
        testsupport::messages().boxes.clear();
        MemoryList list({record("123456789")});
        run(list);
        ASSERT_EQ(boxes().size(), 1u) << bad;
        EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("Tarnwick cannot start barcoding: the next serial number in its settings (\"") +
                      QString::fromLatin1(bad) +
                      QStringLiteral("\") is not a whole number. Please enter the serial number again in the barcode"
                                     " setup and try again."));
        EXPECT_TRUE(chooser().saveRequests.empty()) << bad;
        EXPECT_FALSE(list.begun);
        EXPECT_EQ(list.reads, 0);
        EXPECT_TRUE(progress.calls.isEmpty());
        EXPECT_EQ(engine::prefs->lines(), before);
        // The settings file not existing shows that nothing was written to disk either.
        EXPECT_FALSE(QFile::exists(engine::prefsFilePath())) << "settings were saved";
    }
}

// With default settings the barcodes go into the list through sbrtemp.txt in the settings folder.
// The counter starts at 1 and gives one serial per barcode. So two records get 000000001 and
// 000000002, the counter ends at 3, and the low/high range is 1..2. Both are also saved to the
// settings file.
TEST_F(BarcodingRunTest, ResultsIntoAListGoThroughTheTemporaryFile)
{
    MemoryList list({record("12345-6789"), record("123456789", "7")});
    run(list);
    EXPECT_EQ(outputPath, home.prefsDir() + QStringLiteral("sbrtemp.txt"));
    EXPECT_TRUE(QFile::exists(outputPath));
    EXPECT_TRUE(list.options.intoList);
    EXPECT_EQ(list.options.outputPath, outputPath);
    EXPECT_FALSE(list.options.trackingOn);
    EXPECT_TRUE(list.options.trackingApplies);
    // The barcode column chosen by columns() reaches the list's options as column 5.
    EXPECT_EQ(list.options.columns.barcode, 5);
    ASSERT_EQ(list.written.size(), 2u);
    EXPECT_EQ(list.written[0].tracking, QStringLiteral("000000001"));
    EXPECT_EQ(list.written[1].tracking, QStringLiteral("000000002"));
    EXPECT_EQ(list.written[1].barcode.size(), 65);
    EXPECT_TRUE(list.finished);
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("3"));
    EXPECT_EQ(line(engine::prefLowestPieceID), QStringLiteral("000000001"));
    EXPECT_EQ(line(engine::prefHighestPieceID), QStringLiteral("000000002"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Information);
    // The single information box shows exactly the summary the run returns, with nothing added or
    // cut.
    EXPECT_EQ(boxes()[0].text, summary);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("2 barcodes have been added to mailing.csv.\n\nIf you are")));
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(engine::prefsFilePath()));
    EXPECT_EQ(saved.line(engine::prefSerialNo), QStringLiteral("3"));
    EXPECT_EQ(saved.line(engine::prefHighestPieceID), QStringLiteral("000000002"));
}

// The open descriptor holding an exclusive flock stands for another copy of the program writing
// into the shared temporary file. Both text list types must refuse before beginning the list and
// leave the other copy's bytes untouched. A dBase list is written in place, so the lock does not
// stop it.
TEST_F(BarcodingRunTest, ASecondRunNeverTakesTheTemporaryFileOfARunInProgress)
{
    // Another copy of the application, sharing the settings folder, is writing its list's records.
    const QString temporary = home.prefsDir() + QStringLiteral("sbrtemp.txt");
    const QByteArray otherRecords("Name,Zip,Barcode\nZed,99999,FADT\n");
    ASSERT_TRUE(testsupport::writeFile(temporary, otherRecords));
    const int other = ::open(QFile::encodeName(temporary).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // LOCK_NB makes this setup fail at once instead of blocking if the file were already locked.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    for (const char *type : {"Ascii Comma-Delimited", "Pave"}) {
        testsupport::messages().boxes.clear();
        MemoryList list({record("123456789")}, QString::fromLatin1(type));
        run(list);
        EXPECT_FALSE(list.begun) << type;
        EXPECT_EQ(list.reads, 0) << type;
        ASSERT_EQ(boxes().size(), 1u) << type;
        EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Warning);
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("Another copy of Tarnwick is adding barcodes to a list right now, using the same"
                                 " temporary file ") +
                      QDir::toNativeSeparators(temporary) +
                      QStringLiteral(". No barcodes were added. Please wait until it has finished, then try again."));
        // The other run's records must survive byte for byte, so the refused run may not even
        // truncate the file.
        EXPECT_EQ(testsupport::readFile(temporary), otherRecords) << type;
    }
    // Lists written in place and separate results files do not use the temporary file.
    MemoryList table({record("123456789")}, QStringLiteral("dBase"));
    run(table);
    EXPECT_TRUE(table.finished);

    // Once the other run has ended, the temporary file is free again.
    ::close(other);
    testsupport::messages().boxes.clear();
    MemoryList list({record("123456789")});
    run(list);
    EXPECT_TRUE(list.finished);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Information);
}

// In save mode 1 with the file-name setting at its default, no dialog is shown and results go to
// Barcode.txt in Documents. With prefFileName set to 1, one save dialog is asked with the given
// title and the "txt" suffix, and the user's path is used as typed, upper-case extension included.
TEST_F(BarcodingRunTest, SeparateFileIsNamedByTheUserOrIsBarcodeTxt)
{
    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
    MemoryList list({record("123456789")});
    run(list);
    EXPECT_TRUE(chooser().saveRequests.empty());
    EXPECT_EQ(outputPath, home.documentsDir() + QStringLiteral("Barcode.txt"));
    EXPECT_FALSE(list.options.intoList);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("1 barcodes for mailing.csv have been saved in ") + outputPath +
                                   QStringLiteral(".\n")));

    runfakes::setLine(engine::prefFileName, QStringLiteral("1"));
    const QString named = home.path() + QStringLiteral("/Out/My Barcodes.TXT");
    // The folder must exist before the run, because creating the output fails in a missing folder
    // (see the next test but one).
    QDir().mkpath(home.path() + QStringLiteral("/Out"));
    chooser().answers.push_back(named);
    MemoryList second({record("123456789")});
    run(second);
    ASSERT_EQ(chooser().saveRequests.size(), 1u);
    EXPECT_EQ(chooser().saveRequests[0].title, QStringLiteral("Choose a file (or name a new file) for the barcodes:"));
    EXPECT_EQ(chooser().saveRequests[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(second.options.outputPath, named);
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_TRUE(summary.startsWith(QStringLiteral("1 barcodes for mailing.csv have been saved in ") + named +
                                   QStringLiteral(".\n")));
}

// The chooser has no answer queued, so the dialog counts as cancelled. In one-serial-per-mailing
// mode (prefSerials 1) the counter 41 still rises to 42, even though nothing was read and no box
// is shown. The low end of the range stays at "0".
TEST_F(BarcodingRunTest, CancelledSaveDialogReadsNothingButStillKeepsTheCounter)
{
    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
    runfakes::setLine(engine::prefFileName, QStringLiteral("1"));
    runfakes::setLine(engine::prefSerials, QStringLiteral("1"));
    runfakes::setLine(engine::prefSerialNo, QStringLiteral("41"));
    MemoryList list({record("123456789")});
    run(list);
    EXPECT_TRUE(outputPath.isEmpty());
    EXPECT_FALSE(list.begun);
    EXPECT_EQ(list.reads, 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(progress.calls.isEmpty());
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("42")); // one serial per mailing: used up anyway
    EXPECT_EQ(line(engine::prefLowestPieceID), QStringLiteral("0"));
}

// The named folder does not exist, so the file cannot be created, and a warning is shown. In the
// default per-barcode serial mode no serial was handed out, so the counter stays 1. The settings
// file still exists afterwards, so settings were saved on this path.
TEST_F(BarcodingRunTest, OutputThatCannotBeCreatedIsReported)
{
    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
    runfakes::setLine(engine::prefFileName, QStringLiteral("1"));
    chooser().answers.push_back(home.path() + QStringLiteral("/no such folder/out.txt"));
    MemoryList list({record("123456789")});
    run(list);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Tarnwick could not create this output file."));
    EXPECT_FALSE(list.begun);
    EXPECT_EQ(list.reads, 0);
    EXPECT_TRUE(progress.calls.isEmpty());
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(engine::prefsFilePath()));
}

// Three ways the results file can be the list itself: the user names the list, the default
// Barcode.txt happens to be the list being barcoded, and a symbolic link to the list is named.
// Each must be refused before anything is read, with the list's content unchanged.
TEST_F(BarcodingRunTest, AResultsFileThatIsTheListItselfIsRefusedAndTheListKept)
{
    const QByteArray content("Name,Zip\nA Name,123456789\n");
    const struct
    {
        const char *name;
        const char *fileNameSetting; // line 3: "1" the user names the file, "0" Barcode.txt in Documents
        const char *listFile;        // under Documents
        const char *chosen;          // what the user names, under Documents
    } cases[] = {
        {"named by the user", "1", "Mailing.txt", "Mailing.txt"},
        {"Barcode.txt barcoded again", "0", "Barcode.txt", ""},
        {"through a link", "1", "Mailing.txt", "Link to mailing.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runfakes::installSettings();
        runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
        runfakes::setLine(engine::prefFileName, QString::fromLatin1(c.fileNameSetting));
        runfakes::setLine(engine::prefSerials, QStringLiteral("1"));
        runfakes::setLine(engine::prefSerialNo, QStringLiteral("41"));
        testsupport::messages().boxes.clear();
        progress.calls.clear();
        const QString listPath = home.documentsDir() + QString::fromLatin1(c.listFile);
        testsupport::writeFile(listPath, content);
        const QString chosen = home.documentsDir() + QString::fromLatin1(c.chosen);
        // QFile::link makes a symbolic link here. The chosen path then differs from listPath as
        // text, so the refusal has to compare the files the paths lead to.
        if (QString::fromLatin1(c.chosen).startsWith(QStringLiteral("Link"))) {
            ASSERT_TRUE(QFile::link(listPath, chosen));
        }
        // An empty chosen name marks the Barcode.txt case, where no dialog is asked, so no answer
        // is queued.
        if (*c.chosen)
            chooser().answers.push_back(chosen);

        MemoryList list({record("123456789")});
        // The run is made directly instead of through run() because the list path must be the real
        // file under Documents, not /lists/Mailing.CSV.
        BarcodingRun barcodingRun(list, &progress);
        barcodingRun.run(listPath, 1, columns());

        EXPECT_EQ(testsupport::readFile(listPath), content);
        EXPECT_FALSE(list.begun);
        EXPECT_EQ(list.reads, 0);
        EXPECT_TRUE(progress.calls.isEmpty());
        EXPECT_TRUE(barcodingRun.outputPath().isEmpty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Warning);
        // The message names the file the user chose (the link's own name in the link case), or the
        // list file when no dialog was asked.
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("Tarnwick cannot save the barcodes in ") +
                      QFileInfo(*c.chosen ? chosen : listPath).fileName() +
                      QStringLiteral(", because that file is the mailing list itself and would be emptied before it is"
                                     " read. Please choose another name for the barcodes file, or have the barcodes"
                                     " added to the list in the barcode setup."));
        EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("42")); // as after any run without an output
        // Both files are removed so the next case starts without a leftover link or list.
        QFile::remove(chosen);
        QFile::remove(listPath);
    }
}

// When a dBase list fails to begin, its own error text is the only box shown, and nothing is read
// or reported to progress.
TEST_F(BarcodingRunTest, ListThatCannotBeginShowsItsOwnMessage)
{
    MemoryList list({record("123456789")}, QStringLiteral("dBase"));
    list.beginError = QStringLiteral("The table is locked.");
    run(list);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("The table is locked."));
    EXPECT_EQ(list.reads, 0);
    EXPECT_TRUE(progress.calls.isEmpty());
}

// In one-serial-per-mailing mode, every barcode of the run carries the same serial 7, and the
// counter rises once, to 8. The range becomes 7..7 and the summary gives a Mailing ID line. The
// second run has only bad zip codes: it still uses up serial 8, raising the counter to 9, but it
// keeps the range of the run that made barcodes.
TEST_F(BarcodingRunTest, OneSerialPerMailingRaisesTheCounterOnceEvenWithoutBarcodes)
{
    runfakes::setLine(engine::prefSerials, QStringLiteral("1"));
    runfakes::setLine(engine::prefSerialNo, QStringLiteral("7"));
    MemoryList list({record("123456789"), record("123456789"), record("123456789")});
    run(list);
    for (const auto &w : list.written)
        EXPECT_EQ(w.tracking, QStringLiteral("000000007"));
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("8"));
    EXPECT_EQ(line(engine::prefLowestPieceID), QStringLiteral("000000007"));
    EXPECT_EQ(line(engine::prefHighestPieceID), QStringLiteral("000000007"));
    EXPECT_NE(summary.indexOf(QStringLiteral("Mailing ID: 000000007\n")), -1);

    MemoryList none({record("bad"), record("")});
    run(none);
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("9"));
    EXPECT_EQ(line(engine::prefLowestPieceID), QStringLiteral("000000007")); // no barcode: range kept
}

// With prefSerials at 2, serials come from the list's third field. "0042" is padded to nine
// digits, 000000042. "0" counts as blank or improper: the record is still written but with an
// empty barcode, and a skip line appears in the summary. The settings counter is never touched, so
// it stays at 5.
TEST_F(BarcodingRunTest, SerialsFromTheListLeaveTheCounterAlone)
{
    runfakes::setLine(engine::prefSerials, QStringLiteral("2"));
    runfakes::setLine(engine::prefSerialNo, QStringLiteral("5"));
    MemoryList list({record("123456789", "01", "0042"), record("123456789", "01", "0")});
    run(list);
    EXPECT_FALSE(list.options.trackingApplies); // tracking off: the serials are in the list already
    ASSERT_EQ(list.written.size(), 2u);
    EXPECT_EQ(list.written[0].tracking, QStringLiteral("000000042"));
    EXPECT_TRUE(list.written[1].barcode.isEmpty());
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("5"));
    EXPECT_NE(summary.indexOf(QStringLiteral("\n1 record had a blank or improper serial number and was skipped.\n")),
              -1);
}

// A header row as the first record is neither counted nor reported, and blank rows are not counted
// either. All three rows are still handed to the list for writing. The same header text in a later
// row is counted as an improper zip code.
TEST_F(BarcodingRunTest, HeaderRowAndBlankLinesAreNotCounted)
{
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("ZIP+4"),
                             QStringLiteral("DPB"), QStringLiteral("Serial")};
    const QStringList blank(5, QString());
    MemoryList first({header, blank, blank});
    run(first);
    EXPECT_EQ(summary, QStringLiteral("0 barcodes have been added to mailing.csv."));
    ASSERT_EQ(first.written.size(), 3u);

    MemoryList second({record("123456789"), header});
    run(second);
    EXPECT_NE(summary.indexOf(QStringLiteral("\n1 record had a blank or improper zip code and was skipped.\n")), -1);

    MemoryList blanks({blank, blank, blank, blank});
    run(blanks);
    EXPECT_EQ(summary, QStringLiteral("0 barcodes have been added to mailing.csv."));
}

// The requested count of 5 is larger than the list's 2 records. Reading stops at the list's end,
// and only the records actually read are counted.
TEST_F(BarcodingRunTest, NeverReadsPastTheListsEnd)
{
    MemoryList list({record("123456789"), record("123456789")});
    BarcodingRun barcodingRun(list, &progress);
    barcodingRun.run(QStringLiteral("/lists/Mailing.CSV"), 5, columns());
    EXPECT_EQ(list.reads, 2);
    EXPECT_EQ(barcodingRun.totals().barcodes, 2);
}

// An Excel list written in place keeps its header row. Only the data row is written, as row 2, and
// no output file is created. A separate results file gets a line for each of the two rows, header
// included.
TEST_F(BarcodingRunTest, WorkbookKeepsItsHeaderRow)
{
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Zip"),
                             QStringLiteral("DP"), QStringLiteral("Serial")};
    MemoryList book({header, record("123456789")}, QStringLiteral("Excel"));
    run(book);
    ASSERT_EQ(book.written.size(), 1u);
    EXPECT_EQ(book.written[0].r, 2);
    EXPECT_FALSE(QFile::exists(outputPath)); // nothing to create for a workbook written in place

    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1"));
    MemoryList separate({header, record("123456789")}, QStringLiteral("Excel"));
    run(separate);
    EXPECT_EQ(separate.written.size(), 2u); // the results file has a line for every row
}

// Lists of 1 and 5 records both report all five stages, 4 down to 0, between begin and cursor. For
// ten records the read log shows each stage reported after the odd-numbered record is read, so
// every stage covers two records.
TEST_F(BarcodingRunTest, EnvelopeStagesFollowTheRecords)
{
    for (const int records : {1, 5}) {
        progress.calls.clear();
        MemoryList list(std::vector<QStringList>(records, record("123456789")));
        run(list);
        EXPECT_EQ(progress.calls.join(QLatin1Char(' ')), QStringLiteral("begin 4 3 2 1 0 cursor end")) << records;
    }

    // Ten records: the stage changes at records 2, 4, 6, 8 and 10.
    progress.calls.clear();
    MemoryList list(std::vector<QStringList>(10, record("123456789")));
    // Pointing the list's read log at the progress calls puts reads and progress stages into one
    // ordered list, so their order can be checked.
    list.readLog = &progress.calls;
    run(list);
    EXPECT_EQ(progress.calls.join(QLatin1Char(' ')),
              QStringLiteral("begin r1 4 r2 r3 3 r4 r5 2 r6 r7 1 r8 r9 0 r10 cursor end"));
}

// The list's own completion error replaces the summary as a warning. One serial was handed out, so
// the counter is 2. Progress still ends with "end".
TEST_F(BarcodingRunTest, FailedCompletionShowsItsMessageInsteadOfTheSummary)
{
    MemoryList book({record("123456789")}, QStringLiteral("Excel"));
    book.finishError = QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file Mailing.xlsx.");
    run(book);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes()[0].text, book.finishError);
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("2"));
    // No barcode was saved: "Show Serial Numbers from Last Run" keeps the last finished run's range.
    EXPECT_EQ(line(engine::prefLowestPieceID), QStringLiteral("0"));
    EXPECT_EQ(line(engine::prefHighestPieceID), QStringLiteral("0"));
    EXPECT_EQ(progress.calls.last(), QStringLiteral("end"));

    // A list that gives no reason of its own: the workbook's save message with the list's name.
    testsupport::messages().boxes.clear();
    // The subclass fails completion without writing any message, so the run falls back to its own
    // save message. That message names the list as passed to the run, Mailing.CSV, not
    // lower-cased.
    struct SilentFailure : MemoryList
    {
        using MemoryList::MemoryList;
        bool doFinishRun(QString *) override { return false; }
    } quiet({record("123456789")}, QStringLiteral("Excel"));
    run(quiet);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes()[0].text,
              QStringLiteral("Sorry, Tarnwick could not save the barcodes in the file Mailing.CSV. It may be open in"
                             " another application, locked or marked read-only. You may correct the problem and"
                             " re-run the file."));
    EXPECT_EQ(line(engine::prefHighestPieceID), QStringLiteral("0"));
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(engine::prefsFilePath()));
    // The second run handed out serial 2, so the saved counter is 3, while the saved range stays
    // at "0".
    EXPECT_EQ(saved.line(engine::prefSerialNo), QStringLiteral("3")); // the counter was saved all the same
    EXPECT_EQ(saved.line(engine::prefLowestPieceID), QStringLiteral("0"));
}

// failWriteAt 2 makes the second record's write fail. Reading stops after that record and the list
// is never finished. The two serials handed out are not reused, so the counter is 3, and the range
// stays at "0" because nothing was saved.
TEST_F(BarcodingRunTest, FailedWriteStopsTheRunWithoutCompletingTheList)
{
    MemoryList list({record("123456789"), record("123456789"), record("123456789")});
    list.failWriteAt = 2;
    run(list);
    EXPECT_EQ(list.reads, 2);
    EXPECT_FALSE(list.finished);
    // A text list is written into the temporary file in the settings folder: that is the file named.
    ASSERT_EQ(boxes().size(), 1u);
    // The path is shown with native separators, as the lock warning also does.
    EXPECT_EQ(boxes()[0].text,
              QStringLiteral("Sorry, Tarnwick could not write the barcode of record 2 into ") +
                  QDir::toNativeSeparators(home.prefsDir() + QStringLiteral("sbrtemp.txt")) +
                  QStringLiteral(". The disk may be full, or the file may be locked or in use by another application."
                                 " The run was stopped; you may correct the problem and re-run the file."));
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("3")); // serials handed out are never handed out again
    // Record 1 got a barcode that was never saved: the last finished run's range stays.
    EXPECT_EQ(line(engine::prefLowestPieceID), QStringLiteral("0"));
    EXPECT_EQ(line(engine::prefHighestPieceID), QStringLiteral("0"));
    EXPECT_EQ(progress.calls.last(), QStringLiteral("end"));

    // A dBase table is written in place: the table is named; a separate results file names itself.
    const struct
    {
        const char *type;
        const char *saveMode;
        const char *named;
    } cases[] = {{"dBase", "0", "Mailing.CSV"}, {"Ascii Comma-Delimited", "1", "Barcode.txt"}};
    for (const auto &c : cases) {
        runfakes::setLine(engine::prefSaveMode, QString::fromLatin1(c.saveMode));
        testsupport::messages().boxes.clear();
        MemoryList other({record("123456789"), record("123456789")}, QString::fromLatin1(c.type));
        other.failWriteAt = 1;
        run(other);
        ASSERT_EQ(boxes().size(), 1u) << c.type;
        // Only the start is compared: the dBase case names the table as passed to the run, and the
        // separate file is named by its file name alone.
        EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Sorry, Tarnwick could not write the barcode of record 1"
                                                              " into ") +
                                               QString::fromLatin1(c.named) + QStringLiteral(". The disk")))
            << qPrintable(boxes()[0].text);
    }
}

// The barcode setup cannot use this Mailer ID, so every record is skipped with the setup message.
// Each record is still written, with empty barcode and tracking, and the list is still finished
// and progress still ends. No serial is handed out, so the counter stays at 1.
TEST_F(BarcodingRunTest, UnusableSettingsSkipEveryRecordAndStillEndTheProgress)
{
    runfakes::setLine(engine::prefMailerID, QStringLiteral("12345"));
    MemoryList list({record("123456789"), record("123456789")});
    run(list);
    EXPECT_EQ(summary, QStringLiteral("0 barcodes have been added to mailing.csv.\n2 records could not be barcoded with"
                                      " the Mailer ID and mail options of the barcode setup and were skipped. Please"
                                      " check them in the barcode setup."));
    for (const auto &w : list.written) {
        EXPECT_TRUE(w.barcode.isEmpty());
        EXPECT_TRUE(w.tracking.isEmpty());
    }
    EXPECT_TRUE(list.finished);
    EXPECT_EQ(progress.calls.last(), QStringLiteral("end"));
    EXPECT_EQ(line(engine::prefSerialNo), QStringLiteral("1"));
}

} // namespace
