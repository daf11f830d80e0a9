/*
 * Tests a presort list source that reads a ".set" file whose fields stand at fixed character
 * positions. When a run writes into the list, each line is cut to 108 characters and, if it got a
 * barcode, followed by the encoder's last digits; the result goes to a ".tst" file beside the list
 * by way of a temporary file. Callers must open the source with a function that returns those
 * digits, then call beginRun, then readRecord and writeRecord for each record, then finishRun. The
 * tests check field positions, naming of the ".tst" file, bytes kept as they were, output to a
 * separate file, and the failure messages.
 */
#include "listbarcoding/PresortListSource.h"

#include "engine/AppGlobals.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using listbarcoding::PresortListSource;
using listbarcoding::RunOptions;

namespace {

// Any 65 letters serve as the barcode here; the separate-file test checks they come back
// unchanged.
const QString kBars = QString(65, QLatin1Char('A'));
// Twenty digits; with the 11 routing digits they make the 31 characters that follow position 108,
// so a barcoded line is 108 + 31 = 139 characters long.
const QString kTracking = QStringLiteral("00700123456000000042"); // barcode id, service type, Mailer ID, serial

// A presort line: 97 characters of name and address, the ZIP+4 and delivery point at 98-108, then a tail.
QString presortLine(const QString &routing, const QString &tail = QString())
{
    // Dot padding to 97 makes the routing text start at index 97; an 11-digit routing then fills
    // the line to 108, and a 12-character tail brings it to 120.
    return QStringLiteral("JOHN Q PUBLIC 12 ELM ST SPRINGFIELD IL").leftJustified(97, QLatin1Char('.')) + routing +
           tail;
}

// Runs the presort list as the barcoding run does: a barcode for every record whose ZIP+4 and delivery
// point are usable; the encoder's digits are left over from the last barcode made, as the encoder keeps them.
void run(PresortListSource &source, const RunOptions &options, QString &lastDigits, QString *finishError = nullptr)
{
    // beginRun must succeed before any record is read or written; ASSERT stops this helper, not
    // the test, on failure.
    QString error;
    ASSERT_TRUE(source.beginRun(options, &error)) << qPrintable(error);
    for (int r = 1; r <= source.recordCount(); ++r) {
        const QStringList fields = source.readRecord(r);
        // Field 0 is the line's leading text, and fields 1 to 3 are ZIP5, ZIP+4 add-on and
        // delivery point.
        ASSERT_EQ(fields.size(), 4);
        const QString zip = fields[1].trimmed() + fields[2].trimmed();
        const QString dp = fields[3].trimmed();
        // Example: routing "123" gives zip "123", which is not 9 characters, so it is unusable;
        // "ABCDE" gives toLongLong() == 0, which is also unusable.
        const bool usable = zip.size() == 9 && zip.toLongLong() > 0 && dp.size() == 2;
        QString barcode;
        if (usable) {
            barcode = kBars;
            // The source reads these digits through the function handed to open, not through
            // writeRecord, so they must be set before writeRecord is called.
            lastDigits = kTracking + zip + dp;
        }
        // An unusable record still gets a writeRecord call, with an empty barcode and empty
        // tracking code.
        EXPECT_TRUE(source.writeRecord(r, barcode, usable ? kTracking : QString())) << r;
    }
    QString finish;
    // When a caller asks for the finish message, a failing finish is returned instead of failing
    // the test, so the failure tests can compare the text.
    const bool finished = source.finishRun(&finish);
    if (finishError)
        *finishError = finish;
    else
        EXPECT_TRUE(finished) << qPrintable(finish);
}

// The column numbers follow splitLine's field order, and the output path is the temporary file in
// the settings folder.
RunOptions intoList()
{
    RunOptions options;
    options.columns.zip5 = 1;
    options.columns.zip4 = 2;
    options.columns.dp = 3;
    options.intoList = true;
    options.outputPath = engine::prefsDir + QStringLiteral("sbrtemp.txt");
    return options;
}

} // namespace

