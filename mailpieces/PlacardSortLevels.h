#pragma once

#include <QStringList>

#include <vector>

namespace mailpieces {

// One row of the placards' sort-level table: the categories (button codes) that share a list.
struct PlacardSortLevelRow
{
    std::vector<int> codes;
    QStringList levels; // in list order
    bool pinkPaper;     // Periodicals placards go on pink paper
};

// The sort levels the placards dialog offers per mail category.
class PlacardSortLevels
{
public:
    static const std::vector<PlacardSortLevelRow> &table();
    // The list of a category; a Newspaper code uses its Periodicals list. Empty for a category without a list.
    static QStringList levels(int categoryCode);
    // Whether the pink-paper notice is shown: the Periodicals and Newspaper categories.
    static bool pinkPaper(int categoryCode);

private:
    static const PlacardSortLevelRow *rowOf(int categoryCode);
};

} // namespace mailpieces
