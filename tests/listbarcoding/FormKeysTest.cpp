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
        if (&form == &m_columns) {
            auto list = listtests::textList(QByteArray("NAME\tZIP\tDP\tBARCODE\nAnn\t12345\t12\t\n"),
                                            listtypes::tabMerge, QStringLiteral("/lists/spring.txt"));
            m_columns.setMemoLines(ColumnSelection::initialMemo(listtypes::tabMerge, list->path(), list->recordCount(),
                                                                list->fieldCount()));
            setCurrentList(std::move(list));
        }
        if (&form == &m_sheets)
            m_sheets.setSheetNames(m_sheetNames);
        form.setTag(1);
        form.hide();
        ASSERT_TRUE(testsupport::activate(&form));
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
// goes the same way back. The column drop-down lists are no Tab stops.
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
        {&m_columns, "okBtn", names({"nextRecordBtn", "addColumns", "ClearBtn", "HelpBtn", "CancelBtn", "okBtn"})},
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