TEST(PresortListSourceTest, FieldsStandAtFixedPositions)
{
    // 97 + 11 + 12 = 120 characters, asserted on the next line.
    const QString line120 = presortLine(QStringLiteral("12345678901"), QStringLiteral("TRAILING 12."));
    ASSERT_EQ(line120.size(), 120);
    // Each row pairs a line with its expected fields: 0..107, 97..101, 102..105 and 106..107,
    // where a short line yields partial or empty fields.
    const struct
    {
        QString line;
        QStringList fields;
    } rows[] = {
        {line120, {line120.left(108), QStringLiteral("12345"), QStringLiteral("6789"), QStringLiteral("01")}},
        {line120.left(108), {line120.left(108), QStringLiteral("12345"), QStringLiteral("6789"), QStringLiteral("01")}},
        {line120.left(100), {line120.left(100), QStringLiteral("123"), QString(), QString()}},
        {line120.left(105), {line120.left(105), QStringLiteral("12345"), QStringLiteral("678"), QString()}},
        {QString(), {QString(), QString(), QString(), QString()}},
    };
    // Example: a line of 105 characters yields "12345" and the partial "678", with no delivery
    // point.
    for (const auto &row : rows)
        EXPECT_EQ(PresortListSource::splitLine(row.line), row.fields) << row.line.size();
    // Only the extension is replaced, by a lowercase "tst", and the base name keeps its case.
    EXPECT_EQ(PresortListSource::tstPath(QStringLiteral("/lists/mail.set")), QStringLiteral("/lists/mail.tst"));
    EXPECT_EQ(PresortListSource::tstPath(QStringLiteral("/lists/MAIL.SET")), QStringLiteral("/lists/MAIL.tst"));
}

TEST(PresortListSourceTest, RunWritesTstFileBesideTheListAndLeavesTheListAlone)
{
    testsupport::TempHome home;
    const QString listPath = home.path() + QStringLiteral("/mail.set");
    const QString line120 = presortLine(QStringLiteral("12345678901"), QStringLiteral("TRAILING 12."));
    const QString line100 = presortLine(QStringLiteral("123"));
    const QString line108 = presortLine(QStringLiteral("54321123499"));
    const QString noZip = presortLine(QStringLiteral("ABCDE      "), QStringLiteral("TRAILING 12."));
    // Four lines: full, short (100 characters), exactly 108 characters, and one whose ZIP is
    // letters.
    const QByteArray list = (line120 + u'\n' + line100 + u'\n' + line108 + u'\n' + noZip + u'\n').toLatin1();
    ASSERT_TRUE(testsupport::writeFile(listPath, list));
    // An older ".tst" file must be replaced, not appended to.
    ASSERT_TRUE(testsupport::writeFile(home.path() + QStringLiteral("/mail.tst"), "an older output\n"));

    QString lastDigits;
    QString warning;
    auto source = PresortListSource::open(
        listPath, [&lastDigits] { return lastDigits; }, &warning);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->listType(), QStringLiteral("Pave"));
    EXPECT_EQ(source->recordCount(), 4);
    EXPECT_EQ(source->fieldCount(), 4);
    run(*source, intoList(), lastDigits);

    // The trailing text past position 108 is dropped and the 31 digits are added.
    const QString first = line120.left(108) + kTracking + QStringLiteral("12345678901");
    EXPECT_EQ(first.size(), 139);
    // The 100-character line stays whole and gets nothing; the letter-ZIP line gets no digits but
    // is still cut to 108.
    const QByteArray expected = (first + u'\n' + line100 + u'\n' + line108 + kTracking + QStringLiteral("54321123499") +
                                 u'\n' + noZip.left(108) + u'\n')
                                    .toLatin1();
    EXPECT_EQ(testsupport::readFile(home.path() + QStringLiteral("/mail.tst")), expected);
    // The list itself stays byte for byte as it was.
    EXPECT_EQ(testsupport::readFile(listPath), list);
    // After a successful replace the temporary file is gone.
    EXPECT_FALSE(QFile::exists(engine::prefsDir + QStringLiteral("sbrtemp.txt")));
}

