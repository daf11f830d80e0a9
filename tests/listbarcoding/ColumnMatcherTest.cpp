/*
 * Tests ColumnMatcher, which assigns list columns to roles: whole ZIP, its five- and four-digit
 * parts, delivery point, address, serial-read, OEL, barcode and tracking. It assigns them first
 * from header names and names remembered in a SettingsStore, then from three sample rows. Each
 * test builds a matcher with chosen active roles and mode and calls nameMatches. The content tests
 * then call fillTryRows and guessFromContents, in that order. Every role's column is then
 * compared, with -1 meaning no column.
 */
#include "listbarcoding/ColumnMatcher.h"
#include "ListTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace listbarcoding;
using listtests::names;

namespace {

// Expected column per role, in the order columnsOf fills it. A brace list sets fields from the
// left and leaves the rest at -1, so {1} means only the whole ZIP is column 1, and {} means no
// role was found.
struct Columns
{
    int zip = -1, zip5 = -1, zip4 = -1, dp = -1, address = -1, serialread = -1, oel = -1, barcode = -1, tracking = -1;
};

Columns columnsOf(const ColumnMatcher &m)
{
    return {m.column(Role::Zip), m.column(Role::Zip5),    m.column(Role::Zip4),
            m.column(Role::Dp),  m.column(Role::Address), m.column(Role::Serialread),
            m.column(Role::Oel), m.column(Role::Barcode), m.column(Role::Tracking)};
}

// Checks all nine roles, so a case also fails when a role it did not mention picks up a column.
// what labels the failing case in the output.
void expectColumns(const ColumnMatcher &m, const Columns &e, const char *what)
{
    const Columns a = columnsOf(m);
    EXPECT_EQ(a.zip, e.zip) << what;
    EXPECT_EQ(a.zip5, e.zip5) << what;
    EXPECT_EQ(a.zip4, e.zip4) << what;
    EXPECT_EQ(a.dp, e.dp) << what;
    EXPECT_EQ(a.address, e.address) << what;
    EXPECT_EQ(a.serialread, e.serialread) << what;
    EXPECT_EQ(a.oel, e.oel) << what;
    EXPECT_EQ(a.barcode, e.barcode) << what;
    EXPECT_EQ(a.tracking, e.tracking) << what;
}

// Barcode and tracking are active by default; serial-read and OEL are not. In serial mode,
// tracking is found by serial-number names and contents, as the serial-mode cases show.
ColumnMatcher matcher(bool serialread = false, bool oel = false, bool output = true, bool serialMode = false)
{
    ColumnMatcher m;
    m.setActive(Role::Serialread, serialread);
    m.setActive(Role::Oel, oel);
    m.setActive(Role::Barcode, output);
    m.setActive(Role::Tracking, output);
    m.setSerialMode(serialMode);
    return m;
}

// Fills at most three sample rows. Rows left out, or written as {}, stay default-constructed
// samples.
std::array<ColumnMatcher::Sample, 3> samples(std::initializer_list<std::initializer_list<const char *>> rows)
{
    std::array<ColumnMatcher::Sample, 3> result;
    size_t i = 0;
    for (const auto &row : rows)
        result[i++] = names(row);
    return result;
}

} // namespace

