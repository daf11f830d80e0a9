/*
 * Tests FindServiceCode, which maps mail class, address-correction type, notification, service
 * level, IV tracking and Secure Destruction settings, all given as strings, to a three-digit
 * Service Type ID. Every table row is checked under every switch setting, followed by out-of-range
 * and unparsable inputs. The file also checks replyServiceTypeId's priority between columns,
 * barcodeIdentifier's reading of endorsement lines, and CreateTracking. CreateTracking joins the
 * identifier, the ID, the Mailer ID settings line and the serial, and reads its inputs from the
 * global engine::prefs.
 */
#include "engine/ServiceTypes.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using engine::FindServiceCode;

namespace {

using testsupport::s;

// Every row of the published Service Type ID tables. Columns: Basic, Basic + IV, Full-Service, Full-Service + IV;
// "a/b" is a with Secure Destruction off and b with it on; notification -1 means the row holds for every option.
struct IdRow
{
    // Mail class 0..3 as passed to FindServiceCode.
    int mailClass;
    // Address-correction type 0..4.
    int acs;
    // Notification 0..5, or -1 for a row that holds whatever the notification is.
    int notification;
    // An empty cell means no ID exists for that combination; FindServiceCode then still succeeds
    // with an empty ID.
    const char *ids[4];
};

// For example, {0, 2, 2} Basic gives 517 with Secure Destruction off and 528 with it on.
const IdRow kIdRows[] = {
    {0, 0, -1, {"300", "310", "260", "270"}},
    {0, 1, -1, {"700", "040", "036", "041"}},
    {0, 2, 0, {"501", "500", "505", "503"}},
    {0, 2, 1, {"507", "506", "509", "508"}},
    {0, 2, 2, {"517/528", "515/527", "521/523", "519/525"}},
    {0, 2, 3, {"510/531", "530/526", "512/533", "511/532"}},
    {0, 2, 4, {"535", "534", "537", "536"}},
    {0, 2, 5, {"543", "538", "545", "544"}},
    {0, 3, 0, {"230", "220", "230", "220"}},
    {0, 3, 1, {"080", "140", "080", "140"}},
    {0, 3, 2, {"504/520", "502/518", "504/520", "502/518"}},
    {0, 3, 3, {"082/315", "240/321", "082/315", "240/321"}},
    {0, 3, 4, {"341", "340", "341", "340"}},
    {0, 3, 5, {"345", "344", "345", "344"}},
    {0, 4, 0, {"320", "314", "320", "314"}},
    {0, 4, 1, {"081", "141", "081", "141"}},
    {0, 4, 2, {"516/524", "514/522", "516/524", "514/522"}},
    {0, 4, 3, {"083/335", "241/331", "083/335", "241/331"}},
    {0, 4, 4, {"343", "342", "343", "342"}},
    {0, 4, 5, {"232", "222", "232", "222"}},
    {1, 0, -1, {"301", "311", "261", "271"}},
    {1, 1, -1, {"702", "042", "037", "043"}},
    {1, 2, 0, {"540", "539", "542", "541"}},
    {1, 2, 1, {"547", "546", "551", "549"}},
    {1, 2, 2, {"560", "559", "562", "561"}},
    {1, 2, 3, {"565", "564", "568", "566"}},
    {1, 2, 4, {"570", "569", "572", "571"}},
    {1, 2, 5, {"", "", "", ""}},
    {1, 3, 0, {"090", "142", "090", "142"}},
    {1, 3, 1, {"334", "585", "334", "585"}},
    {1, 3, 2, {"092", "242", "092", "242"}},
    {1, 3, 3, {"513", "586", "513", "586"}},
    {1, 3, 4, {"272", "262", "272", "262"}},
    {1, 3, 5, {"", "", "", ""}},
    {1, 4, 0, {"091", "143", "091", "143"}},
    {1, 4, 1, {"550", "548", "550", "548"}},
    {1, 4, 2, {"093", "243", "093", "243"}},
    {1, 4, 3, {"567", "231", "567", "231"}},
    {1, 4, 4, {"529", "587", "529", "587"}},
    {1, 4, 5, {"", "", "", ""}},
    {2, 0, -1, {"", "", "", ""}},
    {2, 1, -1, {"704", "044", "264", "274"}},
    {2, 2, -1, {"600", "599", "602", "601"}},
    {2, 3, -1, {"784", "244", "784", "244"}},
    {2, 4, -1, {"038", "045", "038", "045"}},
    {3, 0, -1, {"401", "451", "265", "351"}},
    {3, 1, -1, {"706", "452", "466", "352"}},
    {3, 2, 0, {"603", "458", "604", "358"}},
    {3, 2, 1, {"606", "459", "608", "359"}},
    {3, 2, 2, {"613", "460", "614", "360"}},
    {3, 2, 3, {"616", "461", "618", "361"}},
    {3, 2, 4, {"620", "462", "622", "362"}},
    {3, 2, 5, {"", "", "", ""}},
    {3, 3, 0, {"424", "453", "424", "453"}},
    {3, 3, 1, {"605", "454", "605", "454"}},
    {3, 3, 2, {"431", "455", "431", "455"}},
    {3, 3, 3, {"615", "456", "615", "456"}},
    {3, 3, 4, {"619", "457", "619", "457"}},
    {3, 3, 5, {"", "", "", ""}},
    {3, 4, 0, {"423", "353", "423", "353"}},
    {3, 4, 1, {"607", "354", "607", "354"}},
    {3, 4, 2, {"430", "355", "430", "355"}},
    {3, 4, 3, {"617", "356", "617", "356"}},
    {3, 4, 4, {"621", "357", "621", "357"}},
    {3, 4, 5, {"", "", "", ""}},
};

} // namespace

