#pragma once

#include "mailpieces/MailCategories.h"

#include <QString>

namespace engine {
class SettingsStore;
}

namespace mailpieces {

// The mail-category dialog without a window: the mode of the latest showing, which category button and which of
// Periodical/Newspaper is checked, the three mailer fields, the checks of Next and what Next stores. The form
// shows this state and reports the user's clicks and typing back to it.
class MailCategoryRules
{
public:
    // The mode of the latest showing with Tag 2 or 3; tags before any showing.
    CategoryMode mode() const { return m_mode; }
    QString heading() const;
    QString helpPage() const;

    // Showing: with Tag 2 or 3 sets the mode, replaces line 6 in memory where the mode hides the stored button,
    // and loads the category and the mailer fields from lines 6 to 9. Any other tag changes nothing.
    void show(int tag, engine::SettingsStore &prefs);

    // Visibility and caption of a category button, `per`, `news` or `OpenDistLabel` in the current mode.
    bool isVisible(const QString &component) const;
    QString caption(const QString &component) const;

    // The checked category button's object name, "" when none is checked.
    QString checkedButton() const { return m_checked; }
    // A click on a category button checks it (the group is exclusive); unknown or hidden buttons are ignored.
    void checkButton(const QString &button);
    // The Periodical/Newspaper pair: `per` is checked at creation.
    bool newspaper() const { return m_newspaper; }
    void setNewspaper(bool newspaper) { m_newspaper = newspaper; }

    // The mailer boxes force letters to upper case; the Mailer ID box keeps at most 9 characters.
    static constexpr int mailerIDMaxLength = 9;
    QString originName() const { return m_originName; }
    void setOriginName(const QString &text) { m_originName = text.toUpper(); }
    QString originCitystate() const { return m_originCitystate; }
    void setOriginCitystate(const QString &text) { m_originCitystate = text.toUpper(); }
    QString mailerID() const { return m_mailerID; }
    void setMailerID(const QString &text) { m_mailerID = text.toUpper().left(mailerIDMaxLength); }

    // The chosen category as Next stores it: the checked button's code, a Periodicals code + 100 with
    // "Newspaper"; 0 when no category button is checked. Step 2 of either wizard works from it.
    int categoryCode() const;

    // Next: the four checks in order; the first failure with the field to flash, or number 0 when all pass.
    enum class Field { None, originCitystate, originName, mailerID };
    struct EntryCheck
    {
        int number = 0;
        QString message;
        Field field = Field::None;
        bool passed() const { return number == 0; }
    };
    EntryCheck checkEntries() const;
    // Next after the checks passed: the category code into line 6, the mailer fields into lines 7 to 9 (in memory).
    void storeSettings(engine::SettingsStore &prefs) const;

    static bool isValidMailerID(const QString &mailerID);

private:
    CategoryMode m_mode = CategoryMode::Tags;
    QString m_checked;
    bool m_newspaper = false;
    QString m_originName;
    QString m_originCitystate;
    QString m_mailerID;
};

} // namespace mailpieces
