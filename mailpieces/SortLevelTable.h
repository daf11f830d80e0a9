#pragma once

#include "mailpieces/MailCategories.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

// What the tags' and the placards' sort-level tables share: rows of categories (button codes) that use one list,
// written as plain text, and the lookup of a category's row.
namespace mailpieces {

QStringList sortLevelList(std::initializer_list<const char *> items);

// The row listing the category's button code (a Newspaper code finds its Periodicals row); null when none does.
template <class Row> const Row *sortLevelRow(const std::vector<Row> &table, int categoryCode)
{
    const int code = MailCategories::buttonCode(categoryCode);
    for (const Row &row : table)
        for (int member : row.codes)
            if (member == code)
                return &row;
    return nullptr;
}

} // namespace mailpieces
