/*
 * Shows the barcode setup form and keeps it in step with an ImbSetupRules object that holds all of
 * its state. Each radio group is a QButtonGroup whose button ids are the rule codes. Every user
 * change goes to the rules, and refresh then copies checked codes, enabled and visible states,
 * captions, check boxes and edit texts back to the widgets. The m_refreshing flag makes the
 * handlers ignore the signals that refresh itself causes. FormShow loads the rules from the
 * settings when the tag is 1; Next checks the entries, stores and saves them and closes with 1,
 * and Cancel closes with 2.
 */
#include "listbarcoding/ImbSetUpDlog.h"

#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "platform/Blink.h"
#include "platform/Messages.h"
#include "platform/SettingsSave.h"
#include "ui/FormParts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace listbarcoding {
namespace {

// The height shared by the one-line edit boxes and the labels beside them.
constexpr int editHeight = 17;

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The form is 975 by 500. The final refresh makes the widgets show the rules' starting state, in
// which no radio group has a button checked.
TImbSetUpDlog::TImbSetUpDlog(QWidget *mainWindow) : ui::ScrollingForm("ImbSetUpDlog", mainWindow, 975, 500)
{
    setWindowTitle(QStringLiteral("Intelligent Barcode Setup"));
    buildForm();
    refresh();
}

void TImbSetUpDlog::buildForm()
{
    using ui::groupBox;
    using ui::label;
    using ui::panel;
    QWidget *content = this->content();
    using G = ImbSetupRules;
    // Stores the box and a new button group at index g. It must run before radio is called for
    // that group, because radio reads both entries.
    auto addGroup = [this](G::Group g, QGroupBox *box) {
        m_groupBoxes[g] = box;
        m_groups[g] = new QButtonGroup(this);
    };
    // The button id is the rule code, not the place in the box. "PeriodicalClass" sits second on
    // screen but has code 2; "StandardClass" sits in the second row with code 1.
    auto radio = [this](G::Group g, int code, const char *name, const char *text, int x, int y, int w, int h) {
        // refresh looks up this object name through ImbSetupRules::components(). A name missing
        // from that list is never updated.
        auto *r = ui::radioButton(m_groupBoxes[g], name, str(text), x, y, w, h);
        m_groups[g]->addButton(r, code);
        return r;
    };

    // Heading
    QWidget *heading = ui::headingPanel(content, str("Intelligent Mail Barcode Setup"), 15, 6, 950, 44)->parentWidget();
    label(heading, "Subheading", str("Information Tarnwick needs to create accurate barcodes."), 10, 24, 600, 16);

    // The mailing and the mailer
    QFrame *panel1 = panel(content, "Panel1", 15, 56, 605, 154);
    label(panel1, "Label3", str("Information about the mailing and mailer:"), 8, 4, 590, 16);
    addGroup(G::mailClass,
             groupBox(panel1, "mailClass", str("What USPS Mail Class will you be using?"), 8, 22, 295, 66));
    radio(G::mailClass, 0, "firstClass", "First Class", 10, 20, 130, 20);
    radio(G::mailClass, 2, "PeriodicalClass", "Periodical Class", 145, 20, 145, 20);
    radio(G::mailClass, 1, "StandardClass", "Marketing Mail", 10, 42, 130, 20);
    radio(G::mailClass, 3, "BoundPrinted", "Bound Printed Matter", 145, 42, 145, 20);
    addGroup(G::service, groupBox(panel1, "service", str("Choose your IMB service option:"), 310, 22, 287, 66));
    radio(G::service, 0, "Basic", "Basic Service", 10, 20, 130, 20);
    radio(G::service, 1, "Full", "Full Service", 145, 20, 135, 20);
    radio(G::service, 2, "Nonauto", "Nonautomation", 10, 42, 130, 20);
    label(panel1, "Label1", str("Enter your USPS Mailer ID:"), 8, 94, 170, editHeight);
    m_mailerID = ui::digitsBox(panel1, "MailerID", 180, 94, 110, ImbSetupRules::boxMaxLength, editHeight);
    auto *ivTracking = ui::checkBox(panel1, "IVTracking", str("Check if using Informed Visibility tracking (free) *."),
                                    8, 114, 590, 20);
    auto *oels = ui::checkBox(panel1, "oels", str("Check if mailng flats using OELs."), 8, 134, 590, 20);

    // Serial numbers
    QFrame *panel2 = panel(content, "Panel2", 15, 214, 605, 172);
    label(panel2, "Label4", str("Barcode serial number options:"), 8, 4, 590, 16);
    addGroup(G::serialType,
             groupBox(panel2, "serialType",
                      str("Each barcode contains a serial number. Should Tarnwick create the serial #s?"), 8, 22, 589,
                      124));
    radio(G::serialType, 0, "UniqueAddress",
          "Yes. Use a different serial number for each piece. (Required for Full Service mailings of 10,000 pcs. or "
          "more per mailing. OK for any barcoded mailing.)",
          10, 18, 570, 34);
    radio(G::serialType, 1, "UniqueMailing",
          "Yes. Use the same serial number for all the pieces in a single mailing. (OK for Basic Service or for Full "
          "Service under 10,000 pcs. per mailing)",
          10, 52, 570, 34);
    radio(G::serialType, 2, "SerialsInFile",
          "No. Use the serial numbers that I'll provide in my mailing list file. (Be sure not to reuse any serial "
          "number within 45 days.)",
          10, 86, 570, 34);
    label(panel2, "serialLabel", str("First serial number for this mailing:"), 8, 150, 220, editHeight);
    m_serialNo = ui::digitsBox(panel2, "serialNo", 230, 150, 110, ImbSetupRules::boxMaxLength, editHeight);

    // The saved file
    QFrame *panel3 = panel(content, "Panel3", 15, 390, 605, 84);
    label(panel3, "Label5", str("Information about the saved file:"), 8, 4, 590, 16);
    addGroup(G::SaveMode,
             groupBox(panel3, "SaveMode", str("Where should barcodes and tracking #s be saved?"), 8, 22, 340, 58));
    radio(G::SaveMode, 0, "AddToFile", "Add them to my file.", 10, 18, 320, 18);
    radio(G::SaveMode, 1, "SeparateFile", "In a separate file of just barcodes and tracking #s.", 10, 37, 320, 18);
    addGroup(G::FileName, groupBox(panel3, "FileName", str("Name of separate file:"), 356, 22, 241, 58));
    radio(G::FileName, 0, "PresetName", "Name it \"barcode.txt\". without asking.", 10, 18, 225, 18);
    radio(G::FileName, 1, "AskForName", "Let me name it each time.", 10, 37, 225, 18);

    // Address correction
    QFrame *panel4 = panel(content, "Panel4", 630, 56, 335, 400);
    label(panel4, "Label6", str("Address Correction Options:"), 8, 4, 320, 16);
    addGroup(G::acsType, groupBox(panel4, "acsType", str("Choose your address correction type:"), 8, 22, 319, 122));
    const char *const acs[][2] = {{"NoACS", "No Address Corrections"},
                                  {"ManualACS", "Manual Corrections - printed endorsement"},
                                  {"TraditionalACS", "Traditional - keyline above address"},
                                  {"OneCodeACS", "One-Code - tracking in barcode, no keyline"},
                                  {"FullServiceACS", "Full-Service - One-Code +full-service IMB"}};
    // Codes 0 to 4 in table order, one row every 20 pixels.
    for (int i = 0; i < 5; ++i)
        radio(G::acsType, i, acs[i][0], acs[i][1], 10, 19 + 20 * i, 300, 19);
    addGroup(G::notification,
             groupBox(panel4, "notification", str("Choose your address notification option:"), 8, 148, 319, 138));
    const char *const notify[][2] = {
        {"ASR1", "Address Service Requested - Option 1"}, {"ASR2", "Address Service Requested - Option 2"},
        {"CSR1", "Change Service Requested - Option1"},   {"CSR2", "Change Service Requested - Option 2"},
        {"RSR2", "Return Service Requested - Option 2"},  {"TRSR2", "Temporary Return Service Requested - Opt. 2"}};
    // Codes 0 to 5, one row every 19 pixels so that six rows fit the box.
    for (int i = 0; i < 6; ++i)
        radio(G::notification, i, notify[i][0], notify[i][1], 10, 19 + 19 * i, 300, 19);
    auto *secure =
        ui::checkBox(panel4, "SecureDestruction",
                     str("Check if using USPS Secure Destruction service. (First Class with Change Service only) *"), 8,
                     290, 319, 34);
    label(panel4, "Label2", str("* Requires USPS setup before using"), 8, 326, 319, 16);
    // Starts empty; its text is the service type caption that refresh takes from the rules.
    auto *serviceType = label(panel4, "servicetypecode", str(""), 8, 346, 319, 48);
    serviceType->setWordWrap(true);
    serviceType->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Buttons
    addHelpButton(685, 464, QStringLiteral("imbsetup.html"));
    auto *cancel = ui::button(content, "CancelBtn", QStringLiteral("Cancel"), 780, 464);
    auto *next = ui::button(content, "nextBtn", QStringLiteral("Next"), 875, 464);
    setDefaultButton(next);

    // Wiring: every user change goes to the rules, then the whole form shows their state.
    for (int g = 0; g < G::GroupCount; ++g) {
        const auto group = G::Group(g);
        connect(m_groups[g], &QButtonGroup::idToggled, this, [this, group](int code, bool checked) {
            if (m_refreshing || !checked)
                return;
            m_rules.setCode(group, code);
            refresh();
        });
    }
    // Clicks on the empty area of these three boxes are caught by eventFilter and sent to the
    // rules as group clicks.
    for (int g : {G::service, G::notification, G::SaveMode})
        m_groupBoxes[g]->installEventFilter(this);
    connect(ivTracking, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_refreshing)
            return;
        // byUser is true so that the tracking rule runs; a load from the settings passes false.
        m_rules.setIVTracking(checked, true);
        refresh();
    });
    connect(oels, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_refreshing)
            return;
        m_rules.setOels(checked);
        refresh();
    });
    connect(secure, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_refreshing)
            return;
        m_rules.setSecureDestruction(checked);
        refresh();
    });
    // Typing only updates the rules and does not run refresh, so the edit box is not rewritten
    // under the caret.
    connect(m_mailerID, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_rules.setMailerID(text);
    });
    connect(m_serialNo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_rules.setSerialNo(text);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(next, &QPushButton::clicked, this, [this] { nextBtnClick(); });
}

