#include "mailpieces/MailCategoryRules.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

#include <algorithm>

namespace mailpieces {
namespace {

// Line 6 holds one to three digits after the start-up repair; anything else counts as no category.
int numberOf(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // "abc" or "" gives -1, which falls outside every range tested by the callers; "101" gives
    // 101.
    return ok ? value : -1;
}

bool isAsciiDigits(const QString &text)
{
    // Empty text is rejected explicitly, because all_of over an empty range is true.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString MailCategoryRules::heading() const
{
    return QLatin1String(MailCategories::modeSetup(m_mode).heading);
}

QString MailCategoryRules::helpPage() const
{
    return QLatin1String(MailCategories::modeSetup(m_mode).helpPage);
}

void MailCategoryRules::show(int tag, engine::SettingsStore &prefs)
{
    using engine::prefMailCategory;
    // The tag numbers come from modeSetup, so they are defined only there. An unknown tag leaves
    // the mode, the buttons and the fields as they were.
    if (tag == MailCategories::modeSetup(CategoryMode::Tags).tag)
        m_mode = CategoryMode::Tags;
    else if (tag == MailCategories::modeSetup(CategoryMode::Placards).tag)
        m_mode = CategoryMode::Placards;
    else
        return;

    // A stored button that this mode hides becomes Marketing Mail letters "Machinable".
    for (int code : MailCategories::modeSetup(m_mode).replacedBy101)
        if (prefs.line(prefMailCategory) == QString::number(code))
            prefs.setLine(prefMailCategory, QStringLiteral("101"));

    const QString stored = prefs.line(prefMailCategory);
    const int value = numberOf(stored);
    if (!stored.isEmpty() && value >= 201 && value <= 299)
        m_newspaper = false;
    if (!stored.isEmpty() && value >= 301 && value <= 399) {
        prefs.setLine(prefMailCategory, QString::number(value - 100));
        m_newspaper = true;
    }
    // Exact text: a code that matches no button leaves the buttons as the previous showing left them.
    const QString code = prefs.line(prefMailCategory);
    for (const MailCategory &category : MailCategories::all())
        if (code == QString::number(category.code))
            m_checked = category.buttonName();

    // A button left checked from the other mode's showing may be hidden here; it would be stored unseen, so
    // the mode's replacement applies to it as well.
    if (const MailCategory *checked = MailCategories::byButton(m_checked); checked && !checked->isShown(m_mode))
        m_checked = QStringLiteral("slm");

    // The setters upper-case the loaded text and cut the Mailer ID to 9 characters, exactly as
    // typing would.
    setOriginName(prefs.line(engine::prefOriginName));
    setOriginCitystate(prefs.line(engine::prefOriginCitystate));
    setMailerID(prefs.line(engine::prefMailerID));
}

bool MailCategoryRules::isVisible(const QString &component) const
{
    // The hidden list is rebuilt on every call; names not in it, such as per, news or unknown
    // ones, count as visible.
    return !MailCategories::hiddenComponents(m_mode).contains(component);
}

QString MailCategoryRules::caption(const QString &component) const
{
    const MailCategory *category = MailCategories::byButton(component);
    // per, news, OpenDistLabel and unknown names are not table buttons and give empty text.
    return category ? category->caption(m_mode) : QString();
}

void MailCategoryRules::checkButton(const QString &button)
{
    const MailCategory *category = MailCategories::byButton(button);
    // A new check replaces the old one, which keeps the group exclusive; a hidden or unknown name
    // leaves the previous button checked.
    if (category && category->isShown(m_mode))
        m_checked = button;
}

int MailCategoryRules::categoryCode() const
{
    const MailCategory *category = MailCategories::byButton(m_checked);
    if (!category)
        return 0;
    // pfa (204) with Newspaper on gives 304. The flag is ignored for other classes, so sla stays
    // 103.
    return MailCategories::isPeriodical(category->code) && m_newspaper ? category->code + 100 : category->code;
}

// "123456" and "912345678" pass; "812345678", "12345" and "12345A" fail.
bool MailCategoryRules::isValidMailerID(const QString &mailerID)
{
    // ASCII digits only: the Mailer ID goes into barcodes digit by digit.
    return isAsciiDigits(mailerID) && (mailerID.size() == 6 || (mailerID.size() == 9 && mailerID.startsWith(u'9')));
}

MailCategoryRules::EntryCheck MailCategoryRules::checkEntries() const
{
    // The order decides which single message and field the user sees when several entries are
    // wrong: city and state first, then name, then an empty Mailer ID, then a malformed one.
    if (m_originCitystate.isEmpty())
        return {1, QStringLiteral("Sorry, your mailer city and state must be filled in before you leave this screen."),
                Field::originCitystate};
    if (m_originName.isEmpty())
        return {2, QStringLiteral("Sorry, your mailer company name must be filled in before you leave this screen."),
                Field::originName};
    if (m_mailerID.isEmpty())
        return {3, QStringLiteral("Sorry, you must enter your USPS Mailer ID."), Field::mailerID};
    // This is reached only with a non-empty ID, so an empty ID always gets message 3 rather than
    // 4.
    if (!isValidMailerID(m_mailerID))
        return {
            4,
            QStringLiteral("Sorry, your Mailer ID must be a either 6-digit number or 9-digit number starting with 9."),
            Field::mailerID};
    return {};
}

void MailCategoryRules::storeSettings(engine::SettingsStore &prefs) const
{
    using engine::prefMailCategory;
    if (const MailCategory *category = MailCategories::byButton(m_checked))
        prefs.setLine(prefMailCategory, QString::number(category->code));
    const QString stored = prefs.line(prefMailCategory);
    const int value = numberOf(stored);
    // "204" with Newspaper on becomes "304", and "304" with it off returns to "204"; values
    // outside 201-399 are untouched.
    if (!stored.isEmpty() && value >= 201 && value <= 299 && m_newspaper)
        prefs.setLine(prefMailCategory, QString::number(value + 100));
    else if (!stored.isEmpty() && value >= 301 && value <= 399 && !m_newspaper)
        prefs.setLine(prefMailCategory, QString::number(value - 100));

    prefs.setLine(engine::prefOriginName, m_originName);
    QString citystate = m_originCitystate;
    // remove changes the string in place and this method is const, hence the copy. The member
    // keeps its commas, so "SPRINGFIELD, IL" is stored as "SPRINGFIELD IL".
    prefs.setLine(engine::prefOriginCitystate, citystate.remove(u','));
    prefs.setLine(engine::prefMailerID, m_mailerID);
}

} // namespace mailpieces
