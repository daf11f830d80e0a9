// The reply-mail dialog's rules, driven without a window: when a barcode is made and what it carries, the option
// rules, the Mailer ID and serial limits, what pasted text leaves in the boxes, and the settings lines.
#include "mailpieces/ReplyMailRules.h"
#include "engine/ImbEncoder.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using mailpieces::ReplyMailRules;
using Box = ReplyMailRules::Box;

namespace {

using testsupport::s;

// Drives ReplyMailRules the way the reply-mail dialog would, but with no window. Each test starts
// from a fresh global settings store of prefsMinLines empty lines, and any warning the rules raise
// is collected into a list. Inputs reach the rules through type(), one box at a time, and through
// the option setters, whose second argument says whether the user made the change (rules run) or
// the program did (no rules run). The tests then check the bars, the enabled states, the Service
// Type ID label, the digits in engine::lastImbDigits and the settings lines. barsOf produces the
// expected bars on its own path, straight from the encoder.
const QString serviceLabel = QStringLiteral("USPS Service Type ID code within barcode: ");
const QString optionalLabel = QStringLiteral("Enter your USPS Mailer ID (optional):");
const QString requiredLabel = QStringLiteral("Enter your USPS Mailer ID (required):");
// The one warning text the rules raise. It appears when a 9-digit Mailer ID forces a serial that
// is already longer than six digits to be cut.
const QString serialWarning =
    QStringLiteral("For a Mailer ID with 9 digits, the serial number cannot have more than 6 digits");

class ReplyMailRulesTest : public testing::Test
{
protected:
    // The rules read and write the Mailer ID and serial lines through the global engine::prefs.
    // Every test therefore gets its own store, so no test sees lines written by another.
    void SetUp() override
    {
        engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(engine::prefsMinLines, QString()));
        // Warnings collect into a list instead of showing, so a test can compare the exact
        // sequence, for example one entry after two cuts with a clear() in between.
        rules.setWarning([this](const QString &text) { warnings << text; });
    }
    // Dropping the store after each test keeps the global clean. ClosingSavesPrefsDatByDefault
    // also resets it on purpose, to test closing with no settings list at all.
    void TearDown() override { engine::prefs.reset(); }

    // The user types the inputs box by box, as the dialog's key-ups see them.
    void typeAll(const char *mailerId, const char *serial, const char *zip, const char *zip4, const char *dp)
    {
        // The Mailer ID goes in before the serial. The serial box's length limit depends on the
        // Mailer ID already present: nine digits lower it to six.
        rules.type(Box::mailerID, s(mailerId));
        rules.type(Box::serial, s(serial));
        rules.type(Box::Zip, s(zip));
        rules.type(Box::zip4, s(zip4));
        rules.type(Box::dp, s(dp));
    }

    // Shared by the tests of the fixture. Its warning callback is installed in SetUp; rules built
    // locally in a test have none unless they set one.
    ReplyMailRules rules;
    QStringList warnings;
};

// Computes the expected bars for a tracking and routing pair by calling the encoder directly. The
// test fails, naming the tracking digits, if the encoder rejects them.
QString barsOf(const QString &tracking, const QString &routing)
{
    QString bars;
    EXPECT_TRUE(engine::encodeImb(tracking, routing, bars)) << tracking.toStdString();
    return bars;
}

} // namespace

