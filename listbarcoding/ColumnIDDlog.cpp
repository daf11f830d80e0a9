#include "listbarcoding/ColumnIDDlog.h"

#include "listbarcoding/ListSource.h"
#include "platform/Blink.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace listbarcoding {

TColumnIDDlog *ColumnIDDlog = nullptr;

namespace {

// Wide enough for the longest column names the dialog knows ("[DELIVERY_LINE_1]", "OWNERDELIVERYPT") to show
// in full: a list that cuts them leaves the user guessing which column is chosen.
constexpr int dropDownWidth = 140;

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h, bool wrap = false)
{
    QLabel *l = ui::label(parent, name, text, x, y, w, h);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return l;
}

QLabel *redMark(QWidget *parent, const char *name, int x, int y)
{
    QLabel *l = label(parent, name, QStringLiteral("*"), x, y, 12, 20);
    l->setFont(ui::theme::font(ui::theme::textPixels, true));
    ui::theme::setTextColour(l, ui::theme::warningText());
    return l;
}

// A role's drop-down list. It tells a change made with the keys on the closed list (the arrow keys step one item
// at a time) from a pick in the open list or with the wheel, and when the user takes the focus elsewhere.
class RoleDropDown : public QComboBox
{
public:
    using QComboBox::QComboBox;

    bool steppingWithKeys() const { return m_keyStep; }
    std::function<void()> onLeft;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        m_keyStep = true;
        QComboBox::keyPressEvent(event);
        m_keyStep = false;
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QComboBox::focusOutEvent(event);
        // A message box or the list's own pop-up taking the focus for a moment is no leaving.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason && onLeft)
            onLeft();
    }

private:
    bool m_keyStep = false;
};

QPixmap clearPicture()
{
    QPixmap pixmap(19, 13);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB0, 0x20, 0x20), 2));
    painter.drawLine(6, 2, 13, 10);
    painter.drawLine(13, 2, 6, 10);
    return pixmap;
}

} // namespace

