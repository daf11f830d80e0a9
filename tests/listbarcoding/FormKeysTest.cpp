// The list job's forms driven from the keyboard, offscreen: where Tab and Shift+Tab go, which button Return
// presses, and the worksheet selector finished without the pointer.
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/ColumnSelection.h"
#include "listbarcoding/ImbSetUpDlog.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/TableDlog.h"
#include "listbarcoding/TextListFormat.h"

#include "ListTestHelpers.h"
#include "engine/AppGlobals.h"
#include "support/FormKeys.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace listbarcoding;
using testsupport::names;
using testsupport::pressKey;

class FormKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        listtests::freshPrefs().setLine(engine::prefClass, QStringLiteral("1")); // Marketing Mail
        engine::mainCaption = QStringLiteral("Tarnwick Version 4.1.2 - Updated June 2018");
        testsupport::messages().boxes.clear();
    }
    void TearDown() override
    {
        for (QWidget *form : std::initializer_list<QWidget *>{&m_setup, &m_sheets, &m_columns})
            form->hide();
        setCurrentList(nullptr);
        engine::prefs.reset();
    }

    // Opens a form as the list job does and makes it active.
    void open(ui::ScrollingForm &form)
    {
        if (&form == &m_columns)
            describeList(QByteArray("NAME\tZIP\tDP\tBARCODE\nAnn\t12345\t12\t\n"), QStringLiteral("/lists/spring.txt"));
        if (&form == &m_sheets)
            m_sheets.setSheetNames(m_sheetNames);
        form.setTag(1);
        form.hide();
        ASSERT_TRUE(testsupport::activate(&form));
    }
    // Hands the column form a tab-separated list with a header line, as the list reader does.
    void describeList(const QByteArray &bytes, const QString &path)
    {
        auto list = listtests::textList(bytes, listtypes::tabMerge, path);
        m_columns.setMemoLines(
            ColumnSelection::initialMemo(listtypes::tabMerge, list->path(), list->recordCount(), list->fieldCount()));
        setCurrentList(std::move(list));
    }
    // Presses Tab until the focus is on the widget of that name (at most once round the form).
    bool tabTo(const char *name)
    {
        for (int i = 0; i < 20 && testsupport::focusName() != QLatin1String(name); ++i)
            pressKey(Qt::Key_Tab);
        return testsupport::focusName() == QLatin1String(name);
    }
    // Runs the worksheet selector as the list reader does, with keys pressed once it is up.
    int chooseWithKeys(const std::function<void()> &keys)
    {
        QTimer::singleShot(0, &m_sheets, [this, keys] {
            EXPECT_TRUE(testsupport::activate(&m_sheets));
            keys();
            if (m_sheets.isVisible()) {
                ADD_FAILURE() << "still open";
                m_sheets.CancelBtnClick();
            }
        });
        return m_sheets.chooseSheet(m_sheetNames);
    }

    testsupport::TempHome m_home;
    const QStringList m_sheetNames = names({"Customers", "Members", "Prospects"});
    TImbSetUpDlog m_setup;
    TTableDlog m_sheets;
    TColumnIDDlog m_columns;
};

TEST_F(FormKeysTest, EachFormHasItsMainStepAsTheOneDefaultButton)
{
    const struct
    {
        ui::ScrollingForm *form;
        const char *defaultButton;
    } forms[] = {{&m_setup, "nextBtn"}, {&m_sheets, "nextBtn"}, {&m_columns, "okBtn"}};
    for (const auto &f : forms) {
        open(*f.form);
        EXPECT_EQ(testsupport::defaultButtons(*f.form), names({f.defaultButton})) << f.form->objectName().toStdString();
        f.form->hide();
    }
}

