/*
 * Builds a modal sheet picker around a one-column table and passes the user's choice to a
 * WorksheetSelector, which supplies the rows and the chosen sheet and decides whether a choice
 * stands. chooseSheet stores the names and list type before exec, because FormShow hands
 * m_sheetNames to the selector and then rebuilds the table from the selector's rows. Next and a
 * double-click both go through rowSelect, which passes the selected row (or -1) to the selector.
 * The dialog closes only when the selector accepts that row for the list type. Cancel informs the
 * selector, then rejects.
 */
#include "listbarcoding/TableDlog.h"

#include "ui/FormParts.h"
#include "ui/Theme.h"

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

} // namespace

TTableDlog::TTableDlog(QWidget *mainWindow) : ui::ScrollingForm("TableDlog", mainWindow, kClientWidth, kClientHeight)
{
    setWindowTitle(QStringLiteral("Worksheet Selector"));
    ui::theme::styleForm(this, ui::theme::plainFill());
    QWidget *content = this->content();
    const QFont text = ui::theme::font(ui::theme::largeTextPixels);

    m_label9 = ui::label(content, "Label9", QStringLiteral("Worksheet Selector"), 20, 10, 447, 30);
    m_label9->setFont(ui::theme::font(ui::theme::titlePixels, true));
    m_label9->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label1 = ui::label(content, "Label1", QStringLiteral("The Excel file you selected has more than one worksheet."),
                         20, 46, 447, 20);
    m_label2 = ui::label(content, "Label2",
                         QStringLiteral("Please select the worksheet that has the mailing list you want to use:"), 20,
                         68, 447, 40);
    for (QLabel *label : {m_label1, m_label2}) {
        label->setFont(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    m_tablesGrid = new QTableWidget(0, 1, content);
    m_tablesGrid->setObjectName(QStringLiteral("TablesGrid"));
    // Centred: (487 - 271) / 2 = 108 pixels from the left. Cancel's left edge and Next's right
    // edge, (487 + 271) / 2 = 379, line up with the grid's sides.
    m_tablesGrid->setGeometry((kClientWidth - kGridWidth) / 2, 112, kGridWidth, kGridHeight);
    m_tablesGrid->setFont(text);
    auto *column = new QTableWidgetItem(QString());
    column->setData(Qt::UserRole, QStringLiteral("StringColumn1"));
    m_tablesGrid->setHorizontalHeaderItem(0, column);
    m_tablesGrid->horizontalHeader()->hide();
    m_tablesGrid->verticalHeader()->hide();
    // Fixed mode with minimum and default both 21 keeps every row exactly 21 pixels high and not
    // resizable by the user.
    m_tablesGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tablesGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_tablesGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_tablesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tablesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tablesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tablesGrid->setShowGrid(true);
    // Tab leaves the list for the buttons; the arrow keys move between the sheets.
    m_tablesGrid->setTabKeyNavigation(false);
    // The selection stays visible while the buttons have the focus.
    QPalette gridPalette = m_tablesGrid->palette();
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         gridPalette.color(QPalette::Active, QPalette::Highlight));
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         gridPalette.color(QPalette::Active, QPalette::HighlightedText));
    m_tablesGrid->setPalette(gridPalette);
    // So the selection alone does not tell whether the keys go to the list: it shows its focus and current sheet.
    ui::showKeyboardFocus(m_tablesGrid);

    m_cancelBtn =
        ui::button(content, "CancelBtn", QStringLiteral("Cancel"), (kClientWidth - kGridWidth) / 2, 276, 110, 28);
    m_nextBtn =
        ui::button(content, "nextBtn", QStringLiteral("Next"), (kClientWidth + kGridWidth) / 2 - 110, 276, 110, 28);
    for (QPushButton *button : {m_cancelBtn, m_nextBtn})
        button->setFont(text);
    // Enter in the list takes the selected sheet, as Next does.
    setDefaultButton(m_nextBtn);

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
    // setOverrideCursor stacks the arrow on top of the busy cursor. The restore after exec pops
    // only the arrow, so the reader's cursor comes back for the rest of the load.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    // Blocks until rowSelect accepts or Cancel rejects.
    exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    // An empty chosen name yields 0 even when chosenSheet holds a number.
    return chosenSheetName().isEmpty() ? 0 : chosenSheet();
}

void TTableDlog::FormShow()
{
    m_selector.formShow(m_sheetNames);

    m_tablesGrid->setColumnWidth(0, kGridWidth - 10);
    // Many sheets still scroll; the column never needs a horizontal bar.
    m_tablesGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tablesGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Emptying the table first discards the items and selection of an earlier showing, so no old
    // sheet name carries over.
    m_tablesGrid->clearSelection();
    m_tablesGrid->setRowCount(0);
    m_tablesGrid->setRowCount(m_selector.rowCount());
    for (int row = 0; row < m_selector.rowCount(); ++row) {
        auto *item = new QTableWidgetItem(m_selector.rowText(row));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_tablesGrid->setItem(row, 0, item);
    }
    // With no current cell and no selection, pressing Next at once hands the selector row -1.
    m_tablesGrid->setCurrentCell(-1, -1);
    m_tablesGrid->clearSelection();
    m_tablesGrid->setFocus(Qt::OtherFocusReason);
}

void TTableDlog::rowSelect()
{
    // SingleSelection with SelectRows allows at most one selected row, so first() is the only
    // candidate.
    const QModelIndexList rows = m_tablesGrid->selectionModel()->selectedRows();
    m_selector.setSelectedRow(rows.isEmpty() ? -1 : rows.first().row());
    // When the selector refuses the row, for example -1, the dialog stays open for another try.
    if (m_selector.rowSelect(m_listType))
        accept();
}

void TTableDlog::nextBtnClick()
{
    rowSelect();
}

// Row and column are ignored: the double-click's first press has already selected the row it hit,
// and rowSelect reads it from the selection.
void TTableDlog::TablesGridCellDblClick(int, int)
{
    rowSelect();
}

void TTableDlog::CancelBtnClick()
{
    // The selector learns of the cancel before reject ends exec, so chooseSheet then reads its
    // state after the cancel.
    m_selector.cancel();
    reject();
}

} // namespace listbarcoding
