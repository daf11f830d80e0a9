/*
 * Maps groups of mail category codes to the sort-level names the placards form offers and to
 * whether the pink-paper notice is shown. table builds its rows once, on the first call, and
 * returns the same vector each time. levels and pinkPaper both find a row through rowOf, which
 * passes the table to sortLevelRow. When no row matches, they give an empty list and false.
 */
#include "mailpieces/PlacardSortLevels.h"

#include "mailpieces/SortLevelTable.h"

namespace mailpieces {
namespace {

// A short alias so the rows below read compactly; whatever sortLevelList returns becomes a row's
// levels.
constexpr auto list = sortLevelList;

} // namespace

const std::vector<PlacardSortLevelRow> &PlacardSortLevels::table()
{
    // A function-local static, built once in a thread-safe way and kept for the program's
    // lifetime, so pointers from rowOf stay valid. Each list's order is the order of the
    // drop-down, and selectSortLevel looks a level up by its text in it. Only the three rows
    // beginning with codes 201, 203 and 207 set the pink-paper flag.
    static const std::vector<PlacardSortLevelRow> rows = {
        {{2, 4, 5, 6}, list({"5-Digit", "Origin SCF", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"}), false},
        {{1, 3, 8}, list({"5-Digit", "Origin SCF", "SCF", "AADC", "Origin Mixed ADC", "Mixed ADC"}), false},
        {{101, 102, 103, 114},
         list({"CRs to a Single 5-Digit Zip", "5-Digit", "3-Digit", "SCF", "ASF", "NDC", "Mixed NDC"}),
         false},
        {{104, 105, 106, 501, 502, 503},
         list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "5-Digit", "FSS Scheme", "FSS Facility",
               "3-Digit", "SCF", "ASF", "NDC", "Mixed NDC"}),
         false},
        {{108}, list({"5-Digit", "5-Digit Scheme", "ASF", "NDC", "Origin NDC", "Mixed NDC"}), false},
        {{109}, list({"5-Digit", "SCF", "ASF", "NDC", "Mixed NDC"}), false},
        {{111, 112}, list({"CRs to a Single 5-Digit Zip", "3-Digit"}), false},
        {{113}, list({"5-Digit", "5-Digit Scheme", "SCF", "ASF", "NDC", "Origin NDC", "Mixed NDC"}), false},
        {{201, 202, 209},
         list({"CRs to a Single 5-Digit Zip", "5-Digit", "3-Digit", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"}),
         true},
        {{203, 204, 205},
         list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "Merged 5-Digit", "Merged 5-Digit Scheme",
               "5-Digit", "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "SCF", "ADC", "Origin Mixed ADC",
               "Mixed ADC"}),
         true},
        {{207},
         list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "Merged 5-Digit", "Merged 5-Digit Scheme",
               "5-Digit", "5-Digit Scheme", "3-Digit", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"}),
         true},
        {{504}, list({"5-Digit", "5-Digit Scheme", "ASF", "NDC", "Mixed NDC"}), false},
        {{505},
         list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "Merged 5-Digit", "Merged 5-Digit Scheme",
               "5-Digit", "5-Digit Scheme", "3-Digit", "SCF", "ASF", "NDC", "Mixed NDC"}),
         false},
    };
    return rows;
}

const PlacardSortLevelRow *PlacardSortLevels::rowOf(int categoryCode)
{
    return sortLevelRow(table(), categoryCode);
}

QStringList PlacardSortLevels::levels(int categoryCode)
{
    const PlacardSortLevelRow *row = rowOf(categoryCode);
    // A code found in no row gives an empty list, so the drop-down is empty and printing stays
    // disabled.
    return row ? row->levels : QStringList();
}

bool PlacardSortLevels::pinkPaper(int categoryCode)
{
    const PlacardSortLevelRow *row = rowOf(categoryCode);
    // A code found in no row shows no pink-paper notice.
    return row && row->pinkPaper;
}

} // namespace mailpieces