// A ZIP beside a ZIP4 is read as the first five digits, and PLUS4_CODE at 0 is taken as ZIP4 over
// ZIP4 at 1. An address and a delivery point exclude each other, and a remembered address wins
// over a DP name. A known name leaves its role only when another role's remembered name equals it
// exactly: a remembered "dp" for the barcode leaves column 1 as both delivery point and barcode.
TEST(ColumnMatcherTest, NameRules)
{
    const struct
    {
        const char *what;
        QStringList header;
        // Pairs of settings slot and remembered name. In these cases slot 31 holds the ZIP name,
        // 34 the delivery point, 35 the address and 37 the barcode.
        std::vector<std::pair<int, const char *>> remembered;
        Columns expected;
    } cases[] = {
        {"ZIP and ZIP4", names({"NAME", "ZIP", "ZIP4"}), {}, {-1, 1, 2}},
        {"ZIP alone", names({"NAME", "ZIP"}), {}, {1}},
        {"ZIP5 alone", names({"ZIP5", "ADDRESS"}), {}, {-1, -1, -1, -1, 1}},
        {"last known name wins", names({"PLUS4_CODE", "ZIP4", "ZIP"}), {}, {-1, 2, 0}},
        {"mixed case with blanks", names({"Name", "  Zip Code \t"}), {}, {1}},
        {"BARCODE remembered as ZIP", names({"NAME", "BARCODE", "ADDRESS"}), {{31, "BARCODE"}}, {1, -1, -1, -1, 2}},
        {"ADDRESS remembered beats DP", names({"ADDRESS", "DP"}), {{35, "ADDRESS"}}, {-1, -1, -1, -1, 0}},
        {"DP without remembered address", names({"ADDRESS", "DP"}), {}, {-1, -1, -1, 1, -1}},
        {"remembered name beats the known one", names({"DP", "MY DPC"}), {{34, "MY DPC"}}, {-1, -1, -1, 1}},
        {"remembered name found case-insensitively", names({"Zip", "Post"}), {{31, "post"}}, {1}},
        {"only ASCII letters fold: a long s is no S", names({"ZIP", "ADDRE\xC5\xBFS", "\xC5\xBF" "ERIAL"}), {}, {0}},
        {"a remembered name with a long s finds no S", names({"NAME", "POST"}), {{31, "PO\xC5\xBFT"}}, {}},
        {"known name dropped when another role remembers it",
         names({"ZIP", "DP", "ADDR1"}),
         {{35, "DP"}},
         {0, -1, -1, -1, 2}},
        {"the drop compares exactly, case included",
         names({"ZIP", "DP", "ADDR1"}),
         {{37, "dp"}},
         {0, -1, -1, 1, -1, -1, -1, 1}},
        {"tracking and barcode by name, the last listed name wins",
         names({"ZIP", "BAR CODE", "TRACKING_NO", "USER5"}),
         {},
         {0, -1, -1, -1, -1, -1, -1, 1, 2}},
        {"a list without names", QStringList(), {{31, "ZIP"}}, {}},
    };
    // Each case starts from fresh settings, so remembered names from one case do not leak into the
    // next.
    for (const auto &c : cases) {
        engine::SettingsStore &prefs = listtests::freshPrefs();
        for (const auto &[line, value] : c.remembered)
            prefs.setLine(line, QString::fromUtf8(value));
        ColumnMatcher m = matcher();
        m.nameMatches(c.header, prefs);
        expectColumns(m, c.expected, c.what);
    }
}

// In serial mode a SERIAL header is taken as the tracking column; in tracking mode it is not.
TEST(ColumnMatcherTest, SerialAndTrackingNames)
{
    engine::SettingsStore &prefs = listtests::freshPrefs();
    ColumnMatcher serialMode = matcher(false, false, true, true);
    serialMode.nameMatches(names({"ZIP", "SERIAL", "DP"}), prefs);
    EXPECT_EQ(serialMode.column(Role::Tracking), 1);

    ColumnMatcher trackingMode = matcher(false, false, true, false);
    trackingMode.nameMatches(names({"ZIP", "SERIAL", "DP"}), prefs);
    EXPECT_EQ(trackingMode.column(Role::Tracking), -1);

    // Serials read from the list: the remembered tracking name equal to the serial one is ignored.
    prefs.setLine(36, QStringLiteral("PIECE"));
    // Slot 36 holds the remembered serial-read name and slot 39 the tracking name.
    prefs.setLine(39, QStringLiteral("PIECE"));
    ColumnMatcher fromList = matcher(true, false, true, false);
    fromList.nameMatches(names({"ZIP", "PIECE", "TRACKING"}), prefs);
    EXPECT_EQ(fromList.column(Role::Serialread), 1);
    EXPECT_EQ(fromList.column(Role::Tracking), 2);

    // Inactive roles get nothing.
    ColumnMatcher none = matcher(false, false, false, false);
    // With every optional role inactive, only ZIP is assigned, though the header names all the
    // others.
    none.nameMatches(names({"ZIP", "BARCODE", "TRACKING", "OEL", "SERIAL"}), prefs);
    expectColumns(none, {0}, "inactive roles");
}

