/*
 * Qt form that binds the placards widgets to a PlacardRules object. User edits reach the rules
 * through the handlers. refresh pushes the rules' state back into the widgets with m_refreshing
 * set, so those changes are not read back as typing, and printon enables Print from the rules.
 * FormShow reloads the rules from the settings on each showing. Print checks against the page
 * setup's paper, then runs a job whose page drawing rewrites the remembered settings. The settings
 * are saved after each copy and put back when nothing was sent.
 */
#include "mailpieces/PlacardsDlog.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "mailpieces/PlacardPrintout.h"
#include "mailpieces/UpperCaseFilter.h"
#include "platform/Blink.h"
#include "platform/Messages.h"
#include "platform/PrintJob.h"
#include "platform/PrintSettings.h"
#include "platform/PrintingHelpers.h"
#include "platform/SettingsSave.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mailpieces {
namespace {

// Used only as the text colour of the pink-paper notice.
const QColor deepPink = QColor::fromRgba(0xFFFF1493);

// An empty box gives no lines rather than one empty line; "A\n" gives two lines, "A" and "", so a
// trailing blank line is kept and counted.
QStringList memoLinesOf(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Lets refresh compare the drop-down's items with the rules' list without rebuilding it.
QStringList itemsOf(const QComboBox &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

QString placardNotRemembered()
{
    return QStringLiteral("The placard is printed, but it will not be filled in for you next time.");
}

} // namespace

TplacardsDlog::TplacardsDlog(QWidget *mainWindow) : ui::ScrollingForm("placardsDlog", mainWindow)
{
    setWindowTitle(QStringLiteral("Container Placards"));
    setCaptionSuffix(QStringLiteral(" - Container Placards"));
    buildForm();
    // refresh then printon so the widgets and the Print button start from the rules' defaults,
    // with Print disabled.
    refresh();
    printon();
}

void TplacardsDlog::buildForm()
{
    using ui::label;
    QWidget *content = this->content();
    ui::headingPanel(content, QStringLiteral("Intelligent Mail Barcode Container Placards"), 15, 6, 670, 30);

    QFrame *panel = ui::panel(content, "Panel1", 15, 42, 670, 408);
    label(panel, "Label1", QStringLiteral("Enter information for your placard:"), 10, 6, 650, 17)
        ->setFont(ui::theme::font(ui::theme::textPixels, true));

    label(panel, "Label2", QStringLiteral("Top line of placard (including destination and zip):"), 10, 34, 320, 21);
    m_dest = ui::editBox(panel, "dest1", 335, 34, 325, 21);
    forceUpperCase(m_dest); // the top line is typed in capitals whatever the keyboard gives

    label(panel, "Label3", QStringLiteral("Sort level of container (will determine 2nd line):"), 10, 66, 320, 23);
    m_contents = new QComboBox(panel);
    m_contents->setObjectName(QStringLiteral("contents1"));
    m_contents->setGeometry(335, 66, 240, 23);
    ui::theme::styleDropDown(m_contents);

    label(panel, "Label4", QStringLiteral("Container ID number (assigned by mailer):"), 10, 100, 320, 21);
    m_placard = ui::editBox(panel, "placard1", 335, 100, 140, 21);
    m_labelID = label(panel, "LabelID", QString(), 10, 126, 650, 34);
    m_labelID->setWordWrap(true);
    m_labelID->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label(panel, "Label5", QStringLiteral("Information for mailer area of placard:"), 10, 168, 650, 17);
    m_memo = new QPlainTextEdit(panel);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setGeometry(10, 188, 650, 170);
    m_memo->setTabChangesFocus(true); // the lines are joined by TABs when remembered

    m_periodicalWarn = label(panel, "periodicalwarn", PlacardRules::pinkPaperText(), 10, 368, 650, 20);
    m_periodicalWarn->setFont(ui::theme::font(ui::theme::textPixels + 1, true));
    ui::theme::setTextColour(m_periodicalWarn, deepPink);
    m_periodicalWarn->hide();

    auto *back = ui::button(content, "backBtn", QStringLiteral("Back"), 15, 462);
    addHelpButton(315, 462, QStringLiteral("createplacards.html"));
    auto *clear = ui::button(content, "clearBtn", QStringLiteral("Clear"), 405, 462);
    m_print = ui::button(content, "printBtn", QStringLiteral("Print Placard"), 495, 462, 100);
    m_print->setEnabled(false);
    auto *close = ui::button(content, "CloseBtn", QStringLiteral("Close"), 600, 462);
    setEscapeButton(clear);
    setDefaultButton(m_print); // Return in the memo still starts a new line

    // textEdited fires only for user edits, so refresh's setText does not come back here. The
    // combo box's currentIndexChanged and the memo's textChanged also fire on programmatic
    // changes, which is why those two handlers check m_refreshing.
    connect(m_dest, &QLineEdit::textEdited, this, [this](const QString &text) { destTyping(text); });
    connect(m_placard, &QLineEdit::textEdited, this, [this](const QString &text) { trayTyping(text); });
    connect(m_contents, &QComboBox::currentIndexChanged, this, [this](int index) { contents1Change(index); });
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { memoChange(); });
    connect(m_print, &QPushButton::clicked, this, [this] { printBtnClick(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearBtnClick(); });
    // The done codes are what exec() returns: 1 ends the wizard, 4 goes back to the mail-category
    // step.
    connect(close, &QPushButton::clicked, this, [this] { done(1); });
    connect(back, &QPushButton::clicked, this, [this] { done(4); });
}

void TplacardsDlog::FormShow()
{
    setTag(0);
    // Without a settings list the rules keep their state from the last showing.
    if (engine::prefs) {
        // The mail-category dialog's Next has just stored the chosen category in line 6 (3xx for Newspaper).
        const int category = engine::prefs->line(engine::prefMailCategory).toInt();
        m_rules.show(*engine::prefs, category);
    }
    refresh();
    m_dest->setFocus(Qt::OtherFocusReason);
    printon();
    update();
}

void TplacardsDlog::refresh()
{
    m_refreshing = true;
    m_placard->setMaxLength(m_rules.containerIDMaxLength());
    m_labelID->setText(m_rules.containerIDHint());
    m_periodicalWarn->setVisible(m_rules.pinkPaperNotice());

    const QStringList levels = m_rules.sortLevels();
    // Rebuilt only when the items differ; clear() briefly sets the index to -1, which
    // contents1Change ignores under m_refreshing.
    if (levels != itemsOf(*m_contents)) {
        m_contents->clear();
        m_contents->addItems(levels);
    }
    // qMax keeps the count at least 1 when the category has no levels.
    m_contents->setMaxVisibleItems(qMax(1, int(levels.size()))); // every level at once
    // With no level chosen, indexOf gives -1 and the drop-down shows no selection.
    m_contents->setCurrentIndex(int(levels.indexOf(m_rules.sortLevel())));

    // Set only when the text differs, so a refresh does not move the caret of a box already in
    // step.
    if (m_dest->text() != m_rules.destination())
        m_dest->setText(m_rules.destination());
    if (m_placard->text() != m_rules.containerID())
        m_placard->setText(m_rules.containerID());
    // Compared as lines, so "A\nB" in the box matches the memo lines "A","B" and is left alone.
    if (memoLinesOf(m_memo->toPlainText()) != m_rules.memoLines())
        m_memo->setPlainText(m_rules.memoLines().join(u'\n'));
    m_refreshing = false;
}

void TplacardsDlog::printon()
{
    m_print->setEnabled(m_rules.printEnabled());
}

void TplacardsDlog::destTyping(const QString &text)
{
    m_rules.setDestination(text);
    printon();
}

void TplacardsDlog::trayTyping(const QString &text)
{
    const QString problem = PlacardRules::containerIDProblem(text);
    if (!problem.isEmpty()) {
        // Refused as a whole: the box goes back to what it held, the caret where the edit began.
        const QString before = m_rules.containerID();
        // Moves the caret back by the number of characters added. Example: "AB" becomes "AéB" with
        // the caret at 2, so the caret goes to 2 - 1 = 1, where the paste began. qBound keeps it
        // between 0 and the old length.
        const int caret = qBound(0, m_placard->cursorPosition() - int(text.size() - before.size()), int(before.size()));
        m_placard->setText(before);
        m_placard->setCursorPosition(caret);
        platform::showWarning(problem);
        m_placard->setFocus(Qt::OtherFocusReason);
        return;
    }
    // setContainerID also truncates to the limit, matching the box's maxLength.
    m_rules.setContainerID(text);
    printon();
}

void TplacardsDlog::contents1Change(int index)
{
    if (m_refreshing)
        return;
    // Index -1, from a cleared list, selects no level.
    m_rules.selectSortLevel(index >= 0 ? m_contents->itemText(index) : QString());
    printon();
}

void TplacardsDlog::memoChange()
{
    if (m_refreshing)
        return;
    m_rules.setMemoLines(memoLinesOf(m_memo->toPlainText()));
    // Pasting "A<TAB>B" stores "A B"; rewriting the box shows that, and the cursor is moved to the
    // end because setPlainText resets it.
    if (m_memo->toPlainText().contains(u'\t')) { // a pasted TAB: the box shows the blank that is kept
        m_refreshing = true;
        m_memo->setPlainText(m_rules.memoLines().join(u'\n'));
        m_memo->moveCursor(QTextCursor::End);
        m_refreshing = false;
    }
}

// The memo and drop-down get the focus here; the edit boxes are left to blinkField.
void TplacardsDlog::flash(PlacardRules::Field field)
{
    switch (field) {
    case PlacardRules::Field::Destination:
        platform::blinkField(m_dest);
        break;
    case PlacardRules::Field::SortLevel:
        m_contents->setFocus(Qt::OtherFocusReason);
        platform::blinkLabel(m_contents);
        break;
    case PlacardRules::Field::ContainerID:
        platform::blinkField(m_placard);
        break;
    case PlacardRules::Field::Memo:
        m_memo->setFocus(Qt::OtherFocusReason);
        break;
    case PlacardRules::Field::None:
        break;
    }
}

void TplacardsDlog::printBtnClick()
{
    // The paper of the page setup is all that is known before the print dialog; the page the printer prints on is
    // judged once the dialog is confirmed.
    const PlacardRules::PlacardCheck check =
        m_rules.CheckTags(engine::prefs.get(), platform::PrintPage::ofPaper(platform::pageSetupLayout()));
    // On failure the message is shown and its field flashed; nothing is printed and the settings
    // stay as they were.
    if (!check.ok) {
        platform::showWarning(check.message);
        flash(check.field);
        return;
    }
    if (!engine::prefs) // no settings list: nothing to take the company, city and Mailer ID from
        return;

    // Lines 51 to 54 are saved after each copy; a placard that was never printed is not remembered as the last one
    // printed.
    platform::PrintSettingsSaves saves(
        engine::prefs.get(),
        {engine::prefPlacardDest, engine::prefPlacardLevel, engine::prefContainerID, engine::prefPlacardMemo},
        placardNotRemembered());
    // The lambdas capture this and saves by reference, so they must all run before printBtnClick
    // returns and saves is destroyed.
    platform::PrintJob job;
    job.title = QStringLiteral("Container Placard");
    // Runs the fit check again against the page and printable area of the chosen printer, with the
    // full settings.
    job.pageProblem = [this](const platform::PrintPage &page) { return m_rules.pageProblem(*engine::prefs, page); };
    job.drawPage = [this](QPainter &canvas) {
        // Empties the four remembered placard settings before printtags rewrites them, so they
        // hold exactly the placard being drawn.
        for (int line = engine::prefPlacardDest; line <= engine::prefPlacardMemo; ++line)
            engine::prefs->setLine(line, QString());
        printtags(canvas);
    };
    job.afterEachCopy = [&saves] { saves.save(); };
    // When nothing reached the printer, the settings are restored to what they held before the
    // job.
    job.afterNothingSent = [&saves] { saves.putBack(); };
    platform::runPrintJob(this, job);
    saves.tellIfUnsaved();
}

void TplacardsDlog::printtags(QPainter &canvas)
{
    if (!engine::prefs)
        return;
    // Writes the settings before drawing; drawPage has just emptied them.
    m_rules.rememberPlacard(*engine::prefs);
    drawPlacardPage(canvas, m_rules.placard(*engine::prefs), platform::dotsPerPointX(), platform::dotsPerPointY(),
                    platform::getoffsets());
}

void TplacardsDlog::clearBtnClick()
{
    // Only the fields and memo are emptied; the settings keep the last printed placard until the
    // next print.
    m_rules.clear();
    refresh();
    printon();
    m_dest->setFocus(Qt::OtherFocusReason);
}

} // namespace mailpieces
