/*
 * Tests DbaseListSource against dBase tables that the fixture builds byte by byte. Each test
 * writes mail.dbf into a temporary home, opens it with DbaseListSource::open, then drives the run:
 * beginRun, then readRecord and writeRecord for each record, then finishRun. A run goes either
 * into the table, where the barcode and tracking fields are written in place, or into a separate
 * results file. The file is then compared byte for byte with the original with only the expected
 * fields replaced, and sometimes read again through dbfread. Other tests delete, replace, change
 * or make read-only the table between open and beginRun, and check the refusal message and that
 * nothing was written.
 */
#include "listbarcoding/DbaseListSource.h"

#include "DbaseFixture.h"
#include "RunFakes.h"
#include "listbarcoding/BarcodingRun.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/mount.h>
#include <unistd.h>

using listbarcoding::BarcodingRun;
using listbarcoding::ColumnChoice;
using listbarcoding::DbaseListSource;
using listbarcoding::RunOptions;
using namespace dbasefixture;

namespace {

// NAME, ADDRESS, ZIP, BARCODE (70 wide), SERIAL (9 wide)
const QList<Field> kFields = {{"NAME", 8}, {"ADDRESS", 20}, {"ZIP", 10}, {"BARCODE", 70}, {"SERIAL", 9}};
// An old barcode of 65 bytes in the 70-wide BARCODE field leaves 5 trailing blanks, so the tests
// can see whether a write replaced it or left it.
const QByteArray kOldBarcode = QByteArray(65, 'T');

// Four records, the third marked deleted; build pads each value with blanks to its field width.
// The lowercase addresses show that readRecord upper-cases while the bytes on disk keep their
// case.
QList<Record> records()
{
    return {
        {false, {"ANN", "12 elm st", "12345-6789", "", ""}},
        {false, {"BOB", "9 OAK AVE", "", kOldBarcode, "111111"}},    // blank ZIP
        {true, {"CY", "1 GONE RD", "12345", kOldBarcode, "222222"}}, // deleted
        {false, {"DEE", "3 low ln", "123456789", kOldBarcode, "333333"}},
    };
}

// The barcode handed to writeRecord is 65 characters, 5 short of the BARCODE field, so each
// written field is expected to end in 5 blanks.
const QString kBars = QString(65, QLatin1Char('F'));

RunOptions intoListOptions()
{
    // Column indices are 0-based into kFields: 1 is ADDRESS, 2 ZIP, 3 BARCODE and 4 SERIAL. With
    // intoList the run writes into the table itself, and with trackingApplies the SERIAL field is
    // written too.
    RunOptions options;
    options.columns.address = 1;
    options.columns.zip = 2;
    options.columns.barcode = 3;
    options.columns.tracking = 4;
    options.intoList = true;
    options.trackingApplies = true;
    return options;
}

// What the run gives writeRecord for one record; empty strings blank the record's barcode and
// serial fields, as the first test expects for BOB.
struct Written
{
    QString barcode;
    QString tracking;
};

// Runs the table as the barcoding run does: every record read, then written with what the test gives.
std::vector<QStringList> run(DbaseListSource &source, const RunOptions &options, const std::vector<Written> &writes,
                             QString *finishError = nullptr)
{
    // Records are numbered from 1, so read[0] holds record 1.
    std::vector<QStringList> read;
    QString error;
    EXPECT_TRUE(source.beginRun(options, &error)) << qPrintable(error);
    for (int r = 1; r <= source.recordCount(); ++r) {
        read.push_back(source.readRecord(r));
        // writes must hold one entry per record; at() throws std::out_of_range if it is shorter
        // than recordCount().
        const Written w = writes.at(size_t(r - 1));
        EXPECT_TRUE(source.writeRecord(r, w.barcode, w.tracking)) << r;
    }
    QString finish;
    // The finish message is handed back only when the caller asks for it; none of these tests do.
    EXPECT_TRUE(source.finishRun(&finish)) << qPrintable(finish);
    if (finishError)
        *finishError = finish;
    return read;
}

QString tablePath(const testsupport::TempHome &home)
{
    // The refusal messages quote the file name, so every table in these tests is named mail.dbf.
    return home.path() + QStringLiteral("/mail.dbf");
}

QStringList texts(const QJsonValue &array)
{
    // Turns one record from the read_dbf.py JSON into strings; an entry that is not a string
    // becomes an empty QString.
    QStringList list;
    for (const QJsonValue &v : array.toArray())
        list << v.toString();
    return list;
}

// Expected from beginRun when the table cannot be opened for writing, and as the one warning box
// in the read-only test.
const QString kCannotWrite = QStringLiteral(
    "Tarnwick could not open mail.dbf to save the barcodes in it. It may be open in another application, locked"
    " or marked read-only. No barcodes were added. You may correct the problem and re-run the file.");

// The run is refused before its first record, with the message for the run to show (the list shows none itself).
void expectRefused(DbaseListSource &source, const RunOptions &options, const QString &message)
{
    // Cleared first so the final check sees only boxes shown during beginRun.
    testsupport::messages().boxes.clear();
    QString error;
    EXPECT_FALSE(source.beginRun(options, &error));
    EXPECT_EQ(error, message);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}

// The small file system mounted again read-only: nothing in it can be changed, by root either.
bool remountReadOnly(const testsupport::FullDisk &disk)
{
    // MS_REMOUNT changes the flags of the tmpfs already mounted at the path without unmounting it.
    // With MS_RDONLY every write fails, even for root. Returns true only when mount() succeeded.
    return ::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

} // namespace

TEST(DbaseListSourceTest, RunWritesOnlyTheBarcodeAndSerialFieldsOfLiveRecords)
{
    testsupport::TempHome home;
    testsupport::messages().boxes.clear();
    // Kept so the file after the run can be compared with it byte for byte.
    const QByteArray original = build(kFields, records());
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), original));
    QString warning;
    auto source = DbaseListSource::open(tablePath(home), &warning);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->listType(), QStringLiteral("dBase"));
    // The deleted record still counts, so four.
    EXPECT_EQ(source->recordCount(), 4);
    EXPECT_EQ(source->fieldCount(), 5);

    // The deleted record is handed a barcode too: it must still not be written.
    const auto read = run(*source, intoListOptions(),
                          {{kBars, QStringLiteral("000042")},
                           {QString(), QString()},
                           {kBars, QStringLiteral("000043")},
                           {kBars, QStringLiteral("000044")}});
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    // readRecord upper-cases, cuts trailing blanks and gives a blank field as a single space. It
    // gives five empty strings for a deleted record.
    const std::vector<QStringList> expectedRead = {
        {QStringLiteral("ANN"), QStringLiteral("12 ELM ST"), QStringLiteral("12345-6789"), QStringLiteral(" "),
         QStringLiteral(" ")},
        {QStringLiteral("BOB"), QStringLiteral("9 OAK AVE"), QStringLiteral(" "), QString::fromLatin1(kOldBarcode),
         QStringLiteral("111111")},
        {QString(), QString(), QString(), QString(), QString()},
        {QStringLiteral("DEE"), QStringLiteral("3 LOW LN"), QStringLiteral("123456789"),
         QString::fromLatin1(kOldBarcode), QStringLiteral("333333")},
    };
    EXPECT_EQ(read, expectedRead);

    // Byte for byte: the original with exactly these fields replaced.
    QByteArray expected = original;
    // 65 'F' bytes plus 5 blanks fill the 70-wide BARCODE field.
    const QByteArray bars = kBars.toLatin1() + "     ";
    // Records count from 1, fields from 0. Record 1, field 3: header 32 + 32*5 + 1 = 193 bytes,
    // then the deletion flag gives 194, plus NAME, ADDRESS and ZIP (8+20+10) gives 232.
    expected.replace(fieldPosition(kFields, 1, 3), 70, bars);
    expected.replace(fieldPosition(kFields, 1, 4), 9, "000042   ");
    // Record 2 was handed empty strings, so its old barcode and serial become blanks. Record 3,
    // the deleted one, is left out of the expected changes.
    expected.replace(fieldPosition(kFields, 2, 3), 70, QByteArray(70, ' '));
    expected.replace(fieldPosition(kFields, 2, 4), 9, QByteArray(9, ' '));
    expected.replace(fieldPosition(kFields, 4, 3), 70, bars);
    expected.replace(fieldPosition(kFields, 4, 4), 9, "000044   ");
    // Everything else must be as built: the header, the lowercase text and the whole deleted
    // record.
    EXPECT_EQ(testsupport::readFile(tablePath(home)), expected);

    // Another program still reads the table, with the header and the deleted record as they were.
    const QJsonObject table = readWithDbfread(tablePath(home));
    ASSERT_FALSE(table.isEmpty()) << "read_dbf.py failed";
    EXPECT_EQ(table.value(QStringLiteral("numrecords")).toInt(), 4);
    // 32*6+1 = 193: the 32-byte header, five 32-byte field descriptors and the 0x0D terminator.
    EXPECT_EQ(table.value(QStringLiteral("headerlen")).toInt(), 32 * 6 + 1);
    const QJsonArray live = table.value(QStringLiteral("records")).toArray();
    // dbfread lists deleted records separately, so only three are live.
    ASSERT_EQ(live.size(), 3);
    // dbfread returns fields as stored, with their case and trailing blanks.
    EXPECT_EQ(texts(live.at(0)),
              (QStringList{QStringLiteral("ANN     "), QStringLiteral("12 elm st           "),
                           QStringLiteral("12345-6789"), QString::fromLatin1(bars), QStringLiteral("000042   ")}));
    EXPECT_EQ(texts(live.at(1)).at(3), QString(70, QLatin1Char(' ')));
    EXPECT_EQ(texts(live.at(1)).at(4), QString(9, QLatin1Char(' ')));
    const QJsonArray deleted = table.value(QStringLiteral("deleted")).toArray();
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(texts(deleted.at(0)).at(3), QString::fromLatin1(kOldBarcode) + QStringLiteral("     "));
    EXPECT_EQ(texts(deleted.at(0)).at(4), QStringLiteral("222222   "));
}