// Tab follows each form from top to bottom (left column, then right column, then the buttons) through every
// component that can take the focus, entering a group of options at its checked option, then wraps; Shift+Tab
// goes the same way back. The column form's drop-down lists are stops of their own, so that a column can be chosen
// without the pointer.
TEST_F(FormKeysTest, TabFollowsEachFormFromTopToBottom)
{
    const struct
    {
        ui::ScrollingForm *form;
        const char *opensIn;
        QStringList cycle; // from where the form opens, round to it again
    } forms[] = {
        {&m_setup, "MailerID",
         names({"IVTracking", "oels", "UniqueAddress", "serialNo", "AddToFile", "NoACS", "HelpBtn", "CancelBtn",
                "nextBtn", "StandardClass", "Basic", "MailerID"})},
        {&m_sheets, "TablesGrid", names({"CancelBtn", "nextBtn", "TablesGrid"})},
        {&m_columns, "okBtn",
         names({"nextRecordBtn", "zip", "zip5", "zip4", "dp", "address", "barcode", "tracking", "addColumns",
                "ClearBtn", "HelpBtn", "CancelBtn", "okBtn"})},
    };
    for (const auto &f : forms) {
        open(*f.form);
        const std::string form = f.form->objectName().toStdString();
        EXPECT_EQ(testsupport::focusName(), QString::fromLatin1(f.opensIn)) << form;
        EXPECT_EQ(testsupport::tabSequence(int(f.cycle.size())), f.cycle) << form;
        EXPECT_EQ(testsupport::tabSequence(int(f.cycle.size()), true), testsupport::backwardsRound(f.cycle)) << form;
        f.form->hide();
    }
}

// The worksheet selector is finished from the keyboard: the arrow keys (and Ctrl+End) pick a sheet, Return takes
// it as Next does, Tab reaches the buttons; without a selected sheet Return and Next leave the form open, and Escape
// cancels.
TEST_F(FormKeysTest, WorksheetSelectorIsFinishedFromTheKeyboard)
{
    // The first arrow key selects the first sheet.
    EXPECT_EQ(chooseWithKeys([] {
                  pressKey(Qt::Key_Down);
                  pressKey(Qt::Key_End, Qt::ControlModifier);
                  pressKey(Qt::Key_Return);
              }),
              3);
    EXPECT_EQ(m_sheets.chosenSheetName(), QStringLiteral("Prospects"));

    EXPECT_EQ(chooseWithKeys([] {
                  pressKey(Qt::Key_Down);
                  pressKey(Qt::Key_Down);
                  pressKey(Qt::Key_Enter, Qt::KeypadModifier);
              }),
              2);

    EXPECT_EQ(chooseWithKeys([] {
                  pressKey(Qt::Key_Down);
                  pressKey(Qt::Key_Tab);
                  pressKey(Qt::Key_Tab);
                  EXPECT_EQ(testsupport::focusName(), QStringLiteral("nextBtn"));
                  pressKey(Qt::Key_Space);
              }),
              1);

    EXPECT_EQ(chooseWithKeys([this] {
                  pressKey(Qt::Key_Return);
                  EXPECT_TRUE(m_sheets.isVisible()) << "no sheet selected";
                  pressKey(Qt::Key_Tab);
                  pressKey(Qt::Key_Tab);
                  pressKey(Qt::Key_Return);
                  EXPECT_TRUE(m_sheets.isVisible()) << "Next without a sheet";
                  pressKey(Qt::Key_Escape);
              }),
              0);
    EXPECT_EQ(m_sheets.chosenSheetName(), QString());
}

} // namespace

// With every optional row shown, Tab goes through all nine drop-down lists: the left column (the ZIP rows, then the
// OEL row), the right column (delivery point, address, serial number), then the output row.
TEST_F(FormKeysTest, TabGoesThroughEveryColumnListTopToBottom)
{
    engine::prefs->setLine(engine::prefOels, QStringLiteral("t"));
    engine::prefs->setLine(engine::prefSerials, QStringLiteral("2"));
    engine::prefs->setLine(engine::prefIVTracking, QStringLiteral("t"));
    open(m_columns);
    const QStringList round = names({"nextRecordBtn", "zip", "zip5", "zip4", "oel", "dp", "address", "serialread",
                                     "barcode", "tracking", "addColumns", "ClearBtn", "HelpBtn", "CancelBtn", "okBtn"});
    EXPECT_EQ(testsupport::tabSequence(int(round.size())), round);
    EXPECT_EQ(testsupport::tabSequence(int(round.size()), true), testsupport::backwardsRound(round));
}