TEST_F(ReplyMailRulesTest, BarcodeWhenTheInputsPassWithItsServiceTypeIdAndTrackingCode)
{
    // tracking = "00" + Service Type ID (reply table) + Mailer ID or six zeros + serial padded to 9 (6 after a
    // 9-digit Mailer ID); routing = ZIP + ZIP+4, plus the delivery point for types 2 to 4. "" = no barcode.
    const struct
    {
        // A row holds the reply type index, the three option check states, the five box inputs and
        // the expected Service Type ID, tracking digits and routing digits. An empty tracking
        // means no barcode is expected. For example, Mailer ID 912345678 with serial 123 gives 00
        // + 708 + 912345678 + 000123 = 00708912345678000123. Type 1 with delivery point 91 still
        // routes as 012345678, because the delivery-point box takes nothing for types below 2.
        // Types 2 to 4 give no barcode with a delivery point of zero or one digit.
        int type;
        bool ballot, midBased, iv;
        const char *mailerId, *serial, *zip, *zip4, *dp;
        const char *serviceId, *tracking, *routing;
    } cases[] = {
        {0, false, false, false, "", "", "01234", "5678", "", "708", "00708000000000000000", "012345678"},
        {2, false, false, false, "", "", "01234", "5678", "", "", "", ""},
        {2, false, false, false, "", "", "01234", "5678", "9", "", "", ""},
        {2, false, false, false, "", "", "01234", "5678", "91", "701", "00701000000000000000", "01234567891"},
        {3, false, false, false, "", "", "01234", "5678", "91", "703", "00703000000000000000", "01234567891"},
        {4, false, false, false, "", "", "01234", "5678", "", "", "", ""},
        {1, false, false, false, "", "", "01234", "5678", "91", "708", "00708000000000000000", "012345678"},
        {0, false, false, false, "12345678", "", "01234", "5678", "", "", "", ""},  // 8 digits
        {0, false, false, false, "812345678", "", "01234", "5678", "", "", "", ""}, // 9 not starting with 9
        {0, false, false, false, "12345", "", "01234", "5678", "", "", "", ""},
        {0, false, false, false, "567094", "", "01234", "5678", "", "708", "00708567094000000000", "012345678"},
        {0, false, false, false, "567094", "987654321", "01234", "5678", "", "708", "00708567094987654321",
         "012345678"},
        {0, false, false, false, "912345678", "123", "01234", "5678", "", "708", "00708912345678000123", "012345678"},
        {0, false, false, false, "", "42", "0123", "5678", "", "", "", ""},
        {0, false, false, false, "", "42", "01234", "567", "", "", "", ""},
        {0, false, true, false, "", "", "01234", "5678", "", "", "", ""}, // MID-based needs a Mailer ID
        {0, false, true, false, "567094", "1", "01234", "5678", "", "072", "00072567094000000001", "012345678"},
        {1, false, true, true, "567094", "1", "01234", "5678", "", "032", "00032567094000000001", "012345678"},
        {1, false, false, true, "", "1", "01234", "5678", "", "052", "00052000000000000001", "012345678"},
        {0, true, false, true, "", "1", "01234", "5678", "", "778", "00778000000000000001", "012345678"},
        {2, true, true, true, "567094", "1", "01234", "5678", "00", "779", "00779567094000000001", "01234567800"},
        {2, false, true, true, "567094", "1", "01234", "5678", "00", "031", "00031567094000000001", "01234567800"},
        {2, false, true, false, "567094", "1", "01234", "5678", "00", "071", "00071567094000000001", "01234567800"},
        {2, false, false, true, "567094", "1", "01234", "5678", "00", "051", "00051567094000000001", "01234567800"},
        {3, true, false, false, "", "1", "99999", "0000", "12", "777", "00777000000000000001", "99999000012"},
        {3, false, true, true, "567094", "1", "99999", "0000", "12", "030", "00030567094000000001", "99999000012"},
        {4, false, true, false, "567094", "1", "99999", "0000", "12", "070", "00070567094000000001", "99999000012"},
        {4, false, false, true, "", "1", "99999", "0000", "12", "050", "00050000000000000001", "99999000012"},
        {4, false, false, false, "", "", "99999", "0000", "12", "703", "00703000000000000000", "99999000012"},
    };
    // Counts rows from 1, so a failure message points at a row of the table.
    int row = 0;
    for (const auto &c : cases) {
        ++row;
        // A new object per row, so the type, options and boxes of one row never carry into the
        // next.
        ReplyMailRules r;
        r.setReplyType(c.type);
        // Set by the program: only the check states matter to the encoder here; the rules are tested below.
        r.setBallot(c.ballot, false);
        r.setMIDbased(c.midBased, false);
        r.setIvTracking(c.iv, false);
        r.type(Box::mailerID, s(c.mailerId));
        r.type(Box::serial, s(c.serial));
        r.type(Box::Zip, s(c.zip));
        r.type(Box::zip4, s(c.zip4));
        r.type(Box::dp, s(c.dp));
        // An expected failure must leave all three outputs empty or off: the bars, the barcode
        // control and printing.
        if (!*c.tracking) {
            EXPECT_TRUE(r.barcode().isEmpty()) << "row " << row;
            EXPECT_FALSE(r.barcodeEnabled()) << "row " << row;
            EXPECT_FALSE(r.printEnabled()) << "row " << row;
            continue;
        }
        EXPECT_EQ(r.servicetypecode(), serviceLabel + s(c.serviceId)) << "row " << row;
        // lastImbDigits holds what the last encode received: the 20 tracking digits followed by
        // the routing digits.
        EXPECT_EQ(engine::lastImbDigits, s(c.tracking) + s(c.routing)) << "row " << row;
        EXPECT_EQ(r.barcode(), barsOf(s(c.tracking), s(c.routing))) << "row " << row;
        // A finished barcode is always 65 bars long.
        EXPECT_EQ(r.barcode().size(), 65) << "row " << row;
        EXPECT_TRUE(r.barcodeEnabled()) << "row " << row;
        EXPECT_TRUE(r.printEnabled()) << "row " << row;
        // The encoder took the Mailer ID from line 9, which the box keeps equal to itself.
        EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s(c.mailerId)) << "row " << row;
    }
}