TEST(DbaseListSourceTest, WithoutTrackingOnlyTheBarcodeFieldIsWritten)
{
    testsupport::TempHome home;
    // A one-record table holding DEE, whose SERIAL field already holds 333333.
    const QByteArray original = build(kFields, {records().at(3)});
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), original));
    QString warning;
    auto source = DbaseListSource::open(tablePath(home), &warning);
    ASSERT_TRUE(source);
    RunOptions options = intoListOptions();
    options.trackingApplies = false;
    run(*source, options, {{kBars, QStringLiteral("000001")}});
    QByteArray expected = original;
    // Only BARCODE is replaced; SERIAL keeps 333333 although a tracking value was passed.
    expected.replace(fieldPosition(kFields, 1, 3), 70, QByteArray(kBars.toLatin1() + "     "));
    EXPECT_EQ(testsupport::readFile(tablePath(home)), expected);
}

TEST(DbaseListSourceTest, SeparateFileGetsOneLinePerRecordAndTheTableStaysUnchanged)
{
    testsupport::TempHome home;
    const QByteArray original = build(kFields, records());
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), original));
    // documentsDir() is joined to the name without a separator, so it ends with one.
    const QString output = home.documentsDir() + QStringLiteral("Barcode.txt");
    // An older results file, to show that the run replaces it rather than appending.
    ASSERT_TRUE(testsupport::writeFile(output, "an older results file\n"));
    // Records 2 (blank ZIP) and 3 (deleted) are handed empty strings.
    const std::vector<Written> writes = {{kBars, QStringLiteral("00700123456000000042")},
                                         {QString(), QString()},
                                         {QString(), QString()},
                                         {kBars, QStringLiteral("00700123456000000043")}};
    const QByteArray bars = kBars.toLatin1();
    const struct
    {
        bool trackingApplies;
        QByteArray lines;
    } rows[] = {
        {true, bars + "\t00700123456000000042\n\t\n\t\n" + bars + "\t00700123456000000043\n"},
        {false, bars + "\n\n\n" + bars + "\n"},
    };
    for (const auto &row : rows) {
        QString warning;
        // Each pass opens the table again from the unchanged file.
        auto source = DbaseListSource::open(tablePath(home), &warning);
        ASSERT_TRUE(source);
        RunOptions options = intoListOptions();
        options.intoList = false;
        // No table field is chosen to receive the barcode or the tracking number.
        options.columns.barcode = -1;
        options.columns.tracking = -1;
        options.trackingApplies = row.trackingApplies;
        options.outputPath = output;
        run(*source, options, writes);
        EXPECT_EQ(testsupport::readFile(output), row.lines);
        // After both passes the table bytes are still the original.
        EXPECT_EQ(testsupport::readFile(tablePath(home)), original);
    }
}