TColumnIDDlog::TColumnIDDlog(QWidget *mainWindow) : ui::ScrollingForm("ColumnIDDlog", mainWindow, 975, 500)
{
    setCaptionSuffix(QStringLiteral(" - Column Selection"));
    setMinimumSize(1, 1); // an unattended run shows it at one pixel, out of sight
    QWidget *content = this->content();
    using ui::panel;

    QWidget *heading =
        ui::headingPanel(content, QStringLiteral("Column (Field) Selection Screen"), 10, 6, 955, 46)->parentWidget();
    label(heading, "Subheading",
          QStringLiteral("Tell Tarnwick which columns in your mailing list has the information it needs."), 10, 26, 935,
          18);

    QWidget *p1 = panel(content, "Panel1", 10, 58, 955, 92);
    m_fileTypeLabel = label(p1, "fileTypeLabel", QString(), 10, 4, 935, 18);
    const QFont bold = ui::theme::font(ui::theme::textPixels, true);
    m_fileTypeLabel->setFont(bold);
    // Narrower than the space up to the browser, so its lines end well before "Record now showing in drop-downs:"
    // and do not read on into it.
    label(p1, "Label1",
          QStringLiteral("Tarnwick has guessed which columns in your mailing list contain the information it needs, as "
                         "shown on the drop-down lists below. Correct any selections where Tarnwick guessed wrong. "
                         "Choose columns for any required selections that are blank, and for any others you want to "
                         "add. "),
          10, 24, 580, 64, true);
    label(p1, "Label17", QStringLiteral("Record now showing in drop-downs:"), 612, 24, 222, 18);
    m_currentRecordLabel = label(p1, "CurrentRecordLabel", QStringLiteral("Record 1"), 836, 24, 114, 18);
    m_currentRecordLabel->setFont(bold);
    m_prev = ui::button(p1, "prevRecordbtn", QStringLiteral("Previous Record"), 625, 50, 150, 30);
    m_prev->setEnabled(false);
    m_next = ui::button(p1, "nextRecordBtn", QStringLiteral("Next Record"), 790, 50, 150, 30);

    QWidget *p2 = panel(content, "Panel2", 10, 155, 955, 222);
    label(p2, "Label9",
          QStringLiteral("Choose the columns in your mailing list file that contain following information: "), 10, 4,
          640, 20)
        ->setFont(bold);
    redMark(p2, "Label33", 800, 4);
    label(p2, "Label16", QStringLiteral("Required columns"), 814, 4, 130, 20);
    label(p2, "Label12", QStringLiteral("Zip Codes:"), 10, 28, 80, 20)->setFont(bold);
    redMark(p2, "zipRequired", 90, 28);
    label(p2, "Label18", QStringLiteral("If your zip codes are entirely in one column, select that column here: "), 10,
          48, 440, 20);
    m_labels[size_t(Role::Zip)] = label(p2, "completeZipLabel", QStringLiteral("Entire Zip Code:"), 30, 70, 150, 24);
    label(p2, "Label24", QStringLiteral("If your zip codes are split into two columns, select those columns here:"), 10,
          98, 440, 20);
    m_labels[size_t(Role::Zip5)] = label(p2, "zip5Label", QStringLiteral("First 5 Digits:"), 30, 120, 150, 24);
    m_labels[size_t(Role::Zip4)] = label(p2, "zip4Label", QStringLiteral("Last 4 Digits:"), 30, 148, 150, 24);
    m_labels[size_t(Role::Oel)] =
        label(p2, "oelLabel", QStringLiteral("Optional Endorsement Lines (OELs):"), 10, 186, 220, 24);
    m_oelRequired = redMark(p2, "oelRequired", 230, 186);

    label(p2, "dpHeaderLabel", QStringLiteral("Delivery point codes or addresses:"), 480, 28, 240, 20)->setFont(bold);
    redMark(p2, "dpAddressRequired", 722, 28);
    label(p2, "dpIntroLabel",
          QStringLiteral("\"Delivery point\" codes are extra 2 or 3 digit codes you get by CASS certifying your "
                         "mailing list. "),
          480, 48, 465, 34, true);
    m_labels[size_t(Role::Dp)] = label(p2, "dpLabel", QStringLiteral("Delivery Point Code:"), 500, 84, 140, 24);
    m_labels[size_t(Role::Address)] = label(p2, "addressLabel", QStringLiteral("Address:"), 500, 112, 140, 24);
    label(p2, "Label3",
          QStringLiteral("Delivery point codes are required for barcoding. For demo purposes only, you may use "
                         "addresses instead. "),
          480, 140, 465, 34, true);
    m_labels[size_t(Role::Serialread)] =
        label(p2, "serialreadlabel", QStringLiteral("Barcode serial #s:"), 480, 186, 140, 24);
    m_serialReadRequired = redMark(p2, "serialReadRequired", 620, 186);

    m_panel3 = panel(content, "Panel3", 10, 382, 955, 74);
    label(m_panel3, "Label8",
          QStringLiteral("Choose the columns where you want Tarnwick to save any of the following information. "), 10,
          2, 640, 20)
        ->setFont(bold);
    label(m_panel3, "Label2",
          QStringLiteral("BE CAREFUL -- Tarnwick will erase any information currently in any column you choose "
                         "below."),
          10, 20, 700, 20);
    ui::theme::setTextColour(m_panel3->findChild<QLabel *>(QStringLiteral("Label2")), QColor(0xA0, 0x00, 0x00));
    m_labels[size_t(Role::Barcode)] = label(m_panel3, "barcodeLabel", QStringLiteral("Barcodes:"), 10, 44, 70, 24);
    m_barcodeRequired = redMark(m_panel3, "barcodeRequired", 80, 44);
    m_trackingLabel = label(m_panel3, "trackingLabel", QStringLiteral("USPS Tracking #s:"), 275, 44, 125, 24);
    m_labels[size_t(Role::Tracking)] = m_trackingLabel;
    m_addColumns =
        ui::checkBox(m_panel3, "addColumns",
                     QStringLiteral("Add a new column to my data file for any item to the left that I leave blank."),
                     580, 38, 365, 34);

    // Drop-down lists with their clear pictures: where each role's list stands.
    const struct
    {
        Role role;
        QWidget *parent;
        int x, y;
        const char *name, *clearName;
    } places[] = {
        {Role::Zip, p2, 180, 70, "zip", "zipClear"},
        {Role::Zip5, p2, 180, 120, "zip5", "zip5Clear"},
        {Role::Zip4, p2, 180, 148, "zip4", "zip4Clear"},
        {Role::Dp, p2, 645, 84, "dp", "dpClear"},
        {Role::Address, p2, 645, 112, "address", "addressClear"},
        {Role::Serialread, p2, 645, 186, "serialread", "serialReadClear"},
        {Role::Oel, p2, 250, 186, "oel", "oelClear"},
        {Role::Barcode, m_panel3, 95, 44, "barcode", "barcodeClear"},
        {Role::Tracking, m_panel3, 403, 44, "tracking", "trackingClear"},
    };
    const QIcon clearIcon(clearPicture());
    for (const auto &place : places) {
        auto *combo = new RoleDropDown(place.parent);
        combo->setObjectName(QString::fromLatin1(place.name));
        combo->setGeometry(place.x, place.y, dropDownWidth, 24);
        ui::theme::styleDropDown(combo);
        combo->setMaxVisibleItems(20);
        // Tab reaches the lists, so a column can be chosen without the pointer; the wheel still gives no focus.
        // The style's own hint of the focus on a list is a faint outline: the list wears the buttons' ring.
        combo->setFocusPolicy(Qt::StrongFocus);
        new ui::FocusFrame(combo);
        combo->setProperty("Tag", roleTag(place.role));
        m_combos[size_t(place.role)] = combo;
        auto *clear = new QToolButton(place.parent);
        clear->setObjectName(QString::fromLatin1(place.clearName));
        clear->setGeometry(place.x + dropDownWidth + 4, place.y + 5, 19, 13);
        clear->setIcon(clearIcon);
        clear->setIconSize(QSize(19, 13));
        clear->setAutoRaise(true);
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setToolTip(QStringLiteral("Clear"));
        m_clears[size_t(place.role)] = clear;
        const Role role = place.role;
        // activated() comes only from the user's own choice, never from the dialog setting the lists.
        connect(combo, &QComboBox::activated, this, [this, role, combo](int index) {
            if (combo->steppingWithKeys())
                m_selection.step(role, index);
            else
                m_selection.pick(role, index);
            refresh();
        });
        combo->onLeft = [this] { endStepsAfterLeaving(); };
        connect(clear, &QToolButton::clicked, this, [this, role]() {
            if (!m_combos[size_t(role)]->isEnabled())
                return;
            m_selection.clearRole(role);
            refresh();
        });
    }

    auto *clearAll = ui::button(content, "ClearBtn", QStringLiteral("Clear All Selections"), 10, 462, 160, 30);
    // Return presses the button that has the focus: Clear All gets it only from Tab, where its ring shows, never
    // from a click, so that Return after clearing does not clear again what the user has chosen since.
    clearAll->setFocusPolicy(Qt::TabFocus);
    QPushButton *help = addHelpButton(545, 462, QStringLiteral("fields.html"));
    help->resize(130, 30);
    auto *cancel = ui::button(content, "CancelBtn", QStringLiteral("Cancel"), 690, 462, 130, 30);
    m_ok = ui::button(content, "okBtn", QStringLiteral("Finish"), 835, 462, 130, 30);
    setDefaultButton(m_ok);

    // Tab goes down the form: the record browser, the lists of the left column and then of the right one, the
    // output row, the buttons.
    const std::array<QWidget *, 16> tabRound = {
        m_prev,
        m_next,
        m_combos[size_t(Role::Zip)],
        m_combos[size_t(Role::Zip5)],
        m_combos[size_t(Role::Zip4)],
        m_combos[size_t(Role::Oel)],
        m_combos[size_t(Role::Dp)],
        m_combos[size_t(Role::Address)],
        m_combos[size_t(Role::Serialread)],
        m_combos[size_t(Role::Barcode)],
        m_combos[size_t(Role::Tracking)],
        m_addColumns,
        clearAll,
        help,
        cancel,
        m_ok,
    };
    for (size_t i = 1; i < tabRound.size(); ++i)
        setTabOrder(tabRound[i - 1], tabRound[i]);

    m_memo = new QPlainTextEdit(content);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setVisible(false);

    connect(m_next, &QPushButton::clicked, this, &TColumnIDDlog::nextRecordBtnClick);
    connect(m_prev, &QPushButton::clicked, this, &TColumnIDDlog::prevRecordbtnClick);
    connect(clearAll, &QPushButton::clicked, this, [this]() {
        m_selection.clearAll();
        refresh();
    });
    connect(cancel, &QPushButton::clicked, this, [this]() { done(2); });
    connect(m_ok, &QPushButton::clicked, this, &TColumnIDDlog::OKBtnClick);
    connect(m_addColumns, &QCheckBox::toggled, this, &TColumnIDDlog::addColumnsChange);
    m_selection.setBeforeWarning([this] { refresh(); });
}