TEST(PresortListSourceTest, LineBreaksAndOtherBytesComeBackAsTheyWere)
{
    testsupport::TempHome home;
    const QString listPath = home.path() + QStringLiteral("/MAIL.SET");
    // A Windows presort file: CR LF breaks and a Windows-1252 letter in the name.
    const QByteArray line = QByteArray("JOS\xC9 ").leftJustified(97, '.') + "12345678901";
    // Both lines are exactly 108 bytes, so nothing is cut.
    ASSERT_TRUE(testsupport::writeFile(listPath, line + "\r\n" + line + "\r\n"));
    QString lastDigits;
    QString warning;
    auto source = PresortListSource::open(
        listPath, [&lastDigits] { return lastDigits; }, &warning);
    ASSERT_TRUE(source);
    run(*source, intoList(), lastDigits);
    // The CR LF break and the non-ASCII byte come back unchanged after the appended digits.
    const QByteArray out = line + kTracking.toLatin1() + "12345678901\r\n";
    EXPECT_EQ(testsupport::readFile(home.path() + QStringLiteral("/MAIL.tst")), out + out);
}

TEST(PresortListSourceTest, SeparateFileGetsBarLettersAndTrackingAndNoTstFile)
{
    testsupport::TempHome home;
    const QString listPath = home.path() + QStringLiteral("/mail.set");
    ASSERT_TRUE(testsupport::writeFile(
        listPath,
        (presortLine(QStringLiteral("12345678901")) + u'\n' + presortLine(QStringLiteral("1")) + u'\n').toLatin1()));
    QString lastDigits;
    QString warning;
    auto source = PresortListSource::open(
        listPath, [&lastDigits] { return lastDigits; }, &warning);
    ASSERT_TRUE(source);
    RunOptions options = intoList();
    options.intoList = false;
    // When the run does not write into the list, the output path names the separate file directly.
    options.outputPath = home.documentsDir() + QStringLiteral("Barcode.txt");
    run(*source, options, lastDigits);
    EXPECT_EQ(testsupport::readFile(options.outputPath),
              (kBars + u'\t' + kTracking + QStringLiteral("\n\t\n")).toLatin1());
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/mail.tst")));
}

TEST(PresortListSourceTest, TstFileThatCannotBeReplacedKeepsTheTemporaryFile)
{
    testsupport::TempHome home;
    const QString listPath = home.path() + QStringLiteral("/mail.set");
    const QString tst = home.path() + QStringLiteral("/mail.tst");
    const QString line = presortLine(QStringLiteral("12345678901"));
    ASSERT_TRUE(testsupport::writeFile(listPath, (line + u'\n').toLatin1()));
    // A folder of that name cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkdir(tst)); // a folder of that name cannot be replaced by a file
    QString lastDigits;
    QString warning;
    auto source = PresortListSource::open(
        listPath, [&lastDigits] { return lastDigits; }, &warning);
    ASSERT_TRUE(source);
    QString error;
    run(*source, intoList(), lastDigits, &error);
    const QString temp = engine::prefsDir + QStringLiteral("sbrtemp.txt");
    // The message names both the ".tst" path that failed and the temporary file that keeps the
    // output.
    EXPECT_EQ(error, QStringLiteral("Sorry, Tarnwick could not save the barcoded presort file ") + tst +
                         QStringLiteral(". The barcoded lines are kept in ") + temp +
                         QStringLiteral(". You may copy that file yourself, or correct the problem and re-run the"
                                        " file."));
    // The temporary file holds the whole barcoded output.
    EXPECT_EQ(testsupport::readFile(temp), (line + kTracking + QStringLiteral("12345678901\n")).toLatin1());
    // The folder in the way is left untouched.
    EXPECT_TRUE(QFileInfo(tst).isDir());
}

