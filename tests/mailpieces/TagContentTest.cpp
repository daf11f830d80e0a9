// The tags' sort-level lists per category and the content line and content identifier number (CIN) of every
// category and sort level the tags dialog offers, written out here from the postal tables.
#include "mailpieces/TagContent.h"
#include "mailpieces/TagSortLevels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using mailpieces::SecondLineHeader;
using mailpieces::TagContent;
using mailpieces::TagSortLevels;
using testsupport::s;

namespace {

// Lists, for every category code the tags mode offers, the header kind and each sort level in
// display order with its expected content line and content identifier number. The tests compare
// TagSortLevels' lists and headers, and TagContent::contentFor, against this table. Newspaper
// codes 301 to 308 are not listed. They are derived from Periodicals 201 to 208 by turning "PER "
// into "NEWS " and the CIN's first digit into 4, with newspaperExceptions overriding whole
// results. Further tests pin worked examples, the fallback for pairs with no entry, and which
// codes get processing digit 1 or count as automation.
struct Offer
{
    // The level exactly as the list shows it, also the lookup key for contentFor.
    const char *level;
    const char *line;
    // Kept as text so that leading zeros such as "029" are part of the expected value.
    const char *cin;
};

// One category: its button code, the kind of second-line header it asks for, and its levels.
struct CategoryOffers
{
    int code;
    SecondLineHeader header;
    std::vector<Offer> offers; // in list order
};

// Short names keep the table rows narrow.
constexpr auto None = SecondLineHeader::None;
constexpr auto CR = SecondLineHeader::CarrierRoute;
constexpr auto Scheme = SecondLineHeader::SchemeLetter;

// Every category of the tags mode (Periodicals with "Periodical"), its list and each level's tag content.
const std::vector<CategoryOffers> &offers()
{
    // Built once on first use and returned by reference. CINs may repeat within a category (101's
    // three carrier-route levels all give 569), and identical lines recur across categories; the
    // table allows both. Row counts add up to 245, the figure behind the 313 checked below.
    static const std::vector<CategoryOffers> table = {
        {1,
         None,
         {{"AADC", "FCM LTR AADC MACH", "258"},
          {"Mixed AADC", "FCM LTR MACH WKG", "260"},
          {"Single-Piece", "FCM SNGLP LTRS WKG", "260"}}},
        {2,
         None,
         {{"5-Digit", "FCM LTR 5D MANUAL", "267"},
          {"3-Digit", "FCM LTR 3D MANUAL", "269"},
          {"ADC", "FCM LTR ADC MANUAL", "270"},
          {"Mixed ADC", "FCM LTR MANUAL WKG", "268"},
          {"Single-Piece", "FCM SNGLP LTRS WKG", "260"}}},
        {3,
         None,
         {{"5-Digit", "FCM LTR 5D BC", "242"},
          {"5-Digit Scheme", "FCM LTR BC 5D SCHEME", "241"},
          {"AADC", "FCM LTR AADC BC", "245"},
          {"Mixed AADC", "FCM LTR BC WKG", "246"},
          {"Single-Piece", "FCM SNGLP LTRS WKG", "260"}}},
        {4,
         None,
         {{"5-Digit", "FCM FLTS 5D NON BC", "278"},
          {"3-Digit", "FCM FLTS 3D NON BC", "279"},
          {"ADC", "FCM FLTS ADC NON BC", "280"},
          {"Mixed ADC", "FCM FLTS NON BC WKG", "282"},
          {"Single-Piece", "FCM SNGLP FLTS WKG", "282"}}},
        {5,
         None,
         {{"5-Digit", "FCM FLTS 5D BC", "272"},
          {"3-Digit", "FCM FLTS 3D BC", "273"},
          {"ADC", "FCM FLTS ADC BC", "274"},
          {"Mixed ADC", "FCM FLTS BC WKG", "275"},
          {"Single-Piece", "FCM SNGLP FLTS WKG", "282"}}},
        {6,
         None,
         {{"5-Digit", "FCM FLTS 5D BC/NBC", "221"},
          {"3-Digit", "FCM FLTS 3D BC/NBC", "222"},
          {"ADC", "FCM FLTS ADC BC/NBC", "231"},
          {"Mixed ADC", "FCM FLTS BC/NBC WKG", "232"},
          {"Single-Piece", "FCM SNGLP FLTS WKG", "282"}}},
        {101,
         CR,
         {{"Carrier Rte - Saturation", "STD LTR MACH WSS", "569"},
          {"Carrier Rte - High Density", "STD LTR MACH WSH", "569"},
          {"Carrier Rte - Basic", "STD LTR MACH LOT", "569"},
          {"CRs to a Single 5-Digit Zip", "STD LTR 5D CR-RT MACH", "567"},
          {"CRs to a Single 3-Digit Zip", "STD LTR 3D CR-RT MACH", "568"},
          {"AADC", "STD LTR AADC MACH", "558"},
          {"Mixed AADC", "STD LTR MACH WKG", "560"},
          {"Residual", "STD LTRS WKG", "560"}}},
        {102,
         CR,
         {{"Carrier Rte - Saturation", "STD LTR MAN WSS", "608"},
          {"Carrier Rte - High Density", "STD LTR MAN WSH", "608"},
          {"Carrier Rte - Basic", "STD LTR MAN LOT", "608"},
          {"CRs to a Single 5-Digit Zip", "STD LTR 5D CR-RT MAN", "609"},
          {"CRs to a Single 3-Digit Zip", "STD LTR 3D CR-RT MAN", "611"},
          {"5-Digit", "STD LTR 5D MANUAL", "604"},
          {"3-Digit", "STD LTR 3D MANUAL", "606"},
          {"ADC", "STD LTR ADC MANUAL", "607"},
          {"Mixed ADC", "STD LTR MANUAL WKG", "605"},
          {"Residual", "STD LTRS WKG", "560"}}},
        {103,
         CR,
         {{"Carrier Rte - Saturation", "STD LTR BC WSS", "557"},
          {"Carrier Rte - High Density", "STD LTR BC WSH", "557"},
          {"Carrier Rte - Basic", "STD LTR BC LOT", "557"},
          {"CRs to a Single 5-Digit Zip", "STD LTR 5D CR-RT BC", "564"},
          {"CRs to a Single 3-Digit Zip", "STD LTR 3D CR-RT BC", "565"},
          {"5-Digit", "STD LTR 5D BC", "542"},
          {"5-Digit Scheme", "STD LTR BC 5D SCHEME", "541"},
          {"AADC", "STD LTR AADC BC", "545"},
          {"Mixed AADC", "STD LTR BC WKG", "546"},
          {"Residual", "STD LTRS WKG", "560"}}},
        {104,
         CR,
         {{"Carrier Rte - Saturation", "STD FLTS ECRWSS", "587"},
          {"Carrier Rte - High Density", "STD FLTS ECRWSH", "588"},
          {"Carrier Rte - Basic", "STD FLTS ECRLOT", "589"},
          {"CRs to a Single 5-Digit Zip", "STD FLTS CR-RTS", "586"},
          {"CRs to a 5-Digit Scheme", "STD FLTS CR-RTS SCH", "529"},
          {"5-Digit", "STD FLTS 5D NON BC", "578"},
          {"5-Digit Scheme", "STD FLT 5D SCH NON BC", "578"},
          {"FSS Scheme", "STD FLTS 5D FSS SCH BC", "709"},
          {"FSS Facility", "STD FLTS 5D FSS FAC BC", "705"},
          {"3-Digit", "STD FLTS 3D NON BC", "579"},
          {"ADC", "STD FLTS ADC NON BC", "580"},
          {"Mixed ADC", "STD FLTS NON BC WKG", "582"},
          {"Residual", "STD FLTS WKG", "582"}}},
        {105,
         None,
         {{"5-Digit", "STD FLTS 5D BC", "572"},
          {"5-Digit Scheme", "STD FLTS 5D SCH BC", "572"},
          {"FSS Scheme", "STD FLTS 5D FSS SCH BC", "709"},
          {"FSS Facility", "STD FLTS 5D FSS FAC BC", "705"},
          {"3-Digit", "STD FLTS 3D BC", "573"},
          {"ADC", "STD FLTS ADC BC", "574"},
          {"Mixed ADC", "STD FLTS BC WKG", "575"},
          {"Residual", "STD FLTS WKG", "582"}}},
        {106,
         None,
         {{"5-Digit", "STD FLTS 5D BC/NBC", "521"},
          {"5-Digit Scheme", "STD FLT 5D SCH BC/NBC", "521"},
          {"FSS Scheme", "STD FLTS 5D FSS SCH BC", "709"},
          {"FSS Facility", "STD FLTS 5D FSS FAC BC", "705"},
          {"3-Digit", "STD FLTS 3D BC/NBC", "522"},
          {"ADC", "STD FLTS ADC BC/NBC", "531"},
          {"Mixed ADC", "STD FLTS BC/NBC WKG", "532"},
          {"Residual", "STD FLTS WKG", "582"}}},
        {107,
         None,
         {{"5-Digit", "STD FLTS CR/5D", "539"},
          {"5-Digit Scheme", "STD FLTS CR/5D SCH", "549"},
          {"FSS Scheme", "STD FLTS 5D FSS SCH BC", "709"},
          {"FSS Facility", "STD FLTS 5D FSS FAC BC", "705"},
          {"Residual", "STD FLTS WKG", "582"}}},
        {108,
         None,
         {{"5-Digit", "STD MACH 5D", "670"},
          {"5-Digit Scheme", "STD MACH 5D SCH", "670"},
          {"ASF", "STD MACH ASF", "672"},
          {"NDC", "STD MACH NDC", "673"},
          {"Mixed NDC", "STD MACH WKG", "674"}}},
        {109,
         None,
         {{"5-Digit", "STD IRREG 5D", "590"},
          {"5-Digit Scheme", "STD IRREG 5D SCH", "590"},
          {"SCF", "STD IRREG SCF", "596"},
          {"ASF", "STD IRREG ASF", "571"},
          {"NDC", "STD IRREG NDC", "570"},
          {"Mixed NDC", "STD IRREG WKG", "594"}}},
        {111,
         CR,
         {{"Carrier Rte - Saturation", "STD MKTG WSS", "599"},
          {"Carrier Rte - High Density", "STD MKTG WSH", "600"},
          {"Carrier Rte - Basic", "STD MKTG LOT", "601"},
          {"CRs to a Single 5-Digit Zip", "STD MKTG CR-RTS", "598"},
          {"5-Digit", "STD IRREG 5D", "590"},
          {"5-Digit Scheme", "STD IRREG 5D SCH", "590"},
          {"SCF", "STD IRREG SCF", "596"},
          {"ASF", "STD IRREG ASF", "571"},
          {"NDC", "STD IRREG NDC", "570"},
          {"Mixed NDC", "STD IRREG WKG", "594"}}},
        {112,
         CR,
         {{"Carrier Rte - Saturation", "STD MKTG WSS", "599"},
          {"Carrier Rte - High Density", "STD MKTG WSH", "600"},
          {"Carrier Rte - Basic", "STD MKTG LOT", "601"},
          {"CRs to a Single 5-Digit Zip", "STD MKTG CR-RTS", "598"},
          {"5-Digit", "STD MACH 5D", "670"},
          {"5-Digit Scheme", "STD MACH 5D SCH", "670"},
          {"ASF", "STD MACH ASF", "672"},
          {"NDC", "STD MACH NDC", "673"},
          {"Mixed NDC", "STD MACH WKG", "674"}}},
        {113, None, {{"5-Digit", "STD MACH-IRREG 5D", "603"}, {"5-Digit Scheme", "STD MACH-IRREG 5D SCH", "603"}}},
        {201,
         CR,
         {{"Carrier Rte - Saturation", "PER LTRS WSS", "369"},
          {"Carrier Rte - High Density", "PER LTRS WSH", "370"},
          {"Carrier Rte - Basic", "PER LTRS CR", "366"},
          {"CRs to a Single 5-Digit Zip", "PER LTR CR-RTS", "367"},
          {"CRs to a Single 3-Digit Zip", "PER LTR 3D CR-RTS", "368"},
          {"5-Digit", "PER LTRS 5D NON BC", "350"},
          {"3-Digit", "PER LTR 3D NON BC", "353"},
          {"ADC", "PER LTRS ADC NON BC", "356"},
          {"Mixed ADC", "PER LTRS NON BC WKG", "359"}}},
        {202,
         Scheme,
         {{"5-Digit", "PER LTRS 5D BC", "342"},
          {"5-Digit Scheme", "PER LTRS BC 5D SCHEME", "341"},
          {"3-Digit", "PER LTRS 3D BC", "344"},
          {"3-Digit Scheme", "PER LTRS BC SCHEME", "343"},
          {"AADC", "PER LTRS AADC BC", "345"},
          {"Mixed AADC", "PER LTRS BC WKG", "346"}}},
        {203,
         CR,
         {{"Carrier Rte - Saturation", "PER FLTS WSS", "387"},
          {"Carrier Rte - High Density", "PER FLTS WSH", "388"},
          {"Carrier Rte - Basic", "PER FLTS CR", "385"},
          {"CRs to a Single 5-Digit Zip", "PER FLTS 5D CR-RTS", "386"},
          {"CRs to a 5-Digit Scheme", "PER FLTS CR-RTS SCH", "371"},
          {"CRs to a Single 3-Digit Zip", "PER FLTS 3D CR-RTS", "351"},
          {"5-Digit", "PER FLTS 5D NON BC", "378"},
          {"5-Digit Scheme", "PER FLT 5D SCH NON BC", "378"},
          {"FSS Scheme", "PER FLTS 5D FSS SCH BC", "707"},
          {"FSS Facility", "PER FLTS 5D FSS FAC BC", "703"},
          {"3-Digit", "PER FLTS 3D NON BC", "379"},
          {"SCF", "PER FLTS SCF NON BC", "384"},
          {"ADC", "PER FLTS ADC NON BC", "380"},
          {"Origin Mixed ADC", "PER FLTS WKG W FCM", "381"},
          {"Mixed ADC", "PER FLTS NON BC WKG", "382"}}},
        {204,
         None,
         {{"5-Digit", "PER FLTS 5D BC", "372"},
          {"5-Digit Scheme", "PER FLTS 5D SCH BC", "372"},
          {"FSS Scheme", "PER FLTS 5D FSS SCH BC", "707"},
          {"FSS Facility", "PER FLTS 5D FSS FAC BC", "703"},
          {"3-Digit", "PER FLTS 3D BC", "373"},
          {"SCF", "PER FLTS SCF BC", "377"},
          {"ADC", "PER FLTS ADC BC", "374"},
          {"Origin Mixed ADC", "PER FLTS WKG W FCM", "381"},
          {"Mixed ADC", "PER FLTS BC WKG", "375"}}},
        {205,
         None,
         {{"5-Digit", "PER FLTS 5D BC/NBC", "321"},
          {"5-Digit Scheme", "PER FLT 5D SCH BC/NBC", "321"},
          {"FSS Scheme", "PER FLTS 5D FSS SCH BC", "707"},
          {"FSS Facility", "PER FLTS 5D FSS FAC BC", "703"},
          {"3-Digit", "PER FLTS 3D BC/NBC", "322"},
          {"SCF", "PER FLTS SCF BC/NBC", "329"},
          {"ADC", "PER FLTS ADC BC/NBC", "331"},
          {"Origin Mixed ADC", "PER FLTS WKG W FCM", "381"},
          {"Mixed ADC", "PER FLTS BC/NBC WKG", "332"}}},
        {206,
         None,
         {{"5-Digit", "PER FLTS CR/5D", "339"},
          {"5-Digit Scheme", "PER FLTS CR/5D SCH", "349"},
          {"FSS Scheme", "PER FLTS 5D FSS SCH BC", "707"},
          {"FSS Facility", "PER FLTS 5D FSS FAC BC", "703"},
          {"3-Digit", "PER FLTS CR/5D/3D", "352"}}},
        {207,
         CR,
         {{"Carrier Rte - Saturation", "PER IRREG WSS", "397"},
          {"Carrier Rte - High Density", "PER IRREG WSH", "398"},
          {"Carrier Rte - Basic", "PER IRREG CR", "395"},
          {"CRs to a Single 5-Digit Zip", "PER IRREG 5D CR-RTS", "396"},
          {"CRs to a 5-Digit Scheme", "PER IRREG CR-RTS SCH", "399"},
          {"CRs to a Single 3-Digit Zip", "PER IRREG 3D CR-RTS", "355"},
          {"5-Digit", "PER IRREG 5D", "389"},
          {"3-Digit", "PER IRREG 3D", "390"},
          {"SCF", "PER IRREG SCF", "394"},
          {"ADC", "PER IRREG ADC", "391"},
          {"Origin Mixed ADC", "PER IRREG WKG W FCM", "363"},
          {"Mixed ADC", "PER IRREG WKG", "392"}}},
        {208,
         None,
         {{"5-Digit", "PER IRREG CR/5D", "340"},
          {"5-Digit Scheme", "PER IRREG CR/5D SCH", "365"},
          {"3-Digit", "PER IRREG CR/5D/3D", "354"}}},
        {401, None, {{"Dropship, Any Level", "EXPRESS DROPSHIP", "143"}}},
        {402,
         None,
         {{"Dropship, Any Level", "PMOD ", "165"},
          {"Letters, All Classes", "PMOD LTRS", "029"},
          {"Flats, All Classes", "PMOD FLTS", "030"},
          {"Parcels, All Classes", "PMOD PARCELS", "025"},
          {"DDU Parcels", "PMOD PARCELS DDU", "031"},
          {"SCF Parcels", "PMOD PARCELS SCF", "032"},
          {"ADC Parcels", "PMOD PARCELS ADC", "033"},
          {"ASF/NDC Irregular Parcels", "PMOD IRREG NDC", "034"},
          {"ASF/NDC Machinable Parcels", "PMOD MACH NDC", "035"}}},
        {403,
         None,
         {{"CMM Letter Trays", "DEL LTR MKT CMM MAN", "206"},
          {"CMM Flats Trays", "DEL FLTS MKT CMM MAN", "207"},
          {"CMM Sacks", "DEL MKT CMM MAN", "205"}}},
        {501,
         CR,
         {{"Single Carrier Route", "PSVC FLTS CR", "657"},
          {"CRs to a Single 5-Digit Zip", "PSVC FLTS CR-RTS", "658"},
          {"CRs to a 5-Digit Scheme", "PSVC FLTS CR-RTS SCH", "659"},
          {"5-Digit", "PSVC FLTS 5D NON BC", "649"},
          {"5-Digit Scheme", "PSVC FLTS 5D SCH NON BC", "649"},
          {"FSS Scheme", "PSVC FLTS 5D FSS SCH BC", "710"},
          {"FSS Facility", "PSVC FLTS 5D FSS FAC BC", "706"},
          {"3-Digit", "PSVC FLTS 3D NON BC", "650"},
          {"SCF", "PSVC FLTS SCF NON BC", "654"},
          {"ADC", "PSVC FLTS ADC NON BC", "651"},
          {"Mixed ADC", "PSVC FLTS NON BC WKG", "653"}}},
        {502,
         None,
         {{"5-Digit", "PSVC FLTS 5D BC", "635"},
          {"5-Digit Scheme", "PSVC FLTS 5D SCH BC", "635"},
          {"FSS Scheme", "PSVC FLTS 5D FSS SCH BC", "710"},
          {"FSS Facility", "PSVC FLTS 5D FSS FAC BC", "706"},
          {"3-Digit", "PSVC FLTS 3D BC", "636"},
          {"SCF", "PSVC FLTS SCF BC", "637"},
          {"ADC", "PSVC FLTS ADC BC", "638"},
          {"Mixed ADC", "PSVC FLTS BC WKG", "639"}}},
        {503,
         None,
         {{"5-Digit", "PSVC FLTS 5D BC/NBC", "648"},
          {"5-Digit Scheme", "PSVC FLTS 5D SCH BC/NBC", "648"},
          {"FSS Scheme", "PSVC FLTS 5D FSS SCH BC", "710"},
          {"FSS Facility", "PSVC FLTS 5D FSS FAC BC", "706"},
          {"3-Digit", "PSVC FLTS 3D BC/NBC", "661"},
          {"SCF", "PSVC FLTS SCF BC/NBC", "667"},
          {"ADC", "PSVC FLTS ADC BC/NBC", "668"},
          {"Mixed ADC", "PSVC FLTS BC/NBC WKG", "669"}}},
        {504,
         CR,
         {{"Single Carrier Route", "PSVC MACH CR", "687"},
          {"5-Digit", "PSVC MACH 5D", "680"},
          {"5-Digit Scheme", "PSVC MACH 5D SCH", "680"},
          {"ASF", "PSVC MACH ASF", "682"},
          {"NDC", "PSVC MACH NDC", "683"},
          {"Mixed NDC", "PSVC MACH WKG", "684"}}},
        {505,
         CR,
         {{"Single Carrier Route", "PSVC IRREG CR", "697"},
          {"CRs to a Single 5-Digit Zip", "PSVC IRREG CR-RTS", "698"},
          {"CRs to a 5-Digit Scheme", "PSVC IRREG CR-RTS SCH", "698"},
          {"5-Digit", "PSVC IRREG 5D", "690"},
          {"5-Digit Scheme", "PSVC IRREG 5D SCH", "690"},
          {"3-Digit", "PSVC IRREG 3D", "691"},
          {"SCF", "PSVC IRREG SCF", "696"},
          {"ADC", "PSVC IRREG ADC", "692"},
          {"Mixed ADC", "PSVC IRREG WKG", "694"}}},
    };
    return table;
}

// With "Newspaper" the prefix is "NEWS " and the class digit 4, except for these whole CINs and the one line
// that puts "BC " in front.
const std::map<std::pair<int, std::string>, Offer> &newspaperExceptions()
{
    // The key is the Periodicals code and level; the value replaces the derived line and CIN. The
    // FSS rows differ from the derivation: 707 would become 407, but the exception gives 708. For
    // 206 "3-Digit" the derived CIN is already 452, so only the "BC " line prefix is the
    // exception.
    static const std::map<std::pair<int, std::string>, Offer> table = {
        {{203, "FSS Scheme"}, {"FSS Scheme", "NEWS FLTS 5D FSS SCH BC", "708"}},
        {{204, "FSS Scheme"}, {"FSS Scheme", "NEWS FLTS 5D FSS SCH BC", "708"}},
        {{205, "FSS Scheme"}, {"FSS Scheme", "NEWS FLTS 5D FSS SCH BC", "708"}},
        {{206, "FSS Scheme"}, {"FSS Scheme", "NEWS FLTS 5D FSS SCH BC", "708"}},
        {{203, "FSS Facility"}, {"FSS Facility", "NEWS FLTS 5D FSS FAC BC", "704"}},
        {{204, "FSS Facility"}, {"FSS Facility", "NEWS FLTS 5D FSS FAC BC", "704"}},
        {{205, "FSS Facility"}, {"FSS Facility", "NEWS FLTS 5D FSS FAC BC", "704"}},
        {{206, "FSS Facility"}, {"FSS Facility", "NEWS FLTS 5D FSS FAC BC", "704"}},
        {{206, "3-Digit"}, {"3-Digit", "BC NEWS FLTS CR/5D/3D", "452"}},
    };
    return table;
}

QStringList levelsOf(const CategoryOffers &category)
{
    // Level names in table order. The comparison with TagSortLevels::levels checks the order as
    // well as the set.
    QStringList out;
    for (const Offer &offer : category.offers)
        out << s(offer.level);
    return out;
}

TEST(TagContentTest, EveryCategoryOffersItsListWithItsHeader)
{
    for (const CategoryOffers &category : offers()) {
        // Puts the category code on any failure inside this iteration.
        SCOPED_TRACE(category.code);
        EXPECT_EQ(TagSortLevels::levels(category.code), levelsOf(category));
        EXPECT_EQ(TagSortLevels::header(category.code), category.header);
        // Each Periodicals code's Newspaper twin, 100 higher, must offer the same list and header.
        if (category.code >= 201 && category.code <= 208) {
            EXPECT_EQ(TagSortLevels::levels(category.code + 100), levelsOf(category));
            EXPECT_EQ(TagSortLevels::header(category.code + 100), category.header);
        }
    }
    // The buttons the tags mode hides, and no category at all, have no list.
    for (int code : {8, 114, 209, 309, 0})
        EXPECT_TRUE(TagSortLevels::levels(code).isEmpty()) << code;
    // Only the two headers that show a caption are checked.
    EXPECT_EQ(TagSortLevels::headerCaption(CR), s("Carrier Rte. Code"));
    EXPECT_EQ(TagSortLevels::headerCaption(Scheme), s("Scheme Letter"));
}

TEST(TagContentTest, EveryOfferedLevelHasItsContentLineAndCin)
{
    // Counts every checked pair. The expected 313 is the 245 table rows plus 68 Newspaper rows
    // derived from the Periodicals rows.
    int pairs = 0;
    for (const CategoryOffers &category : offers()) {
        for (const Offer &offer : category.offers) {
            SCOPED_TRACE(testing::Message() << category.code << " " << offer.level);
            const auto content = TagContent::contentFor(category.code, s(offer.level));
            EXPECT_EQ(content.line, s(offer.line));
            EXPECT_EQ(content.cin, s(offer.cin));
            // Only "Dropship, Any Level" has no entry: the prefix and the default CIN stand alone.
            EXPECT_EQ(content.hasEntry, std::string(offer.level) != "Dropship, Any Level");
            ++pairs;

            if (category.code < 201 || category.code > 208)
                continue;
            const int newspaper = category.code + 100;
            const auto found = newspaperExceptions().find({category.code, offer.level});
            // replace changes every "PER " in the line. For example, 203 "5-Digit" turns PER FLTS
            // 5D NON BC / 378 into NEWS FLTS 5D NON BC / 478, as 303 in WorkedExamples confirms.
            QString line = s(offer.line).replace(s("PER "), s("NEWS "));
            QString cin = u'4' + s(offer.cin).mid(1);
            // An exception replaces both the derived line and the derived CIN, even when one of
            // them would come out the same.
            if (found != newspaperExceptions().end()) {
                line = s(found->second.line);
                cin = s(found->second.cin);
            }
            const auto news = TagContent::contentFor(newspaper, s(offer.level));
            EXPECT_EQ(news.line, line) << "Newspaper";
            EXPECT_EQ(news.cin, cin) << "Newspaper";
            ++pairs;
        }
    }
    EXPECT_EQ(pairs, 313);
}

TEST(TagContentTest, WorkedExamples)
{
    struct Case
    {
        int code;
        const char *level;
        const char *line;
        const char *cin;
    };
    // Single pairs pinned outside the table walk, including the Newspaper 3-Digit exception and
    // the two Dropship levels whose line is only the prefix.
    const Case cases[] = {
        {103, "Carrier Rte - Saturation", "STD LTR BC WSS", "557"},
        {102, "Carrier Rte - Saturation", "STD LTR MAN WSS", "608"},
        {303, "5-Digit", "NEWS FLTS 5D NON BC", "478"},
        {306, "3-Digit", "BC NEWS FLTS CR/5D/3D", "452"},
        {206, "3-Digit", "PER FLTS CR/5D/3D", "352"},
        {402, "Dropship, Any Level", "PMOD ", "165"},
        {402, "Letters, All Classes", "PMOD LTRS", "029"},
        {401, "Dropship, Any Level", "EXPRESS DROPSHIP", "143"},
        {403, "CMM Letter Trays", "DEL LTR MKT CMM MAN", "206"},
        {103, "5-Digit", "STD LTR 5D BC", "542"},
        {202, "3-Digit Scheme", "PER LTRS BC SCHEME", "343"},
    };
    for (const Case &c : cases) {
        const auto content = TagContent::contentFor(c.code, s(c.level));
        EXPECT_EQ(content.line, s(c.line)) << c.code << " " << c.level;
        EXPECT_EQ(content.cin, s(c.cin)) << c.code << " " << c.level;
    }
}

TEST(TagContentTest, PairsWithoutEntryKeepThePrefixAndClassValue)
{
    struct Case
    {
        int code;
        const char *level;
        const char *line;
        const char *cin;
    };
    // With no entry, the line is the class prefix alone and the CIN is the single class digit. For
    // 401 the fallback is the whole EXPRESS DROPSHIP / 143. Code 0 gives two empty strings. A real
    // level outside its category's list, or an unknown level, falls back the same way.
    const Case cases[] = {
        {401, "Dropship, Any Level", "EXPRESS DROPSHIP", "143"},
        {402, "Dropship, Any Level", "PMOD ", "165"},
        {101, "5-Digit", "STD ", "5"},       // not offered for Machinable letters
        {1, "Residual", "FCM ", "2"},        // Residual is Marketing Mail only
        {305, "Single-Piece", "NEWS ", "4"}, // Single-Piece is First-Class only
        {0, "5-Digit", "", ""},              // no category chosen
        {103, "No Such Level", "STD ", "5"},
    };
    for (const Case &c : cases) {
        const auto content = TagContent::contentFor(c.code, s(c.level));
        EXPECT_FALSE(content.hasEntry) << c.code << " " << c.level;
        EXPECT_EQ(content.line, s(c.line)) << c.code << " " << c.level;
        EXPECT_EQ(content.cin, s(c.cin)) << c.code << " " << c.level;
    }
}

TEST(TagContentTest, ProcessingDigitAndAutoCategories)
{
    // Codes whose processing digit is 1; every other code checked gets 7.
    const std::vector<int> one = {1, 3, 5, 101, 103, 105, 202, 204, 502, 302, 304};
    // Codes that count as automation categories; every other code checked must not.
    const std::vector<int> autos = {3, 5, 6, 103, 105, 106, 202, 204, 205, 502, 503, 302, 304, 305};
    for (const CategoryOffers &category : offers()) {
        for (int code : {category.code, category.code + 100}) {
            // The +100 twin is checked only for Periodicals, so the walk covers each table code
            // plus 301 to 308.
            if (code != category.code && (category.code < 201 || category.code > 208))
                continue;
            const bool isOne = std::find(one.begin(), one.end(), code) != one.end();
            const bool isAuto = std::find(autos.begin(), autos.end(), code) != autos.end();
            EXPECT_EQ(TagContent::processingDigit(code), isOne ? s("1") : s("7")) << code;
            EXPECT_EQ(TagContent::isAutoCategory(code), isAuto) << code;
        }
    }
}

} // namespace
