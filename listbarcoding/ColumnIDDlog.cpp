#include "listbarcoding/ColumnIDDlog.h"

#include "engine/AppGlobals.h"
#include "platform/Blink.h"
#include "listbarcoding/ListSource.h"
#include "platform/UrlOpener.h"
#include "platform/WindowPlacement.h"
#include "ui/HelpPages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

namespace listbarcoding {

TColumnIDDlog *ColumnIDDlog = nullptr;

namespace {

constexpr int clientWidth = 975;
constexpr int clientHeight = 500;

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return l;
}

QLabel *redMark(QWidget *parent, const char *name, int x, int y)
{
    QLabel *l = label(parent, name, QStringLiteral("*"), x, y, 12, 20);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

QWidget *panel(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(x, y, w, h);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(0xE4, 0xF1, 0xF1));
    p->setPalette(pal);
    return p;
}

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

// A check box whose text wraps within its width.
class WrappingCheckBox final : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString text = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_CheckBox, option);
        option.text = text;
        const QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.drawText(textRect, Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

TColumnIDDlog::TColumnIDDlog(QWidget *mainWindow) : QDialog(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("ColumnIDDlog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x2E, 0x8B, 0x8B));
    setPalette(pal);

    resize(clientWidth, clientHeight);
    // The track rectangle stands behind the scroll bar when the work area is too low for the dialog.
    m_trackRect = new QFrame(this);
    m_trackRect->setObjectName(QStringLiteral("Rectangle1"));
    m_trackRect->setGeometry(clientWidth - 11, 4, 11, 10);
    m_trackRect->setAutoFillBackground(true);
    QPalette trackPal = m_trackRect->palette();
    trackPal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xF0));
    m_trackRect->setPalette(trackPal);
    m_trackRect->hide();
    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("VertScrollBox1"));
    m_scrollBox->setGeometry(0, 0, clientWidth, clientHeight);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBox->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("VertScrollBox1Content"));
    content->setFixedSize(clientWidth, clientHeight);
    m_scrollBox->setWidget(content);

    QLabel *heading = label(content, "Heading", QStringLiteral("Column (Field) Selection Screen"), 20, 6, 935, 28);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: white;"));
    label(content, "Subheading",
          QStringLiteral("Tell Tarnwick which columns in your mailing list has the information it needs."), 20, 34, 935,
          20)
        ->setStyleSheet(QStringLiteral("color: white;"));

    QWidget *p1 = panel(content, "Panel1", 10, 58, 955, 92);
    m_fileTypeLabel = label(p1, "fileTypeLabel", QString(), 10, 4, 935, 18);
    QFont bold = m_fileTypeLabel->font();
    bold.setBold(true);
    m_fileTypeLabel->setFont(bold);
    label(p1, "Label1",
          QStringLiteral("Tarnwick has guessed which columns in your mailing list contain the information it needs, as "
                         "shown on the drop-down lists below. Correct any selections where Tarnwick guessed wrong. "
                         "Choose columns for any required selections that are blank, and for any others you want to "
                         "add. "),
          10, 24, 600, 64, true);
    label(p1, "Label17", QStringLiteral("Record now showing in drop-downs:"), 612, 24, 222, 18);
    m_currentRecordLabel = label(p1, "CurrentRecordLabel", QStringLiteral("Record 1"), 836, 24, 114, 18);
    m_currentRecordLabel->setFont(bold);
    m_prev = new QPushButton(QStringLiteral("Previous Record"), p1);
    m_prev->setObjectName(QStringLiteral("prevRecordbtn"));
    m_prev->setGeometry(625, 50, 150, 30);
    m_prev->setEnabled(false);
    m_next = new QPushButton(QStringLiteral("Next Record"), p1);
    m_next->setObjectName(QStringLiteral("nextRecordBtn"));
    m_next->setGeometry(790, 50, 150, 30);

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
          10, 20, 700, 20)
        ->setStyleSheet(QStringLiteral("color: #A00000;"));
    m_labels[size_t(Role::Barcode)] = label(m_panel3, "barcodeLabel", QStringLiteral("Barcodes:"), 10, 44, 70, 24);
    m_barcodeRequired = redMark(m_panel3, "barcodeRequired", 80, 44);
    m_trackingLabel = label(m_panel3, "trackingLabel", QStringLiteral("USPS Tracking #s:"), 250, 44, 125, 24);
    m_labels[size_t(Role::Tracking)] = m_trackingLabel;
    m_addColumns = new WrappingCheckBox(
        QStringLiteral("Add a new column to my data file for any item to the left that I leave blank."), m_panel3);
    m_addColumns->setObjectName(QStringLiteral("addColumns"));
    m_addColumns->setGeometry(540, 38, 405, 34);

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
        {Role::Tracking, m_panel3, 378, 44, "tracking", "trackingClear"},
    };
    const QIcon clearIcon(clearPicture());
    for (const auto &place : places) {
        auto *combo = new QComboBox(place.parent);
        combo->setObjectName(QString::fromLatin1(place.name));
        combo->setGeometry(place.x, place.y, 110, 24);
        combo->setMaxVisibleItems(20);
        combo->setFocusPolicy(Qt::ClickFocus);
        combo->setProperty("Tag", roleTag(place.role));
        m_combos[size_t(place.role)] = combo;
        auto *clear = new QToolButton(place.parent);
        clear->setObjectName(QString::fromLatin1(place.clearName));
        clear->setGeometry(place.x + 114, place.y + 5, 19, 13);
        clear->setIcon(clearIcon);
        clear->setIconSize(QSize(19, 13));
        clear->setAutoRaise(true);
        clear->setFocusPolicy(Qt::NoFocus);
        clear->setToolTip(QStringLiteral("Clear"));
        m_clears[size_t(place.role)] = clear;
        const Role role = place.role;
        // activated() comes only from the user's own choice, never from the dialog setting the lists.
        connect(combo, &QComboBox::activated, this, [this, role](int index) {
            m_selection.pick(role, index);
            refresh();
        });
        connect(clear, &QToolButton::clicked, this, [this, role]() {
            if (!m_combos[size_t(role)]->isEnabled())
                return;
            m_selection.clearRole(role);
            refresh();
        });
    }

    auto *clearAll = new QPushButton(QStringLiteral("Clear All Selections"), content);
    clearAll->setObjectName(QStringLiteral("ClearBtn"));
    clearAll->setGeometry(10, 462, 160, 30);
    auto *help = new QPushButton(QStringLiteral("Get Help"), content);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setGeometry(545, 462, 130, 30);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(690, 462, 130, 30);
    auto *ok = new QPushButton(QStringLiteral("Finish"), content);
    ok->setObjectName(QStringLiteral("okBtn"));
    ok->setGeometry(835, 462, 130, 30);
    ok->setDefault(true);

    m_memo = new QPlainTextEdit(content);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setVisible(false);

    connect(m_next, &QPushButton::clicked, this, &TColumnIDDlog::nextRecordBtnClick);
    connect(m_prev, &QPushButton::clicked, this, &TColumnIDDlog::prevRecordbtnClick);
    connect(clearAll, &QPushButton::clicked, this, [this]() {
        m_selection.clearAll();
        refresh();
    });
    connect(help, &QPushButton::clicked, this, &TColumnIDDlog::HelpBtnClick);
    connect(cancel, &QPushButton::clicked, this, [this]() { done(2); });
    connect(ok, &QPushButton::clicked, this, &TColumnIDDlog::OKBtnClick);
    connect(m_addColumns, &QCheckBox::toggled, this, &TColumnIDDlog::addColumnsChange);

    FormCreate();
}

