// The per-record rules of a barcoding run: ZIP+4, delivery point, serial number, skips and the counter.
#include "RunFakes.h"

#include "engine/ServiceTypes.h"
#include "listbarcoding/RecordChecker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace listbarcoding;

namespace {

// row only labels failure messages.
struct ZipCase
{
    int row;
    const char *whole;
    const char *expected;
};

// After trimming, the whole-ZIP column must be 5 digits, a hyphen and 4 digits, or 9 digits. The
// result is the 9 digits with no hyphen, or empty for any other form, including a bare 5-digit
// ZIP.
TEST(BarcodingRunRecordTest, WholeZipForms)
{
    const ZipCase cases[] = {
        {1, "12345-6789", "123456789"},
        {2, "123456789", "123456789"},
        {3, " 123456789 ", "123456789"},
        {4, "12345 6789", ""},
        {5, "1234-56789", ""},
        {6, "12345678", ""},
        {7, "12345", ""},
        {8, "12345-678a", ""},
        {9, "12345_6789", ""},
        {10, "", ""},
    };
    ColumnChoice columns;
    columns.zip = 1;
    for (const ZipCase &c : cases) {
        QStringList fields{QStringLiteral("name"), QString::fromLatin1(c.whole)};
        EXPECT_EQ(RecordChecker::zipPlus4(fields, columns), QString::fromLatin1(c.expected)) << "row " << c.row;
        // zipPlus4 also writes the trimmed text back into the field.
        EXPECT_EQ(fields.at(1), QString::fromLatin1(c.whole).trimmed()) << "row " << c.row;
    }
}

// The two columns are trimmed in place and joined. They must be exactly 5 and 4 digits, so "678"
// or an inner space gives an empty result.
TEST(BarcodingRunRecordTest, SplitZipColumnsAreTrimmedAndJoined)
{
    const struct
    {
        int row;
        const char *zip5;
        const char *zip4;
        const char *expected;
    } cases[] = {
        {1, " 12345", "6789 ", "123456789"}, {2, "12345", "678", ""}, {3, "12345", "", ""}, {4, "1234a", "6789", ""},
        {5, "12345", "67 89", ""},
    };
    ColumnChoice columns;
    columns.zip5 = 0;
    columns.zip4 = 1;
    for (const auto &c : cases) {
        QStringList fields{QString::fromLatin1(c.zip5), QString::fromLatin1(c.zip4)};
        EXPECT_EQ(RecordChecker::zipPlus4(fields, columns), QString::fromLatin1(c.expected)) << "row " << c.row;
        EXPECT_EQ(fields, (QStringList{QString::fromLatin1(c.zip5).trimmed(), QString::fromLatin1(c.zip4).trimmed()}))
            << "row " << c.row;
    }
}

// One digit is padded with a leading "0", and two digits pass as they are. A third digit passes
// only when a ZIP+4 is given and the digit is its check digit, which is then dropped. Here
// 1+2+...+9 = 45, and adding 0 and 1 gives 46, which needs 4 to reach 50, so "014" gives "01" and
// "015" gives "".
TEST(BarcodingRunRecordTest, DeliveryPointColumnValues)
{
    // For 123456789 and 01 the digits add up to 46, so the check digit is 4.
    const struct
    {
        int row;
        const char *value;
        const char *zip;
        const char *expected;
    } cases[] = {
        {1, "7", "123456789", "07"},   {2, "01", "123456789", "01"}, {3, " 12 ", "123456789", "12"},
        {4, "014", "123456789", "01"}, {5, "015", "123456789", ""},  {6, "014", "", ""},
        {7, "12a", "123456789", ""},   {8, "1234", "123456789", ""}, {9, "", "123456789", ""},
        {10, "1 2", "123456789", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordChecker::readDeliveryPoint(QString::fromLatin1(c.value), QString::fromLatin1(c.zip)),
                  QString::fromLatin1(c.expected))
            << "row " << c.row;
}

// With a 9-digit Mailer ID, a list serial may be up to 6 characters, and with a 6-digit one up to
// 9. Zero, spaces and non-digits fail. The limit is on the text's length: "0000000001" fails even
// though its value is 1. Accepted serials are padded to 6 or 9 digits.
TEST(BarcodingRunRecordTest, SerialsFromTheList)
{
    const struct
    {
        int row;
        const char *mailerId;
        const char *value;
        const char *padded;
    } cases[] = {
        {1, "912345678", "999999", "999999"},
        {2, "912345678", "1000000", ""},
        {3, "912345678", "0", ""},
        {4, "912345678", "00", ""},
        {5, "912345678", "0042", "000042"},
        {6, "912345678", " 42", ""},
        {7, "912345678", "4.2", ""},
        {8, "912345678", "", ""},
        {9, "123456", "0042", "000000042"},
        {10, "123456", "999999999", "999999999"},
        {11, "123456", "1000000", "001000000"},
        {12, "123456", "1000000000", ""},
        {13, "123456", "0000000001", ""},
    };
    for (const auto &c : cases) {
        const QString mailerId = QString::fromLatin1(c.mailerId);
        EXPECT_EQ(RecordChecker::padSerial(RecordChecker::listSerial(QString::fromLatin1(c.value), mailerId), mailerId),
                  QString::fromLatin1(c.padded))
            << "row " << c.row;
    }
}

// Padding trims the serial and puts "0" in front up to 6 digits (9-digit Mailer ID) or 9; a serial already longer
// stays whole rather than losing digits and becoming another piece's number.
TEST(BarcodingRunRecordTest, PaddingKeepsALongerSerialWhole)
{
    // padSerial trims before padding, so " 42 " gives six digits.
    EXPECT_EQ(RecordChecker::padSerial(QStringLiteral(" 42 "), QStringLiteral("912345678")), QStringLiteral("000042"));
    EXPECT_EQ(RecordChecker::padSerial(QStringLiteral("1234567"), QStringLiteral("912345678")),
              QStringLiteral("1234567"));
    EXPECT_EQ(RecordChecker::padSerial(QStringLiteral("1234567890"), QStringLiteral("123456")),
              QStringLiteral("1234567890"));
}

class RecordCheckTest : public ::testing::Test
{
protected:
    // installSettings puts a settings list in engine::prefs for RecordChecker to read, and
    // TearDown clears it again.
    void SetUp() override { runfakes::installSettings(); }
    void TearDown() override { engine::prefs.reset(); }

    // Fields: name, address, ZIP+4, delivery point, serial.
    static RecordRules rules(const QString &mailerId = QStringLiteral("123456"),
                             const QString &serials = QStringLiteral("0"), bool withDp = true)
    {
        RecordRules rules;
        rules.columns.address = 1;
        rules.columns.zip = 2;
        // -1 marks the run as having no delivery-point column.
        rules.columns.dp = withDp ? 3 : -1;
        rules.columns.serialread = 4;
        rules.mailerId = mailerId;
        // Going by these tests, "0" numbers each barcoded record from the counter, "1" gives one
        // serial for the whole mailing, and "2" reads each record's serial column.
        rules.serials = serials;
        return rules;
    }
    static QStringList record(const char *zip, const char *dp = "01", const char *serial = "")
    {
        return {QStringLiteral("A Name"), QStringLiteral("12 MAIN ST"), QString::fromLatin1(zip),
                QString::fromLatin1(dp), QString::fromLatin1(serial)};
    }
    testsupport::TempHome m_home;
};

// Each case issues three serials. After the highest serial of the given width, the next record
// gets 1: for a 6-digit ID, 999999998 is followed by 000000001. lowestSerial and highestSerial
// come out as 1 and the starting value.
TEST_F(RecordCheckTest, CounterRestartsAfterTheHighestSerial)
{
    const struct
    {
        const char *mailerId;
        qint64 start;
        QStringList serials;
        qint64 next;
    } cases[] = {
        {"123456",
         999999998,
         {QStringLiteral("999999998"), QStringLiteral("000000001"), QStringLiteral("000000002")},
         3},
        {"912345678", 999998, {QStringLiteral("999998"), QStringLiteral("000001"), QStringLiteral("000002")}, 3},
    };
    for (const auto &c : cases) {
        engine::prefs->setLine(engine::prefMailerID, QString::fromLatin1(c.mailerId));
        RecordChecker checker(rules(QString::fromLatin1(c.mailerId)), c.start);
        QStringList got;
        for (int r = 1; r <= 3; ++r) {
            QStringList fields = record("12345-6789");
            got << checker.check(r, fields).serial;
        }
        EXPECT_EQ(got, c.serials) << c.mailerId;
        EXPECT_EQ(checker.serialCounter(), c.next);
        EXPECT_EQ(checker.totals().lowestSerial, 1);
        EXPECT_EQ(checker.totals().highestSerial, c.start);
    }
}

// The first record whose ZIP fails is skipped without being counted, but identical fields at
// record 2 count as a ZIP skip, and a row of blanks is uncounted. That gives 2 ZIP skips (records
// 2 and 4), 2 delivery-point skips (records 5 and 6) and one barcode, and only that barcode moves
// the counter from 5 to 6.
TEST_F(RecordCheckTest, SkipsAreCountedOnceAndLeaveTheRecordEmpty)
{
    RecordChecker checker(rules(), 5);
    const struct
    {
        int r;
        QStringList fields;
        RecordSkip skip;
    } cases[] = {
        {1,
         {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Zip"), QStringLiteral("DP"), QString()},
         RecordSkip::Uncounted},
        {2,
         {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Zip"), QStringLiteral("DP"), QString()},
         RecordSkip::ZipCode},
        {3, {QString(), QString(), QStringLiteral("   "), QString(), QString()}, RecordSkip::Uncounted},
        {4, record("12345678"), RecordSkip::ZipCode},
        {5, record("123456789", "12a"), RecordSkip::DeliveryPoint},
        {6, record("123456789", "1234"), RecordSkip::DeliveryPoint},
        {7, record("123456789", "7"), RecordSkip::None},
    };
    for (const auto &c : cases) {
        QStringList fields = c.fields;
        const RecordResult result = checker.check(c.r, fields);
        EXPECT_EQ(result.skip, c.skip) << "record " << c.r;
        if (c.skip != RecordSkip::None) {
            EXPECT_TRUE(result.barcode.isEmpty()) << "record " << c.r;
            EXPECT_TRUE(result.serial.isEmpty()) << "record " << c.r;
            EXPECT_TRUE(result.tracking.isEmpty()) << "record " << c.r;
        }
    }
    EXPECT_EQ(checker.totals().skippedZip, 2);
    EXPECT_EQ(checker.totals().skippedDeliveryPoint, 2);
    EXPECT_EQ(checker.totals().skippedSerial, 0);
    EXPECT_EQ(checker.totals().barcodes, 1);
    EXPECT_EQ(checker.serialCounter(), 6); // only the barcoded record used a serial
}

// Only the ZIP+4 and delivery-point columns are read. When the ZIP fails, check calls the callback
// once for the whole record to judge the skip. A record that is blank everywhere is uncounted, but
// a serial of "7" alone is enough to count it. A good ZIP never calls the callback.
TEST_F(RecordCheckTest, ARecordWithoutZipIsJudgedByAllItsFieldsWhenOnlyTheUsedOnesWereRead)
{
    RecordChecker checker(rules(), 5);
    // Fields: name, address, ZIP+4, delivery point, serial; the run reads only ZIP+4 and delivery point.
    EXPECT_EQ(checker.columnsUsed(), std::vector<bool>({false, false, true, true, false}));
    const struct
    {
        int r;
        QStringList whole;
        RecordSkip skip;
    } cases[] = {
        {1,
         {QStringLiteral("Zip code"), QString(), QStringLiteral("Postal"), QString(), QString()},
         RecordSkip::Uncounted},
        {2, {QStringLiteral("Ann"), QString(), QStringLiteral(" "), QString(), QString()}, RecordSkip::ZipCode},
        {3, {QString(), QString(), QStringLiteral("  "), QString(), QString()}, RecordSkip::Uncounted},
        {4, {QString(), QString(), QString(), QString(), QStringLiteral("7")}, RecordSkip::ZipCode},
    };
    int wholeReads = 0;
    for (const auto &c : cases) {
        // The fields are filled only at columns 2 and 3, as a run that reads only the used columns
        // would leave them.
        QStringList fields(c.whole.size());
        for (int column : {2, 3})
            fields[column] = c.whole.at(column);
        const std::function<QStringList(int)> wholeRecord = [&](int r) {
            ++wholeReads;
            EXPECT_EQ(r, c.r);
            return c.whole;
        };
        EXPECT_EQ(checker.check(c.r, fields, &wholeRecord).skip, c.skip) << "record " << c.r;
    }
    EXPECT_EQ(wholeReads, 4);
    // A record with a ZIP code needs nothing more.
    QStringList fields = record("12345-6789");
    const std::function<QStringList(int)> never = [&](int) {
        ADD_FAILURE() << "the whole record was read";
        return QStringList();
    };
    EXPECT_EQ(checker.check(5, fields, &never).skip, RecordSkip::None);
    EXPECT_EQ(checker.totals().skippedZip, 2);
}

TEST_F(RecordCheckTest, ABarcodedRecordCarriesItsSerialOrTrackingCode)
{
    RecordChecker serialOnly(rules(), 42);
    QStringList fields = record("12345-6789", "7");
    RecordResult result = serialOnly.check(1, fields);
    EXPECT_EQ(result.zip4, QStringLiteral("123456789"));
    EXPECT_EQ(result.deliveryPoint, QStringLiteral("07"));
    // A barcoded record has 65 characters. With tracking off, the tracking field is the serial
    // padded to 9 digits for the 6-digit Mailer ID.
    EXPECT_EQ(result.barcode.size(), 65);
    EXPECT_EQ(result.tracking, QStringLiteral("000000042")); // tracking off: the padded serial

    engine::prefs->setLine(engine::prefIVTracking, QStringLiteral("t"));
    RecordRules tracked = rules();
    tracked.trackingOff = false;
    RecordChecker withTracking(tracked, 42);
    fields = record("12345-6789", "7");
    result = withTracking.check(1, fields);
    QString expected;
    // With tracking on, the code must equal CreateTracking's result for this padded serial: 20
    // characters ending with the Mailer ID and the serial.
    ASSERT_TRUE(engine::CreateTracking(QString(), QStringLiteral("000000042"), expected));
    EXPECT_EQ(result.tracking, expected);
    EXPECT_EQ(result.tracking.size(), 20);
    EXPECT_TRUE(result.tracking.endsWith(QStringLiteral("123456000000042")));
}

// With no delivery-point column, the value comes from the last two digits of the address number
// ("PO BOX 1234" gives "34"), or "99" when there is no number. The invalid "5555" in column 3 is
// never read, so no record is skipped.
TEST_F(RecordCheckTest, WithoutADeliveryPointColumnTheAddressGivesIt)
{
    const struct
    {
        const char *address;
        const char *dp;
    } cases[] = {{"123 Main St", "23"}, {"PO BOX 1234", "34"}, {"ONE MAIN ST", "99"}, {"", "99"}};
    RecordChecker checker(rules(QStringLiteral("123456"), QStringLiteral("0"), false), 1);
    int r = 0;
    for (const auto &c : cases) {
        QStringList fields = record("123456789", "5555");
        fields[1] = QString::fromLatin1(c.address);
        const RecordResult result = checker.check(++r, fields);
        EXPECT_EQ(result.skip, RecordSkip::None) << c.address; // never skipped for the delivery point
        EXPECT_EQ(result.deliveryPoint, QString::fromLatin1(c.dp)) << c.address;
    }
}

// List serials follow the 9-digit-ID limits. The two that fail count as serial skips, the lowest
// and highest come from the accepted ones, and the counter stays at 77.
TEST_F(RecordCheckTest, SerialsFromTheListAreCheckedAndNeverCounted)
{
    engine::prefs->setLine(engine::prefMailerID, QStringLiteral("912345678"));
    RecordChecker checker(rules(QStringLiteral("912345678"), QStringLiteral("2")), 77);
    const struct
    {
        const char *serial;
        const char *expected;
    } cases[] = {{"0042", "000042"}, {"1000000", ""}, {"0", ""}, {"999999", "999999"}};
    int r = 0;
    for (const auto &c : cases) {
        QStringList fields = record("123456789", "01", c.serial);
        EXPECT_EQ(checker.check(++r, fields).serial, QString::fromLatin1(c.expected)) << c.serial;
    }
    EXPECT_EQ(checker.totals().skippedSerial, 2);
    EXPECT_EQ(checker.totals().lowestSerial, 42);
    EXPECT_EQ(checker.totals().highestSerial, 999999);
    EXPECT_EQ(checker.serialCounter(), 77);
}

// Every record gets the same padded start value, and the counter moves only when advanceCounter is
// called, by one.
TEST_F(RecordCheckTest, OneSerialPerMailingStaysForTheWholeRun)
{
    RecordChecker checker(rules(QStringLiteral("123456"), QStringLiteral("1")), 500);
    for (int r = 1; r <= 3; ++r) {
        QStringList fields = record("123456789");
        EXPECT_EQ(checker.check(r, fields).serial, QStringLiteral("000000500"));
    }
    EXPECT_EQ(checker.serialCounter(), 500);
    checker.advanceCounter();
    EXPECT_EQ(checker.serialCounter(), 501);
}

TEST_F(RecordCheckTest, SerialsThatDoNotFitTheTrackingCodeAreSkipped)
{
    // A counter beyond 9 digits would be cut short inside the barcode.
    RecordChecker checker(rules(), 1000000000);
    QStringList fields = record("123456789");
    EXPECT_EQ(checker.check(1, fields).skip, RecordSkip::SerialNumber);
    RecordChecker negative(rules(), -5);
    fields = record("123456789");
    EXPECT_EQ(negative.check(1, fields).skip, RecordSkip::SerialNumber);
    EXPECT_EQ(negative.totals().skippedSerial, 1);
}

TEST_F(RecordCheckTest, UnusableMailerIdSkipsTheRecordWithoutUsingASerial)
{
    // A Mailer ID of 5 or 7 digits is skipped as a settings problem and counted. No barcode or
    // tracking code is made, and the counter stays at 10.
    for (const char *mailerId : {"12345", "1234567"}) {
        engine::prefs->setLine(engine::prefMailerID, QString::fromLatin1(mailerId));
        RecordChecker checker(rules(QString::fromLatin1(mailerId)), 10);
        QStringList fields = record("123456789");
        const RecordResult result = checker.check(1, fields);
        EXPECT_EQ(result.skip, RecordSkip::Settings) << mailerId;
        EXPECT_TRUE(result.barcode.isEmpty());
        EXPECT_TRUE(result.tracking.isEmpty());
        EXPECT_EQ(checker.totals().skippedSettings, 1);
        EXPECT_EQ(checker.totals().barcodes, 0);
        EXPECT_EQ(checker.serialCounter(), 10);
    }
}

TEST_F(RecordCheckTest, UnusableServiceTypeSkipsTheRecord)
{
    // A mail class that is not a number gives no Service Type ID and no tracking code.
    engine::prefs->setLine(engine::prefClass, QStringLiteral("x"));
    RecordChecker checker(rules(), 10);
    QStringList fields = record("123456789");
    EXPECT_EQ(checker.check(1, fields).skip, RecordSkip::Settings);
}

} // namespace