// The form is reused for every list. Whatever had the focus when the last list's form closed, the next one opens on
// Finish and Return finishes with the proposals; Clear All takes the focus only from Tab, never from a click.
TEST_F(FormKeysTest, ColumnFormOpensOnFinishForEveryList)
{
    const struct
    {
        const char *leftOn; // where the focus was when the last list's form closed
        bool byTab;
    } cases[] = {{"ClearBtn", true}, {"ClearBtn", false}, {"zip5", true}, {"CancelBtn", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.leftOn);
        open(m_columns);
        EXPECT_EQ(testsupport::focusName(), QStringLiteral("okBtn"));
        if (c.byTab) {
            ASSERT_TRUE(tabTo(c.leftOn));
        } else {
            auto *button = m_columns.findChild<QPushButton *>(QString::fromLatin1(c.leftOn));
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(testsupport::focusName(), QStringLiteral("okBtn")) << "a click gave it the focus";
        }
        pressKey(Qt::Key_Escape);
        ASSERT_FALSE(m_columns.isVisible());
        ASSERT_EQ(m_columns.tag(), 0);

        describeList(QByteArray("ZIP\tNAME\tBARCODE\tDP\nBob\t23456\t\t13\n"), QStringLiteral("/lists/autumn.txt"));
        m_columns.setTag(1);
        ASSERT_TRUE(testsupport::activate(&m_columns));
        EXPECT_EQ(testsupport::focusName(), QStringLiteral("okBtn"));
        pressKey(Qt::Key_Return);
        EXPECT_FALSE(m_columns.isVisible());
        EXPECT_EQ(m_columns.tag(), 1000);
        const QStringList memo = m_columns.memoLines();
        ASSERT_EQ(memo.size(), 21);
        EXPECT_EQ(memo.at(5), QStringLiteral("0"));  // zip
        EXPECT_EQ(memo.at(12), QStringLiteral("3")); // dp
        EXPECT_EQ(memo.at(19), QStringLiteral("2")); // barcode
        EXPECT_TRUE(testsupport::messages().boxes.empty());
        m_columns.hide();
    }
}

