/*
 * Builds the mail-category form and keeps it a view of a MailCategoryRules object: every category
 * radio button, the Periodical/Newspaper pair and the three upper-cased mailer boxes forward user
 * changes to m_rules, and refresh() rewrites every widget from m_rules. The m_refreshing flag
 * stops refresh()'s own widget changes from flowing back into the rules. FormShow reloads the
 * rules from engine::prefs only when the tag names the tags or placards setup, then clears the
 * tag. Next validates the entries and stores and saves them before closing with 1; Cancel closes
 * with 2.
 */
#include "mailpieces/MailclassDlog.h"

#include "engine/SettingsStore.h"
#include "mailpieces/UpperCaseFilter.h"
#include "platform/Blink.h"
#include "platform/Messages.h"
#include "platform/SettingsSave.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mailpieces {

TmailclassDlog *mailclassDlog = nullptr;

namespace {

constexpr int buttonHeight = 18;
constexpr int editHeight = 20;
constexpr int firstButtonTop = 40; // below the group's heading and its sub-column labels

// One column of buttons inside a group's panel; a category lands in it when its subColumn text
// equals name exactly, so the drop-shipment entry, with empty name and label, gathers the
// categories whose subColumn is empty and draws no column label.
struct SubColumn
{
    const char *name; // as the category table names it
    const char *label;
    // x and width, in panel pixels, are shared by the column's label and every button under it.
    int x;
    int width;
};

// Where each group of category buttons stands: its panel, heading and sub-columns.
struct GroupPlace
{
    MailClassGroup group;
    const char *panel;
    int x, y, w, h;
    const char *headingName;
    const char *heading;
    std::vector<SubColumn> columns;
};

const std::vector<GroupPlace> &groupPlaces()
{
    using G = MailClassGroup;
    // Built once on the first call; panel x and y are relative to the form's content widget,
    // sub-column x to the panel. Panels are created in this order, which is also the order their
    // buttons join m_categories.
    static const std::vector<GroupPlace> places = {
        {G::FirstClass,
         "FirstClassPanel",
         15,
         58,
         315,
         116,
         "FirstClassLabel",
         "First Class:",
         {{"Letters", "FCLettersLabel", 8, 148}, {"Flats", "FCFlatsLabel", 160, 148}}},
        {G::BoundPrintedMatter,
         "BoundPrintedPanel",
         15,
         180,
         315,
         98,
         "BoundPrintedLabel",
         "Bound Printed Matter, Media & Library:",
         {{"BPM Flats", "BPMFlatsLabel", 8, 148}, {"Parcels", "BPMParcelsLabel", 160, 148}}},
        {G::DropShipments,
         "DropShipPanel",
         15,
         284,
         315,
         82,
         "OpenDistLabel",
         "Drop Shipments, Open & Distribute:",
         {{"", "", 8, 299}}},
        {G::MarketingMail,
         "MarketingPanel",
         338,
         58,
         347,
         134,
         "MarketingLabel",
         "Marketing Mail & Parcel Select Lightweight:",
         {{"Letters", "MMLettersLabel", 6, 110},
          {"Flats", "MMFlatsLabel", 118, 100},
          {"Parcels", "MMParcelsLabel", 220, 124}}},
        {G::Periodicals,
         "PeriodicalsPanel",
         338,
         198,
         347,
         116,
         "PeriodicalsLabel",
         "Periodicals:",
         {{"Letters", "PLettersLabel", 6, 110},
          {"Flats", "PFlatsLabel", 118, 100},
          {"Parcels", "PParcelsLabel", 220, 124}}},
    };
    return places;
}

} // namespace

// buildForm must run before refresh, which dereferences the widgets it creates.
TmailclassDlog::TmailclassDlog(QWidget *mainWindow) : ui::ScrollingForm("mailclassDlog", mainWindow)
{
    setCaptionSuffix(QStringLiteral(" - Mailing Categories"));
    buildForm();
    mailclassDlog = this;
    refresh();
}