QStringList TColumnIDDlog::memoLines() const
{
    return m_memo->toPlainText().split(QLatin1Char('\n'));
}

void TColumnIDDlog::setMemoLines(const QStringList &lines)
{
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TColumnIDDlog::FormShow()
{
    if (m_open) // shown again without having been closed: the choices stay as they are
        return;
    m_open = true;
    QStringList memo = memoLines();
    int tag = this->tag();
    m_selection.formShow(memo, tag, currentList());
    setTag(tag);
    setMemoLines(memo);
    {
        const QSignalBlocker block(m_addColumns);
        m_addColumns->setChecked(m_selection.addColumns());
    }
    unsetCursor();
    refresh();
    // The dialog is reused for every list: each showing starts on Finish, as the first did, not on whatever had
    // the focus when the last list's dialog closed (Return there could clear every proposal).
    m_ok->setFocus(Qt::OtherFocusReason);
}

void TColumnIDDlog::refresh()
{
    const ColumnSelection::Rows &rows = m_selection.rows();
    m_fileTypeLabel->setText(m_selection.fileTypeLabel());
    m_currentRecordLabel->setText(m_selection.currentRecordLabel());
    m_prev->setEnabled(m_selection.prevEnabled());
    m_next->setEnabled(m_selection.nextEnabled());
    m_trackingLabel->setText(m_selection.trackingLabel());
    m_panel3->setVisible(rows.panel3);
    m_addColumns->setVisible(rows.addColumns);
    m_oelRequired->setVisible(rows.oel);
    m_serialReadRequired->setVisible(rows.serialread);
    m_barcodeRequired->setVisible(rows.barcode && rows.barcodeMark);

    const QStringList &items = m_selection.recordFields();
    for (Role role : allRoles) {
        bool shown = true;
        if (role == Role::Oel)
            shown = rows.oel;
        else if (role == Role::Serialread)
            shown = rows.serialread;
        else if (role == Role::Barcode)
            shown = rows.barcode;
        else if (role == Role::Tracking)
            shown = rows.tracking;
        QComboBox *combo = m_combos[size_t(role)];
        const QSignalBlocker block(combo);
        combo->setEnabled(m_selection.isActive(role));
        combo->setVisible(shown);
        m_clears[size_t(role)]->setVisible(shown);
        m_labels[size_t(role)]->setVisible(shown);
        combo->clear();
        if (m_selection.isActive(role)) {
            combo->addItems(items);
            const int column = m_selection.column(role);
            combo->setCurrentIndex(column < combo->count() ? column : -1);
        }
    }
}

void TColumnIDDlog::nextRecordBtnClick()
{
    m_selection.nextRecord();
    refresh();
}

void TColumnIDDlog::prevRecordbtnClick()
{
    m_selection.prevRecord();
    refresh();
}

void TColumnIDDlog::addColumnsChange()
{
    m_selection.setAddColumns(m_addColumns->isChecked(), tag());
    refresh();
}

void TColumnIDDlog::endStepsAfterLeaving()
{
    // The warning the steps may owe is a message box: shown once the focus has moved, not from inside the move, and
    // once a click that moved it is over, so that the click reaches its button (Cancel drops the steps unwarned).
    const int wait = QGuiApplication::mouseButtons() == Qt::NoButton ? 0 : 50;
    QTimer::singleShot(wait, this, [this] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            endStepsAfterLeaving();
        else
            m_selection.endSteps();
    });
}

