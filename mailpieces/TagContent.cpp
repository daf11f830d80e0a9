/*
 * Answers the tag questions by scanning two static tables in order. classOf picks the first class
 * row whose button codes include the category and whose Periodical/Newspaper choice fits it.
 * contentFor starts from that row's prefix and CIN, finds the row with the exact sort-level text,
 * and applies that row's first entry for the category: it appends text and replaces or completes
 * the CIN. processingDigit and isAutoCategory are plain membership tests on two code lists. Every
 * lookup reduces the stored code with MailCategories::buttonCode, while isNewspaper on the stored
 * code tells the twins apart.
 */
#include "mailpieces/TagContent.h"

#include "mailpieces/MailCategories.h"

#include <algorithm>

namespace mailpieces {
namespace {

// A linear search is enough here, since no list holds more than twelve codes and none needs a sort
// order.
bool contains(const std::vector<int> &codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Any fits every category, and the other two choices split on isNewspaper. This is what lets the
// two rows listing 201-208 give PER to a Periodicals category and NEWS to its Newspaper twin.
bool matches(PeriodicalChoice choice, int categoryCode)
{
    switch (choice) {
    case PeriodicalChoice::Periodical:
        return !MailCategories::isNewspaper(categoryCode);
    case PeriodicalChoice::Newspaper:
        return MailCategories::isNewspaper(categoryCode);
    case PeriodicalChoice::Any:
        break;
    }
    // Reached for Any, and for any value outside the three enumerators, since the switch has no
    // default.
    return true;
}

// Categories whose tags take processing digit "1" and those that print "AUTO", by button code; the Newspaper
// twins of the Periodicals codes count with them.
const std::vector<int> processingOne = {1, 3, 5, 101, 103, 105, 202, 204, 502};
const std::vector<int> autoCategories = {3, 5, 6, 103, 105, 106, 202, 204, 205, 502, 503};

} // namespace

// The table is built once on the first call and kept for the life of the program, so the row
// pointers classOf returns stay valid. Row order matters: classOf returns the first fit, and the
// codes 201-208 appear in two rows that only their choice tells apart. A three-digit cin such as
// "143" stays whole only until a level entry brings a two- or three-digit part.
const std::vector<TagClassRow> &TagContent::classTable()
{
    using P = PeriodicalChoice;
    static const std::vector<TagClassRow> rows = {
        {{1, 2, 3, 4, 5, 6}, P::Any, "FCM ", "2"},
        {{101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 112, 113}, P::Any, "STD ", "5"},
        {{201, 202, 203, 204, 205, 206, 207, 208}, P::Periodical, "PER ", "3"},
        {{201, 202, 203, 204, 205, 206, 207, 208}, P::Newspaper, "NEWS ", "4"},
        {{501, 502, 503, 504, 505}, P::Any, "PSVC ", "6"},
        {{401}, P::Any, "EXPRESS DROPSHIP", "143"},
        {{402}, P::Any, "PMOD ", "165"},
        {{403}, P::Any, "DEL ", "2"},
    };
    return rows;
}

const std::vector<TagLevelRow> &TagContent::levelTable()
{
    // Rows are keyed by the exact sort-level text the caller passes, and one button code may
    // appear under many levels. Within a row, entries are tried in order and the first whose codes
    // include the button code wins. An entry with empty codes therefore acts as a catch-all and
    // must stay last, as it does under the two FSS rows.
    static const std::vector<TagLevelRow> rows = {
        {"Carrier Rte - Saturation",
         {{{103}, "LTR BC WSS", "57", nullptr, false},
          {{101}, "LTR MACH WSS", "69", nullptr, false},
          {{102}, "LTR MAN WSS", "608", nullptr, false},
          {{104}, "FLTS ECRWSS", "87", nullptr, false},
          {{111, 112}, "MKTG WSS", "99", nullptr, false},
          {{201}, "LTRS WSS", "69", nullptr, false},
          {{203}, "FLTS WSS", "87", nullptr, false},
          {{207}, "IRREG WSS", "97", nullptr, false}}},
        {"Carrier Rte - High Density",
         {{{103}, "LTR BC WSH", "57", nullptr, false},
          {{101}, "LTR MACH WSH", "69", nullptr, false},
          {{102}, "LTR MAN WSH", "608", nullptr, false},
          {{104}, "FLTS ECRWSH", "88", nullptr, false},
          {{111, 112}, "MKTG WSH", "600", nullptr, false},
          {{201}, "LTRS WSH", "70", nullptr, false},
          {{203}, "FLTS WSH", "88", nullptr, false},
          {{207}, "IRREG WSH", "98", nullptr, false}}},
        {"Carrier Rte - Basic",
         {{{103}, "LTR BC LOT", "57", nullptr, false},
          {{101}, "LTR MACH LOT", "69", nullptr, false},
          {{102}, "LTR MAN LOT", "608", nullptr, false},
          {{104}, "FLTS ECRLOT", "89", nullptr, false},
          {{111, 112}, "MKTG LOT", "601", nullptr, false},
          {{201}, "LTRS CR", "66", nullptr, false},
          {{203}, "FLTS CR", "85", nullptr, false},
          {{207}, "IRREG CR", "95", nullptr, false}}},
        {"CRs to a Single 5-Digit Zip",
         {{{101}, "LTR 5D CR-RT MACH", "67", nullptr, false},
          {{102}, "LTR 5D CR-RT MAN", "609", nullptr, false},
          {{103}, "LTR 5D CR-RT BC", "564", nullptr, false},
          {{104}, "FLTS CR-RTS", "86", nullptr, false},
          {{203}, "FLTS 5D CR-RTS", "86", nullptr, false},
          {{505}, "IRREG CR-RTS", "98", nullptr, false},
          {{111, 112}, "MKTG CR-RTS", "98", nullptr, false},
          {{201}, "LTR CR-RTS", "67", nullptr, false},
          {{207}, "IRREG 5D CR-RTS", "96", nullptr, false},
          {{501}, "FLTS CR-RTS", "58", nullptr, false}}},
        {"CRs to a 5-Digit Scheme",
         {{{104}, "FLTS CR-RTS SCH", "29", nullptr, false},
          {{203}, "FLTS CR-RTS SCH", "71", nullptr, false},
          {{207}, "IRREG CR-RTS SCH", "99", nullptr, false},
          {{501}, "FLTS CR-RTS SCH", "59", nullptr, false},
          {{505}, "IRREG CR-RTS SCH", "98", nullptr, false}}},
        {"CRs to a Single 3-Digit Zip",
         {{{101}, "LTR 3D CR-RT MACH", "68", nullptr, false},
          {{102}, "LTR 3D CR-RT MAN", "611", nullptr, false},
          {{103}, "LTR 3D CR-RT BC", "565", nullptr, false},
          {{201}, "LTR 3D CR-RTS", "68", nullptr, false},
          {{203}, "FLTS 3D CR-RTS", "51", nullptr, false},
          {{207}, "IRREG 3D CR-RTS", "55", nullptr, false}}},
        {"Single Carrier Route",
         {{{501}, "FLTS CR", "57", nullptr, false},
          {{504}, "MACH CR", "87", nullptr, false},
          {{505}, "IRREG CR", "97", nullptr, false}}},
        {"5-Digit",
         {{{3, 103}, "LTR 5D BC", "42", nullptr, false},
          {{202}, "LTRS 5D BC", "42", nullptr, false},
          {{2}, "LTR 5D MANUAL", "67", nullptr, false},
          {{102}, "LTR 5D MANUAL", "604", nullptr, false},
          {{201}, "LTRS 5D NON BC", "50", nullptr, false},
          {{4, 104, 203}, "FLTS 5D NON BC", "78", nullptr, false},
          {{501}, "FLTS 5D NON BC", "49", nullptr, false},
          {{5, 105, 204}, "FLTS 5D BC", "72", nullptr, false},
          {{502}, "FLTS 5D BC", "35", nullptr, false},
          {{6, 106, 205}, "FLTS 5D BC/NBC", "21", nullptr, false},
          {{503}, "FLTS 5D BC/NBC", "48", nullptr, false},
          {{504}, "MACH 5D", "80", nullptr, false},
          {{109, 111, 505}, "IRREG 5D", "90", nullptr, false},
          {{113}, "MACH-IRREG 5D", "603", nullptr, false},
          {{207}, "IRREG 5D", "89", nullptr, false},
          {{208}, "IRREG CR/5D", "40", nullptr, false},
          {{108, 112}, "MACH 5D", "670", nullptr, false},
          {{107, 206}, "FLTS CR/5D", "39", nullptr, false}}},
        {"5-Digit Scheme",
         {{{3, 103}, "LTR BC 5D SCHEME", "41", nullptr, false},
          {{202}, "LTRS BC 5D SCHEME", "41", nullptr, false},
          {{104, 203}, "FLT 5D SCH NON BC", "78", nullptr, false},
          {{501}, "FLTS 5D SCH NON BC", "49", nullptr, false},
          {{107, 206}, "FLTS CR/5D SCH", "49", nullptr, false},
          {{105, 204}, "FLTS 5D SCH BC", "72", nullptr, false},
          {{208}, "IRREG CR/5D SCH", "65", nullptr, false},
          {{502}, "FLTS 5D SCH BC", "35", nullptr, false},
          {{106, 205}, "FLT 5D SCH BC/NBC", "21", nullptr, false},
          {{503}, "FLTS 5D SCH BC/NBC", "48", nullptr, false},
          {{504}, "MACH 5D SCH", "80", nullptr, false},
          {{109, 111, 505}, "IRREG 5D SCH", "90", nullptr, false},
          {{108, 112}, "MACH 5D SCH", "670", nullptr, false},
          {{113}, "MACH-IRREG 5D SCH", "603", nullptr, false}}},
        {"FSS Scheme",
         {{{104, 105, 106, 107}, "FLTS 5D FSS SCH BC", "709", nullptr, false},
          {{203, 204, 205, 206}, "FLTS 5D FSS SCH BC", "707", "708", false},
          {{501, 502, 503}, "FLTS 5D FSS SCH BC", "710", nullptr, false},
          {{}, "FLTS 5D FSS SCH BC", "", nullptr, false}}},
        {"FSS Facility",
         {{{104, 105, 106, 107}, "FLTS 5D FSS FAC BC", "705", nullptr, false},
          {{203, 204, 205, 206}, "FLTS 5D FSS FAC BC", "703", "704", false},
          {{501, 502, 503}, "FLTS 5D FSS FAC BC", "706", nullptr, false},
          {{}, "FLTS 5D FSS FAC BC", "", nullptr, false}}},
        {"3-Digit",
         {{{202}, "LTRS 3D BC", "44", nullptr, false},
          {{2}, "LTR 3D MANUAL", "69", nullptr, false},
          {{102}, "LTR 3D MANUAL", "606", nullptr, false},
          {{201}, "LTR 3D NON BC", "53", nullptr, false},
          {{4, 104, 203}, "FLTS 3D NON BC", "79", nullptr, false},
          {{501}, "FLTS 3D NON BC", "50", nullptr, false},
          {{5, 105, 204}, "FLTS 3D BC", "73", nullptr, false},
          {{502}, "FLTS 3D BC", "36", nullptr, false},
          {{6, 106, 205}, "FLTS 3D BC/NBC", "22", nullptr, false},
          {{503}, "FLTS 3D BC/NBC", "61", nullptr, false},
          {{505}, "IRREG 3D", "91", nullptr, false},
          {{207}, "IRREG 3D", "90", nullptr, false},
          {{208}, "IRREG CR/5D/3D", "54", nullptr, false},
          {{206}, "FLTS CR/5D/3D", "52", nullptr, true}}},
        {"3-Digit Scheme", {{{202}, "LTRS BC SCHEME", "43", nullptr, false}}},
        {"SCF",
         {{{109, 111}, "IRREG SCF", "96", nullptr, false},
          {{203}, "FLTS SCF NON BC", "84", nullptr, false},
          {{501}, "FLTS SCF NON BC", "54", nullptr, false},
          {{204}, "FLTS SCF BC", "77", nullptr, false},
          {{502}, "FLTS SCF BC", "37", nullptr, false},
          {{205}, "FLTS SCF BC/NBC", "29", nullptr, false},
          {{503}, "FLTS SCF BC/NBC", "67", nullptr, false},
          {{207}, "IRREG SCF", "94", nullptr, false},
          {{505}, "IRREG SCF", "96", nullptr, false}}},
        {"Origin Mixed ADC",
         {{{203, 204, 205}, "FLTS WKG W FCM", "81", nullptr, false}, {{207}, "IRREG WKG W FCM", "63", nullptr, false}}},
        {"ADC",
         {{{2}, "LTR ADC MANUAL", "70", nullptr, false},
          {{102}, "LTR ADC MANUAL", "607", nullptr, false},
          {{201}, "LTRS ADC NON BC", "56", nullptr, false},
          {{4, 104, 203}, "FLTS ADC NON BC", "80", nullptr, false},
          {{501}, "FLTS ADC NON BC", "51", nullptr, false},
          {{5, 105, 204}, "FLTS ADC BC", "74", nullptr, false},
          {{502}, "FLTS ADC BC", "38", nullptr, false},
          {{6, 106, 205}, "FLTS ADC BC/NBC", "31", nullptr, false},
          {{503}, "FLTS ADC BC/NBC", "68", nullptr, false},
          {{505}, "IRREG ADC", "92", nullptr, false},
          {{207}, "IRREG ADC", "91", nullptr, false}}},
        {"AADC",
         {{{3, 103}, "LTR AADC BC", "45", nullptr, false},
          {{1, 101}, "LTR AADC MACH", "58", nullptr, false},
          {{202}, "LTRS AADC BC", "45", nullptr, false}}},
        {"Mixed ADC",
         {{{2}, "LTR MANUAL WKG", "68", nullptr, false},
          {{102}, "LTR MANUAL WKG", "605", nullptr, false},
          {{201}, "LTRS NON BC WKG", "59", nullptr, false},
          {{4, 104, 203}, "FLTS NON BC WKG", "82", nullptr, false},
          {{501}, "FLTS NON BC WKG", "53", nullptr, false},
          {{5, 105, 204}, "FLTS BC WKG", "75", nullptr, false},
          {{502}, "FLTS BC WKG", "39", nullptr, false},
          {{6, 106, 205}, "FLTS BC/NBC WKG", "32", nullptr, false},
          {{503}, "FLTS BC/NBC WKG", "69", nullptr, false},
          {{505}, "IRREG WKG", "94", nullptr, false},
          {{207}, "IRREG WKG", "92", nullptr, false}}},
        {"Mixed AADC",
         {{{3, 103}, "LTR BC WKG", "46", nullptr, false},
          {{1, 101}, "LTR MACH WKG", "60", nullptr, false},
          {{202}, "LTRS BC WKG", "46", nullptr, false}}},
        {"ASF",
         {{{109, 111}, "IRREG ASF", "71", nullptr, false},
          {{108, 112}, "MACH ASF", "672", nullptr, false},
          {{504}, "MACH ASF", "82", nullptr, false}}},
        {"NDC",
         {{{109, 111}, "IRREG NDC", "70", nullptr, false},
          {{108, 112}, "MACH NDC", "673", nullptr, false},
          {{504}, "MACH NDC", "83", nullptr, false}}},
        {"Mixed NDC",
         {{{109, 111}, "IRREG WKG", "94", nullptr, false},
          {{108, 112}, "MACH WKG", "674", nullptr, false},
          {{504}, "MACH WKG", "84", nullptr, false}}},
        {"Single-Piece",
         {{{1, 2, 3}, "SNGLP LTRS WKG", "60", nullptr, false}, {{4, 5, 6}, "SNGLP FLTS WKG", "82", nullptr, false}}},
        {"Residual",
         {{{101, 102, 103}, "LTRS WKG", "60", nullptr, false},
          {{104, 105, 106, 107}, "FLTS WKG", "82", nullptr, false}}},
        {"Letters, All Classes", {{{}, "LTRS", "029", nullptr, false}}},
        {"Flats, All Classes", {{{}, "FLTS", "030", nullptr, false}}},
        {"Parcels, All Classes", {{{}, "PARCELS", "025", nullptr, false}}},
        {"DDU Parcels", {{{}, "PARCELS DDU", "031", nullptr, false}}},
        {"SCF Parcels", {{{}, "PARCELS SCF", "032", nullptr, false}}},
        {"ADC Parcels", {{{}, "PARCELS ADC", "033", nullptr, false}}},
        {"ASF/NDC Irregular Parcels", {{{}, "IRREG NDC", "034", nullptr, false}}},
        {"ASF/NDC Machinable Parcels", {{{}, "MACH NDC", "035", nullptr, false}}},
        {"CMM Letter Trays", {{{}, "LTR MKT CMM MAN", "06", nullptr, false}}},
        {"CMM Flats Trays", {{{}, "FLTS MKT CMM MAN", "07", nullptr, false}}},
        {"CMM Sacks", {{{}, "MKT CMM MAN", "05", nullptr, false}}},
    };
    return rows;
}

// A Periodicals category passes the PER row's choice test and a Newspaper one passes only NEWS,
// even though both rows list the same button code. A button code that no row lists, such as 110,
// gives nullptr.
const TagClassRow *TagContent::classOf(int categoryCode)
{
    // The table holds button codes, so the stored code is reduced here. The stored code itself
    // still goes to matches, so the Newspaper test sees the original.
    const int code = MailCategories::buttonCode(categoryCode);
    for (const TagClassRow &row : classTable())
        if (contains(row.codes, code) && matches(row.choice, categoryCode))
            return &row;
    return nullptr;
}

// Example: a non-Newspaper category with button code 205 and level "5-Digit". The class row gives
// "PER " and "3", and the first entry listing 205 is "FLTS 5D BC/NBC" with "21". The result is the
// line "PER FLTS 5D BC/NBC" and the CIN "321".
TagContentLine TagContent::contentFor(int categoryCode, const QString &sortLevel)
{
    TagContentLine out;
    const TagClassRow *classRow = classOf(categoryCode);
    // With no class row, the line and CIN start empty. A matching entry's text then stands alone,
    // and a two-digit part becomes the whole two-digit CIN.
    if (classRow) {
        out.line = QLatin1String(classRow->prefix);
        out.cin = QLatin1String(classRow->cin);
    }
    // The level lookup tests membership with the button code. It uses the stored code's Newspaper
    // flag to choose the alternative CIN and the "BC " mark.
    const int code = MailCategories::buttonCode(categoryCode);
    const bool newspaper = MailCategories::isNewspaper(categoryCode);
    for (const TagLevelRow &row : levelTable()) {
        // The match is exact and case-sensitive. An unknown level leaves hasEntry false, the line
        // as the bare class prefix and the CIN as the class default.
        if (sortLevel != QLatin1String(row.level))
            continue;
        for (const TagLevelEntry &entry : row.entries) {
            // Empty codes match every category, which is how the "All Classes", parcel and CMM
            // rows apply to any class.
            if (!entry.codes.empty() && !contains(entry.codes, code))
                continue;
            // Set even when the entry adds no CIN, as with the FSS catch-alls whose part is "".
            out.hasEntry = true;
            out.line += QLatin1String(entry.text);
            // Prepended after the text is appended, so the mark also precedes the class prefix.
            // For example, a Newspaper with button code 206 at "3-Digit" reads "BC NEWS FLTS
            // CR/5D/3D".
            if (newspaper && entry.bcFirstWithNewspaper)
                out.line.prepend(QStringLiteral("BC "));
            // newspaperCin counts only when it is set and the category is a Newspaper. For
            // example, "FSS Scheme" gives Newspapers of 203-206 "708" and Periodicals "707".
            const QLatin1String part(newspaper && entry.newspaperCin ? entry.newspaperCin : entry.cin);
            // Three digits replace the CIN. Two digits keep the class digit in front: "3" and "21"
            // give "321". Any other length, such as "", leaves the class CIN unchanged. A
            // three-digit class CIN keeps only its first digit: EXPRESS DROPSHIP's "143" with "CMM
            // Sacks" becomes "105".
            if (part.size() == 3)
                out.cin = part;
            else if (part.size() == 2)
                out.cin = out.cin.left(1) + part;
            // Stops at the first matching entry of the first row with this level text, so later
            // entries and rows are never consulted.
            return out;
        }
    }
    // Reached when the level is unknown or its row has no entry for the code. The caller tells
    // this case apart by hasEntry.
    return out;
}

// Example: button code 3 is listed and gives "1"; button code 2 is not listed and gives "7". Any
// code the list lacks, including one no table knows, gives "7".
QString TagContent::processingDigit(int categoryCode)
{
    return contains(processingOne, MailCategories::buttonCode(categoryCode)) ? QStringLiteral("1")
                                                                             : QStringLiteral("7");
}

// Only tests the button code's membership in autoCategories; the condition on a second-line code
// is left to the caller.
bool TagContent::isAutoCategory(int categoryCode)
{
    return contains(autoCategories, MailCategories::buttonCode(categoryCode));
}

} // namespace mailpieces
