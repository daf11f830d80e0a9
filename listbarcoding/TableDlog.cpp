#include "listbarcoding/TableDlog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace listbarcoding {

TTableDlog *TableDlog = nullptr;


namespace {

constexpr int kClientWidth = 487;
constexpr int kClientHeight = 315;
constexpr int kGridWidth = 271;
constexpr int kGridHeight = 153;
constexpr int kRowHeight = 21;

QFont robotoFont(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(robotoFont(13));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TTableDlog::TTableDlog(QWidget *mainWindow) : QDialog(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("TableDlog"));
    setWindowTitle(QStringLiteral("Worksheet Selector"));
    // A single border: the dialog keeps its size.
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xE8));
    setPalette(palette);
    setFont(robotoFont(13));

    m_label9 = makeLabel(this, QStringLiteral("Label9"), QStringLiteral("Worksheet Selector"), QRect(20, 12, 447, 30),
                         robotoFont(18, true));
    m_label9->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label1 = makeLabel(this, QStringLiteral("Label1"),
                         QStringLiteral("The Excel file you selected has more than one worksheet."),
                         QRect(20, 50, 447, 22), robotoFont(13));
    m_label2 = makeLabel(this, QStringLiteral("Label2"),
                         QStringLiteral("Please select the worksheet that has the mailing list you want to use:"),
                         QRect(20, 74, 447, 34), robotoFont(13));

    m_tablesGrid = new QTableWidget(0, 1, this);
    m_tablesGrid->setObjectName(QStringLiteral("TablesGrid"));
    m_tablesGrid->setGeometry((kClientWidth - kGridWidth) / 2, 112, kGridWidth, kGridHeight);
    m_tablesGrid->setFont(robotoFont(13));
    auto *column = new QTableWidgetItem(QString());
    column->setData(Qt::UserRole, QStringLiteral("StringColumn1"));
    m_tablesGrid->setHorizontalHeaderItem(0, column);
    m_tablesGrid->horizontalHeader()->hide();
    m_tablesGrid->verticalHeader()->hide();
    m_tablesGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tablesGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_tablesGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_tablesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tablesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tablesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tablesGrid->setShowGrid(true);
    // The selection stays visible while the buttons have the focus.
    QPalette gridPalette = m_tablesGrid->palette();
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         gridPalette.color(QPalette::Active, QPalette::Highlight));
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         gridPalette.color(QPalette::Active, QPalette::HighlightedText));
    m_tablesGrid->setPalette(gridPalette);

    m_cancelBtn = makeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"),
                             QRect((kClientWidth - kGridWidth) / 2, 276, 110, 28));
    m_nextBtn = makeButton(this, QStringLiteral("nextBtn"), QStringLiteral("Next"),
                           QRect((kClientWidth + kGridWidth) / 2 - 110, 276, 110, 28));

    connect(m_nextBtn, &QPushButton::clicked, this, &TTableDlog::nextBtnClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TTableDlog::CancelBtnClick);
    connect(m_tablesGrid, &QTableWidget::cellDoubleClicked, this, &TTableDlog::TablesGridCellDblClick);
}

int TTableDlog::chooseSheet(const QStringList &sheetNames, const QString &listType)
{
    setSheetNames(sheetNames);
    setListType(listType);
    // The list reader keeps a busy cursor up while it opens the list; the user picks the sheet with the pointer.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    return chosenSheetName().isEmpty() ? 0 : chosenSheet();
}

void TTableDlog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TTableDlog::FormShow()
{
    m_selector.formShow(m_sheetNames);
    if (m_mainWindow)
        move(m_mainWindow->x() + m_mainWindow->width() / 2 - width() / 2, y());

    m_tablesGrid->setColumnWidth(0, kGridWidth - 10);
    // Many sheets still scroll; the column never needs a horizontal bar.
    m_tablesGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tablesGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_tablesGrid->clearSelection();
    m_tablesGrid->setRowCount(0);
    m_tablesGrid->setRowCount(m_selector.rowCount());
    for (int row = 0; row < m_selector.rowCount(); ++row) {
        auto *item = new QTableWidgetItem(m_selector.rowText(row));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_tablesGrid->setItem(row, 0, item);
    }
    m_tablesGrid->setCurrentCell(-1, -1);
    m_tablesGrid->clearSelection();
}

void TTableDlog::rowSelect()
{
    const QModelIndexList rows = m_tablesGrid->selectionModel()->selectedRows();
    m_selector.setSelectedRow(rows.isEmpty() ? -1 : rows.first().row());
    if (m_selector.rowSelect(m_listType))
        accept();
}

void TTableDlog::nextBtnClick()
{
    rowSelect();
}

void TTableDlog::TablesGridCellDblClick(int, int)
{
    rowSelect();
}

void TTableDlog::CancelBtnClick()
{
    m_selector.cancel();
    reject();
}

} // namespace listbarcoding
