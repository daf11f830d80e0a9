/*
 * Turns a stored mail-category code and a sort level into a placard content line from two static
 * tables. classPrefix parses the code and returns the prefix of the first prefix-table row whose
 * range, and its only list if it has one, contains the code. contentText maps the code through
 * MailCategories::buttonCode, finds the first content row listing the sort level, and returns the
 * first entry there whose code list contains the button code or is empty. contentLine joins the
 * two, either of which may be empty.
 */
#include "mailpieces/PlacardContent.h"

#include "mailpieces/MailCategories.h"

#include <algorithm>
#include <climits>

namespace mailpieces {
namespace {

// Linear search over a short list.
bool contains(const std::vector<int> &codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Code groups written as ranges.
std::vector<int> span(int first, int last)
{
    // Inclusive of both ends: span(4, 6) gives 4, 5, 6; a first greater than last gives an empty
    // list.
    std::vector<int> out;
    for (int code = first; code <= last; ++code)
        out.push_back(code);
    return out;
}

// Concatenates in the given order and keeps duplicates.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const std::vector<int> &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

const std::vector<PlacardPrefixRow> &PlacardContent::prefixTable()
{
    // Rows are tried top to bottom and the first match wins, so the 108/113 row must stay above
    // the general 100 to 199 row: 108 gives "STD/PSLW ", while 112 falls through to "STD ". The
    // first row starts at INT_MIN, so 0 and negative codes get "FCM "; codes 400 to 499 and above
    // 599 match no row.
    static const std::vector<PlacardPrefixRow> rows = {
        {INT_MIN, 99, {}, "FCM "}, {100, 199, {108, 113}, "STD/PSLW "},
        {100, 199, {}, "STD "},    {200, 299, {}, "PER "},
        {300, 399, {}, "NEWS "},   {500, 599, {}, "PSVC "},
    };
    return rows;
}

const std::vector<PlacardContentRow> &PlacardContent::contentTable()
{
    // These locals feed only the first initialisation of the static rows below; later calls build
    // and discard them.
    const std::vector<int> firstLetters = {1, 2, 3, 8};
    const std::vector<int> firstFlats = span(4, 6);
    // 104 to 106, 203 to 205 and 501 to 503, nine codes in all.
    const std::vector<int> flatsGroup = join({span(104, 106), span(203, 205), span(501, 503)});
    // A level is served by the first row listing it, and within that row by the first entry naming
    // the button code: for "5-Digit" and code 202 the scan passes firstLetters, firstFlats, 201,
    // 102 and 101 before {103, 202} yields "LTRS 5D BC". The two FSS rows have an empty code list,
    // which matches every category.
    static const std::vector<PlacardContentRow> rows = {
        {{"CRs to a Single 5-Digit Zip"},
         {{{201, 202, 209}, "LTRS CR-RTS"},
          {flatsGroup, "FLTS CR-RTS"},
          {{207, 505}, "IRREG CR-RTS"},
          {{102}, "LTRS CR-RTS MAN"},
          {{101}, "LTRS CR-RTS MACH"},
          {{103}, "LTRS CR-RTS BC"},
          {{114}, "LTRS CR-RTS BC/MACH"},
          {{111, 112}, "MKTG CR-RTS"}}},
        {{"CRs to a 5-Digit Scheme"}, {{flatsGroup, "FLTS CR-RTS SCH"}, {{207, 505}, "IRREG CR-RTS SCH"}}},
        {{"Merged 5-Digit"}, {{span(203, 205), "FLTS CR/5D"}, {{207, 505}, "IRREG CR/5D"}}},
        {{"Merged 5-Digit Scheme"}, {{span(203, 205), "FLTS CR/5D SCH"}, {{207, 505}, "IRREG CR/5D SCH"}}},
        {{"5-Digit"},
         {{firstLetters, "LTRS 5D"},
          {firstFlats, "FLTS 5D"},
          {{201}, "LTRS 5D NBC"},
          {{102}, "LTRS 5D MAN"},
          // Machinable letters read like their 3-Digit, SCF, ASF and NDC lines.
          {{101}, "LTRS 5D MACH"},
          {{103, 202}, "LTRS 5D BC"},
          {{114}, "LTRS 5D BC/MACH"},
          {{209}, "LTRS 5D BC/NBC"},
          {{104, 203, 501}, "FLTS 5D NBC"},
          {{105, 204, 502}, "FLTS 5D BC"},
          {{106, 205, 503}, "FLTS 5D BC/NBC"},
          {{109}, "IRREG 5D BC"},
          {{207}, "IRREG 5D NBC"},
          {{505}, "IRREG 5D"},
          {{108, 504}, "MACH 5D"},
          {{113}, "MACH & IRREG 5D"}}},
        {{"5-Digit Scheme"},
         {{{203}, "FLTS 5D NBC SCH"},
          {{204}, "FLTS 5D BC SCH"},
          {{205}, "FLTS 5D BC/NBC SCH"},
          {{207}, "IRREG 5D NBC SCH"},
          {{505}, "IRREG 5D SCH"},
          {{108}, "MACH 5D"},
          {{113}, "MACH & IRREG 5D"},
          {{504}, "MACH 5D SCH"}}},
        {{"FSS Scheme"}, {{{}, "FLTS 5D BC FSS SCH"}}},
        {{"FSS Facility"}, {{{}, "FLTS 5D BC FSS SCH"}}},
        {{"3-Digit"},
         {{{102}, "LTRS 3D MAN"},
          {{101}, "LTRS 3D MACH"},
          {{201}, "LTRS 3D NBC"},
          {{103, 202}, "LTRS 3D BC"},
          {{209}, "LTRS 3D BC/NBC"},
          {{114}, "LTRS 3D BC/MACH"},
          {{104, 203, 501}, "FLTS 3D NBC"},
          {{105, 204, 502}, "FLTS 3D BC"},
          {{106, 205, 503}, "FLTS 3D BC/NBC"},
          {{111, 112}, "MKTG 3D"},
          {{207}, "IRREG 3D NBC"},
          {{505}, "IRREG 3D"}}},
        {{"SCF"},
         {{firstLetters, "LTRS SCF"},
          {firstFlats, "FLTS SCF"},
          {{102}, "LTRS SCF MAN"},
          {{101}, "LTRS SCF MACH"},
          {{201}, "LTRS SCF NBC"},
          {{209}, "LTRS SCF BC/NBC"},
          {{114}, "LTRS SCF BC/MACH"},
          {{103, 202}, "LTRS SCF BC"},
          {{104, 203, 501}, "FLTS SCF NBC"},
          {{105, 204, 502}, "FLTS SCF BC"},
          {{106, 205, 503}, "FLTS SCF BC/NBC"},
          {{109}, "IRREG SCF BC"},
          {{207}, "IRREG SCF NBC"},
          {{505}, "IRREG SCF"},
          {{113}, "MACH & IRREG SCF"}}},
        {{"Origin SCF"}, {{firstLetters, "LTRS WKG"}, {firstFlats, "FLTS WKG"}}},
        {{"ASF"},
         {{{102}, "LTRS ASF MAN"},
          {{101}, "LTRS ASF MACH"},
          {{103}, "LTRS ASF BC"},
          {{114}, "LTRS ASF BC/MACH"},
          {{104, 501}, "FLTS ASF NBC"},
          {{105, 502}, "FLTS ASF BC"},
          {{106, 503}, "FLTS ASF BC/NBC"},
          {{109}, "IRREG ASF BC"},
          {{505}, "IRREG ASF"},
          {{108, 504}, "MACH ASF"},
          {{113}, "MACH & IRREG ASF"}}},
        {{"ADC"},
         {{{2}, "LTRS ADC"},
          {firstFlats, "FLTS ADC"},
          {{201}, "LTRS ADC NBC"},
          {{202}, "LTRS ADC BC"},
          {{209}, "LTRS ADC BC/NBC"},
          {{203}, "FLTS ADC NBC"},
          {{204}, "FLTS ADC BC"},
          {{205}, "FLTS ADC BC/NBC"},
          {{207}, "IRREG ADC NBC"}}},
        {{"AADC"}, {{{1, 3, 8}, "LTRS AADC"}}},
        {{"NDC"},
         {{{102}, "LTRS NDC MAN"},
          {{101}, "LTRS NDC MACH"},
          {{103}, "LTRS NDC BC"},
          {{114}, "LTRS NDC BC/MACH"},
          {{104, 501}, "FLTS NDC NBC"},
          {{105, 502}, "FLTS NDC BC"},
          {{106, 503}, "FLTS NDC BC/NBC"},
          {{109}, "IRREG NDC BC"},
          {{108, 504}, "MACH NDC"},
          {{113}, "MACH & IRREG NDC"},
          {{505}, "IRREG NDC"}}},
        {{"Origin NDC"}, {{{108}, "MACH NDC"}, {{113}, "MACH & IRREG NDC"}}},
        {{"Origin Mixed ADC", "Mixed ADC", "Mixed NDC"},
         {{firstLetters, "LTRS WKG"},
          {join({firstFlats, span(501, 503)}), "FLTS WKG"},
          {{102}, "LTRS MAN WKG"},
          {{101}, "LTRS MACH WKG"},
          {{201}, "LTRS NBC WKG"},
          {{103, 202}, "LTRS BC WKG"},
          {{114}, "LTRS BC/MACH WKG"},
          {{209}, "LTRS BC/NBC WKG"},
          {{104, 203}, "FLTS NBC WKG"},
          {{105, 204}, "FLTS BC WKG"},
          {{106, 205}, "FLTS BC/NBC WKG"},
          {{109}, "IRREG BC WKG"},
          {{207}, "IRREG NBC WKG"},
          {{505}, "IRREG WKG"},
          {{108, 504}, "MACH WKG"},
          {{113}, "MACH & IRREG WKG"}}},
    };
    return rows;
}

QString PlacardContent::classPrefix(const QString &storedCode)
{
    if (storedCode.isEmpty())
        return QString();
    bool ok = false;
    const int code = storedCode.toInt(&ok);
    // Non-numeric text gives no prefix instead of being read as 0, which would otherwise match the
    // "FCM " row.
    if (!ok)
        return QString();
    for (const PlacardPrefixRow &row : prefixTable())
        if (code >= row.first && code <= row.last && (row.only.empty() || contains(row.only, code)))
            return QLatin1String(row.prefix);
    return QString();
}

QString PlacardContent::contentText(const QString &sortLevel, int categoryCode)
{
    // Entries list button codes, so the stored code is converted before matching.
    const int code = MailCategories::buttonCode(categoryCode);
    for (const PlacardContentRow &row : contentTable()) {
        // Level names compare exactly and case-sensitively.
        const bool serves = std::any_of(row.levels.begin(), row.levels.end(),
                                        [&](const char *level) { return sortLevel == QLatin1String(level); });
        if (!serves)
            continue;
        for (const PlacardContentEntry &entry : row.entries)
            if (entry.codes.empty() || contains(entry.codes, code))
                return QLatin1String(entry.text);
        // The search ends at the first row serving the level: a category that row does not list
        // gets "" even if a later row for the same level lists it.
        return QString();
    }
    // A level named by no row also gives "".
    return QString();
}

QString PlacardContent::contentLine(const QString &sortLevel, const QString &storedCode)
{
    // contentText receives storedCode.toInt(), which is 0 for empty or non-numeric text, while
    // classPrefix returns "" for such text; stored "112" under "3-Digit" yields "STD " followed by
    // whatever entry matches buttonCode(112).
    return classPrefix(storedCode) + contentText(sortLevel, storedCode.toInt());
}

} // namespace mailpieces
