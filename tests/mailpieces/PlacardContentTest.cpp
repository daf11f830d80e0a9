// The placard's content line for every category and sort level the placards dialog offers, written out here from
// the postal tables: class prefix and content text.
#include "mailpieces/PlacardContent.h"
#include "mailpieces/PlacardSortLevels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using mailpieces::PlacardContent;
using mailpieces::PlacardSortLevels;
using testsupport::s;

namespace {

// One expected pairing: a sort level as the placards dialog lists it, and the content line printed
// for it.
struct Line
{
    // The sort level caption exactly as offered, for example "Mixed ADC".
    const char *level;
    // The full content line, class prefix included, for example "FCM LTRS WKG".
    const char *line;
};

// Categories whose lists and lines are the same; each list in the dialog's order.
struct CategoryLines
{
    // Category codes that share the same offered levels and the same lines, for example 1, 3 and
    // 8.
    std::vector<int> codes;
    std::vector<Line> lines;
};

// Every category of the placards mode (Periodicals with "Periodical"; Newspaper below).
const std::vector<CategoryLines> &table()
{
    // Built once, on first use, and returned by reference. Codes in one row share all their lines.
    // Periodicals rows (201 to 209) stand for the Newspaper codes too, whose lines the test
    // derives instead of listing them here.
    static const std::vector<CategoryLines> rows = {
        {{1, 3, 8},
         {{"5-Digit", "FCM LTRS 5D"},
          {"Origin SCF", "FCM LTRS WKG"},
          {"SCF", "FCM LTRS SCF"},
          {"AADC", "FCM LTRS AADC"},
          {"Origin Mixed ADC", "FCM LTRS WKG"},
          {"Mixed ADC", "FCM LTRS WKG"}}},
        {{2},
         {{"5-Digit", "FCM LTRS 5D"},
          {"Origin SCF", "FCM LTRS WKG"},
          {"SCF", "FCM LTRS SCF"},
          {"ADC", "FCM LTRS ADC"},
          {"Origin Mixed ADC", "FCM LTRS WKG"},
          {"Mixed ADC", "FCM LTRS WKG"}}},
        {{4, 5, 6},
         {{"5-Digit", "FCM FLTS 5D"},
          {"Origin SCF", "FCM FLTS WKG"},
          {"SCF", "FCM FLTS SCF"},
          {"ADC", "FCM FLTS ADC"},
          {"Origin Mixed ADC", "FCM FLTS WKG"},
          {"Mixed ADC", "FCM FLTS WKG"}}},
        {{101},
         {{"CRs to a Single 5-Digit Zip", "STD LTRS CR-RTS MACH"},
          // The postal table has no line here; this one reads like the category's other levels.
          {"5-Digit", "STD LTRS 5D MACH"},
          {"3-Digit", "STD LTRS 3D MACH"},
          {"SCF", "STD LTRS SCF MACH"},
          {"ASF", "STD LTRS ASF MACH"},
          {"NDC", "STD LTRS NDC MACH"},
          {"Mixed NDC", "STD LTRS MACH WKG"}}},
        {{102},
         {{"CRs to a Single 5-Digit Zip", "STD LTRS CR-RTS MAN"},
          {"5-Digit", "STD LTRS 5D MAN"},
          {"3-Digit", "STD LTRS 3D MAN"},
          {"SCF", "STD LTRS SCF MAN"},
          {"ASF", "STD LTRS ASF MAN"},
          {"NDC", "STD LTRS NDC MAN"},
          {"Mixed NDC", "STD LTRS MAN WKG"}}},
        {{103},
         {{"CRs to a Single 5-Digit Zip", "STD LTRS CR-RTS BC"},
          {"5-Digit", "STD LTRS 5D BC"},
          {"3-Digit", "STD LTRS 3D BC"},
          {"SCF", "STD LTRS SCF BC"},
          {"ASF", "STD LTRS ASF BC"},
          {"NDC", "STD LTRS NDC BC"},
          {"Mixed NDC", "STD LTRS BC WKG"}}},
        {{114},
         {{"CRs to a Single 5-Digit Zip", "STD LTRS CR-RTS BC/MACH"},
          {"5-Digit", "STD LTRS 5D BC/MACH"},
          {"3-Digit", "STD LTRS 3D BC/MACH"},
          {"SCF", "STD LTRS SCF BC/MACH"},
          {"ASF", "STD LTRS ASF BC/MACH"},
          {"NDC", "STD LTRS NDC BC/MACH"},
          {"Mixed NDC", "STD LTRS BC/MACH WKG"}}},
        {{104},
         {{"CRs to a Single 5-Digit Zip", "STD FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "STD FLTS CR-RTS SCH"},
          {"5-Digit", "STD FLTS 5D NBC"},
          {"FSS Scheme", "STD FLTS 5D BC FSS SCH"},
          {"FSS Facility", "STD FLTS 5D BC FSS SCH"},
          {"3-Digit", "STD FLTS 3D NBC"},
          {"SCF", "STD FLTS SCF NBC"},
          {"ASF", "STD FLTS ASF NBC"},
          {"NDC", "STD FLTS NDC NBC"},
          {"Mixed NDC", "STD FLTS NBC WKG"}}},
        {{105},
         {{"CRs to a Single 5-Digit Zip", "STD FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "STD FLTS CR-RTS SCH"},
          {"5-Digit", "STD FLTS 5D BC"},
          {"FSS Scheme", "STD FLTS 5D BC FSS SCH"},
          {"FSS Facility", "STD FLTS 5D BC FSS SCH"},
          {"3-Digit", "STD FLTS 3D BC"},
          {"SCF", "STD FLTS SCF BC"},
          {"ASF", "STD FLTS ASF BC"},
          {"NDC", "STD FLTS NDC BC"},
          {"Mixed NDC", "STD FLTS BC WKG"}}},
        {{106},
         {{"CRs to a Single 5-Digit Zip", "STD FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "STD FLTS CR-RTS SCH"},
          {"5-Digit", "STD FLTS 5D BC/NBC"},
          {"FSS Scheme", "STD FLTS 5D BC FSS SCH"},
          {"FSS Facility", "STD FLTS 5D BC FSS SCH"},
          {"3-Digit", "STD FLTS 3D BC/NBC"},
          {"SCF", "STD FLTS SCF BC/NBC"},
          {"ASF", "STD FLTS ASF BC/NBC"},
          {"NDC", "STD FLTS NDC BC/NBC"},
          {"Mixed NDC", "STD FLTS BC/NBC WKG"}}},
        {{108},
         {{"5-Digit", "STD/PSLW MACH 5D"},
          {"5-Digit Scheme", "STD/PSLW MACH 5D"},
          {"ASF", "STD/PSLW MACH ASF"},
          {"NDC", "STD/PSLW MACH NDC"},
          {"Origin NDC", "STD/PSLW MACH NDC"},
          {"Mixed NDC", "STD/PSLW MACH WKG"}}},
        {{109},
         {{"5-Digit", "STD IRREG 5D BC"},
          {"SCF", "STD IRREG SCF BC"},
          {"ASF", "STD IRREG ASF BC"},
          {"NDC", "STD IRREG NDC BC"},
          {"Mixed NDC", "STD IRREG BC WKG"}}},
        {{111, 112}, {{"CRs to a Single 5-Digit Zip", "STD MKTG CR-RTS"}, {"3-Digit", "STD MKTG 3D"}}},
        {{113},
         {{"5-Digit", "STD/PSLW MACH & IRREG 5D"},
          {"5-Digit Scheme", "STD/PSLW MACH & IRREG 5D"},
          {"SCF", "STD/PSLW MACH & IRREG SCF"},
          {"ASF", "STD/PSLW MACH & IRREG ASF"},
          {"NDC", "STD/PSLW MACH & IRREG NDC"},
          {"Origin NDC", "STD/PSLW MACH & IRREG NDC"},
          {"Mixed NDC", "STD/PSLW MACH & IRREG WKG"}}},
        {{201},
         {{"CRs to a Single 5-Digit Zip", "PER LTRS CR-RTS"},
          {"5-Digit", "PER LTRS 5D NBC"},
          {"3-Digit", "PER LTRS 3D NBC"},
          {"SCF", "PER LTRS SCF NBC"},
          {"ADC", "PER LTRS ADC NBC"},
          {"Origin Mixed ADC", "PER LTRS NBC WKG"},
          {"Mixed ADC", "PER LTRS NBC WKG"}}},
        {{202},
         {{"CRs to a Single 5-Digit Zip", "PER LTRS CR-RTS"},
          {"5-Digit", "PER LTRS 5D BC"},
          {"3-Digit", "PER LTRS 3D BC"},
          {"SCF", "PER LTRS SCF BC"},
          {"ADC", "PER LTRS ADC BC"},
          {"Origin Mixed ADC", "PER LTRS BC WKG"},
          {"Mixed ADC", "PER LTRS BC WKG"}}},
        {{209},
         {{"CRs to a Single 5-Digit Zip", "PER LTRS CR-RTS"},
          {"5-Digit", "PER LTRS 5D BC/NBC"},
          {"3-Digit", "PER LTRS 3D BC/NBC"},
          {"SCF", "PER LTRS SCF BC/NBC"},
          {"ADC", "PER LTRS ADC BC/NBC"},
          {"Origin Mixed ADC", "PER LTRS BC/NBC WKG"},
          {"Mixed ADC", "PER LTRS BC/NBC WKG"}}},
        {{203},
         {{"CRs to a Single 5-Digit Zip", "PER FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PER FLTS CR-RTS SCH"},
          {"Merged 5-Digit", "PER FLTS CR/5D"},
          {"Merged 5-Digit Scheme", "PER FLTS CR/5D SCH"},
          {"5-Digit", "PER FLTS 5D NBC"},
          {"5-Digit Scheme", "PER FLTS 5D NBC SCH"},
          {"FSS Scheme", "PER FLTS 5D BC FSS SCH"},
          {"FSS Facility", "PER FLTS 5D BC FSS SCH"},
          {"3-Digit", "PER FLTS 3D NBC"},
          {"SCF", "PER FLTS SCF NBC"},
          {"ADC", "PER FLTS ADC NBC"},
          {"Origin Mixed ADC", "PER FLTS NBC WKG"},
          {"Mixed ADC", "PER FLTS NBC WKG"}}},
        {{204},
         {{"CRs to a Single 5-Digit Zip", "PER FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PER FLTS CR-RTS SCH"},
          {"Merged 5-Digit", "PER FLTS CR/5D"},
          {"Merged 5-Digit Scheme", "PER FLTS CR/5D SCH"},
          {"5-Digit", "PER FLTS 5D BC"},
          {"5-Digit Scheme", "PER FLTS 5D BC SCH"},
          {"FSS Scheme", "PER FLTS 5D BC FSS SCH"},
          {"FSS Facility", "PER FLTS 5D BC FSS SCH"},
          {"3-Digit", "PER FLTS 3D BC"},
          {"SCF", "PER FLTS SCF BC"},
          {"ADC", "PER FLTS ADC BC"},
          {"Origin Mixed ADC", "PER FLTS BC WKG"},
          {"Mixed ADC", "PER FLTS BC WKG"}}},
        {{205},
         {{"CRs to a Single 5-Digit Zip", "PER FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PER FLTS CR-RTS SCH"},
          {"Merged 5-Digit", "PER FLTS CR/5D"},
          {"Merged 5-Digit Scheme", "PER FLTS CR/5D SCH"},
          {"5-Digit", "PER FLTS 5D BC/NBC"},
          {"5-Digit Scheme", "PER FLTS 5D BC/NBC SCH"},
          {"FSS Scheme", "PER FLTS 5D BC FSS SCH"},
          {"FSS Facility", "PER FLTS 5D BC FSS SCH"},
          {"3-Digit", "PER FLTS 3D BC/NBC"},
          {"SCF", "PER FLTS SCF BC/NBC"},
          {"ADC", "PER FLTS ADC BC/NBC"},
          {"Origin Mixed ADC", "PER FLTS BC/NBC WKG"},
          {"Mixed ADC", "PER FLTS BC/NBC WKG"}}},
        {{207},
         {{"CRs to a Single 5-Digit Zip", "PER IRREG CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PER IRREG CR-RTS SCH"},
          {"Merged 5-Digit", "PER IRREG CR/5D"},
          {"Merged 5-Digit Scheme", "PER IRREG CR/5D SCH"},
          {"5-Digit", "PER IRREG 5D NBC"},
          {"5-Digit Scheme", "PER IRREG 5D NBC SCH"},
          {"3-Digit", "PER IRREG 3D NBC"},
          {"SCF", "PER IRREG SCF NBC"},
          {"ADC", "PER IRREG ADC NBC"},
          {"Origin Mixed ADC", "PER IRREG NBC WKG"},
          {"Mixed ADC", "PER IRREG NBC WKG"}}},
        {{501},
         {{"CRs to a Single 5-Digit Zip", "PSVC FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PSVC FLTS CR-RTS SCH"},
          {"5-Digit", "PSVC FLTS 5D NBC"},
          {"FSS Scheme", "PSVC FLTS 5D BC FSS SCH"},
          {"FSS Facility", "PSVC FLTS 5D BC FSS SCH"},
          {"3-Digit", "PSVC FLTS 3D NBC"},
          {"SCF", "PSVC FLTS SCF NBC"},
          {"ASF", "PSVC FLTS ASF NBC"},
          {"NDC", "PSVC FLTS NDC NBC"},
          {"Mixed NDC", "PSVC FLTS WKG"}}},
        {{502},
         {{"CRs to a Single 5-Digit Zip", "PSVC FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PSVC FLTS CR-RTS SCH"},
          {"5-Digit", "PSVC FLTS 5D BC"},
          {"FSS Scheme", "PSVC FLTS 5D BC FSS SCH"},
          {"FSS Facility", "PSVC FLTS 5D BC FSS SCH"},
          {"3-Digit", "PSVC FLTS 3D BC"},
          {"SCF", "PSVC FLTS SCF BC"},
          {"ASF", "PSVC FLTS ASF BC"},
          {"NDC", "PSVC FLTS NDC BC"},
          {"Mixed NDC", "PSVC FLTS WKG"}}},
        {{503},
         {{"CRs to a Single 5-Digit Zip", "PSVC FLTS CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PSVC FLTS CR-RTS SCH"},
          {"5-Digit", "PSVC FLTS 5D BC/NBC"},
          {"FSS Scheme", "PSVC FLTS 5D BC FSS SCH"},
          {"FSS Facility", "PSVC FLTS 5D BC FSS SCH"},
          {"3-Digit", "PSVC FLTS 3D BC/NBC"},
          {"SCF", "PSVC FLTS SCF BC/NBC"},
          {"ASF", "PSVC FLTS ASF BC/NBC"},
          {"NDC", "PSVC FLTS NDC BC/NBC"},
          {"Mixed NDC", "PSVC FLTS WKG"}}},
        {{504},
         {{"5-Digit", "PSVC MACH 5D"},
          {"5-Digit Scheme", "PSVC MACH 5D SCH"},
          {"ASF", "PSVC MACH ASF"},
          {"NDC", "PSVC MACH NDC"},
          {"Mixed NDC", "PSVC MACH WKG"}}},
        {{505},
         {{"CRs to a Single 5-Digit Zip", "PSVC IRREG CR-RTS"},
          {"CRs to a 5-Digit Scheme", "PSVC IRREG CR-RTS SCH"},
          {"Merged 5-Digit", "PSVC IRREG CR/5D"},
          {"Merged 5-Digit Scheme", "PSVC IRREG CR/5D SCH"},
          {"5-Digit", "PSVC IRREG 5D"},
          {"5-Digit Scheme", "PSVC IRREG 5D SCH"},
          {"3-Digit", "PSVC IRREG 3D"},
          {"SCF", "PSVC IRREG SCF"},
          {"ASF", "PSVC IRREG ASF"},
          {"NDC", "PSVC IRREG NDC"},
          {"Mixed NDC", "PSVC IRREG WKG"}}},
    };
    // Reused by reference on every call, so no table is copied into the test.
    return rows;
}

// Every pair the dialog offers, Newspaper (the Periodicals codes + 100) included, reads as written above: the
// Newspaper line is the Periodical one under "NEWS ".
TEST(PlacardContentTest, EveryOfferedLevelHasItsContentLine)
{
    // Counts each checked (code, level) pair. The total at the end catches a row or a level that
    // was dropped, even when every remaining pair is right.
    int pairs = 0;
    for (const CategoryLines &category : table()) {
        for (const int periodical : category.codes) {
            // Only the Periodicals codes 201 to 209 have a Newspaper twin, 100 higher: 205 is also
            // checked as 305.
            const bool hasNewspaper = periodical >= 201 && periodical <= 209;
            for (const int code :
                 hasNewspaper ? std::vector<int>{periodical, periodical + 100} : std::vector{periodical}) {
                // Failures inside this loop name the code being checked as well as the level.
                SCOPED_TRACE(code);
                // Collected in table order, so the comparison below also checks the order in which
                // the dialog offers the levels.
                QStringList levels;
                for (const Line &line : category.lines) {
                    levels << s(line.level);
                    QString expected = s(line.line);
                    // Every Periodicals line begins with the 4 characters "PER ", replaced by
                    // "NEWS ": "PER FLTS 5D BC" becomes "NEWS FLTS 5D BC".
                    if (code != periodical)
                        expected.replace(0, 4, s("NEWS "));
                    // The category code is passed as its decimal text, for example "305".
                    EXPECT_EQ(PlacardContent::contentLine(s(line.level), QString::number(code)), expected)
                        << line.level;
                    ++pairs;
                }
                // The dialog offers exactly these levels, so no offered pair goes untested.
                EXPECT_EQ(PlacardSortLevels::levels(code), levels);
            }
        }
    }
    // 310 is the sum over the table, with each code in a row counted once. The single-code rows
    // 101, 102, 103, 114 and 113 have 7 levels each, 104 to 106 have 10, 108 has 6 and 109 has 5.
    // Periodicals rows count twice because of Newspaper: 201, 202 and 209 add 14 each, 203 to 205
    // add 26 each and 207 adds 22. The first-class rows add 18, 6 and 18; 111 and 112 add 4; 501
    // to 505 add 46. Together that is 310.
    EXPECT_EQ(pairs, 310);
}

} // namespace
