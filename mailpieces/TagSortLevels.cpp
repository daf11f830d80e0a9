/*
 * Maps a mail category's button code to the sort levels the tags dialog offers for it and to the
 * header of its second-line column. One table of rows, some shared by several codes, is built on
 * the first call to table() and then kept. levels() and header() look a code up in it through
 * rowOf, and give an empty list and None when no row holds the code. The captions and object names
 * of the two headers, and the five levels that take a second-line code, are what the dialog and
 * TagsRules need besides.
 */
#include "mailpieces/TagSortLevels.h"

#include "mailpieces/SortLevelTable.h"

namespace mailpieces {
namespace {

// A short alias, so that each row of the table reads as a plain list of level texts.
constexpr auto list = sortLevelList;

// The three carrier-route levels, in the order every list that offers them starts with.
QStringList carrierRoutes()
{
    // These are joined in front of the rest of a row's list with QStringList's + operator, so
    // where they appear they come first.
    return list({"Carrier Rte - Saturation", "Carrier Rte - High Density", "Carrier Rte - Basic"});
}

} // namespace

const std::vector<TagSortLevelRow> &TagSortLevels::table()
{
    using H = SecondLineHeader;
    // This is built on every call, but it is read only while the static rows are first built;
    // later calls return the same vector.
    const QStringList cr = carrierRoutes();
    // Checked row by row, a header other than None goes with exactly those lists that hold one of
    // secondLineLevels. CarrierRoute goes with lists that start with the three carrier-route
    // levels or hold "Single Carrier Route", and SchemeLetter goes only with 202, the one list
    // with "3-Digit Scheme". A level added to a list or to secondLineLevels must keep the two in
    // step, or the column's header would not match the code its boxes take.
    static const std::vector<TagSortLevelRow> rows = {
        {{2, 4, 5, 6}, list({"5-Digit", "3-Digit", "ADC", "Mixed ADC", "Single-Piece"}), H::None},
        {{3}, list({"5-Digit", "5-Digit Scheme", "AADC", "Mixed AADC", "Single-Piece"}), H::None},
        {{1}, list({"AADC", "Mixed AADC", "Single-Piece"}), H::None},
        {{105, 106},
         list({"5-Digit", "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "ADC", "Mixed ADC", "Residual"}),
         H::None},
        {{101},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a Single 3-Digit Zip", "AADC", "Mixed AADC", "Residual"}),
         H::CarrierRoute},
        {{103},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a Single 3-Digit Zip", "5-Digit", "5-Digit Scheme", "AADC",
                    "Mixed AADC", "Residual"}),
         H::CarrierRoute},
        {{102},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a Single 3-Digit Zip", "5-Digit", "3-Digit", "ADC",
                    "Mixed ADC", "Residual"}),
         H::CarrierRoute},
        {{104},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "5-Digit", "5-Digit Scheme", "FSS Scheme",
                    "FSS Facility", "3-Digit", "ADC", "Mixed ADC", "Residual"}),
         H::CarrierRoute},
        {{107}, list({"5-Digit", "5-Digit Scheme", "FSS Scheme", "FSS Facility", "Residual"}), H::None},
        {{109}, list({"5-Digit", "5-Digit Scheme", "SCF", "ASF", "NDC", "Mixed NDC"}), H::None},
        {{113}, list({"5-Digit", "5-Digit Scheme"}), H::None},
        {{111},
         cr + list({"CRs to a Single 5-Digit Zip", "5-Digit", "5-Digit Scheme", "SCF", "ASF", "NDC", "Mixed NDC"}),
         H::CarrierRoute},
        {{108}, list({"5-Digit", "5-Digit Scheme", "ASF", "NDC", "Mixed NDC"}), H::None},
        {{112},
         cr + list({"CRs to a Single 5-Digit Zip", "5-Digit", "5-Digit Scheme", "ASF", "NDC", "Mixed NDC"}),
         H::CarrierRoute},
        {{206}, list({"5-Digit", "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit"}), H::None},
        {{202},
         list({"5-Digit", "5-Digit Scheme", "3-Digit", "3-Digit Scheme", "AADC", "Mixed AADC"}),
         H::SchemeLetter},
        {{201},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a Single 3-Digit Zip", "5-Digit", "3-Digit", "ADC",
                    "Mixed ADC"}),
         H::CarrierRoute},
        {{203},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "CRs to a Single 3-Digit Zip", "5-Digit",
                    "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "SCF", "ADC", "Origin Mixed ADC",
                    "Mixed ADC"}),
         H::CarrierRoute},
        {{207},
         cr + list({"CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "CRs to a Single 3-Digit Zip", "5-Digit",
                    "3-Digit", "SCF", "ADC", "Origin Mixed ADC", "Mixed ADC"}),
         H::CarrierRoute},
        {{208}, list({"5-Digit", "5-Digit Scheme", "3-Digit"}), H::None},
        {{204, 205},
         list({"5-Digit", "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "SCF", "ADC", "Origin Mixed ADC",
               "Mixed ADC"}),
         H::None},
        {{401}, list({"Dropship, Any Level"}), H::None},
        {{402},
         list({"Dropship, Any Level", "Letters, All Classes", "Flats, All Classes", "Parcels, All Classes",
               "DDU Parcels", "SCF Parcels", "ADC Parcels", "ASF/NDC Irregular Parcels", "ASF/NDC Machinable Parcels"}),
         H::None},
        {{403}, list({"CMM Letter Trays", "CMM Flats Trays", "CMM Sacks"}), H::None},
        {{501},
         list({"Single Carrier Route", "CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "5-Digit",
               "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "SCF", "ADC", "Mixed ADC"}),
         H::CarrierRoute},
        {{502, 503},
         list({"5-Digit", "5-Digit Scheme", "FSS Scheme", "FSS Facility", "3-Digit", "SCF", "ADC", "Mixed ADC"}),
         H::None},
        {{504},
         list({"Single Carrier Route", "5-Digit", "5-Digit Scheme", "ASF", "NDC", "Mixed NDC"}),
         H::CarrierRoute},
        {{505},
         list({"Single Carrier Route", "CRs to a Single 5-Digit Zip", "CRs to a 5-Digit Scheme", "5-Digit",
               "5-Digit Scheme", "3-Digit", "SCF", "ADC", "Mixed ADC"}),
         H::CarrierRoute},
    };
    return rows;
}

