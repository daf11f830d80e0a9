#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace mailpieces {

// One row of the placard's class-prefix table: stored codes from first to last, or only the listed ones.
struct PlacardPrefixRow
{
    int first;
    int last;
    std::vector<int> only; // empty: every code of the range
    const char *prefix;
};

struct PlacardContentEntry
{
    std::vector<int> codes; // button codes (201-209 stand for 301-309 as well); empty: every category
    const char *text;
};

// One row of the placard's content table: the sort levels it serves and the texts per category.
struct PlacardContentRow
{
    std::vector<const char *> levels;
    std::vector<PlacardContentEntry> entries; // the first entry naming the category applies
};

// The placard's own content line: a class prefix by the stored code's range and a text by sort level and
// category, not the tag's.
class PlacardContent
{
public:
    static const std::vector<PlacardPrefixRow> &prefixTable();
    static const std::vector<PlacardContentRow> &contentTable();

    // The prefix for settings line 6 as stored (3xx for Newspaper); "" when the line is empty or no row applies.
    static QString classPrefix(const QString &storedCode);
    // The text for a sort level and category (stored code); "" when the table names none.
    static QString contentText(const QString &sortLevel, int categoryCode);
    static QString contentLine(const QString &sortLevel, const QString &storedCode);
};

} // namespace mailpieces
