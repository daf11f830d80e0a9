/*
 * Checks two placement helpers on plain widgets. applyLowWorkArea acts only when the work area is
 * lower than the window: it shrinks a scroll box to the work-area height less 50, turns its
 * vertical scroll bar on and shows a side track of the same height, returning whether it acted.
 * centreOnMainWindow puts a widget's client area at the centre of the registered main window's
 * client area. When no main window is registered, or the widget is the main window itself, it uses
 * the screen's available area instead. The registration is forgotten once the registered widget is
 * destroyed.
 */
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

struct Form
{
    // A 600 by 400 window filled by a scroll box, with a hidden track 11 pixels wide at its right
    // edge (x 589 = 600 - 11) that the low case reveals.
    Form()
    {
        window.setFixedSize(600, 400);
        box = new QScrollArea(&window);
        box->setGeometry(0, 0, 600, 400);
        track = new QFrame(&window);
        track->setGeometry(589, 4, 11, 10);
        track->hide();
    }
    QWidget window;
    QScrollArea *box = nullptr;
    QFrame *track = nullptr;
};

} // namespace

TEST(LowWorkArea, ALowerWorkAreaScrollsTheContentInABoxOfWorkAreaMinus50)
{
    Form form;
    // 380 is below the window's 400, so the box becomes 380 - 50 = 330 high and the track takes
    // the same height.
    EXPECT_TRUE(platform::applyLowWorkArea(&form.window, form.box, form.track, 380));
    EXPECT_EQ(form.box->geometry(), QRect(0, 0, 600, 330));
    EXPECT_EQ(form.box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.track->geometry(), QRect(589, 4, 11, 330)); // only its height changes
    EXPECT_FALSE(form.track->isHidden());
    EXPECT_EQ(form.window.size(), QSize(600, 400)); // the window keeps its size
}

TEST(LowWorkArea, AWorkAreaAsHighAsTheWindowOrUnknownLeavesTheLayout)
{
    for (int workArea : {400, 1080, 0}) { // 0: no screen to read a work area from
        Form form;
        // Only a strictly lower work area acts: 400 equals the window height and changes nothing.
        EXPECT_FALSE(platform::applyLowWorkArea(&form.window, form.box, form.track, workArea)) << workArea;
        EXPECT_EQ(form.box->height(), 400);
        EXPECT_EQ(form.box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_TRUE(form.track->isHidden());
    }
}

TEST(LowWorkArea, TheScreensOwnWorkAreaIsUsedWhenNoneIsGiven)
{
    Form form;
    // With no height passed, the helper reads this same screen value, so the window is made one
    // pixel taller to force the low case.
    const int workArea = platform::workAreaHeight(&form.window);
    ASSERT_GT(workArea, 0);
    form.window.setFixedSize(600, workArea + 1);
    EXPECT_TRUE(platform::applyLowWorkArea(&form.window, form.box, form.track));
    EXPECT_EQ(form.box->height(), workArea - 50);

    Form high;
    // Exactly the work-area height, so nothing changes, like the 400 case above.
    high.window.setFixedSize(600, workArea);
    EXPECT_FALSE(platform::applyLowWorkArea(&high.window, high.box, high.track));
}

class CentreOnMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.setGeometry(100, 20, 975, 500);
        platform::setMainWindow(&m_main);
        // The odd width shows the rounding. Half of 975 is 487 and half of 401 is 200, giving left
        // 100 + 487 - 200 = 387; 20 + 250 - 150 gives top 120.
        m_dialog.resize(401, 300);
    }
    // Unregisters the window so that later tests in the same process start with no main window.
    void TearDown() override { platform::setMainWindow(nullptr); }

    // Client area on client area, halves dropped.
    const QRect m_centred{100 + 487 - 200, 20 + 250 - 150, 401, 300};
    QWidget m_main;
    QWidget m_dialog;
};

TEST_F(CentreOnMainWindow, TheDialogsCentreLiesOnTheMainWindowsCentre)
{
    EXPECT_EQ(platform::mainWindow(), &m_main);
    platform::centreOnMainWindow(&m_dialog);
    EXPECT_EQ(m_dialog.geometry(), m_centred);
}

TEST_F(CentreOnMainWindow, TheResultDoesNotDependOnWhetherTheFramesAreKnown)
{
    // Shown windows have frames; the client areas must still land the same.
    m_main.show();
    m_dialog.show();
    // Lets the window system apply the shown geometry and frames before the centring reads them.
    QApplication::processEvents();
    EXPECT_EQ(m_main.geometry(), QRect(100, 20, 975, 500));
    platform::centreOnMainWindow(&m_dialog);
    QApplication::processEvents();
    EXPECT_EQ(m_dialog.geometry(), m_centred);
}

TEST_F(CentreOnMainWindow, WithoutAMainWindowTheScreensWorkAreaIsTheCentre)
{
    platform::setMainWindow(nullptr);
    EXPECT_EQ(platform::mainWindow(), nullptr);
    platform::centreOnMainWindow(&m_dialog);
    const QRect area = m_dialog.screen()->availableGeometry();
    EXPECT_EQ(m_dialog.geometry(),
              QRect(area.left() + area.width() / 2 - 200, area.top() + area.height() / 2 - 150, 401, 300));
}

TEST_F(CentreOnMainWindow, TheMainWindowItselfIsCentredOnTheScreen)
{
    platform::centreOnMainWindow(&m_main);
    const QRect area = m_main.screen()->availableGeometry();
    // Only the top-left is compared, using the main window's own halves, 487 and 250.
    EXPECT_EQ(m_main.geometry().topLeft(), area.topLeft() + QPoint(area.width() / 2 - 487, area.height() / 2 - 250));
}

TEST(MainWindowRegistration, AGoneMainWindowIsForgotten)
{
    {
        QWidget main;
        platform::setMainWindow(&main);
        EXPECT_EQ(platform::mainWindow(), &main);
    }
    // The widget has left its scope, and the registration has not outlived it.
    EXPECT_EQ(platform::mainWindow(), nullptr);
}
