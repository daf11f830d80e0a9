/*
 * Holds the fixed table of category buttons and the two dialog modes, and answers lookups by
 * stored code or by button name. A button is shown in a mode exactly when that mode's caption is
 * non-null, so caption, isShown and hiddenComponents all read the same two table columns.
 * Newspaper codes are folded to their Periodicals twin before lookup, because the table holds only
 * 201-209 for that class. The table and the mode setups are function-local statics built on first
 * use, so the returned pointers and references stay valid for the life of the program.
 */
#include "mailpieces/MailCategories.h"

namespace mailpieces {

QString MailCategory::caption(CategoryMode mode) const
{
    // A hidden button also gives an empty caption; use isShown to tell hidden from shown.
    const char *text = mode == CategoryMode::Tags ? tagsCaption : placardsCaption;
    return text ? QString(QLatin1String(text)) : QString();
}

bool MailCategory::isShown(CategoryMode mode) const
{
    return (mode == CategoryMode::Tags ? tagsCaption : placardsCaption) != nullptr;
}

const std::vector<MailCategory> &MailCategories::all()
{
    using G = MailClassGroup;
    // Rows go by class and sub-column rather than by code (8 follows 3, 111 precedes 108), so
    // lookups scan the whole vector. Codes and button names are each unique, so the first match
    // found is the only one.
    static const std::vector<MailCategory> table = {
        {1, "flm", G::FirstClass, "Letters", "Machinable", "Machinable"},
        {2, "fln", G::FirstClass, "Letters", "Nonmachinable", "Nonmachinable"},
        {3, "fla", G::FirstClass, "Letters", "Automation", "Automation"},
        {8, "flam", G::FirstClass, "Letters", nullptr, "Auto/Mach"},
        {4, "ffn", G::FirstClass, "Flats", "Presorted", "Presorted"},
        {5, "ffa", G::FirstClass, "Flats", "Automation", "Automation"},
        {6, "ffc", G::FirstClass, "Flats", "Co-Trayed", "Bar/Nonbar"},
        {101, "slm", G::MarketingMail, "Letters", "Machinable", "Machinable"},
        {102, "sln", G::MarketingMail, "Letters", "Nonmachinable", "Nonmachinable"},
        {103, "sla", G::MarketingMail, "Letters", "Automation", "Automation"},
        {114, "slam", G::MarketingMail, "Letters", nullptr, "Auto/Mach"},
        {104, "sfn", G::MarketingMail, "Flats", "Presorted", "Presorted"},
        {105, "sfa", G::MarketingMail, "Flats", "Automation", "Automation"},
        {106, "sfc", G::MarketingMail, "Flats", "Co-Sacked", "Bar/Nonbar"},
        {107, "sfm", G::MarketingMail, "Flats", "Merged", nullptr},
        {111, "SPMKLT", G::MarketingMail, "Parcels", "Mktg < 6 oz.", "Mktg < 6 oz."},
        {112, "SPMKHV", G::MarketingMail, "Parcels", "Mktg 6 oz. or more", "Mktg 6 oz. or more"},
        {108, "spm", G::MarketingMail, "Parcels", "Machinable", "Machinable"},
        {109, "spi", G::MarketingMail, "Parcels", "Irregular", "Irregular"},
        {113, "spmi", G::MarketingMail, "Parcels", "Mach/Irreg", "Mach/Irreg"},
        {201, "pln", G::Periodicals, "Letters", "Nonbarcoded", "Nonbarcoded"},
        {202, "pla", G::Periodicals, "Letters", "Barcoded", "Barcoded"},
        {209, "plan", G::Periodicals, "Letters", nullptr, "Bar/Nonbar"},
        {203, "pfn", G::Periodicals, "Flats", "Nonbarcoded", "Nonbarcoded"},
        {204, "pfa", G::Periodicals, "Flats", "Barcoded", "Barcoded"},
        {205, "pfc", G::Periodicals, "Flats", "Co-Sacked", "Bar/Nonbar"},
        {206, "pfm", G::Periodicals, "Flats", "Merged", nullptr},
        {207, "ppi", G::Periodicals, "Parcels", "Irregular", "Irregular"},
        {208, "ppmg", G::Periodicals, "Parcels", "Merged", nullptr},
        {501, "bfn", G::BoundPrintedMatter, "BPM Flats", "Presorted", "Presorted"},
        {502, "bfa", G::BoundPrintedMatter, "BPM Flats", "Automation", "Automation"},
        {503, "bfc", G::BoundPrintedMatter, "BPM Flats", "Co-Sacked", "Bar/Nonbar"},
        {504, "bpm", G::BoundPrintedMatter, "Parcels", "Machinable", "Machinable"},
        {505, "bpi", G::BoundPrintedMatter, "Parcels", "Irregular", "Irregular"},
        {401, "dse", G::DropShipments, "", "Priority Mail Express", nullptr},
        {402, "dsp", G::DropShipments, "", "Priority Mail", nullptr},
        {403, "cmm", G::DropShipments, "", "CMM Drop Shipments", nullptr},
    };
    return table;
}

const CategoryModeSetup &MailCategories::modeSetup(CategoryMode mode)
{
    // replacedBy101 holds exactly the codes whose caption is null in that mode, plus the Newspaper
    // twins of the Periodicals ones (309 for 209; 306 and 308 for 206 and 208). A hidden button is
    // therefore caught whichever of the pair was stored.
    static const CategoryModeSetup tags = {
        CategoryMode::Tags, 2, "Mailing Categories for Tags", {8, 114, 209, 309}, "createtags.html"};
    static const CategoryModeSetup placards = {CategoryMode::Placards,
                                               3,
                                               "Mailing Categories for Placards",
                                               {107, 206, 306, 208, 308, 401, 402, 403},
                                               "createplacards.html"};
    // Any mode other than Tags yields the placards setup.
    return mode == CategoryMode::Tags ? tags : placards;
}

const MailCategory *MailCategories::byCode(int code)
{
    // 306 folds to 206 and finds "pfm", as 206 does directly; 0 or 999 gives nullptr.
    const int wanted = buttonCode(code);
    for (const MailCategory &category : all())
        if (category.code == wanted)
            return &category;
    return nullptr;
}

const MailCategory *MailCategories::byButton(const QString &button)
{
    // The comparison is exact and case-sensitive, so "spmklt" does not find "SPMKLT".
    for (const MailCategory &category : all())
        if (button == QLatin1String(category.button))
            return &category;
    return nullptr;
}

QStringList MailCategories::hiddenComponents(CategoryMode mode)
{
    // Tags hides flam, slam and plan. Placards hides sfm, pfm, ppmg, dse, dsp and cmm, then adds
    // OpenDistLabel for seven names. The order follows the table, and per and news are never in
    // the list.
    QStringList hidden;
    for (const MailCategory &category : all())
        if (!category.isShown(mode))
            hidden << category.buttonName();
    // The drop-shipment heading goes with its buttons.
    if (mode == CategoryMode::Placards)
        hidden << openDistLabel();
    return hidden;
}

} // namespace mailpieces