TmailclassDlog::~TmailclassDlog()
{
    // Cleared only when the global still names this object, so destroying an older instance cannot
    // null out a newer one.
    if (mailclassDlog == this)
        mailclassDlog = nullptr;
}

void TmailclassDlog::buildForm()
{
    QWidget *content = this->content();
    m_heading = ui::headingPanel(content, m_rules.heading(), 15, 6, 670, 28);
    QLabel *instruction =
        ui::label(content, "Label1", QStringLiteral("Choose the type of mail you are sending:"), 15, 38, 400, 16);
    ui::theme::setTextColour(instruction, ui::theme::lightText());

    m_categories = new QButtonGroup(this);
    for (const GroupPlace &place : groupPlaces()) {
        QFrame *panel = ui::panel(content, place.panel, place.x, place.y, place.w, place.h);
        ui::label(panel, place.headingName, QString::fromUtf8(place.heading), 8, 4, place.w - 16, 16);
        // Kept so refresh can hide the whole panel, heading and buttons together, by the
        // visibility of openDistLabel.
        if (place.group == MailClassGroup::DropShipments)
            m_dropShipments = panel;
        for (const SubColumn &column : place.columns) {
            // An empty label string means the column gets no label of its own.
            if (*column.label)
                ui::label(panel, column.label, QLatin1String(column.name), column.x, 22, column.width, 16);
            // Drop-shipment buttons start at 22, the row other panels give to sub-column labels,
            // since that panel has none.
            int top = place.group == MailClassGroup::DropShipments ? 22 : firstButtonTop;
            // Buttons stack downward by buttonHeight in the order MailCategories::all lists them;
            // a category matching no group and sub-column in the table gets no button at all.
            for (const MailCategory &category : MailCategories::all()) {
                if (category.group != place.group || QLatin1String(category.subColumn) != QLatin1String(column.name))
                    continue;
                // Named and placed once; each showing sets the caption of its mode.
                auto *button = ui::radioButton(panel, category.button, category.caption(CategoryMode::Tags), column.x,
                                               top, column.width, buttonHeight);
                m_categories->addButton(button);
                // refresh walks this map, so a button missing here is never captioned, shown or
                // checked.
                m_categoryButtons.insert(category.buttonName(), button);
                top += buttonHeight;
            }
        }
    }
    // Periodical or Newspaper, a pair of its own beside the Periodicals heading.
    QWidget *periodicals = content->findChild<QWidget *>(QStringLiteral("PeriodicalsPanel"));
    // A separate group, so picking Periodical or Newspaper does not uncheck the chosen category in
    // m_categories.
    auto *pair = new QButtonGroup(this);
    m_per = ui::radioButton(periodicals, "per", QStringLiteral("Periodical"), 110, 3, 100, buttonHeight);
    m_news = ui::radioButton(periodicals, "news", QStringLiteral("Newspaper"), 214, 3, 100, buttonHeight);
    pair->addButton(m_per);
    pair->addButton(m_news);

    QFrame *mailer = ui::panel(content, "MailerPanel", 338, 320, 347, 80);
    ui::label(mailer, "CompanyLabel", QStringLiteral("Mailer Company:"), 8, 4, 160, 16);
    m_originName = ui::editBox(mailer, "originName", 8, 22, 160, editHeight);
    ui::label(mailer, "CityStateLabel", QStringLiteral("Mailer City State:"), 176, 4, 151, 16);
    m_originCitystate = ui::editBox(mailer, "originCitystate", 176, 22, 151, editHeight);
    ui::label(mailer, "MailerIDLabel", QStringLiteral("USPS Mailer ID#:"), 8, 52, 100, 16);
    m_mailerID = ui::editBox(mailer, "mailerID", 108, 50, 100, editHeight);
    m_mailerID->setMaxLength(MailCategoryRules::mailerIDMaxLength);
    for (QLineEdit *box : {m_originName, m_originCitystate, m_mailerID})
        forceUpperCase(box);

    // The page is asked for at click time, so it reflects m_rules as they stand then.
    addHelpButton(410, 464, [this] { return m_rules.helpPage(); });
    auto *cancel = ui::button(content, "CancelBtn", QStringLiteral("Cancel"), 505, 464);
    auto *next = ui::button(content, "nextBtn", QStringLiteral("Next"), 600, 464);
    setDefaultButton(next);

    // Wiring: every user change goes to the rules; the form shows their state.
    connect(m_categories, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *button, bool checked) {
        // An exclusive group emits buttonToggled for both the old and the new button; taking only
        // the checked one forwards one change per click.
        if (!m_refreshing && checked)
            m_rules.checkButton(button->objectName());
    });
    // Only Newspaper is connected: checking Periodical unchecks Newspaper through the pair group,
    // which arrives here as false.
    connect(m_news, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!m_refreshing)
            m_rules.setNewspaper(checked);
    });
    // textChanged also fires when refresh calls setText, hence the guard in this and the next two
    // handlers.
    connect(m_originName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_rules.setOriginName(text);
    });
    connect(m_originCitystate, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_rules.setOriginCitystate(text);
    });
    connect(m_mailerID, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_rules.setMailerID(text);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelBtnClick(); });
    connect(next, &QPushButton::clicked, this, [this] { nextBtnClick(); });
}