const TagSortLevelRow *TagSortLevels::rowOf(int categoryCode)
{
    // Null when no row lists the code; levels and header turn that into their empty answers.
    return sortLevelRow(table(), categoryCode);
}

QStringList TagSortLevels::levels(int categoryCode)
{
    const TagSortLevelRow *row = rowOf(categoryCode);
    return row ? row->levels : QStringList();
}

SecondLineHeader TagSortLevels::header(int categoryCode)
{
    const TagSortLevelRow *row = rowOf(categoryCode);
    return row ? row->header : SecondLineHeader::None;
}

// The texts match the two header labels the dialog builds; None, and any other value, give an
// empty string.
QString TagSortLevels::headerCaption(SecondLineHeader header)
{
    switch (header) {
    case SecondLineHeader::CarrierRoute:
        return QStringLiteral("Carrier Rte. Code");
    case SecondLineHeader::SchemeLetter:
        return QStringLiteral("Scheme Letter");
    case SecondLineHeader::None:
        break;
    }
    return QString();
}

// Equal to the object names TtagsDlog::buildForm gives its two header labels.
QString TagSortLevels::headerLabel(SecondLineHeader header)
{
    switch (header) {
    case SecondLineHeader::CarrierRoute:
        return QStringLiteral("LabelCR");
    case SecondLineHeader::SchemeLetter:
        return QStringLiteral("labelSch");
    case SecondLineHeader::None:
        break;
    }
    return QString();
}

const QStringList &TagSortLevels::secondLineLevels()
{
    // takesSecondLine compares these by exact text, so each entry must be spelled as in the
    // table's lists, case included.
    static const QStringList levels = list({"Single Carrier Route", "3-Digit Scheme", "Carrier Rte - Saturation",
                                            "Carrier Rte - High Density", "Carrier Rte - Basic"});
    return levels;
}

} // namespace mailpieces