TEST(ServiceTypesTest, EveryTableRowForEveryServiceLevelTrackingAndSecureDestruction)
{
    int checked = 0;
    for (const IdRow &row : kIdRows) {
        // A row marked -1 is checked for each of notifications 0 to 5.
        const int firstNote = row.notification < 0 ? 0 : row.notification;
        const int lastNote = row.notification < 0 ? 5 : row.notification;
        for (int note = firstNote; note <= lastNote; ++note) {
            for (const char *level : {"0", "1", "2"}) { // Nonautomation ("2") gives the Basic IDs
                for (bool iv : {false, true}) {
                    for (bool sd : {false, true}) {
                        // Service level "1" selects the Full-Service columns 2 and 3, and IV
                        // tracking adds one; so level "1" with IV gives column 3.
                        const QString cell = s(row.ids[(level[0] == '1' ? 2 : 0) + (iv ? 1 : 0)]);
                        const QStringList variants = cell.split(u'/');
                        // A cell without "/" gives the same ID for both Secure Destruction
                        // settings, and an empty cell splits into one empty string.
                        const QString expected = sd ? variants.last() : variants.first();
                        QString id = s("junk");
                        // Every in-range combination must return true, even where the ID is empty.
                        ASSERT_TRUE(FindServiceCode(QString::number(row.mailClass), QString::number(row.acs),
                                                    QString::number(note), s(level), s(iv ? "t" : "f"),
                                                    s(sd ? "t" : "f"), id));
                        EXPECT_EQ(id, expected) << "class " << row.mailClass << " acs " << row.acs << " note " << note
                                                << " level " << level << " iv " << iv << " sd " << sd;
                        ++checked;
                    }
                }
            }
        }
    }
    // 4 classes × 5 correction types × 6 notifications × 3 levels × 2 × 2 = 1440, so the rows
    // cover each combination exactly once.
    EXPECT_EQ(checked, 4 * 5 * 6 * 3 * 2 * 2);
}

