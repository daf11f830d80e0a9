#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace mailpieces {

// The header over the tags dialog's second-line column, when the category's levels take a code at all.
enum class SecondLineHeader { None, CarrierRoute, SchemeLetter };

// One row of the tags' sort-level table: the categories (button codes) that share a list.
struct TagSortLevelRow
{
    std::vector<int> codes;
    QStringList levels; // in list order
    SecondLineHeader header;
};

// The sort levels the tags dialog offers per mail category, and which of them take a second-line code.
class TagSortLevels
{
public:
    static const std::vector<TagSortLevelRow> &table();

    // The list of a category; a Newspaper code uses its Periodicals list. Empty for a category without a list.
    static QStringList levels(int categoryCode);
    static SecondLineHeader header(int categoryCode);
    // "Carrier Rte. Code" or "Scheme Letter"; "" for none.
    static QString headerCaption(SecondLineHeader header);
    // The header label's object name: `LabelCR` or `labelSch`; "" for none.
    static QString headerLabel(SecondLineHeader header);

    // The five levels whose tags carry a carrier-route code or a scheme letter.
    static const QStringList &secondLineLevels();
    static bool takesSecondLine(const QString &level) { return secondLineLevels().contains(level); }

private:
    static const TagSortLevelRow *rowOf(int categoryCode);
};

} // namespace mailpieces