TEST(DbaseListSourceTest, TableThatCannotBeOpenedForWritingRefusesTheRunAndSaysWhy)
{
    testsupport::TempHome home;
    const QByteArray original = build(kFields, records());

    // The table is replaced by a folder between opening and the run (the same as a locked file: it cannot be
    // opened for writing).
    {
        ASSERT_TRUE(testsupport::writeFile(tablePath(home), original));
        QString warning;
        auto source = DbaseListSource::open(tablePath(home), &warning);
        ASSERT_TRUE(source);
        ASSERT_TRUE(QFile::remove(tablePath(home)));
        // A folder at the table's path cannot be opened as a file for writing.
        ASSERT_TRUE(QDir().mkdir(tablePath(home)));
        expectRefused(*source, intoListOptions(), kCannotWrite);
        // Removed so the next block can write the table at the same path.
        ASSERT_TRUE(QDir().rmdir(tablePath(home)));
    }

    // The table was deleted meanwhile: the run must not create an empty one in its place, and a separate results
    // file cannot be made from it either.
    {
        ASSERT_TRUE(testsupport::writeFile(tablePath(home), original));
        QString warning;
        auto source = DbaseListSource::open(tablePath(home), &warning);
        ASSERT_TRUE(source);
        ASSERT_TRUE(QFile::remove(tablePath(home)));
        expectRefused(*source, intoListOptions(), kCannotWrite);
        // The refused run did not create an empty table in the deleted one's place.
        EXPECT_FALSE(QFile::exists(tablePath(home)));

        RunOptions separate = intoListOptions();
        separate.intoList = false;
        separate.outputPath = home.documentsDir() + QStringLiteral("Barcode.txt");
        // A separate results file is made by reading the table, so here the message is about
        // reading.
        expectRefused(
            *source, separate,
            QStringLiteral("Tarnwick could not read mail.dbf. The file may be in use by another application."));
        EXPECT_FALSE(QFile::exists(tablePath(home)));
    }
}