void TColumnIDDlog::OKBtnClick()
{
    // Return on a list just stepped onto a taken column: its warning is read before anything is checked.
    if (m_selection.endSteps())
        return;
    QStringList memo = memoLines();
    const ColumnSelection::Check check = m_selection.okExit(true, memo);
    if (!check.ok) {
        blinkdropdown(m_combos[size_t(check.flash)]);
        return;
    }
    setMemoLines(memo);
    setTag(1000);
    done(1);
}

void TColumnIDDlog::blinkdropdown(QComboBox *dropdown)
{
    platform::blinkLabel(dropdown); // flashes any widget the same way
    // Disabled for the flash, the list lost the focus it may have had; the user is told to choose in it, so it
    // takes the focus, where the arrow keys choose a column.
    dropdown->setFocus(Qt::OtherFocusReason);
}

void TColumnIDDlog::done(int result)
{
    ui::ScrollingForm::done(result);
    FormClose();
}

void TColumnIDDlog::closeEvent(QCloseEvent *event)
{
    ui::ScrollingForm::closeEvent(event);
    if (event->isAccepted())
        FormClose();
}

void TColumnIDDlog::FormClose()
{
    if (!m_open)
        return;
    m_open = false;
    m_selection.formClose();
}

} // namespace listbarcoding