// A keyboard user chooses columns with the arrow keys. Each step counts as a pick, but the user is not held on the
// way: a column only passed over is given back to its role and warns of nothing. Where the steps stop stands once
// the list is left or Return is pressed, and an output stopped on an input's column is warned of then, once.
TEST_F(FormKeysTest, ColumnsAreChosenAndConflictsWarnedFromTheKeyboard)
{
    const QString phrase = QStringLiteral(" with comma-separated or tab-separated files");
    const auto warning = [&phrase](const char *input) -> QString {
        const QString in = QString::fromLatin1(input);
        return QStringLiteral("Be careful. You may have just told Tarnwick to put barcode information into your ") +
               in +
               QStringLiteral(" column.\r\rThe barcode column is a special column you add to your data file, "
                              "not the ") +
               in +
               QStringLiteral(" column.\r\rIf you are not sure what columns to use, please see the step-by-step "
                              "topic on Using Tarnwick") +
               phrase + QStringLiteral(" in the Instructions/Help menu.");
    };
    open(m_columns); // NAME, ZIP, DP, BARCODE: zip 1, dp 2, barcode 3
    const ColumnSelection &rules = m_columns.selection();
    ASSERT_TRUE(tabTo("barcode"));
    // The list with the focus wears the buttons' ring; the others do not.
    EXPECT_TRUE(m_columns.findChild<QWidget *>(QStringLiteral("barcodeFocusFrame"))->isVisible());
    EXPECT_FALSE(m_columns.findChild<QWidget *>(QStringLiteral("zipFocusFrame"))->isVisible());
    auto &boxes = testsupport::messages().boxes;

    pressKey(Qt::Key_Up); // onto the delivery point column
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rules.column(Role::Dp), -1);
    EXPECT_EQ(m_columns.dropdown(Role::Dp)->currentIndex(), -1);

    pressKey(Qt::Key_Up); // on past it, onto the ZIP column
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(rules.column(Role::Zip), -1);
    EXPECT_EQ(rules.column(Role::Dp), 2);

    pressKey(Qt::Key_Up); // on to NAME, which no role holds
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(testsupport::focusName(), QStringLiteral("barcode"));
    EXPECT_EQ(m_columns.dropdown(Role::Barcode)->currentIndex(), 0);
    EXPECT_EQ(rules.column(Role::Barcode), 0);
    EXPECT_EQ(rules.column(Role::Zip), 1);
    EXPECT_EQ(m_columns.dropdown(Role::Zip)->currentIndex(), 1);
    EXPECT_EQ(rules.column(Role::Dp), 2);

    // Stopped on the ZIP column and left there, the choice stands and is warned of: ZIP stays without a column.
    pressKey(Qt::Key_Down);
    EXPECT_TRUE(boxes.empty());
    pressKey(Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, warning("zip code"));
    pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(testsupport::focusName(), QStringLiteral("barcode"));
    pressKey(Qt::Key_End); // the BARCODE column
    EXPECT_EQ(rules.column(Role::Barcode), 3);
    EXPECT_EQ(rules.column(Role::Zip), -1);

    // Return finishes from a list; the missing ZIP column is flashed and takes the focus, and the arrow keys
    // choose it there.
    pressKey(Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Tarnwick cannot proceed until you tell it which column or "
                                                        "columns in your mailing list file contain zip codes.")));
    EXPECT_TRUE(m_columns.isVisible());
    EXPECT_EQ(testsupport::focusName(), QStringLiteral("zip"));
    pressKey(Qt::Key_Down); // from no selection to the first column
    pressKey(Qt::Key_Down);
    EXPECT_EQ(rules.column(Role::Zip), 1);

    // Return on a list stopped on a taken column: its warning comes first, alone, and the form stays.
    ASSERT_TRUE(tabTo("barcode"));
    pressKey(Qt::Key_Up); // onto the delivery point column
    EXPECT_EQ(boxes.size(), 2u);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, warning("delivery point code"));
    EXPECT_TRUE(m_columns.isVisible());
    pressKey(Qt::Key_Down); // back to the BARCODE column
    ASSERT_TRUE(tabTo("dp"));
    pressKey(Qt::Key_Down); // NAME
    pressKey(Qt::Key_Down); // past the ZIP column, which keeps it
    pressKey(Qt::Key_Down); // DP
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(m_columns.isVisible());
    EXPECT_EQ(m_columns.tag(), 1000);
    const QStringList memo = m_columns.memoLines();
    ASSERT_EQ(memo.size(), 21);
    EXPECT_EQ(memo.at(5), QStringLiteral("1"));
    EXPECT_EQ(memo.at(12), QStringLiteral("2"));
    EXPECT_EQ(memo.at(19), QStringLiteral("3"));
    EXPECT_EQ(boxes.size(), 3u);
}

// The warning for a list stepped onto a taken column waits for the click that took the focus from it to end, so the
// click reaches its button: Cancel closes the form and warns of nothing, as the choices are dropped.
TEST_F(FormKeysTest, CancelClickedAfterStepsClosesWithoutAWarning)
{
    open(m_columns); // NAME, ZIP, DP, BARCODE: zip 1, dp 2, barcode 3
    ASSERT_TRUE(tabTo("barcode"));
    pressKey(Qt::Key_Up); // onto the delivery point column
    auto *cancel = m_columns.findChild<QPushButton *>(QStringLiteral("CancelBtn"));
    QTest::mousePress(cancel, Qt::LeftButton);
    EXPECT_EQ(testsupport::focusName(), QStringLiteral("CancelBtn"));
    QTest::qWait(150); // a person's click: the button is held a moment
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    QTest::mouseRelease(cancel, Qt::LeftButton);
    QTest::qWait(150);
    EXPECT_FALSE(m_columns.isVisible());
    EXPECT_EQ(m_columns.tag(), 0);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
}