// A read-only table (on a read-only file system for root, whom file permissions do not stop): the run says so once,
// writes nothing and keeps the serial counter and the piece-ID range; a separate results file still gets its
// barcodes from it.
TEST(DbaseListSourceTest, ReadOnlyTableGetsOneMessageAndLeavesTheSettings)
{
    testsupport::TempHome home;
    const QByteArray original = build(kFields, records());
    std::unique_ptr<testsupport::FullDisk> disk;
    QString path = tablePath(home);
    // Root is not stopped by file permissions, so for root the table goes on a small tmpfs that is
    // later made read-only. Others just lose write permission.
    if (geteuid() == 0) {
        disk = std::make_unique<testsupport::FullDisk>();
        // The test is skipped when the tmpfs cannot be mounted.
        if (!disk->mounted())
            TARNWICK_SKIP_WITHOUT_TOOL("a file system to make read-only could not be mounted: " +
                                       disk->mountError().toStdString());
        path = disk->path() + QStringLiteral("/mail.dbf");
    }
    ASSERT_TRUE(testsupport::writeFile(path, original));
    QString warning;
    auto source = DbaseListSource::open(path, &warning);
    ASSERT_TRUE(source);
    // Made read-only only after open(), so opening succeeds and the run is the first to find the
    // table cannot be written.
    if (disk)
        ASSERT_TRUE(remountReadOnly(*disk));
    else
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));

    runfakes::installSettings();
    // Setting the piece-ID range puts its lines into settingsBefore, so the comparison below
    // covers them.
    runfakes::setLine(engine::prefLowestPieceID, QStringLiteral("000000007"));
    runfakes::setLine(engine::prefHighestPieceID, QStringLiteral("000000106"));
    const QStringList settingsBefore = engine::prefs->lines();
    ColumnChoice columns;
    columns.address = 1;
    columns.zip = 2;
    columns.barcode = 3;
    columns.tracking = 4;
    testsupport::messages().boxes.clear();
    runfakes::RecordingProgress progress;
    // BarcodingRun drives the source and shows the messages; progress records every call it gets.
    BarcodingRun run(*source, &progress);
    run.run(path, source->recordCount(), columns);
    const auto &boxes = testsupport::messages().boxes;
    QStringList texts;
    for (const auto &box : boxes)
        texts << box.text;
    // On failure, every box text is printed, separated by dashes.
    ASSERT_EQ(boxes.size(), 1u) << texts.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(boxes[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(boxes[0].text, kCannotWrite);
    EXPECT_EQ(testsupport::readFile(path), original);
    EXPECT_EQ(engine::prefs->lines(), settingsBefore);
    EXPECT_TRUE(progress.calls.isEmpty()); // no envelope for a run that reads nothing

    runfakes::setLine(engine::prefSaveMode, QStringLiteral("1")); // into Documents/Barcode.txt
    testsupport::messages().boxes.clear();
    BarcodingRun separate(*source, nullptr);
    separate.run(path, source->recordCount(), columns);
    // boxes refers to messages().boxes, so after the clear it holds only this second run's boxes.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::MessageKind::Information);
    // The table has two live records with a ZIP; BOB's ZIP is blank and CY is deleted.
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("2 barcodes for mail.dbf have been saved in ")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(testsupport::readFile(path), original);
    // The fake settings are dropped so that later tests do not see them.
    engine::prefs.reset();
    // Write permission is given back to the owner; the tmpfs case changes nothing here.
    if (!disk)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(DbaseListSourceTest, TableChangedAfterOpeningIsNotWritten)
{
    testsupport::TempHome home;
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), build(kFields, records())));
    QString warning;
    auto source = DbaseListSource::open(tablePath(home), &warning);
    ASSERT_TRUE(source);
    // Another program removed the last record meanwhile.
    QList<Record> fewer = records();
    // Dropping the last record changes the record count and the file size.
    fewer.removeLast();
    const QByteArray changed = build(kFields, fewer);
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), changed));
    expectRefused(*source, intoListOptions(),
                  QStringLiteral("Sorry, mail.dbf changed after Tarnwick opened it, so no barcodes were added. Please"
                                 " open the file again."));
    // The refused run left the file exactly as the other program wrote it.
    EXPECT_EQ(testsupport::readFile(tablePath(home)), changed);
}