// Tag 1 loads the settings once and is then cleared, so showing the form again keeps the user's
// unsaved choices. showRoutines then reruns the rule routines, so the enabled states and captions
// follow the loaded values before refresh copies them.
void TImbSetUpDlog::FormShow()
{
    if (tag() == 1) {
        if (engine::prefs)
            m_rules.loadSettings(*engine::prefs);
        setTag(0);
    }
    m_rules.showRoutines();
    refresh();
    m_mailerID->setFocus(Qt::OtherFocusReason);
}

// A left-button release inside one of the three watched boxes counts as a click on that group. The
// event always goes on to the base class, so it is never swallowed here.
bool TImbSetUpDlog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        for (int g : {ImbSetupRules::service, ImbSetupRules::notification, ImbSetupRules::SaveMode}) {
            if (watched == m_groupBoxes[g] && mouse->button() == Qt::LeftButton &&
                m_groupBoxes[g]->rect().contains(mouse->position().toPoint())) {
                m_rules.groupBoxClick(ImbSetupRules::Group(g));
                refresh();
            }
        }
    }
    return ui::ScrollingForm::eventFilter(watched, event);
}

void TImbSetUpDlog::refresh()
{
    // m_refreshing stays true for the whole copy, so the handlers ignore every signal the widgets
    // emit during it.
    m_refreshing = true;
    for (int g = 0; g < ImbSetupRules::GroupCount; ++g) {
        QButtonGroup *group = m_groups[g];
        const int code = m_rules.checkedCode(ImbSetupRules::Group(g));
        // A code below 0 means no button is checked. An exclusive group will not let its checked
        // button be turned off, so exclusivity is lifted while all buttons are cleared.
        if (code < 0) {
            group->setExclusive(false);
            for (QAbstractButton *b : group->buttons())
                b->setChecked(false);
            group->setExclusive(true);
        } else if (QAbstractButton *b = group->button(code)) {
            b->setChecked(true);
        }
    }
    // Names with no widget on the form are skipped, and an empty caption leaves the widget's text
    // as built.
    for (const QString &name : ImbSetupRules::components()) {
        auto *widget = findChild<QWidget *>(name);
        if (!widget)
            continue;
        widget->setEnabled(m_rules.isEnabled(name));
        widget->setVisible(m_rules.isVisible(name));
        const QString caption = m_rules.caption(name);
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            check->setChecked(m_rules.isChecked(name));
        if (caption.isEmpty())
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(widget))
            b->setText(caption);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            box->setTitle(caption);
        else if (auto *l = qobject_cast<QLabel *>(widget))
            l->setText(caption);
    }
    // The text is compared first so setText is skipped when nothing changed; setText would
    // otherwise move the caret to the end.
    if (m_mailerID->text() != m_rules.mailerID())
        m_mailerID->setText(m_rules.mailerID());
    if (m_serialNo->text() != m_rules.serialNo())
        m_serialNo->setText(m_rules.serialNo());
    m_refreshing = false;
}

void TImbSetUpDlog::CancelBtnClick()
{
    // Closes with 2, the same result the close box and Escape give.
    done(2);
}

void TImbSetUpDlog::nextBtnClick()
{
    // checkEntries stops at the first failed check, and its field decides which box blinks. Any
    // field other than the Mailer ID blinks the serial number box.
    const ImbSetupRules::EntryCheck check = m_rules.checkEntries();
    if (!check.passed()) {
        platform::showWarning(check.message);
        platform::blinkField(check.field == ImbSetupRules::Field::MailerID ? m_mailerID : m_serialNo);
        return;
    }
    if (!engine::prefs) { // no settings list yet: nothing to store into, and nothing to save over the file
        done(1);
        return;
    }
    m_rules.storeSettings(*engine::prefs);
    // The settings stay in memory for this run either way, so the job can go on; the user only needs
    // to know that they will not be there next time.
    platform::saveSettingsOrWarn(*engine::prefs, platform::choicesNotRemembered());
    done(1);
}

} // namespace listbarcoding
