/*
 * Tests the worksheet picker for multi-sheet Excel files at two levels: WorksheetSelector, which
 * holds the shown names, the selected row and the choice, and TTableDlog, the Qt dialog whose grid
 * and Next and Cancel buttons drive that state. Each showing first resets the selection and the
 * choice. Next or a double click on a selected row then records a 1-based sheet number and its
 * name. Cancel or closing the window records nothing. chooseSheet runs the dialog modally, so
 * those tests act from zero-delay timers that fire inside its event loop.
 */
#include "listbarcoding/WorksheetSelector.h"
#include "listbarcoding/TableDlog.h"
#include "platform/WindowPlacement.h"

#include "support/FormKeys.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using listbarcoding::TTableDlog;
using listbarcoding::WorksheetSelector;

namespace {

// Three names, so that row 1 ("Members") must come back as sheet 2 and an off-by-one shows at
// once.
const QStringList kSheets = {QStringLiteral("Notes"), QStringLiteral("Members"), QStringLiteral("Archive")};
// The list type for which a selected row becomes a choice; the tests use "dBase" for any other
// type.
const QString kExcel = QStringLiteral("Excel");

TEST(WorksheetSelectorRules, ChoiceComesOnlyFromASelectedRowOfAWorkbook)
{
    WorksheetSelector selector;
    selector.formShow(kSheets);
    ASSERT_EQ(selector.rowCount(), 3);
    EXPECT_EQ(selector.rowText(2), QStringLiteral("Archive"));
    // -1 means no row is selected; a fresh showing must start here.
    EXPECT_EQ(selector.selectedRow(), -1);

    // Next with nothing selected does nothing and the dialog stays open.
    EXPECT_FALSE(selector.rowSelect(kExcel));
    EXPECT_TRUE(selector.chosenSheetName().isEmpty());

    selector.setSelectedRow(1);
    EXPECT_TRUE(selector.rowSelect(kExcel));
    // Rows are 0-based but sheets are 1-based: row 1 gives sheet 2.
    EXPECT_EQ(selector.chosenSheet(), 2);
    EXPECT_EQ(selector.chosenSheetName(), QStringLiteral("Members"));

    // A new showing forgets the last choice and the selection.
    selector.formShow({QStringLiteral("Only")});
    EXPECT_TRUE(selector.chosenSheetName().isEmpty());
    EXPECT_EQ(selector.selectedRow(), -1);
    selector.setSelectedRow(5); // not a row
    // With one row, index 5 is out of range, so the call is ignored and no selection is made.
    EXPECT_EQ(selector.selectedRow(), -1);

    // Another list type closes the dialog without a choice.
    selector.setSelectedRow(0);
    // True means the dialog closes, but for a list type other than the workbook no name is
    // recorded.
    EXPECT_TRUE(selector.rowSelect(QStringLiteral("dBase")));
    EXPECT_TRUE(selector.chosenSheetName().isEmpty());

    selector.formShow(kSheets);
    selector.setSelectedRow(0);
    // Cancel discards a selection that was made but never confirmed with Next.
    selector.cancel();
    EXPECT_TRUE(selector.chosenSheetName().isEmpty());
}

class TableDlogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.setGeometry(100, 80, 900, 600);
        // Registering the main window lets the dialog centre itself on it when shown (checked in
        // the centring test).
        platform::setMainWindow(&m_main);
        m_dialog = new TTableDlog(&m_main);
        // The widgets are found by object name; the ASSERT in SetUp stops the test before any null
        // pointer is used.
        m_grid = m_dialog->findChild<QTableWidget *>(QStringLiteral("TablesGrid"));
        m_next = m_dialog->findChild<QPushButton *>(QStringLiteral("nextBtn"));
        m_cancel = m_dialog->findChild<QPushButton *>(QStringLiteral("CancelBtn"));
        ASSERT_TRUE(m_grid && m_next && m_cancel);
    }
    // m_main is destroyed after TearDown, so clearing the registration keeps it from pointing at a
    // dead widget.
    void TearDown() override { platform::setMainWindow(nullptr); }
    void showWith(const QStringList &names)
    {
        m_dialog->setSheetNames(names);
        m_dialog->show();
        // Processing events lets the show and its placement take effect before the tests read
        // geometry or focus.
        QApplication::processEvents();
    }
    QWidget m_main;
    TTableDlog *m_dialog = nullptr; // owned by m_main
    QTableWidget *m_grid = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_cancel = nullptr;
};

