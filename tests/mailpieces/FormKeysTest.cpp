// The mail-piece forms driven from the keyboard, offscreen: where Tab and Shift+Tab go, which button Return
// presses, and what Return does from the boxes.
#include "mailpieces/MailclassDlog.h"
#include "mailpieces/PlacardsDlog.h"
#include "mailpieces/ReplyDlog.h"
#include "mailpieces/TagsDlog.h"

#include "engine/AppGlobals.h"
#include "platform/Printer.h"
#include "support/FormKeys.h"
#include "support/MailerSettings.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace mailpieces;
using testsupport::names;
using testsupport::s;

// Counts the print dialogs that are asked for and cancels each one.
class CancellingPrinter final : public platform::Printer
{
public:
    QList<platform::PrinterResolution> resolutions() const override { return {{300, 300}}; }
    platform::PrinterResolution currentResolution() const override { return {300, 300}; }
    platform::PrinterResolution selectResolution(int, int) override { return {300, 300}; }
    int pageWidth() const override { return 2400; }
    QPointF printableOffset() const override { return {}; }
    platform::PrintPage page() const override { return {{612, 792}, {0, 0, 612, 792}}; }
    void setTitle(const QString &) override {}
    bool beginDocument() override { return false; }
    QPainter *painter() override { return nullptr; }
    bool endDocument() override { return false; }
    void abortDocument() override {}
    platform::PrintDialogResult runPrintDialog(QWidget *, const platform::PrintDialogRequest &) override
    {
        ++dialogs;
        return {};
    }
    int dialogs = 0;
};

class FormKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Marketing Mail letters (101): the tags and the placards offer carrier-route levels.
        testsupport::installMailerSettings("101", "ACME LETTERSHOP", "HUB IL", "123456");
        engine::prefs->setLine(engine::prefReplyType, s("0"));
        engine::mainCaption = s("Tarnwick Version 4.1.2 - Updated June 2018");
        testsupport::messages().boxes.clear();
        platform::setPrinter(&m_printer);
    }
    void TearDown() override
    {
        for (QWidget *form : std::initializer_list<QWidget *>{&m_category, &m_reply, &m_tags, &m_placards})
            form->hide();
        platform::setPrinter(nullptr);
        engine::prefs.reset();
    }

    // Opens a form as the menus do (the tags and the placards after step 1 in their mode) and makes it active.
    void open(ui::ScrollingForm &form)
    {
        if (&form == &m_tags || &form == &m_placards) {
            m_category.setTag(&form == &m_tags ? 2 : 3);
            m_category.show();
            m_category.hide();
        } else {
            form.setTag(&form == &m_category ? 2 : 1);
        }
        form.hide();
        ASSERT_TRUE(testsupport::activate(&form));
    }
    template <class W = QWidget> static W *child(QWidget &form, const char *name)
    {
        W *widget = form.findChild<W *>(s(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void focus(QWidget &form, const char *name) { child(form, name)->setFocus(Qt::TabFocusReason); }

    testsupport::TempHome m_home;
    CancellingPrinter m_printer;
    TmailclassDlog m_category; // the one instance the tags and placards read the category from
    TreplyDlog m_reply;
    TtagsDlog m_tags;
    TplacardsDlog m_placards;
};

// Each form's main step is its default button: Return presses it from any box.
TEST_F(FormKeysTest, EachFormHasItsMainStepAsTheOneDefaultButton)
{
    const struct
    {
        ui::ScrollingForm *form;
        const char *defaultButton;
    } forms[] = {{&m_category, "nextBtn"}, {&m_reply, "printBtn"}, {&m_tags, "printBtn"}, {&m_placards, "printBtn"}};
    for (const auto &f : forms) {
        open(*f.form);
        EXPECT_EQ(testsupport::defaultButtons(*f.form), names({f.defaultButton})) << f.form->objectName().toStdString();
        f.form->hide();
    }
}

// Tab follows each form from top to bottom through every component that can take the focus (disabled ones
// are left out), then wraps; Shift+Tab goes the same way back. Every stop shows its focus.
TEST_F(FormKeysTest, TabFollowsEachFormFromTopToBottom)
{
    QStringList tagRows;
    for (int n = 1; n <= 10; ++n)
        tagRows << s("dest%1").arg(n) << s("contents%1").arg(n) << s("tray%1").arg(n);
    const struct
    {
        ui::ScrollingForm *form;
        const char *opensIn;
        QStringList cycle; // from the box the form opens in, round to it again
    } forms[] = {
        // The checked category, the periodical kind, the mailer's boxes, the buttons.
        {&m_category, "originName",
         names({"originCitystate", "mailerID", "HelpBtn", "CancelBtn", "nextBtn", "slm", "per", "originName"})},
        // Zip first, the other boxes, the reply type and options, the buttons (the letters and Print wait
        // for a barcode; Business Reply has no delivery point).
        {&m_reply, "Zip",
         names({"zip4", "mailerID", "serial", "BusinessReplyBtn", "ivTracking", "MIDbased", "ballot", "HelpBtn",
                "clearBtn", "CloseBtn", "Zip"})},
        {&m_tags, "dest1", tagRows.mid(1) + names({"drawbox", "clearBtn", "HelpBtn", "backBtn", "CloseBtn", "dest1"})},
        {&m_placards, "dest1",
         names({"contents1", "placard1", "Memo1", "backBtn", "HelpBtn", "clearBtn", "CloseBtn", "dest1"})},
    };
    for (const auto &f : forms) {
        open(*f.form);
        const std::string form = f.form->objectName().toStdString();
        EXPECT_EQ(testsupport::focusName(), s(f.opensIn)) << form;
        EXPECT_EQ(testsupport::tabSequence(int(f.cycle.size())), f.cycle) << form;
        EXPECT_EQ(testsupport::tabSequence(int(f.cycle.size()), true), testsupport::backwardsRound(f.cycle)) << form;
        f.form->hide();
    }
}

// The reply form's Zip box is the first Tab stop of the whole form, and with a barcode the letters and the
// print button join the round after the questions.
TEST_F(FormKeysTest, ReplyFormStartsAtZipAndOffersTheLettersOnceThereIsABarcode)
{
    open(m_reply);
    QWidget *first = m_reply.nextInFocusChain();
    while (first != &m_reply && !((first->focusPolicy() & Qt::TabFocus) && first->isEnabled() && first->isVisible()))
        first = first->nextInFocusChain();
    EXPECT_EQ(first->objectName(), s("Zip"));

    QTest::keyClicks(QApplication::focusWidget(), s("20260"));
    testsupport::pressKey(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), s("1234"));
    ASSERT_TRUE(child<QPushButton>(m_reply, "printBtn")->isEnabled());
    EXPECT_EQ(testsupport::tabSequence(11),
              names({"mailerID", "serial", "BusinessReplyBtn", "ivTracking", "MIDbased", "ballot", "barcode", "HelpBtn",
                     "clearBtn", "printBtn", "CloseBtn"}));
}

// Return from a box runs the main step: Next in the mail-category form (focus in the company box), the print
// dialog in the print forms once there is something to print. Return in the memo starts a new line.
TEST_F(FormKeysTest, ReturnFromABoxRunsTheMainStep)
{
    open(m_category);
    EXPECT_EQ(testsupport::focusName(), s("originName"));
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_TRUE(testsupport::messages().boxes.empty());
    EXPECT_FALSE(m_category.isVisible());
    EXPECT_EQ(m_category.result(), 1);

    open(m_reply);
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(m_printer.dialogs, 0) << "nothing to print yet";
    QTest::keyClicks(QApplication::focusWidget(), s("20260"));
    focus(m_reply, "zip4");
    QTest::keyClicks(QApplication::focusWidget(), s("1234"));
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(m_printer.dialogs, 1);
    EXPECT_TRUE(m_reply.isVisible());
    m_reply.hide();

    open(m_tags);
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(m_printer.dialogs, 1) << "no complete row yet";
    QTest::keyClicks(QApplication::focusWidget(), s("HUB IL 62704"));
    auto *level = child<QComboBox>(m_tags, "contents1");
    level->setCurrentIndex(level->findText(s("AADC")));
    focus(m_tags, "tray1");
    QTest::keyClicks(QApplication::focusWidget(), s("7"));
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(m_printer.dialogs, 2);
    focus(m_tags, "contents1");
    testsupport::pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(m_printer.dialogs, 3);
    m_tags.hide();

    open(m_placards);
    QTest::keyClicks(QApplication::focusWidget(), s("HUB IL 62704"));
    auto *sort = child<QComboBox>(m_placards, "contents1");
    sort->setCurrentIndex(0);
    focus(m_placards, "placard1");
    QTest::keyClicks(QApplication::focusWidget(), s("77"));
    focus(m_placards, "Memo1");
    QTest::keyClicks(QApplication::focusWidget(), s("LINE ONE"));
    testsupport::pressKey(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), s("LINE TWO"));
    EXPECT_EQ(child<QPlainTextEdit>(m_placards, "Memo1")->toPlainText(), s("LINE ONE\nLINE TWO"));
    EXPECT_EQ(m_printer.dialogs, 3);
    focus(m_placards, "placard1");
    testsupport::pressKey(Qt::Key_Return);
    EXPECT_EQ(m_printer.dialogs, 4);
}

} // namespace