// Out-of-range numbers succeed with an empty ID. A value that is not a number fails only when its
// field is actually read, and the IV and Secure Destruction switches count as off only for exactly
// "f".
TEST(ServiceTypesTest, RangesUnreadCodesConversionErrorsAndSwitches)
{
    const struct
    {
        const char *cls, *acs, *note, *level, *iv, *sd;
        bool ok;
        const char *id;
    } cases[] = {
        {"0", "0", "0", "0", "f", "f", true, "300"},
        {"0", "0", "0", "2", "f", "f", true, "300"},
        {"0", "2", "2", "1", "t", "f", true, "519"},
        {"0", "2", "2", "1", "t", "t", true, "525"},
        {"1", "3", "1", "0", "f", "f", true, "334"},
        {"1", "3", "1", "1", "f", "f", true, "334"},
        {"1", "3", "1", "0", "t", "f", true, "585"},
        {"7", "0", "0", "0", "f", "f", true, ""},  // class out of range
        {"1", "9", "0", "0", "f", "f", true, ""},  // address correction out of range
        {"-1", "0", "0", "0", "f", "f", true, ""}, // negative
        {"0", "2", "6", "0", "f", "f", true, ""},  // notification out of range
        {"0", "2", "-1", "0", "f", "f", true, ""},
        {"0", "0", "0", "3", "f", "f", true, ""},    // service level out of range
        {"0", "0", "x", "0", "f", "f", true, "300"}, // notification not read without address correction
        {"0", "1", "", "0", "f", "f", true, "700"},  // ... nor with manual correction
        {"2", "2", "x", "0", "f", "f", true, "600"}, // ... nor for Periodicals
        {"0", "3", "0", "x", "f", "f", true, "230"}, // service level not read with One-Code ACS
        {"0", "4", "0", "9", "f", "f", true, "320"}, // ... nor with Full-Service ACS
        {"0", "2", "x", "0", "f", "f", false, ""},   // read and not a number: conversion error
        {"0", "2", "0", "x", "f", "f", false, ""},
        {"x", "0", "0", "0", "f", "f", false, ""},
        {"0", "", "0", "0", "f", "f", false, ""},
        {"1 ", "0", "0", "0", "f", "f", false, ""},
        {"0", "0", "0", "0", "T", "f", true, "310"}, // only exactly "f" is off
        {"0", "0", "0", "0", "", "f", true, "310"},
        {"0", "2", "2", "0", "f", "true", true, "528"},
    };
    // id starts as "junk", so FindServiceCode must clear it both on failure and when no ID exists.
    for (const auto &c : cases) {
        QString id = s("junk");
        EXPECT_EQ(FindServiceCode(s(c.cls), s(c.acs), s(c.note), s(c.level), s(c.iv), s(c.sd), id), c.ok)
            << c.cls << "|" << c.acs << "|" << c.note << "|" << c.level;
        EXPECT_EQ(id, s(c.id)) << c.cls << "|" << c.acs << "|" << c.note << "|" << c.level;
    }
}

// The ballot column comes first. Otherwise a Mailer-ID-based reply takes one of two columns
// depending on tracking, then comes tracking alone, then none. Types 0 and 1 share a row, as do 3
// and 4.
TEST(ServiceTypesTest, ReplyTableFirstApplicableColumnWins)
{
    // Columns: ballot, Mailer-ID-based + tracking, Mailer-ID-based, tracking only, none.
    const char *rows[5][5] = {
        {"778", "032", "072", "052", "708"}, {"778", "032", "072", "052", "708"}, {"779", "031", "071", "051", "701"},
        {"777", "030", "070", "050", "703"}, {"777", "030", "070", "050", "703"},
    };
    for (int type = 0; type < 5; ++type) {
        for (int bits = 0; bits < 8; ++bits) {
            const bool ballot = bits & 1, mid = bits & 2, iv = bits & 4;
            // For example bits = 6 means Mailer ID and tracking without ballot, which is column 1.
            const int column = ballot ? 0 : mid ? (iv ? 1 : 2) : (iv ? 3 : 4);
            EXPECT_EQ(engine::replyServiceTypeId(type, ballot, mid, iv), s(rows[type][column])) << type << " " << bits;
        }
    }
    EXPECT_EQ(engine::replyServiceTypeId(2, true, true, false), s("779"));
    // Types outside 0..4 give an empty string, even with ballot set.
    EXPECT_EQ(engine::replyServiceTypeId(5, false, false, false), QString());
    EXPECT_EQ(engine::replyServiceTypeId(-1, true, false, false), QString());
}