TEST_F(TableDlogTest, FormHasItsTextsAndLayout)
{
    EXPECT_EQ(m_dialog->objectName(), QStringLiteral("TableDlog"));
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Worksheet Selector"));
    EXPECT_EQ(m_dialog->size(), QSize(487, 315));
    EXPECT_EQ(m_dialog->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xE8));
    const std::vector<std::pair<const char *, const char *>> labels = {
        {"Label9", "Worksheet Selector"},
        {"Label1", "The Excel file you selected has more than one worksheet."},
        {"Label2", "Please select the worksheet that has the mailing list you want to use:"},
    };
    for (const auto &[name, text] : labels) {
        auto *label = m_dialog->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
        EXPECT_EQ(label->font().family(), QStringLiteral("Roboto")) << name;
        // The whole text shows: every wrapped line fits the label's height.
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
    }
    EXPECT_EQ(m_cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(m_next->text(), QStringLiteral("Next"));
    EXPECT_EQ(m_grid->size(), QSize(271, 153));
    EXPECT_EQ(m_grid->columnCount(), 1);
    // The column's name is kept as user-role data on the header item, not as its visible text.
    EXPECT_EQ(m_grid->horizontalHeaderItem(0)->data(Qt::UserRole).toString(), QStringLiteral("StringColumn1"));
    EXPECT_EQ(m_grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(m_grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TableDlogTest, ShowingListsTheSheetsWithoutSelectionCentredOnTheMainWindow)
{
    showWith(kSheets);
    // The fixture's main window is at x 100 and 900 wide, and the dialog is 487 wide, so x = 100 +
    // 450 - 243 = 307 (integer halves).
    EXPECT_EQ(m_dialog->x(), m_main.x() + m_main.width() / 2 - m_dialog->width() / 2);
    ASSERT_EQ(m_grid->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(m_grid->item(row, 0)->text(), kSheets[row]);
        EXPECT_FALSE(m_grid->item(row, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(m_grid->rowHeight(row), 21);
    }
    // The column is 10 dots narrower than the 271-dot grid, which leaves room for the frame.
    EXPECT_EQ(m_grid->columnWidth(0), 261);
    EXPECT_TRUE(m_grid->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(m_dialog->chosenSheetName().isEmpty());
}

TEST_F(TableDlogTest, NextChoosesTheSelectedRowAndCloses)
{
    showWith(kSheets);
    m_next->click(); // nothing selected: stays open
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->chosenSheetName().isEmpty());

    m_grid->selectRow(1);
    m_next->click();
    EXPECT_FALSE(m_dialog->isVisible());
    // Row 1 selected, so the sheet number is 2.
    EXPECT_EQ(m_dialog->chosenSheet(), 2);
    EXPECT_EQ(m_dialog->chosenSheetName(), QStringLiteral("Members"));

    // The next showing starts afresh: no selection, no choice, the new names.
    showWith({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_TRUE(m_dialog->chosenSheetName().isEmpty());
    EXPECT_EQ(m_grid->rowCount(), 2);
    EXPECT_TRUE(m_grid->selectionModel()->selectedRows().isEmpty());
}

TEST_F(TableDlogTest, DoubleClickChoosesAndCancelLeavesNoChoice)
{
    showWith(kSheets);
    m_grid->selectRow(2);
    // Emitting the signal reaches the dialog's handler just as a real double click would, without
    // pointer simulation; the row is selected first because the choice is read from the selection.
    emit m_grid->cellDoubleClicked(2, 0);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->chosenSheet(), 3);
    EXPECT_EQ(m_dialog->chosenSheetName(), QStringLiteral("Archive"));

    showWith(kSheets);
    m_grid->selectRow(0);
    m_cancel->click();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->chosenSheetName().isEmpty());

    showWith(kSheets); // the close box
    m_grid->selectRow(0);
    // close() stands in for the window's close box and must act like Cancel.
    m_dialog->close();
    EXPECT_TRUE(m_dialog->chosenSheetName().isEmpty());
}

TEST_F(TableDlogTest, ChooseSheetRunsModallyAndReturnsTheSheetNumber)
{
    // chooseSheet blocks in a modal loop. This zero-delay timer fires inside that loop, so the
    // selection and click happen while the dialog is up; using m_dialog as context ties the timer
    // to the dialog.
    QTimer::singleShot(0, m_dialog, [this] {
        m_grid->selectRow(1);
        m_next->click();
    });
    EXPECT_EQ(m_dialog->chooseSheet(kSheets), 2);

    QTimer::singleShot(0, m_dialog, [this] { m_cancel->click(); });
    // Cancel makes chooseSheet return 0, the value for no sheet.
    EXPECT_EQ(m_dialog->chooseSheet(kSheets), 0);

    // Only a workbook list takes a choice from the selector.
    QTimer::singleShot(0, m_dialog, [this] {
        m_grid->selectRow(1);
        m_next->click();
    });
    // The second argument is the list type; for "dBase" the result is 0 even after Next.
    EXPECT_EQ(m_dialog->chooseSheet(kSheets, QStringLiteral("dBase")), 0);
}

TEST_F(TableDlogTest, TheUserPicksWithThePointerWhileTheListReaderIsBusy)
{
    // Stands for the wait cursor a busy list reader has pushed before asking for a sheet.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape whileShown = Qt::WaitCursor;
    QTimer::singleShot(0, m_dialog, [this, &whileShown] {
        // Records the cursor as it is while the modal dialog is up, before Cancel ends it.
        whileShown = QGuiApplication::overrideCursor()->shape();
        m_cancel->click();
    });
    m_dialog->chooseSheet(kSheets);
    // The dialog puts an arrow over the wait cursor so the user can pick.
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    // After chooseSheet returns, the wait cursor is back, so the dialog removed only its own
    // override.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    // Popping the test's own override leaves the stack empty for later tests.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The list shows whether the keys go to it: a ring round it while it has the focus, none while a button has it,
// and a ring round the current sheet also when that sheet is not selected (Ctrl+Space takes the selection away).
TEST_F(TableDlogTest, TheListShowsItsFocusAndItsCurrentSheet)
{
    const QColor ring = ui::theme::focusRing();
    // Pixels of the ring's colour in an area of the dialog as drawn now.
    const auto ringPixels = [this, &ring](const QRect &area) {
        const QImage image = m_dialog->grab(area).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A tolerance below 20 per channel also counts antialiased ring pixels.
                if (std::abs(c.red() - ring.red()) < 20 && std::abs(c.green() - ring.green()) < 20 &&
                    std::abs(c.blue() - ring.blue()) < 20)
                    ++count;
            }
        return count;
    };
    showWith(kSheets);
    // Focus is only drawn in an active window; the ASSERT stops the test if the platform cannot
    // activate it.
    ASSERT_TRUE(testsupport::activate(m_dialog));
    const QRect grid(m_grid->mapTo(m_dialog, QPoint(0, 0)), m_grid->size());
    // The band of three pixels round the list, and the second row inside it.
    const QRegion band = QRegion(grid.adjusted(-3, -3, 3, 3)) - QRegion(grid);
    const auto bandPixels = [&] {
        int count = 0;
        for (const QRect &r : band)
            count += ringPixels(r);
        return count;
    };
    const QRect row(m_grid->viewport()->mapTo(m_dialog, m_grid->visualRect(m_grid->model()->index(1, 0)).topLeft()),
                    m_grid->visualRect(m_grid->model()->index(1, 0)).size());

    m_grid->setFocus(Qt::TabFocusReason);
    // A ring at least one pixel thick round a 271 by 153 grid gives at least 2 × (271 + 153) = 848
    // pixels in the band.
    EXPECT_GE(bandPixels(), 2 * (grid.width() + grid.height())) << "no ring round the list that has the focus";
    QTest::keyClick(m_grid, Qt::Key_Down);
    QTest::keyClick(m_grid, Qt::Key_Down);
    QTest::keyClick(m_grid, Qt::Key_Space, Qt::ControlModifier);
    // These two asserts confirm the state the pixel check depends on: row 1 is current but
    // unselected.
    ASSERT_TRUE(m_grid->selectionModel()->selectedRows().isEmpty());
    ASSERT_EQ(m_grid->currentRow(), 1);
    // Top and bottom edges of the row's ring give at least two row widths of ring pixels.
    EXPECT_GE(ringPixels(row), 2 * row.width()) << "the current sheet is not marked";

    m_next->setFocus(Qt::TabFocusReason);
    // With Next focused, no ring is drawn round the list or round the current row.
    EXPECT_EQ(bandPixels(), 0);
    EXPECT_EQ(ringPixels(row), 0);
}

} // namespace
