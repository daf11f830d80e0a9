#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace mailpieces {

// The two modes of the mail-category dialog: step 1 of the tags wizard (Tag 2) or of the placards wizard (Tag 3).
enum class CategoryMode { Tags, Placards };

enum class MailClassGroup { FirstClass, MarketingMail, Periodicals, BoundPrintedMatter, DropShipments };

// One category radio button. A caption of nullptr means the mode hides the button.
struct MailCategory
{
    int code;           // stored as decimal text in settings line 6; Periodicals gain 100 with "Newspaper"
    const char *button; // the radio button's object name
    MailClassGroup group;
    const char *subColumn; // "Letters", "Flats", "Parcels", "BPM Flats"; "" for the drop shipments
    const char *tagsCaption;
    const char *placardsCaption;

    QString buttonName() const { return QLatin1String(button); }
    QString caption(CategoryMode mode) const;
    bool isShown(CategoryMode mode) const;
};

// How a mode sets up the dialog besides the per-button captions.
struct CategoryModeSetup
{
    CategoryMode mode;
    int tag; // the dialog's Tag that selects the mode
    const char *heading;
    std::vector<int> replacedBy101; // stored codes of buttons the mode hides (with their Newspaper twins)
    const char *helpPage;
};

// The 37 mail categories of the tags and placards wizards and the two modes of the dialog that offers them.
class MailCategories
{
public:
    // The 37 buttons, group by group in the order the dialog stands them within each sub-column.
    static const std::vector<MailCategory> &all();
    static const CategoryModeSetup &modeSetup(CategoryMode mode);

    // The button of a stored code: a Newspaper code (301-309) gives its Periodicals button. nullptr for none.
    static const MailCategory *byCode(int code);
    static const MailCategory *byButton(const QString &button);

    static bool isPeriodical(int code) { return code >= 201 && code <= 209; }
    static bool isNewspaper(int code) { return code >= 301 && code <= 309; }
    // A Periodicals or Newspaper code (201-209, 301-309): the placards' pink paper and the per/news pair apply.
    static bool isPeriodicalsClass(int code) { return isPeriodical(code) || isNewspaper(code); }
    // The code of the button itself: a Newspaper code becomes its Periodicals twin, any other stays.
    static int buttonCode(int code) { return isNewspaper(code) ? code - 100 : code; }

    // The Periodical/Newspaper pair and the label over the drop-shipment buttons.
    static QString periodicalButton() { return QStringLiteral("per"); }
    static QString newspaperButton() { return QStringLiteral("news"); }
    static QString openDistLabel() { return QStringLiteral("OpenDistLabel"); }

    // Every component the mode hides: its hidden buttons, and in placards mode the drop-shipment heading.
    static QStringList hiddenComponents(CategoryMode mode);
};

} // namespace mailpieces
