/*
 * A reply-mail barcode dialog whose widgets mirror a ReplyMailRules object: each user action is
 * passed to the rules, and refresh then copies the rules' whole state back into every widget. The
 * constructor hands the rules a warning callback and a settings-save callback, builds the widgets
 * and refreshes once. FormShow reloads the rules from the settings list only when the tag is 1,
 * then resets the tag to 0. Every close goes through done, which runs FormClose so the rules store
 * their lines before the dialog ends. While refresh runs, m_refreshing is set and box edits are
 * ignored.
 */
#include "mailpieces/ReplyDlog.h"

#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "mailpieces/ReplyBarDrawing.h"
#include "platform/Messages.h"
#include "platform/PrintFonts.h"
#include "platform/PrintJob.h"
#include "platform/PrintingHelpers.h"
#include "platform/SettingsSave.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace mailpieces {
namespace {

// One height for every label and digit box, so each label sits level with the box on its row.
constexpr int editHeight = 17;

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString TreplyDlog::settingsNotSavedConsequence()
{
    return QStringLiteral("Your reply mail entries stay in use until you quit Tarnwick, but they will not be "
                          "remembered the next time you start it.");
}

QString TreplyDlog::printTitle()
{
    return QStringLiteral("Print Reply Barcode");
}

TreplyDlog::TreplyDlog(QWidget *mainWindow) : ui::ScrollingForm("replyDlog", mainWindow)
{
    setWindowTitle(QStringLiteral("Create a Single Reply Mail Barcode"));
    setCaptionSuffix(QStringLiteral(" - Reply Mail Barcodes"));
    // Rule warnings, such as the serial being cut to six digits, appear as message boxes. The save
    // callback gives false when there is no settings store; otherwise it returns what
    // saveSettingsOrWarn reports for the store, passing the consequence text.
    m_rules.setWarning([](const QString &text) { platform::showWarning(text); });
    m_rules.setSaveSettings(
        [] { return engine::prefs && platform::saveSettingsOrWarn(*engine::prefs, settingsNotSavedConsequence()); });
    // Order matters: refresh reaches through every widget pointer, so the form must be built
    // first.
    buildForm();
    refresh();
}

void TreplyDlog::buildForm()
{
    using ui::label;
    using Rules = ReplyMailRules;
    QWidget *content = this->content();

    ui::headingPanel(content, str("Intelligent Mail Barcodes for Reply Mail"), 15, 6, 670, 30);

    // What is sent and how it is tracked
    QFrame *inputs = ui::panel(content, "InputPanel", 15, 42, 670, 196);
    QGroupBox *replyType =
        ui::groupBox(inputs, "ReplyType", str("What type of reply mail are you sending?"), 8, 6, 250, 134);
    m_replyType = new QButtonGroup(this);
    m_replyType->setObjectName(QStringLiteral("replyType"));
    const char *const typeTexts[] = {"Business Reply", "Qualified Business Reply", "Permit Reply", "Courtesy Reply",
                                     "Metered Reply"};
    const QStringList typeButtons = Rules::replyTypeButtons();
    // Each button's id is its reply type code. idClicked can then pass the code straight to
    // setReplyType, and refresh finds the button again with button(type). Names and captions are
    // read from lists indexed by the same code.
    for (int code = 0; code < Rules::ReplyTypeCount; ++code) {
        const QByteArray name = typeButtons.at(code).toLatin1();
        m_replyType->addButton(
            ui::radioButton(replyType, name.constData(), str(typeTexts[code]), 12, 22 + 22 * code, 230, 20), code);
    }

    m_ivTracking = ui::checkBox(inputs, "ivTracking", str("Check if you are using Informed Visibility tracking."), 272,
                                8, 390, 20);
    m_MIDbased = ui::checkBox(inputs, "MIDbased",
                              str("Check if you want USPS to identify your reply mail by Mailer ID, instead of zip+4. "
                                  "(\"MID-based IMB option\")  "),
                              272, 30, 390, 34);
    m_ballot = ui::checkBox(inputs, "ballot", str("Check if this is election ballot return mail."), 272, 66, 390, 20);

    // Each digit box is stored in m_boxes at its Box enum value, so the loops below turn an index
    // back into a box with Rules::Box(b). The starting limit comes from the rules, and refresh
    // updates it later.
    auto box = [&](Rules::Box b, int x, int y, int w) {
        const QByteArray name = Rules::boxName(b).toLatin1();
        m_boxes[b] = ui::digitsBox(inputs, name.constData(), x, y, w, m_rules.maxLength(b), editHeight);
    };
    // The boxes under the options, labels on the left, boxes lined up on the right.
    constexpr int labelX = 272, boxX = 520, rowStep = 24;
    label(inputs, "ZipLabel", str("Enter your 9-digit zip code:"), labelX, 96, 244, editHeight);
    box(Rules::Zip, boxX, 96, 56);
    label(inputs, "DashLabel", str("-"), boxX + 60, 96, 8, editHeight);
    box(Rules::zip4, boxX + 70, 96, 46);
    label(inputs, "Label1", str("Enter your 2-digit delivery-point code:"), labelX, 96 + rowStep, 244, editHeight);
    box(Rules::dp, boxX, 96 + rowStep, 30);
    // Kept as a member because refresh switches its text between "(required)" and "(optional)" as
    // the MID-based option changes.
    m_midLabel = label(inputs, "MidLabel", m_rules.midLabel(), labelX, 96 + 2 * rowStep, 244, editHeight);
    box(Rules::mailerID, boxX, 96 + 2 * rowStep, 100);
    label(inputs, "Label3", str("Enter a serial number (optional):"), labelX, 96 + 3 * rowStep, 244, editHeight);
    box(Rules::serial, boxX, 96 + 3 * rowStep, 100);

    // The barcode
    QFrame *result = ui::panel(content, "BarcodePanel", 15, 244, 670, 206);
    label(result, "SequenceLabel", str("Here are the letters that represent your barcode:"), 10, 8, 650, editHeight);
    m_barcode = ui::editBox(result, "barcode", 80, 28, 510, 24);
    m_barcode->setReadOnly(true);
    m_barcode->setAlignment(Qt::AlignCenter);
    QFont letters(platform::narrowFontFamily());
    letters.setPixelSize(14);
    m_barcode->setFont(letters);
    m_servicetypecode = label(result, "servicetypecode", m_rules.servicetypecode(), 80, 56, 510, editHeight);
    m_servicetypecode->setAlignment(Qt::AlignCenter);
    label(result, "barcodeLabel", str("Here is what the barcode looks like:"), 10, 80, 650, editHeight);
    // The label is sized to the preview bitmap, 296 by 21 pixels, so the pixmap shows unscaled.
    m_barcodecanvas = label(result, "barcodecanvas", QString(), 187, 100, replyPreviewWidth, replyPreviewHeight);
    QLabel *copyinfo = label(result, "copyinfo",
                             str("To apply the barcode to your document,  copy the set of 65 letters in the box above "
                                 "and paste them into your document. Then, in your document, change their font to "
                                 "Vestrin12, set at 12 pt."),
                             134, 132, 401, 55);
    copyinfo->setWordWrap(true);
    copyinfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Buttons
    QPushButton *helpBtn = addHelpButton(15, 462, QStringLiteral("reply.html"));
    auto *clearBtn = ui::button(content, "clearBtn", QStringLiteral("Clear"), 405, 462);
    m_printBtn = ui::button(content, "printBtn", QStringLiteral("Print Barcode"), 500, 462, 95);
    auto *closeBtn = ui::button(content, "CloseBtn", QStringLiteral("Close"), 600, 462);
    setEscapeButton(clearBtn);
    setDefaultButton(m_printBtn);

    // The ZIP box comes first, then the other boxes, then the reply type and the options above them, and last
    // the letters and the buttons: every question comes before the buttons.
    QList<QWidget *> tabOrder = {m_boxes[Rules::Zip], m_boxes[Rules::zip4], m_boxes[Rules::dp],
                                 m_boxes[Rules::mailerID], m_boxes[Rules::serial]};
    for (QAbstractButton *type : m_replyType->buttons())
        tabOrder << type;
    tabOrder << m_ivTracking << m_MIDbased << m_ballot << m_barcode << helpBtn << clearBtn << m_printBtn << closeBtn;
    // Chains neighbours in the list: 5 boxes, 5 type buttons and 8 further widgets make 18
    // widgets, linked by 17 setTabOrder calls.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // Wiring: only what the user does reaches the rules (clicked and textEdited are not sent for the program's
    // own changes), then the whole form shows their state.
    connect(m_replyType, &QButtonGroup::idClicked, this, [this](int code) {
        // When the type changes, the rules clear the ZIP, ZIP+4 and delivery-point boxes and the
        // barcode. Clicking the type that is already checked changes nothing in the rules.
        m_rules.setReplyType(code);
        refresh();
        m_boxes[Rules::Zip]->setFocus(Qt::OtherFocusReason);
    });
    connect(m_ballot, &QCheckBox::clicked, this, [this](bool checked) {
        // Passing true as byUser lets the rules apply their side effects. Checking ballot forces
        // tracking on and turns off and disables the MID-based option, and the barcode is rebuilt.
        m_rules.setBallot(checked, true);
        refresh();
    });
    connect(m_ivTracking, &QCheckBox::clicked, this, [this](bool checked) {
        m_rules.setIvTracking(checked, true);
        refresh();
    });
    connect(m_MIDbased, &QCheckBox::clicked, this, [this](bool checked) {
        m_rules.setMIDbased(checked, true);
        refresh();
    });
    for (int b = 0; b < int(m_boxes.size()); ++b) {
        const auto which = Rules::Box(b);
        // which is captured by value, so each handler reports its own box and not the loop's final
        // index.
        connect(m_boxes[b], &QLineEdit::textEdited, this, [this, which](const QString &text) {
            if (!m_refreshing)
                boxEdited(which, text);
        });
    }
    connect(clearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });
    connect(m_printBtn, &QPushButton::clicked, this, [this] { printCode(); });
    connect(closeBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
}

void TreplyDlog::FormShow()
{
    // A tag of 1 is the main window's request to reload. Setting it back to 0 makes later showings
    // keep the current entries. Nothing is loaded when there is no settings store.
    if (tag() == 1) {
        if (engine::prefs)
            m_rules.loadSettings(*engine::prefs);
        setTag(0);
    }
    refresh();
    m_boxes[ReplyMailRules::Zip]->setFocus(Qt::OtherFocusReason);
}

void TreplyDlog::boxEdited(ReplyMailRules::Box box, const QString &text)
{
    // The whole text as edited, typed or pasted: the rules keep its digits, as many as fit, and rebuild the
    // barcode (and may warn about the serial's length).
    m_rules.type(box, text);
    refresh();
}

void TreplyDlog::ClearBtnClick()
{
    m_rules.clearFields();
    refresh();
    m_boxes[ReplyMailRules::Zip]->setFocus(Qt::OtherFocusReason);
}

void TreplyDlog::CloseBtnClick()
{
    done(1);
}

void TreplyDlog::done(int result)
{
    // FormClose runs before the base class closes, so the settings lines are stored whether the
    // dialog is closed by the Close button or the close box.
    FormClose();
    ui::ScrollingForm::done(result);
}

void TreplyDlog::FormClose()
{
    m_rules.formClose();
}

void TreplyDlog::printCode()
{
    const QString letters = m_rules.barcode();
    if (letters.isEmpty()) // the button is disabled then; a barcode is never printed blank
        return;
    platform::PrintJob job;
    job.title = printTitle();
    // The page check and the drawing are handed to the print job as callbacks. letters is captured
    // by value, so every copy prints the barcode as it was when Print was clicked.
    job.pageProblem = [](const platform::PrintPage &page) { return ReplyMailRules::pageProblem(page); };
    job.drawPage = [letters](QPainter &canvas) {
        // The canvas units are printer dots, so each length in points is scaled by the platform's
        // factor for its direction.
        drawReplyBarcode(canvas, letters, platform::dotsPerPointX(), platform::dotsPerPointY());
    };
    platform::runPrintJob(this, job);
}

void TreplyDlog::refresh()
{
    using Rules = ReplyMailRules;
    // Any textEdited signal that arrives while this flag is set is dropped, so the updates below
    // never reach the rules as typing.
    m_refreshing = true;

    const int type = m_rules.checkedReplyType();
    // A negative type means none is chosen. An exclusive group does not let its checked button be
    // unchecked, so exclusivity is switched off, every button is cleared, and it is switched back
    // on.
    if (type < 0) {
        m_replyType->setExclusive(false);
        for (QAbstractButton *b : m_replyType->buttons())
            b->setChecked(false);
        m_replyType->setExclusive(true);
    } else if (QAbstractButton *b = m_replyType->button(type)) {
        b->setChecked(true);
    }
    m_ivTracking->setChecked(m_rules.ivTracking());
    m_ballot->setChecked(m_rules.ballot());
    m_MIDbased->setChecked(m_rules.midBased());
    // The rules disable this option while ballot mail is checked.
    m_MIDbased->setEnabled(m_rules.midBasedEnabled());
    m_midLabel->setText(m_rules.midLabel());

    for (int b = 0; b < int(m_boxes.size()); ++b) {
        QLineEdit *edit = m_boxes[b];
        const auto which = Rules::Box(b);
        // Text first: a shorter limit would otherwise cut the box's text on its own.
        if (edit->text() != m_rules.text(which))
            edit->setText(m_rules.text(which));
        // The limit can change between refreshes. For example, the serial allows 9 digits, but
        // only 6 once the Mailer ID has 9 digits.
        edit->setMaxLength(m_rules.maxLength(which));
        edit->setEnabled(m_rules.isEnabled(which));
    }

    m_servicetypecode->setText(m_rules.servicetypecode());
    m_barcode->setText(m_rules.barcode());
    m_barcode->setEnabled(m_rules.barcodeEnabled());
    // Redrawn from the current letters on every refresh. An empty barcode gives a cleared,
    // transparent bitmap.
    m_barcodecanvas->setPixmap(QPixmap::fromImage(replyPreviewImage(m_rules.barcode())));
    m_printBtn->setEnabled(m_rules.printEnabled());

    m_refreshing = false;
}

} // namespace mailpieces