// A real full disk under the "tst" file or under the temporary file: an older "tst" file keeps its bytes, and
// the failure is reported; the temporary file is named as holding the barcoded lines only when it is whole.
TEST(PresortListSourceTest, FullDiskKeepsTheOlderTstFileAndIsReported)
{
    const QString line = presortLine(QStringLiteral("12345678901"));
    const QByteArray barcoded = (line + kTracking + QStringLiteral("12345678901\n")).toLatin1();
    // In the false case the list and ".tst" file sit on the full disk and the temporary file does
    // not; in the true case only the temporary file sits on the full disk.
    for (const bool temporaryOnTheFullDisk : {false, true}) {
        testsupport::TempHome home;
        TARNWICK_FULL_DISK(disk);
        const QString folder = temporaryOnTheFullDisk ? home.path() : disk.path();
        const QString listPath = folder + QStringLiteral("/mail.set");
        const QString tst = folder + QStringLiteral("/mail.tst");
        ASSERT_TRUE(testsupport::writeFile(listPath, (line + u'\n').toLatin1()));
        ASSERT_TRUE(testsupport::writeFile(tst, "an older output\n"));
        RunOptions options = intoList();
        if (temporaryOnTheFullDisk)
            options.outputPath = disk.path() + QStringLiteral("/sbrtemp.txt");
        QString lastDigits;
        QString warning;
        auto source = PresortListSource::open(
            listPath, [&lastDigits] { return lastDigits; }, &warning);
        ASSERT_TRUE(source);
        // The disk is filled after open, so the list is already readable and only the writes fail.
        ASSERT_TRUE(disk.fill());

        QString error;
        run(*source, options, lastDigits, &error);
        // In both cases the older ".tst" bytes survive.
        EXPECT_EQ(testsupport::readFile(tst), "an older output\n") << temporaryOnTheFullDisk;
        if (temporaryOnTheFullDisk) {
            EXPECT_EQ(error, QStringLiteral("Sorry, Tarnwick could not write the barcodes to the temporary file ") +
                                 options.outputPath + QStringLiteral(". The barcoded presort file ") + tst +
                                 QStringLiteral(" has not been changed. The disk may be full."));
        } else {
            EXPECT_EQ(error, QStringLiteral("Sorry, Tarnwick could not save the barcoded presort file ") + tst +
                                 QStringLiteral(". The barcoded lines are kept in ") + options.outputPath +
                                 QStringLiteral(". You may copy that file yourself, or correct the problem and re-run"
                                                " the file."));
            // The temporary file is named as the keeper only in this case, where it was written
            // whole.
            EXPECT_EQ(testsupport::readFile(options.outputPath), barcoded);
        }
    }
}

TEST(PresortListSourceTest, UnreadableListAndUncreatableOutputAreReported)
{
    testsupport::TempHome home;
    QString warning;
    // Opening a missing list returns null, and the warning names the file by its name alone; no
    // digits function is needed.
    EXPECT_FALSE(PresortListSource::open(home.path() + QStringLiteral("/gone.set"), {}, &warning));
    EXPECT_EQ(warning,
              QStringLiteral("Tarnwick could not read gone.set. The file may be in use by another application."));

    const QString listPath = home.path() + QStringLiteral("/mail.set");
    // Even a one-line list with no routing opens.
    ASSERT_TRUE(testsupport::writeFile(listPath, "x\n"));
    auto source = PresortListSource::open(listPath, {}, &warning);
    ASSERT_TRUE(source);
    RunOptions options = intoList();
    // A folder that does not exist makes beginRun fail before any record is read.
    options.outputPath = home.path() + QStringLiteral("/no/such/folder/sbrtemp.txt");
    QString error;
    EXPECT_FALSE(source->beginRun(options, &error));
    EXPECT_EQ(error, QStringLiteral("Tarnwick could not create this output file."));
}