// Short digit strings such as "12", "7" and "34" become the delivery point. Five digits with no
// four-digit column become the whole ZIP. A five-digit column followed by a four-digit one splits
// into Zip5 and Zip4. Sixty-five-character strings become the barcode, twenty-digit strings
// tracking, and six-digit strings tracking only in serial mode. A leading blank spoils a value;
// trailing blanks are dropped.
TEST(ColumnMatcherTest, ContentRules)
{
    const struct
    {
        const char *what;
        std::array<ColumnMatcher::Sample, 3> rows;
        bool serialMode;
        Columns expected;
    } cases[] = {
        {"ZIP+4 with hyphen, five digits and empty",
         samples({{"Ann", "12345-6789", "12"}, {"Bob", "54321", "7"}, {"Cy", "", "34"}}),
         false,
         {1, -1, -1, 2}},
        {"one ZIP+4 alone is not enough", samples({{"12345-6789"}, {"x"}, {""}}), false, {}},
        {"five digits without last four move to whole ZIP",
         samples({{"12345", "1 Main St"}, {"54321", "22 Oak Ave"}, {"11111", "3 Elm"}}),
         false,
         {0, -1, -1, -1, 1}},
        {"five and four digits",
         samples({{"12345", "6789", "001"}, {"54321", "0001", "002"}, {"11111", "1234", "003"}}),
         false,
         {-1, 0, 1, 2}},
        {"nine digits", samples({{"x", "123456789"}, {"y", "987654321"}, {"z", ""}}), false, {1}},
        {"OEL needs its asterisks",
         samples({{"12345", "**5-DIGIT 12345", "5-DIGIT 12345"},
                  {"12345", "***SCH 3-DIGIT 123", "5-DIGIT 12345"},
                  {"12345", "", ""}}),
         false,
         {0, -1, -1, -1, -1, -1, 1}},
        {"barcode from an earlier run",
         samples({{"12345", QByteArray(65, 'F').constData()}, {"12345", QByteArray(65, 'T').constData()}, {"", ""}}),
         false,
         {0, -1, -1, -1, -1, -1, -1, 1}},
        {"tracking numbers",
         samples({{"12345", "00700901234567000001"}, {"12345", "00700901234567000002"}, {}}),
         false,
         {0, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"serial numbers in serial mode",
         samples({{"12345", "000001"}, {"12345", "000002"}, {}}),
         true,
         {0, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"only ASCII digits are digits",
         samples({{"\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5", "\xEF\xBC\x91\xEF\xBC\x92"},
                  {"\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5", "\xEF\xBC\x91\xEF\xBC\x92"},
                  {}}),
         false,
         {}},
        {"trailing blanks go, leading ones stay",
         samples({{" 12345", "12345  "}, {" 54321", "54321 "}, {}}),
         false,
         {1}},
    };
    for (const auto &c : cases) {
        engine::SettingsStore &prefs = listtests::freshPrefs();
        // OEL is active here, unlike in the name tests, so the asterisk case can find it. An empty
        // header matches nothing by name, so every column is left to the samples.
        ColumnMatcher m = matcher(false, true, true, c.serialMode);
        m.nameMatches(QStringList(), prefs);
        m.fillTryRows(c.rows);
        m.guessFromContents();
        expectColumns(m, c.expected, c.what);
    }
}

// fillTryRows keeps each sample row at sampleColumns entries but empties column 1, already named
// ZIP. Guessing then leaves the ZIP on column 1, although column 2 holds five digits too.
TEST(ColumnMatcherTest, ColumnsFoundByNameAreNotSampled)
{
    engine::SettingsStore &prefs = listtests::freshPrefs();
    ColumnMatcher m = matcher();
    m.nameMatches(names({"NAME", "ZIP", "OTHER"}), prefs);
    m.fillTryRows(samples({{"Ann", "12345", "54321"}, {"Bob", "12345", "54321"}, {"Cy", "12345", "54321"}}));
    EXPECT_EQ(m.tryRows()[0].size(), ColumnMatcher::sampleColumns);
    EXPECT_EQ(m.tryRows()[0].at(1), QString());
    m.guessFromContents();
    EXPECT_EQ(m.column(Role::Zip), 1);
    // An address found by name stays; a delivery point is not guessed next to it.
    ColumnMatcher a = matcher();
    a.nameMatches(names({"ZIP", "ADDRESS", "CODE"}), prefs);
    a.fillTryRows(samples({{"12345", "1 Main St", "12"}, {"12345", "2 Oak St", "13"}, {}}));
    a.guessFromContents();
    EXPECT_EQ(a.column(Role::Address), 1);
    // Address and delivery point exclude each other here as in the name rules, so the short
    // numbers in column 2 are not taken.
    EXPECT_EQ(a.column(Role::Dp), -1);
}
