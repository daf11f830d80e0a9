/*
 * Checks the Intelligent Mail barcode encoder against the published examples, both as finished
 * 65-letter bar strings and step by step through the binary value, the frame check sequence, the
 * codewords and the 13-bit characters. It then tests the 104-bit working-number helpers and bar
 * letters on their own, and createIMBarcode in mailing and reply mode. createIMBarcode reads its
 * options from the global engine::prefs, which useMailingSettings fills and TearDown resets. SetUp
 * builds the character tables before each test, because encodeImb and charTableI/charTableII
 * depend on them. Each createIMBarcode call leaves the joined digits in the global lastImbDigits,
 * which the tests compare.
 */
#include "engine/ImbEncoder.h"
#include "engine/CharTables.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using engine::ImbNumber;

namespace {

using testsupport::s;

// Reads uppercase hex digits only, with no checks: for 'B' the sum is 'B' - 'A' + 10 = 11, while a
// lowercase letter would give a wrong digit. It turns the published binary values into ImbNumber.
ImbNumber fromHex(const char *hex)
{
    ImbNumber n = 0;
    for (const char *p = hex; *p; ++p)
        n = n * 16 + ImbNumber(*p <= '9' ? *p - '0' : *p - 'A' + 10);
    return n;
}

// The published encoding examples: one tracking code, four routing codes, with the intermediate results
// (binary value, frame check sequence, codewords A to J before orientation) and the bars.
const char *const kTracking = "01234567094987654321";
// One published example per routing length: empty, 5, 9 and 11 digits, all with the same tracking
// code.
const struct
{
    const char *routing;
    const char *binaryHex;
    // The 11-bit frame check sequence as a number; fcsText turns it into the string form that
    // createFCS returns.
    unsigned fcs;
    int codewords[10];
    const char *bars;
} kExamples[] = {
    {"",
     "00000000001122103B5C2004B1",
     0x051,
     {0, 0, 0, 0, 559, 202, 508, 451, 124, 17},
     "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234",
     "0000000D138A87BAB5CF3804B1",
     0x065,
     {0, 0, 15, 14, 290, 567, 385, 48, 388, 333},
     "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678",
     "000202BDC097711204D21804B1",
     0x606,
     {0, 110, 1113, 1363, 198, 413, 470, 468, 1333, 513},
     "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891",
     "016907B2A24ABC16A2E5C004B1",
     0x751,
     {14, 787, 607, 1022, 861, 19, 816, 1294, 35, 301},
     "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};

// Writes the value as 11 binary digits with the most significant bit first; for example 0x051 = 81
// = 1010001, which is padded to "00001010001".
QString fcsText(unsigned fcs)
{
    return QString::number(fcs, 2).rightJustified(11, u'0');
}

// Settings for mailing mode: First-Class Mail, no address correction, Basic, no tracking -> Service Type ID 300.
void useMailingSettings(const char *mailerId)
{
    // 55 empty settings lines, so every line the encoder reads but this function does not set
    // stays empty.
    engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(55, QString()));
    auto &p = *engine::prefs;
    // Class, address correction, notification and service level all 0; together with IV tracking
    // and Secure Destruction off below, this selects ID 300.
    for (int line : {engine::prefClass, engine::prefACStype, engine::prefNotification, engine::prefIMBService})
        p.setLine(line, s("0"));
    // Only exactly "f" counts as off for these switches.
    p.setLine(engine::prefIVTracking, s("f"));
    p.setLine(engine::prefSecureDestruction, s("f"));
    p.setLine(engine::prefMailerID, s(mailerId));
}

class ImbEncoderTest : public testing::Test
{
protected:
    void SetUp() override { engine::codewordtochartable(); }
    void TearDown() override { engine::prefs.reset(); }
};

} // namespace

// bars starts as "junk", so the test passes only if encodeImb replaces the output string rather
// than appending to it.
TEST_F(ImbEncoderTest, PublishedExamplesBarForBar)
{
    for (const auto &e : kExamples) {
        QString bars = s("junk");
        ASSERT_TRUE(engine::encodeImb(s(kTracking), s(e.routing), bars)) << e.routing;
        EXPECT_EQ(bars, s(e.bars)) << e.routing;
    }
}

TEST_F(ImbEncoderTest, PublishedExamplesStepByStep)
{
    for (const auto &e : kExamples) {
        // Binary value, built digit by digit as the encoder does.
        const QString routing = s(e.routing);
        ImbNumber value = 0;
        // The routing value gets an offset for its length: 5 digits add 1, 9 add 100001, and 11
        // add 1000100001. For example "01234" gives 1234 + 1 = 1235. An empty routing code starts
        // at 0.
        if (!routing.isEmpty()) {
            value = routing.toULongLong() + (routing.size() == 5 ? 1 : routing.size() == 9 ? 100001 : 1000100001ULL);
        }
        // The first tracking digit is shifted in by ten, but the second only by five, because the
        // standard limits the second barcode-identifier digit to 0..4.
        engine::binhexMultiplybyTen(value);
        engine::binhexAdd(kTracking[0] - '0', value);
        engine::binhexMultiplybyFive(value);
        engine::binhexAdd(kTracking[1] - '0', value);
        for (int i = 2; i < 20; ++i) {
            engine::binhexMultiplybyTen(value);
            engine::binhexAdd(kTracking[i] - '0', value);
        }
        EXPECT_TRUE(value == fromHex(e.binaryHex)) << e.routing;
        // createFCS takes its value before the divisions below, which consume the number.
        EXPECT_EQ(engine::createFCS(value), fcsText(e.fcs)) << e.routing;

        int codewords[10];
        codewords[9] = engine::divideby636(value);
        for (int i = 8; i >= 1; --i)
            codewords[i] = engine::divideby1365(value);
        codewords[0] = int(value);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(codewords[i], e.codewords[i]) << e.routing << " codeword " << i;
    }

    // The fourth example's characters A to J, before and after the frame check sequence negates some of them.
    const int oriented[10] = {673, 787, 607, 1022, 861, 19, 816, 1294, 35, 602};
    // The 13-bit characters before and after negation. Orientation has already doubled J (301 × 2
    // = 602) and added 659 to A because FCS bit 10 is set (14 + 659 = 673).
    const unsigned raw[10] = {0x1234, 0x085C, 0x08E4, 0x0B06, 0x1922, 0x1740, 0x0839, 0x1200, 0x0DC0, 0x04D4};
    const unsigned negated[10] = {0x0DCB, 0x085C, 0x08E4, 0x0B06, 0x06DD, 0x1740, 0x17C6, 0x1200, 0x123F, 0x1B2B};
    for (int i = 0; i < 10; ++i) {
        // Codewords below 1287 index table I, and the rest index table II shifted by 1287; for
        // example 1294 is table II entry 7.
        const QString character =
            oriented[i] < 1287 ? engine::charTableI.at(oriented[i]) : engine::charTableII.at(oriented[i] - 1287);
        EXPECT_EQ(character.toUInt(nullptr, 2), raw[i]) << i;
        // Character i is negated when FCS bit i is set, and bit i is counted from the right of the
        // 11-digit string. For 0x751 = 11101010001 this affects characters 0, 4, 6, 8 and 9.
        const bool negate = fcsText(0x751).at(10 - i) == u'1';
        EXPECT_EQ((negate ? engine::negatebits(character) : character).toUInt(nullptr, 2), negated[i]) << i;
    }
}

TEST_F(ImbEncoderTest, WorkingNumberRoutines)
{
    // The working number holds 104 bits. (2^103 + 7) × 10 = 5 × 2^104 + 70, which wraps to 70.
    const ImbNumber top = ImbNumber(1) << 103;
    ImbNumber n = top + 7;
    engine::binhexMultiplybyTen(n); // the carry beyond digit 103 is dropped
    EXPECT_TRUE(n == 70);
    n = top + 3;
    // (2^103 + 3) × 5 = 2^105 + 2^103 + 15, which keeps only 2^103 + 15 within 104 bits.
    engine::binhexMultiplybyFive(n);
    EXPECT_TRUE(n == top + 15);
    n = (ImbNumber(1) << 104) - 1;
    // All 104 bits set plus 9 wraps round to 8.
    engine::binhexAdd(9, n);
    EXPECT_TRUE(n == 8);

    // Values on either side of both divisors, the fourth example's value and the largest 104-bit
    // value. Each division must return the remainder and leave the quotient in place.
    const ImbNumber values[] = {
        0, 635, 636, 1364, 1365, fromHex("016907B2A24ABC16A2E5C004B1"), (ImbNumber(1) << 104) - 1};
    for (ImbNumber v : values) {
        ImbNumber q = v;
        EXPECT_EQ(engine::divideby636(q), int(v % 636));
        EXPECT_TRUE(q == v / 636);
        q = v;
        EXPECT_EQ(engine::divideby1365(q), int(v % 1365));
        EXPECT_TRUE(q == v / 1365);
    }

    // Only '0' becomes '1'. Every other character, 'x' included, becomes '0', so "0x1" gives
    // "100".
    EXPECT_EQ(engine::negatebits(s("0000000011111")), s("1111111100000"));
    EXPECT_EQ(engine::negatebits(s("0x1")), s("100"));
    const QString high = s("1000000000000"); // bit 12 set
    const QString low = s("0000000000001");  // bit 0 set
    // Bit numbers count from the right end of each string. A set bit in the first string gives a
    // descender and one in the second gives an ascender; both together give F, and neither gives
    // T.
    EXPECT_EQ(engine::bartype(high, 12, low, 0), QLatin1Char('F'));
    EXPECT_EQ(engine::bartype(high, 12, low, 1), QLatin1Char('D'));
    EXPECT_EQ(engine::bartype(high, 11, low, 0), QLatin1Char('A'));
    EXPECT_EQ(engine::bartype(high, 0, low, 12), QLatin1Char('T'));
}

TEST_F(ImbEncoderTest, MailingModeRoutingDigitsAndLastDigits)
{
    // Mailing mode builds the tracking code as identifier "00", ID "300", the Mailer ID and the
    // serial.
    useMailingSettings("567094");
    const QString tracking = s("00300567094987654321");
    const struct
    {
        const char *zip, *dp;
        const char *routing; // what lastImbDigits ends in
        const char *encodedRouting;
    } cases[] = {
        {"", "", "", ""},
        {"01234", "", "01234", "01234"},
        {"01234", "56", "01234", "01234"}, // the delivery point goes only with a 9-digit ZIP
        {"012345678", "", "012345678", "012345678"},
        {"012345678", "91", "01234567891", "01234567891"},
        {"012345678", "9", "0123456789", ""},     // 10 routing digits: encoded as no routing code
        {"012345678", "912", "012345678912", ""}, // 12 digits likewise
        {"012345", "91", "", ""},                 // a ZIP of 6 or 8 digits gives no routing digits
        {"01234567", "91", "", ""},
    };
    for (const auto &c : cases) {
        QString bars, expected;
        // A routing digit string of 10 or 12 digits stays in lastImbDigits but is encoded as no
        // routing code at all.
        ASSERT_TRUE(engine::createIMBarcode(s(c.zip), s(c.dp), QString(), s("987654321"), s("n"), bars)) << c.zip;
        EXPECT_EQ(engine::lastImbDigits, tracking + s(c.routing)) << c.zip << " " << c.dp;
        ASSERT_TRUE(engine::encodeImb(tracking, s(c.encodedRouting), expected));
        EXPECT_EQ(bars, expected) << c.zip << " " << c.dp;
    }

    // The endorsement line sets the barcode identifier; "Y" is not reply mode.
    QString bars;
    // The "**5-DIGIT" endorsement gives identifier "20". Uppercase "Y" takes the mailing path,
    // because reply mode needs lowercase "y".
    ASSERT_TRUE(engine::createIMBarcode(s("01234"), QString(), s("**5-DIGIT 01234"), s("987654321"), s("Y"), bars));
    EXPECT_EQ(engine::lastImbDigits, s("20300567094987654321"
                                       "01234"));
}

// Each case must fail, clear bars even though it held "previous", and still leave the joined
// digits in lastImbDigits. Class 7 has no ID, so three digits are missing, and class "x" leaves
// only the routing digits.
TEST_F(ImbEncoderTest, ConversionErrorsLeaveNoBarsButSetLastDigits)
{
    const struct
    {
        const char *mailerId;
        const char *zip, *dp, *serial, *mailClass;
        const char *lastDigits;
    } cases[] = {
        {"567094", "01234", "", "87654321", "0",
         "0030056709487654321"
         "01234"}, // 19 digits
        {"56709", "", "", "987654321", "0",
         "00300"
         "56709"
         "987654321"}, // short Mailer ID
        {"567094", "", "", "98765432A", "0",
         "00300567094"
         "98765432A"}, // a letter in the serial
        {"567094", "0123A", "", "987654321", "0",
         "00300567094987654321"
         "0123A"}, // routing not digits
        {"567094", "01234567A", "", "987654321", "0",
         "00300567094987654321"
         "01234567A"},
        {"567094", "012345678", "9A", "987654321", "0",
         "00300567094987654321"
         "012345678"
         "9A"},
        {"567094", "", "", "987654321", "7",
         "00"
         "567094987654321"},                                // no Service Type ID
        {"567094", "01234", "", "987654321", "x", "01234"}, // class not a number
    };
    for (const auto &c : cases) {
        useMailingSettings(c.mailerId);
        // Overrides the class after useMailingSettings so that the error case applies.
        engine::prefs->setLine(engine::prefClass, s(c.mailClass));
        QString bars = s("previous");
        EXPECT_FALSE(engine::createIMBarcode(s(c.zip), s(c.dp), QString(), s(c.serial), s("n"), bars)) << c.lastDigits;
        EXPECT_TRUE(bars.isEmpty()) << c.lastDigits;
        EXPECT_EQ(engine::lastImbDigits, s(c.lastDigits));
    }
}

TEST_F(ImbEncoderTest, DigitsBeyondTheTwentiethAreNotEncoded)
{
    // The 21 joined digits stay in lastImbDigits, but only the first 20 reach the encoder.
    useMailingSettings("5670941"); // 7 digits + 9-digit serial = 21 digits
    QString bars, expected;
    ASSERT_TRUE(engine::createIMBarcode(s("01234"), QString(), QString(), s("987654321"), s("n"), bars));
    EXPECT_EQ(engine::lastImbDigits, s("003005670941987654321"
                                       "01234"));
    ASSERT_TRUE(engine::encodeImb(s("00300567094198765432"), s("01234"), expected));
    EXPECT_EQ(bars, expected);
}

// In reply mode the tracking code is "00", the reply ID, a valid Mailer ID and the serial. An
// invalid or empty Mailer ID is replaced by six zeros, and the endorsement line does not change
// the identifier. The ID found is returned through the last argument.
TEST_F(ImbEncoderTest, ReplyModeUsesReplyIdAndValidMailerIdOnly)
{
    const struct
    {
        const char *mailerId;
        engine::ReplyOptions options;
        const char *serial;
        const char *tracking;
    } cases[] = {
        {"567094", {0, false, false, false}, "000000123", "00708567094000000123"},
        {"912345678", {2, true, true, false}, "000123", "00779912345678000123"},
        {"812345678", {3, false, true, true}, "000000123", "00030000000000000123"}, // 9 digits not starting 9
        {"56709", {4, false, false, true}, "000000123", "00050000000000000123"},    // 5 digits
        {"", {1, false, true, false}, "000000123", "00072000000000000123"},
    };
    for (const auto &c : cases) {
        useMailingSettings(c.mailerId);
        // A class that would break mailing mode shows that reply mode does not read the mailing
        // settings.
        engine::prefs->setLine(engine::prefClass, s("x")); // the mailing's settings play no part
        QString bars, expected, id = s("junk");
        ASSERT_TRUE(
            engine::createIMBarcode(s("01234"), QString(), s("5-DIGIT"), s(c.serial), s("y"), bars, c.options, &id))
            << c.tracking;
        EXPECT_EQ(engine::lastImbDigits, s(c.tracking) + s("01234"));
        EXPECT_EQ(id, s(c.tracking).mid(2, 3));
        ASSERT_TRUE(engine::encodeImb(s(c.tracking), s("01234"), expected));
        EXPECT_EQ(bars, expected);
    }

    // A reply type outside 0 to 4 has no ID: the tracking code is short and the call fails.
    useMailingSettings("567094");
    QString bars, id = s("junk");
    // Reply type 5 has no ID. The id output is cleared, the tracking code is too short and the
    // call returns false with no bars.
    EXPECT_FALSE(engine::createIMBarcode(QString(), QString(), QString(), s("000000123"), s("y"), bars,
                                         {5, false, false, false}, &id));
    EXPECT_TRUE(id.isEmpty());
    EXPECT_TRUE(bars.isEmpty());
}

TEST_F(ImbEncoderTest, EveryBarcodeHasSixtyFiveBarLetters)
{
    useMailingSettings("567094");
    for (int i = 0; i < 500; ++i) {
        // 10000 + 499 × 179 = 99321, so the five-digit part never needs padding; four more digits
        // and a two-digit delivery point give 11 routing digits.
        const QString zip = QString::number(10000 + i * 179).rightJustified(5, u'0') +
                            QString::number(i % 10000).rightJustified(4, u'0');
        // Multiplying by a large odd number varies the serials, and right(9) keeps each one at
        // nine digits.
        const QString serial = QString::number(i * 2000003).rightJustified(9, u'0').right(9);
        QString bars;
        ASSERT_TRUE(engine::createIMBarcode(zip, QString::number(i % 100).rightJustified(2, u'0'), QString(), serial,
                                            s("n"), bars));
        ASSERT_EQ(bars.size(), 65);
        for (QChar c : bars)
            ASSERT_TRUE(c == u'F' || c == u'A' || c == u'D' || c == u'T') << qPrintable(bars);
    }
}