void TmailclassDlog::FormShow()
{
    const int tag = this->tag();
    // Only a tag equal to one of the two modes' setup tags reloads; any other tag, including the 0
    // left by a previous showing, keeps the rules as they are.
    const bool reload = tag == MailCategories::modeSetup(CategoryMode::Tags).tag ||
                        tag == MailCategories::modeSetup(CategoryMode::Placards).tag;
    if (reload && engine::prefs) {
        m_rules.show(tag, *engine::prefs);
        // Cleared after loading so a later showing without a fresh tag keeps the user's current
        // entries; when engine::prefs is null the tag stays set.
        setTag(0);
    }
    refresh();
    m_originName->setFocus(Qt::OtherFocusReason);
}

void TmailclassDlog::refresh()
{
    m_refreshing = true;
    m_heading->setText(m_rules.heading());
    // The group is exclusive; with no category chosen every button is unchecked.
    m_categories->setExclusive(false);
    for (auto it = m_categoryButtons.cbegin(); it != m_categoryButtons.cend(); ++it) {
        QAbstractButton *button = it.value();
        button->setText(m_rules.caption(it.key()));
        button->setVisible(m_rules.isVisible(it.key()));
        // Comparing against one name checks at most one button; when checkedButton matches no key,
        // none end up checked.
        button->setChecked(it.key() == m_rules.checkedButton());
    }
    m_categories->setExclusive(true);
    (m_rules.newspaper() ? m_news : m_per)->setChecked(true);
    m_dropShipments->setVisible(m_rules.isVisible(MailCategories::openDistLabel()));
    // Writing only changed text leaves an unchanged box's cursor and undo history alone, since
    // QLineEdit::setText resets both.
    const auto show = [](QLineEdit *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    show(m_originName, m_rules.originName());
    show(m_originCitystate, m_rules.originCitystate());
    show(m_mailerID, m_rules.mailerID());
    m_refreshing = false;
}

void TmailclassDlog::nextBtnClick()
{
    const MailCategoryRules::EntryCheck check = m_rules.checkEntries();
    if (!check.passed()) {
        platform::showWarning(check.message);
        using F = MailCategoryRules::Field;
        // Any failing field other than city/state or company name blinks the Mailer ID box.
        platform::blinkField(check.field == F::originCitystate ? m_originCitystate
                             : check.field == F::originName    ? m_originName
                                                               : m_mailerID);
        return;
    }
    if (engine::prefs) {
        m_rules.storeSettings(*engine::prefs);
        // Step 2 works from the lines in memory either way; only the next run would miss them.
        platform::saveSettingsOrWarn(*engine::prefs, platform::choicesNotRemembered());
    }
    // Reached with engine::prefs null too, in which case nothing was stored.
    done(1);
}

void TmailclassDlog::cancelBtnClick()
{
    done(2);
}

} // namespace mailpieces