TEST(DbaseListSourceTest, SeparateFileThatCannotBeCreatedStopsTheRun)
{
    testsupport::TempHome home;
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), build(kFields, records())));
    QString warning;
    auto source = DbaseListSource::open(tablePath(home), &warning);
    ASSERT_TRUE(source);
    RunOptions options = intoListOptions();
    options.intoList = false;
    // The parent folders do not exist, so the results file cannot be created and beginRun refuses.
    options.outputPath = home.path() + QStringLiteral("/no/such/folder/Barcode.txt");
    QString error;
    EXPECT_FALSE(source->beginRun(options, &error));
    EXPECT_EQ(error, QStringLiteral("Tarnwick could not create this output file."));
}

TEST(DbaseListSourceTest, BrowserShowsNamesThenRecordsAsStored)
{
    testsupport::TempHome home;
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), build(kFields, records())));
    QString warning;
    auto source = DbaseListSource::open(tablePath(home), &warning);
    ASSERT_TRUE(source);
    const QStringList names = {QStringLiteral("NAME"), QStringLiteral("ADDRESS"), QStringLiteral("ZIP"),
                               QStringLiteral("BARCODE"), QStringLiteral("SERIAL")};
    EXPECT_EQ(source->fieldNames(), names);
    // Record 0 in the browser is the row of field names.
    EXPECT_EQ(source->browseRecord(0), names);
    EXPECT_EQ(source->fieldLengths(), (QVector<int>{8, 20, 10, 70, 9}));
    const QStringList first = source->browseRecord(1);
    ASSERT_EQ(first.size(), 5);
    // browseRecord gives text as stored, with its case and trailing blanks, unlike readRecord.
    EXPECT_EQ(first.at(1), QStringLiteral("12 elm st           "));
    EXPECT_EQ(source->browseRecord(3).at(0), QStringLiteral("CY      ")); // deleted records are shown too
    // A record past the last (5 of 4) gives one empty string per field.
    EXPECT_EQ(source->browseRecord(5), QStringList(5, QString()));
    EXPECT_EQ(source->browseRecord(2).at(2), QString(10, QLatin1Char(' ')));
}

