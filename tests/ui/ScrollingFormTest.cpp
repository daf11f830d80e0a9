/*
 * Exercises ScrollingForm, a fixed-size modal dialog whose components sit on a content widget
 * inside a scroll area, through a small subclass. It covers the scaffold sizes, how a short work
 * area adds a scroll bar, centring and captions on each show, modal results from keys and buttons,
 * tab order and the focus ring, and the help button. It also checks FormParts' digits box and the
 * Theme's greying of disabled parts. Modal runs end through a timer with result 99 when the action
 * closed nothing.
 */
#include "ui/ScrollingForm.h"
#include "engine/AppGlobals.h"
#include "platform/UrlOpener.h"
#include "platform/WindowPlacement.h"
#include "support/FormKeys.h"
#include "ui/FormParts.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ui::ScrollingForm;

// A local opener that records paths and always accepts; only the help button test installs it.
class RecordingOpener final : public platform::UrlOpener
{
public:
    bool open(const QString &pathOrUrl) override
    {
        opened << pathOrUrl;
        return true;
    }
    QStringList opened;
};

// A form as the dialogs build it: an edit box, a check box and three buttons on the content.
class SampleForm final : public ScrollingForm
{
public:
    // Components go on content(), not on the form itself, which the scaffold test checks through
    // the box's parent.
    explicit SampleForm(QWidget *mainWindow = nullptr) : ScrollingForm("SampleForm", mainWindow)
    {
        box = ui::digitsBox(content(), "Zip", 20, 60, 80, 5);
        clear = ui::button(content(), "clearBtn", QStringLiteral("Clear"), 400, 464);
        closeBtn = ui::button(content(), "CloseBtn", QStringLiteral("Close"), 500, 464);
        // The clears counter lets tests tell whether Escape or Return actually clicked Clear.
        connect(clear, &QPushButton::clicked, this, [this] { ++clears; });
        // The Close button ends the form with 1, while the title bar and an unhandled Escape give
        // 2.
        connect(closeBtn, &QPushButton::clicked, this, [this] { done(1); });
    }
    int shows = 0;
    int clears = 0;
    QLineEdit *box = nullptr;
    QPushButton *clear = nullptr;
    QPushButton *closeBtn = nullptr;

protected:
    // This is counted to prove that FormShow runs on every showing, not only the first.
    void FormShow() override { ++shows; }
};

// Runs the form modally, does what `act` does once it is up, and gives the modal result.
int runModal(SampleForm &form, std::function<void()> act)
{
    // singleShot(0) fires only once exec has started its event loop, so act runs against a showing
    // modal form. If the form is still visible afterwards, done(99) ends exec so the test cannot
    // hang, and 99 means "left open".
    QTimer::singleShot(0, &form, [&form, act] {
        act();
        if (form.isVisible())
            form.done(99);
    });
    return form.exec();
}

TEST(ScrollingForm, ScaffoldOfAFreshForm)
{
    SampleForm form;
    // Equal minimum and maximum sizes fix the form at 700x500.
    EXPECT_EQ(form.size(), QSize(700, 500));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(form.isModal());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint); // a form that cannot grow offers no maximise
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.tag(), 0);
    auto *box = form.findChild<QScrollArea *>(QStringLiteral("VertScrollBox1"));
    ASSERT_EQ(box, form.scrollBox());
    EXPECT_EQ(box->geometry(), QRect(0, 0, 700, 500));
    EXPECT_EQ(box->widget(), form.content());
    EXPECT_EQ(form.content()->size(), QSize(700, 500));
    EXPECT_EQ(form.box->parentWidget(), form.content());
    auto *track = form.findChild<QFrame *>(QStringLiteral("outerScrollBarRect"));
    ASSERT_EQ(track, form.trackRect());
    // The track strip is 11 px wide against the right edge: 700 - 11 = 689. For the 975-wide form,
    // 975 - 11 = 964.
    EXPECT_EQ(track->geometry(), QRect(689, 4, 11, 10));
    EXPECT_TRUE(track->isHidden());
    EXPECT_EQ(track->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xF0));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0x00, 0x6B, 0x6B));
    EXPECT_EQ(form.font().family(), QStringLiteral("Roboto"));
    EXPECT_EQ(form.box->font().family(), QStringLiteral("Roboto")); // passed down to the components

    ScrollingForm wide("WideForm", nullptr, 975, 500);
    EXPECT_EQ(wide.size(), QSize(975, 500));
    EXPECT_EQ(wide.trackRect()->geometry(), QRect(964, 4, 11, 10));
}