TEST_F(ReplyMailRulesTest, LettersMatchThePublishedEncodingWhereTheRoutingMatches)
{
    // The published examples all encode the tracking code 01234567094987654321; a reply barcode always has the
    // barcode identifier 00, so only the routing and the Mailer ID and serial can match. With those the same,
    // the data differ in the first five digits only, and the letters are the standard's encoding of that data.
    const char *const published = "01234567094987654321";
    const struct
    {
        int type;
        const char *dp, *routing, *publishedBars;
    } examples[] = {
        {0, "", "012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
        {2, "91", "01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
    };
    // The same rules object serves both examples. setReplyType empties the routing boxes, so each
    // pass retypes all five boxes.
    for (const auto &e : examples) {
        rules.setReplyType(e.type);
        typeAll("567094", "987654321", "01234", "5678", e.dp);
        ASSERT_EQ(rules.barcode().size(), 65) << e.routing;
        const QString data = engine::lastImbDigits;
        // mid(5) skips the barcode identifier and the Service Type ID. The remaining digits must
        // be the published Mailer ID and serial, 567094987654321, followed by this example's
        // routing.
        EXPECT_EQ(data.mid(5), s(published).mid(5) + s(e.routing));
        // First confirms that the encoder alone reproduces the published letters for the published
        // data.
        EXPECT_EQ(barsOf(s(published), s(e.routing)), s(e.publishedBars));
        EXPECT_EQ(rules.barcode(), barsOf(data.left(20), data.mid(20)));
        // The first five digits differ (the published 01234 against 00 plus this type's ID), so
        // the rules' letters must not equal the published ones.
        EXPECT_NE(rules.barcode(), s(e.publishedBars));
    }
}

TEST_F(ReplyMailRulesTest, FailingInputsEmptyTheLettersButKeepTheServiceTypeId)
{
    typeAll("", "", "01234", "5678", "");
    ASSERT_EQ(rules.servicetypecode(), serviceLabel + s("708"));
    // A 3-digit ZIP+4 makes the inputs fail. The bars and printing go away, but the label keeps
    // the last Service Type ID it showed.
    rules.type(Box::zip4, s("567"));
    EXPECT_TRUE(rules.barcode().isEmpty());
    EXPECT_FALSE(rules.printEnabled());
    EXPECT_EQ(rules.servicetypecode(), serviceLabel + s("708"));
}

TEST_F(ReplyMailRulesTest, ChangingTheReplyTypeOrClearEmptiesTheRoutingBoxesAndLetters)
{
    // Before any type is chosen, the label has no trailing space and no ID. After a type change it
    // becomes serviceLabel, with the space but still no ID.
    EXPECT_EQ(rules.servicetypecode(), s("USPS Service Type ID code within barcode:"));
    EXPECT_FALSE(rules.isEnabled(Box::dp));
    rules.setReplyType(ReplyMailRules::PermitReply);
    EXPECT_TRUE(rules.isEnabled(Box::dp));
    typeAll("567094", "77", "01234", "5678", "91");
    ASSERT_EQ(rules.barcode().size(), 65);

    // Changing the type empties only the routing boxes (ZIP, ZIP+4, delivery point). The Mailer ID
    // and serial checked below survive.
    rules.setReplyType(ReplyMailRules::BusinessReply);
    for (Box box : {Box::Zip, Box::zip4, Box::dp})
        EXPECT_TRUE(rules.text(box).isEmpty()) << ReplyMailRules::boxName(box).toStdString();
    EXPECT_FALSE(rules.isEnabled(Box::dp));
    EXPECT_TRUE(rules.barcode().isEmpty());
    EXPECT_FALSE(rules.barcodeEnabled());
    EXPECT_FALSE(rules.printEnabled());
    EXPECT_EQ(rules.servicetypecode(), serviceLabel);
    EXPECT_EQ(rules.text(Box::mailerID), s("567094"));
    EXPECT_EQ(rules.text(Box::serial), s("77"));

    // The disabled delivery-point box takes nothing.
    rules.type(Box::dp, s("91"));
    EXPECT_TRUE(rules.text(Box::dp).isEmpty());

    rules.setReplyType(ReplyMailRules::CourtesyReply);
    typeAll("567094", "77", "01234", "5678", "91");
    ASSERT_FALSE(rules.barcode().isEmpty());
    // 7 is outside the known types, so the call is ignored: type, boxes and bars stay as they
    // were.
    rules.setReplyType(7); // no such type: nothing changes
    EXPECT_EQ(rules.getReplyType(), ReplyMailRules::CourtesyReply);
    EXPECT_FALSE(rules.barcode().isEmpty());
    // clearFields empties the boxes and the bars. It keeps the chosen type, so the delivery-point
    // box stays enabled for CourtesyReply.
    rules.clearFields();
    EXPECT_TRUE(rules.text(Box::Zip).isEmpty());
    EXPECT_TRUE(rules.barcode().isEmpty());
    EXPECT_EQ(rules.getReplyType(), ReplyMailRules::CourtesyReply);
    EXPECT_TRUE(rules.isEnabled(Box::dp));
}

TEST_F(ReplyMailRulesTest, NineDigitMailerIdCutsTheSerialToItsLastSixDigits)
{
    // The serial takes nine digits here because no Mailer ID is typed yet.
    rules.type(Box::serial, s("123456789"));
    rules.type(Box::Zip, s("01234"));
    rules.type(Box::zip4, s("5678"));
    // The 9-digit Mailer ID arriving after the serial triggers the cut. 123456789 keeps its last
    // six digits, 456789, one warning is raised and the limit drops to 6. The digits become 00708
    // + 912345678 + 456789 + 012345678.
    rules.type(Box::mailerID, s("912345678"));
    EXPECT_EQ(warnings, QStringList{serialWarning});
    EXPECT_EQ(rules.text(Box::serial), s("456789"));
    EXPECT_EQ(rules.maxLength(Box::serial), 6);
    EXPECT_EQ(engine::lastImbDigits, s("00708912345678456789012345678"));

    warnings.clear();
    // Typing past the limit keeps the first six digits (123456), not the last six, and raises no
    // warning. The settings line follows the box.
    rules.type(Box::serial, s("1234567"));
    EXPECT_EQ(rules.text(Box::serial), s("123456"));
    EXPECT_EQ(engine::prefs->line(engine::prefReplySerial), s("123456"));
    // With eight digits the serial limit returns to 9. There are no bars, since an 8-digit Mailer
    // ID fails.
    rules.type(Box::mailerID, s("91234567")); // a digit deleted
    EXPECT_EQ(rules.maxLength(Box::serial), 9);
    EXPECT_TRUE(rules.barcode().isEmpty());
    rules.type(Box::serial, s("1234567"));
    EXPECT_EQ(rules.text(Box::serial), s("1234567"));
    // Typing the ninth Mailer ID digit again cuts the 7-digit serial 1234567 to its last six,
    // 234567, with a new warning.
    rules.type(Box::mailerID, s("912345678"));
    EXPECT_EQ(warnings, QStringList{serialWarning});
    EXPECT_EQ(rules.text(Box::serial), s("234567"));

    // Six digits or fewer: no warning.
    warnings.clear();
    // A serial of six digits or fewer is left alone when the Mailer ID becomes nine digits.
    rules.type(Box::mailerID, s("567094"));
    rules.type(Box::serial, s("42"));
    rules.type(Box::mailerID, s("912345678"));
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(rules.text(Box::serial), s("42"));
}

TEST_F(ReplyMailRulesTest, BallotAndTrackingRules)
{
    // A user check of MID-based makes the Mailer ID prompt required.
    rules.setMIDbased(true, true);
    EXPECT_EQ(rules.midLabel(), requiredLabel);

    // Checking the ballot turns on IV tracking and unchecks and disables MID-based, which returns
    // the prompt to optional.
    rules.setBallot(true, true);
    EXPECT_TRUE(rules.ivTracking());
    EXPECT_FALSE(rules.midBased());
    EXPECT_FALSE(rules.midBasedEnabled());
    EXPECT_EQ(rules.midLabel(), optionalLabel);
    rules.setMIDbased(true, true); // disabled: the click does nothing
    EXPECT_FALSE(rules.midBased());

    // Unchecking IV tracking while the ballot is on also unchecks the ballot and frees MID-based.
    rules.setIvTracking(false, true);
    EXPECT_FALSE(rules.ballot());
    EXPECT_TRUE(rules.midBasedEnabled());

    rules.setBallot(true, true);
    rules.setBallot(false, true);
    EXPECT_TRUE(rules.midBasedEnabled());
    EXPECT_TRUE(rules.ivTracking()); // unchecking the ballot leaves tracking on
    rules.setIvTracking(true, true);
    EXPECT_TRUE(rules.ivTracking());
    EXPECT_FALSE(rules.ballot());

    // Changes made by the program run no rule.
    ReplyMailRules quiet;
    quiet.setBallot(true, false);
    // Because no rule ran, the ballot is checked while tracking stays off and MID-based stays
    // enabled.
    EXPECT_FALSE(quiet.ivTracking());
    EXPECT_TRUE(quiet.midBasedEnabled());
}

TEST_F(ReplyMailRulesTest, OptionChangesRebuildTheBarcode)
{
    // Type 0 with a Mailer ID and an empty serial gives a barcode with Service Type ID 708.
    typeAll("567094", "", "01234", "5678", "");
    ASSERT_EQ(rules.servicetypecode(), serviceLabel + s("708"));
    // Each user change re-encodes at once: IV gives 052, then MID-based adds to give 032. The
    // ballot gives 778 and, by the ballot rule, unchecks MID-based.
    rules.setIvTracking(true, true);
    EXPECT_EQ(rules.servicetypecode(), serviceLabel + s("052"));
    rules.setMIDbased(true, true);
    EXPECT_EQ(rules.servicetypecode(), serviceLabel + s("032"));
    rules.setBallot(true, true);
    EXPECT_EQ(rules.servicetypecode(), serviceLabel + s("778"));
    // The empty serial pads to nine zeros after the 6-digit Mailer ID.
    EXPECT_EQ(rules.barcode(), barsOf(s("00778567094000000000"), s("012345678")));
    // MID-based with no Mailer ID: no barcode until one is typed.
    rules.setBallot(false, true);
    // Emptying the Mailer ID before checking MID-based leaves the required field blank, so no bars
    // are made.
    rules.type(Box::mailerID, QString());
    rules.setMIDbased(true, true);
    EXPECT_TRUE(rules.barcode().isEmpty());
    EXPECT_EQ(rules.midLabel(), requiredLabel);
}

TEST_F(ReplyMailRulesTest, PastedTextKeepsOnlyDigitsUpToTheBoxLength)
{
    const struct
    {
        // A row names the box, the raw pasted text and what the box should hold afterwards.
        Box box;
        const char *pasted, *kept;
    } cases[] = {
        {Box::Zip, "01234-5678", "01234"},
        {Box::Zip, " 0 1 2 3 4 ", "01234"},
        {Box::Zip, "ZIP", ""},
        {Box::zip4, "56a78b9", "5678"},
        {Box::dp, "9x1", "91"},
        {Box::serial, "#000,123,456,789", "000123456"},
        {Box::serial, "\xd9\xa1\xd9\xa2", ""}, // Arabic-Indic digits are not the box's digits
        {Box::serial, "\xf0\x9f\x98\x80 12", "12"},
        {Box::mailerID, "MID: 567094", "567094"},
        {Box::mailerID, "9123456789012", "912345678"},
        {Box::serial, "1234567", "123456"}, // six after a 9-digit Mailer ID
    };
    // Metered enables the delivery-point box. The rows run in order on one object: the Mailer ID
    // row that keeps 912345678 is what limits the last serial row to six digits.
    rules.setReplyType(ReplyMailRules::MeteredReply);
    for (const auto &c : cases) {
        // Non-digits are dropped and the leading digits are kept up to the box length. For
        // example, 01234-5678 keeps 01234, and #000,123,456,789 keeps 000123456.
        rules.type(c.box, QString::fromUtf8(c.pasted));
        EXPECT_EQ(rules.text(c.box), s(c.kept)) << c.pasted;
    }

    // Garbage of every kind into every box under every type: no crash, only ASCII digits within the length.
    QString garbage;
    // Every UTF-16 code unit below 0x300, which includes NUL, controls and the ASCII digits. The
    // replacement character, an emoji and 100000 sevens follow.
    for (char16_t c = 0; c < 0x300; ++c)
        garbage.append(QChar(c));
    garbage += QString::fromUtf8("\xef\xbf\xbd\xf0\x9f\x98\x80") + QString(100000, u'7');
    const QStringList pastes{garbage, QString(), s("\t\r\n"), s("-1"), s("1e9"), garbage.right(50)};
    // Every paste goes into every box under every reply type. Whatever remains must be ASCII
    // digits within maxLength, and the bars are either absent or a full 65.
    for (int type = 0; type < ReplyMailRules::ReplyTypeCount; ++type) {
        rules.setReplyType(type);
        for (const QString &paste : pastes) {
            for (Box box : {Box::Zip, Box::zip4, Box::dp, Box::mailerID, Box::serial}) {
                rules.type(box, paste);
                const QString kept = rules.text(box);
                EXPECT_LE(kept.size(), rules.maxLength(box));
                for (QChar c : kept)
                    ASSERT_TRUE(c >= u'0' && c <= u'9');
            }
            EXPECT_TRUE(rules.barcode().isEmpty() || rules.barcode().size() == 65);
        }
    }
}

TEST_F(ReplyMailRulesTest, KeyUpsWriteMailerIdAndSerialIntoTheSettingsInMemory)
{
    // The home is scoped to this test, so the file check below sees only what this test might have
    // written.
    testsupport::TempHome home;
    rules.type(Box::mailerID, s("567094"));
    rules.type(Box::serial, s("12"));
    rules.type(Box::Zip, s("012"));
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s("567094"));
    EXPECT_EQ(engine::prefs->line(engine::prefReplySerial), s("12"));
    // Any digits are stored, valid or not; nothing is saved to the file yet.
    rules.type(Box::mailerID, s("1234"));
    EXPECT_EQ(engine::prefs->line(engine::prefMailerID), s("1234"));
    EXPECT_FALSE(QFile::exists(engine::prefsFilePath()));
}

TEST_F(ReplyMailRulesTest, ShowingLoadsTheSixLines)
{
    const struct
    {
        // The first six fields are the raw settings lines. checked is the radio button expected to
        // be checked, with -1 for none; getReplyType then falls back to 0. The delivery-point box
        // is enabled from 2 upward. In the last row, 9123A45678 loads as 912345678, so serial
        // 12345678 is cut to 345678 with one warning. In the "0" row, the saved ballot forces
        // tracking on and MID-based off, despite its "t".
        const char *type, *mailerId, *serial, *iv, *midBased, *ballot;
        int checked;
        bool ivChecked, midChecked, midEnabled, ballotChecked;
        const char *serialShown;
        bool warned;
    } cases[] = {
        {"2", "567094", "123456789", "t", "t", "f", 2, true, true, true, false, "123456789", false},
        {"4", "", "", "f", "f", "f", 4, false, false, true, false, "", false},
        {"0", "567094", "1", "f", "t", "t", 0, true, false, false, true, "1", false}, // the ballot rule
        {"5", "", "", "f", "f", "f", -1, false, false, true, false, "", false},
        {"9", "", "", "f", "f", "f", -1, false, false, true, false, "", false},
        {"x", "", "", "f", "f", "f", -1, false, false, true, false, "", false},
        {"1", "9123A45678", "12345678", "f", "f", "f", 1, false, false, true, false, "345678", true},
    };
    int row = 0;
    for (const auto &c : cases) {
        ++row;
        // A local store handed to loadSettings and storeSettings, separate from the global prefs.
        engine::SettingsStore prefs(QStringList(engine::prefsMinLines, QString()));
        using namespace engine;
        prefs.setLine(prefReplyType, s(c.type));
        prefs.setLine(prefMailerID, s(c.mailerId));
        prefs.setLine(prefReplySerial, s(c.serial));
        prefs.setLine(prefIVTracking, s(c.iv));
        prefs.setLine(prefMIDbased, s(c.midBased));
        prefs.setLine(prefBallot, s(c.ballot));

        ReplyMailRules r;
        QStringList shown;
        r.setWarning([&shown](const QString &text) { shown << text; });
        r.loadSettings(prefs);
        EXPECT_EQ(r.checkedReplyType(), c.checked) << "row " << row;
        EXPECT_EQ(r.getReplyType(), std::max(c.checked, 0)) << "row " << row;
        EXPECT_EQ(r.isEnabled(Box::dp), c.checked >= 2) << "row " << row;
        EXPECT_EQ(r.ivTracking(), c.ivChecked) << "row " << row;
        EXPECT_EQ(r.midBased(), c.midChecked) << "row " << row;
        EXPECT_EQ(r.midBasedEnabled(), c.midEnabled) << "row " << row;
        EXPECT_EQ(r.midLabel(), c.midChecked ? requiredLabel : optionalLabel) << "row " << row;
        EXPECT_EQ(r.ballot(), c.ballotChecked) << "row " << row;
        EXPECT_EQ(r.text(Box::serial), s(c.serialShown)) << "row " << row;
        EXPECT_EQ(shown, c.warned ? QStringList{serialWarning} : QStringList()) << "row " << row;
        // Loading shows no Service Type ID, because the routing boxes start empty and no barcode
        // exists.
        EXPECT_EQ(r.servicetypecode(), serviceLabel) << "row " << row;

        // Closing stores what the dialog shows; a type the buttons do not know comes back as 0.
        engine::SettingsStore stored(QStringList(engine::prefsMinLines, QString()));
        r.storeSettings(stored);
        EXPECT_EQ(stored.line(prefReplyType), QString::number(std::max(c.checked, 0))) << "row " << row;
        EXPECT_EQ(stored.line(prefIVTracking), c.ivChecked ? s("t") : s("f")) << "row " << row;
        EXPECT_EQ(stored.line(prefMIDbased), c.midChecked ? s("t") : s("f")) << "row " << row;
        EXPECT_EQ(stored.line(prefBallot), c.ballotChecked ? s("t") : s("f")) << "row " << row;
        EXPECT_EQ(stored.line(prefReplySerial), s(c.serialShown)) << "row " << row;
    }
}

TEST_F(ReplyMailRulesTest, ShowingAgainClearsTheRoutingAndReleasesAnOldBallotLock)
{
    // The user's ballot check disables MID-based. Loading must undo this even though no user
    // change clears it.
    rules.setBallot(true, true);
    ASSERT_FALSE(rules.midBasedEnabled());
    rules.setReplyType(ReplyMailRules::PermitReply);
    typeAll("", "", "01234", "5678", "91");
    ASSERT_FALSE(rules.barcode().isEmpty());

    engine::SettingsStore prefs(QStringList(engine::prefsMinLines, QString()));
    prefs.setLine(engine::prefReplyType, s("2"));
    prefs.setLine(engine::prefBallot, s("f")); // e.g. restored from a backup since
    // Loading clears the routing boxes and the bars, and applies the stored ballot "f", so
    // MID-based becomes enabled again.
    rules.loadSettings(prefs);
    EXPECT_TRUE(rules.text(Box::Zip).isEmpty());
    EXPECT_TRUE(rules.text(Box::dp).isEmpty());
    EXPECT_TRUE(rules.barcode().isEmpty());
    EXPECT_FALSE(rules.ballot());
    EXPECT_TRUE(rules.midBasedEnabled());
}

TEST_F(ReplyMailRulesTest, ClosingStoresTheSixLinesAndSavesThroughTheCallback)
{
    rules.setReplyType(ReplyMailRules::CourtesyReply);
    rules.setMIDbased(true, true);
    rules.setIvTracking(true, true);
    typeAll("567094", "0042", "01234", "5678", "91");
    // A line the dialog does not own must come through closing unchanged.
    engine::prefs->setLine(engine::prefOriginName, s("KEEP ME"));

    int saves = 0;
    // The callback replaces the default save. It runs exactly once, and formClose passes on its
    // false.
    rules.setSaveSettings([&saves] {
        ++saves;
        return false;
    });
    EXPECT_FALSE(rules.formClose());
    EXPECT_EQ(saves, 1);
    using namespace engine;
    EXPECT_EQ(prefs->line(prefMailerID), s("567094"));
    EXPECT_EQ(prefs->line(prefReplySerial), s("0042"));
    // CourtesyReply is stored as its number, 3. The ballot was never checked, so it is stored as
    // f.
    EXPECT_EQ(prefs->line(prefReplyType), s("3"));
    EXPECT_EQ(prefs->line(prefIVTracking), s("t"));
    EXPECT_EQ(prefs->line(prefMIDbased), s("t"));
    EXPECT_EQ(prefs->line(prefBallot), s("f"));
    EXPECT_EQ(prefs->line(prefOriginName), s("KEEP ME"));
}

TEST_F(ReplyMailRulesTest, ClosingSavesPrefsDatByDefault)
{
    testsupport::TempHome home;
    rules.setReplyType(ReplyMailRules::MeteredReply);
    rules.type(Box::mailerID, s("912345678"));
    // With no callback set, closing writes the prefs file and returns true. The file is then read
    // back from disk.
    ASSERT_TRUE(rules.formClose());
    engine::SettingsStore saved;
    ASSERT_TRUE(saved.load(engine::prefsFilePath()));
    EXPECT_EQ(saved.line(engine::prefReplyType), s("4"));
    EXPECT_EQ(saved.line(engine::prefMailerID), s("912345678"));

    engine::prefs.reset();
    // With the global store gone, formClose has nothing to write and returns false.
    EXPECT_FALSE(rules.formClose()); // no settings list: nothing to store or save
}