TEST(DbaseListSourceTest, TableOfMoreThan101FieldsIsWrittenInItsOwnFields)
{
    testsupport::TempHome home;
    QList<Field> fields;
    QList<QByteArray> values;
    // 110 fields of width 2, plus ZIP, BARCODE and TRACKING, make 113 fields and a header of 32 +
    // 32*113 + 1 = 3649 bytes.
    for (int k = 0; k < 110; ++k) {
        fields.append({QByteArray("F") + QByteArray::number(k), 2});
        values.append("ab");
    }
    fields.append({"ZIP", 9});
    fields.append({"BARCODE", 65});
    fields.append({"TRACKING", 20});
    values << "123456789"
           << ""
           << "";
    const QByteArray original = build(fields, {{false, values}});
    ASSERT_TRUE(testsupport::writeFile(tablePath(home), original));
    QString warning;
    auto source = DbaseListSource::open(tablePath(home), &warning);
    ASSERT_TRUE(source);
    // Only the columns are set; the other options keep their defaults, under which the run still
    // writes into the table.
    RunOptions options;
    options.columns.zip = 110;
    options.columns.barcode = 111;
    options.columns.tracking = 112;
    const auto read = run(*source, options, {{kBars, QStringLiteral("00700123456000000042")}});
    ASSERT_EQ(read.at(0).size(), 113);
    EXPECT_EQ(read.at(0).at(110), QStringLiteral("123456789"));
    // "ab" in the first field is read upper-cased.
    EXPECT_EQ(read.at(0).at(0), QStringLiteral("AB"));
    QByteArray expected = original;
    // Field index 111 is BARCODE, 65 wide, so the 65-character barcode fills it with no padding.
    expected.replace(fieldPosition(fields, 1, 111), 65, kBars.toLatin1());
    // The 20-character tracking number fills the 20-wide TRACKING field exactly.
    expected.replace(fieldPosition(fields, 1, 112), 20, "00700123456000000042");
    EXPECT_EQ(testsupport::readFile(tablePath(home)), expected);
    const QJsonObject table = readWithDbfread(tablePath(home));
    ASSERT_FALSE(table.isEmpty()) << "read_dbf.py failed";
    EXPECT_EQ(texts(table.value(QStringLiteral("records")).toArray().at(0)).at(112),
              QStringLiteral("00700123456000000042"));
}