TEST(ScrollingForm, LowWorkAreaScrollsTheContentAndKeepsTheFormSize)
{
    SampleForm form;
    // A work area of 500, equal to the form height, changes nothing and returns false. At 499 the
    // form keeps its size, but the scroll box shrinks to 449 with its vertical bar forced on, and
    // the track grows to 449 and is shown.
    EXPECT_FALSE(form.applyLowWorkArea(500));
    EXPECT_TRUE(form.trackRect()->isHidden());
    EXPECT_TRUE(form.applyLowWorkArea(499));
    EXPECT_EQ(form.size(), QSize(700, 500));
    EXPECT_EQ(form.scrollBox()->height(), 449);
    EXPECT_EQ(form.scrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.trackRect()->geometry(), QRect(689, 4, 11, 449));
    EXPECT_FALSE(form.trackRect()->isHidden());
}

TEST(ScrollingForm, EveryShowingCentresOnTheMainWindowSetsTheCaptionAndRunsFormShow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 975, 501);
    platform::setMainWindow(&mainWindow);
    engine::mainCaption = QStringLiteral("Tarnwick Version 9.1 - Updated 2024-05-01");
    SampleForm form(&mainWindow);
    form.setWindowTitle(QStringLiteral("Design caption"));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Design caption")); // no suffix: the caption stays
    // The main window at x 40, 975 wide, has its centre at 40 + 487 (975/2 rounded down), less the
    // form's half width of 350. Its height of 501 halves to 250, which less the form's 250 leaves
    // the top at 30.
    EXPECT_EQ(form.geometry(), QRect(40 + 487 - 350, 30 + 250 - 250, 700, 500));
    form.hide();

    // Once a suffix is set, each show makes the title the global main caption plus the suffix.
    // Without one, the design caption stands.
    form.setCaptionSuffix(QStringLiteral(" - Mailing Categories"));
    mainWindow.move(0, 0);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tarnwick Version 9.1 - Updated 2024-05-01 - Mailing Categories"));
    // The main window moved to 0,0 before this show, so matching its new corner proves centring is
    // done on each show.
    EXPECT_EQ(form.geometry().topLeft(), mainWindow.geometry().topLeft() + QPoint(487 - 350, 0));
    EXPECT_EQ(form.shows, 2);
    form.hide();
    platform::setMainWindow(nullptr);
}

TEST(ScrollingForm, ModalResults)
{
    SampleForm form;
    // The three ways to end without an escape button: the title bar gives 2, Escape gives 2, and
    // the Close button's done(1) gives 1.
    EXPECT_EQ(runModal(form, [&] { form.close(); }), 2) << "title-bar control";
    EXPECT_EQ(runModal(form, [&] { QTest::keyClick(form.box, Qt::Key_Escape); }), 2) << "Escape, no escape button";
    EXPECT_EQ(runModal(form, [&] { form.closeBtn->click(); }), 1) << "the form's own button";

    // With an escape button Escape presses it and the form stays open.
    form.setEscapeButton(form.clear);
    // Escape clicks Clear, which does not close the form, so the timer's 99 ends the run. Once
    // Clear is disabled, Escape clicks nothing (clears stays 1) and still closes nothing.
    EXPECT_EQ(runModal(form, [&] { QTest::keyClick(form.box, Qt::Key_Escape); }), 99);
    EXPECT_EQ(form.clears, 1);
    form.clear->setEnabled(false);
    EXPECT_EQ(runModal(form, [&] { QTest::keyClick(form.box, Qt::Key_Escape); }), 99);
    EXPECT_EQ(form.clears, 1);
}

TEST(ScrollingForm, ReturnPressesTheDefaultButtonOnlyWhenOneIsSet)
{
    SampleForm form;
    // With no default button, Return in the edit box neither closes the form nor clicks any
    // button.
    EXPECT_EQ(runModal(form, [&] { QTest::keyClick(form.box, Qt::Key_Return); }), 99);
    EXPECT_EQ(form.clears, 0);

    form.setDefaultButton(form.closeBtn);
    EXPECT_EQ(runModal(form,
                       [&] {
                           // Focus is set on the edit box so the key reaches it rather than a
                           // button. Keypad Enter, sent with KeypadModifier, acts like Return.
                           form.box->setFocus();
                           QTest::keyClick(form.box, Qt::Key_Return);
                       }),
              1);
    EXPECT_EQ(runModal(form, [&] {
                  form.box->setFocus();
                  QTest::keyClick(form.box, Qt::Key_Enter, Qt::KeypadModifier);
              }),
              1);
    // A button with the focus takes Return itself.
    EXPECT_EQ(runModal(form,
                       [&] {
                           // A focused push button takes Return itself: Clear is clicked and the
                           // default Close is not, so the form stays open.
                           form.clear->setFocus();
                           QTest::keyClick(form.clear, Qt::Key_Return);
                       }),
              99);
    EXPECT_EQ(form.clears, 1);
}