void TColumnIDDlog::FormCreate()
{
    lowWorkArea(-1);
}

bool TColumnIDDlog::lowWorkArea(int workAreaHeight)
{
    if (workAreaHeight < 0)
        return platform::applyLowWorkArea(this, m_scrollBox, m_trackRect);
    return platform::applyLowWorkArea(this, m_scrollBox, m_trackRect, workAreaHeight);
}

QStringList TColumnIDDlog::memoLines() const
{
    return m_memo->toPlainText().split(QLatin1Char('\n'));
}

void TColumnIDDlog::setMemoLines(const QStringList &lines)
{
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TColumnIDDlog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_open)
        FormShow();
}

void TColumnIDDlog::FormShow()
{
    m_open = true;
    if (m_mainWindow) {
        const QRect main = m_mainWindow->frameGeometry();
        move(main.left() + main.width() / 2 - width() / 2, main.top() + main.height() / 2 - height() / 2);
    }
    setWindowTitle(engine::mainCaption + QStringLiteral(" - Column Selection"));
    QStringList memo = memoLines();
    m_selection.formShow(memo, m_tag, currentList());
    setMemoLines(memo);
    {
        const QSignalBlocker block(m_addColumns);
        m_addColumns->setChecked(m_selection.addColumns());
    }
    unsetCursor();
    refresh();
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
    m_selection.setAddColumns(m_addColumns->isChecked(), m_tag);
    refresh();
}

void TColumnIDDlog::OKBtnClick()
{
    QStringList memo = memoLines();
    const ColumnSelection::Check check = m_selection.okExit(true, memo);
    if (!check.ok) {
        blinkdropdown(m_combos[size_t(check.flash)]);
        return;
    }
    setMemoLines(memo);
    m_tag = 1000;
    done(1);
}

void TColumnIDDlog::HelpBtnClick()
{
    ui::helpReader(QStringLiteral("fields.html"));
}

void TColumnIDDlog::blinkdropdown(QComboBox *dropdown)
{
    platform::blinkLabel(dropdown); // flashes any widget the same way
}

void TColumnIDDlog::reject()
{
    done(2);
}

void TColumnIDDlog::done(int result)
{
    QDialog::done(result);
    FormClose();
}

void TColumnIDDlog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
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