// Leading stars and blanks are skipped and ASCII letters match in either case. Unknown, empty or
// cut-short endorsements give "00".
TEST(ServiceTypesTest, BarcodeIdentifierFromEndorsementLine)
{
    const struct
    {
        const char *oel;
        const char *id;
    } cases[] = {
        {"**ECRLOT C001", "10"},
        {" * 5-DIGIT 12345", "20"},
        {"sch 3-digit 123", "30"},
        {"ALL FOR ADC 123", "40"},
        {"ORIGIN whatever follows", "50"},
        {"MIXED ADC", "50"},
        {"CAR-RT LOT C001 ANY WORDS", "10"},
        {"FIRM", "10"},
        {"CR LOT", "10"},
        {"ECRWSH", "10"},
        {"ecrwss", "10"},
        {"SCH 5-DIGIT", "20"},
        {"3-DIGIT 123", "30"},
        {"\tCAR-RT", "00"}, // only stars and blanks are skipped
        {"AADC 123", "00"},
        {"*** * **", "00"},
        {"", "00"},
        {"5-DIGI", "00"},
        {"\xC3\xA9"
         "CRLOT",
         "00"}, // non-ASCII letters stay as they are
    };
    for (const auto &c : cases)
        EXPECT_EQ(engine::barcodeIdentifier(s(c.oel)), s(c.id)) << c.oel;
}

TEST(ServiceTypesTest, CreateTrackingJoinsIdentifierIdMailerIdAndSerial)
{
    engine::prefs = std::make_unique<engine::SettingsStore>(QStringList(55, QString()));
    auto &p = *engine::prefs;
    p.setLine(engine::prefClass, s("0"));
    p.setLine(engine::prefACStype, s("0"));
    p.setLine(engine::prefNotification, s("0"));
    p.setLine(engine::prefIMBService, s("0"));
    p.setLine(engine::prefIVTracking, s("f"));
    p.setLine(engine::prefSecureDestruction, s("f"));
    p.setLine(engine::prefMailerID, s("123456"));

    QString code;
    // The leading blank is skipped, " 5-DIGIT" gives "20", and the class-0 settings give ID 300.
    ASSERT_TRUE(engine::CreateTracking(s(" 5-DIGIT 12345"), s("000000789"), code));
    EXPECT_EQ(code, s("20"
                      "300"
                      "123456"
                      "000000789"));

    // No ID for the combination: the code comes out three digits short, untested.
    p.setLine(engine::prefClass, s("2"));
    // Class 2 with address correction 0 has no ID, yet the call still succeeds.
    ASSERT_TRUE(engine::CreateTracking(QString(), s("000000789"), code));
    EXPECT_EQ(code, s("00"
                      "123456"
                      "000000789"));

    // Settings line 9 is used unchanged, whatever its length.
    p.setLine(engine::prefClass, s("1"));
    // The Mailer ID line is copied as it is, here with seven digits.
    p.setLine(engine::prefMailerID, s("1234567"));
    ASSERT_TRUE(engine::CreateTracking(s("FIRM"), s("000000789"), code));
    EXPECT_EQ(code, s("10"
                      "301"
                      "1234567"
                      "000000789"));

    // A line changed in place, not replaced, is noticed as well.
    p.lines()[engine::prefMailerID].chop(1);
    // The line was shortened through the reference that lines() returns, so CreateTracking must
    // read the current text rather than a copy kept earlier.
    ASSERT_TRUE(engine::CreateTracking(s("FIRM"), s("000000789"), code));
    EXPECT_EQ(code, s("10"
                      "301"
                      "123456"
                      "000000789"));

    p.setLine(engine::prefClass, s("x"));
    // A class that is not a number is a conversion error: the call fails and clears code.
    EXPECT_FALSE(engine::CreateTracking(QString(), s("000000789"), code));
    EXPECT_TRUE(code.isEmpty());
    // This plain TEST has no fixture TearDown, so it resets the global settings itself.
    engine::prefs.reset();
}
