#pragma once

#include <QString>

#include <vector>

namespace mailpieces {

// Which of the Periodical/Newspaper pair a row of the tag tables applies to.
enum class PeriodicalChoice { Any, Periodical, Newspaper };

// One row of the tags' class table.
struct TagClassRow
{
    std::vector<int> codes; // button codes
    PeriodicalChoice choice;
    const char *prefix; // start of the content line
    const char *cin;    // the class digit, or a whole default CIN of three digits
};

// One entry of the tags' sort-level table: the text after the prefix and the CIN part for some categories.
struct TagLevelEntry
{
    std::vector<int> codes;    // button codes; empty: every category
    const char *text;          // appended to the class prefix
    const char *cin;           // two digits follow the class digit; three digits are the whole CIN
    const char *newspaperCin;  // a different CIN with "Newspaper", or nullptr
    bool bcFirstWithNewspaper; // with "Newspaper", "BC " stands in front of the whole content line
};

struct TagLevelRow
{
    const char *level;
    std::vector<TagLevelEntry> entries; // the first entry naming the category applies
};

// What a tag of a category and sort level reads on its content line and carries as content identifier number.
struct TagContentLine
{
    QString line;
    QString cin;
    bool hasEntry = false; // whether the sort-level table has an entry for the pair
};

// The tag tables that turn a mail category and sort level into the content line, the CIN, the processing digit
// and the "AUTO" mark. Categories are given by their stored code: 301-308 are the Newspaper twins of 201-208.
class TagContent
{
public:
    static const std::vector<TagClassRow> &classTable();
    static const std::vector<TagLevelRow> &levelTable();

    // The class row of a category; nullptr for a category the tags mode does not offer.
    static const TagClassRow *classOf(int categoryCode);
    static TagContentLine contentFor(int categoryCode, const QString &sortLevel);

    // "1" for the automation categories, "7" for every other.
    static QString processingDigit(int categoryCode);
    // Whether the tag shows "AUTO" where no second-line code of two or more characters is given.
    static bool isAutoCategory(int categoryCode);
};

} // namespace mailpieces