// The scroll box only carries the content: Tab goes from component to component and never to a stop that
// shows no focus. The push button Tab reaches shows a ring in the focus colour.
TEST(ScrollingForm, TabVisitsOnlyComponentsThatShowTheirFocus)
{
    SampleForm form;
    // Focus moves only within an active window, so the test stops if activation fails.
    ASSERT_TRUE(testsupport::activate(&form));
    form.box->setFocus(Qt::TabFocusReason);
    // Forward from Zip, the stops run Clear, Close and back to Zip; backward, Close, Clear, Zip.
    // The scroll area and the content widget never appear.
    EXPECT_EQ(testsupport::tabSequence(3), testsupport::names({"clearBtn", "CloseBtn", "Zip"}));
    EXPECT_EQ(testsupport::tabSequence(3, true), testsupport::names({"CloseBtn", "clearBtn", "Zip"}));

    // Samples one pixel in from the Clear button's left edge at mid height, where its focus ring
    // is drawn.
    const auto ringPixel = [&form] {
        const QImage picture = form.clear->grab().toImage();
        return picture.pixelColor(1, picture.height() / 2);
    };
    const QColor unfocused = ringPixel();
    EXPECT_NE(unfocused, ui::theme::focusRing());
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(form.clear->hasFocus());
    const QColor focused = ringPixel();
    // A summed channel difference of up to 12 allows for blending instead of demanding the exact
    // colour.
    EXPECT_LE(std::abs(focused.red() - ui::theme::focusRing().red()) +
                  std::abs(focused.green() - ui::theme::focusRing().green()) +
                  std::abs(focused.blue() - ui::theme::focusRing().blue()),
              12)
        << focused.name().toStdString();
    form.hide();
}

TEST(ScrollingForm, HelpButtonOpensItsPageFromTheHelpFolder)
{
    RecordingOpener opener;
    platform::setUrlOpener(&opener);
    // A fixed help folder makes the opened paths exact. The page lambda is called on every click,
    // so changing page between clicks changes the address opened.
    engine::helpDir = QStringLiteral("/bundle/help/");
    SampleForm form;
    QString page = QStringLiteral("createtags.html");
    QPushButton *help = form.addHelpButton(300, 464, [&page] { return page; });
    EXPECT_EQ(help->objectName(), QStringLiteral("HelpBtn"));
    EXPECT_EQ(help->text(), QStringLiteral("Get Help"));
    EXPECT_EQ(help->geometry(), QRect(300, 464, 85, 27));
    help->click();
    page = QStringLiteral("createplacards.html");
    help->click();
    EXPECT_EQ(opener.opened, QStringList({QStringLiteral("/bundle/help/createtags.html"),
                                          QStringLiteral("/bundle/help/createplacards.html")}));
    // Unset before the local opener is destroyed, so no later call reaches it.
    platform::setUrlOpener(nullptr);
}

TEST(FormParts, DigitsBoxKeepsOnlyDigitsUpToItsLength)
{
    QWidget parent;
    // Typing "1a2-3 45" drops the letter, the dash and the space, and the length limit of 4
    // refuses the fifth digit, leaving "1234".
    QLineEdit *box = ui::digitsBox(&parent, "zip4", 1, 2, 50, 4);
    EXPECT_EQ(box->objectName(), QStringLiteral("zip4"));
    EXPECT_EQ(box->geometry(), QRect(1, 2, 50, 17));
    QTest::keyClicks(box, QStringLiteral("1a2-3 45"));
    EXPECT_EQ(box->text(), QStringLiteral("1234"));
}

// Counts the pixels of a render in the theme's text colour (or close to it).
int textColouredPixels(QWidget *widget)
{
    // Counts pixels within a summed channel distance of 40 from the theme's text colour; greyed
    // text should leave none.
    const QImage image = widget->grab().toImage();
    const QColor text = ui::theme::text();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) < 40)
                ++count;
        }
    return count;
}

// A disabled option must look disabled: its caption greys with its indicator, labels likewise.
TEST(Theme, DisabledOptionsAndLabelsAreGreyed)
{
    QWidget form;
    // The panel fill gives the parts the theme's background to render on.
    ui::theme::styleForm(&form, ui::theme::panelFill());
    std::vector<QWidget *> parts{ui::radioButton(&form, "r", QStringLiteral("Basic Service"), 0, 0, 200, 20),
                                 ui::checkBox(&form, "c", QStringLiteral("Check if mailing flats"), 0, 30, 200, 20),
                                 ui::label(&form, "l", QStringLiteral("First serial number"), 0, 60, 200, 20)};
    for (QWidget *part : parts) {
        // More than 20 such pixels while enabled shows the caption is drawn in the text colour.
        // Zero after disabling shows every caption pixel has moved away from it.
        EXPECT_GT(textColouredPixels(part), 20) << part->objectName().toStdString();
        part->setEnabled(false);
        EXPECT_EQ(textColouredPixels(part), 0) << part->objectName().toStdString();
    }
}

} // namespace
