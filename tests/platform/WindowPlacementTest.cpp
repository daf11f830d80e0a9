#include "platform/WindowPlacement.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

struct Form
{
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
    EXPECT_TRUE(platform::applyLowWorkArea(&form.window, form.box, form.track, 380));
    EXPECT_EQ(form.box->height(), 330);
    EXPECT_EQ(form.box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.track->height(), 330);
    EXPECT_FALSE(form.track->isHidden());
    EXPECT_EQ(form.window.size(), QSize(600, 400)); // the window keeps its size
}

TEST(LowWorkArea, AWorkAreaAsHighAsTheWindowLeavesTheLayout)
{
    for (int workArea : {400, 1080}) {
        Form form;
        EXPECT_FALSE(platform::applyLowWorkArea(&form.window, form.box, form.track, workArea));
        EXPECT_EQ(form.box->height(), 400);
        EXPECT_EQ(form.box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_TRUE(form.track->isHidden());
    }
}

TEST(CentreOnMainWindow, TheDialogsCentreLiesOnTheMainWindowsCentre)
{
    QWidget main;
    main.setGeometry(100, 20, 975, 500);
    platform::setMainWindow(&main);
    QWidget dialog;
    dialog.resize(401, 300);
    platform::centreOnMainWindow(&dialog);
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(dialog.x(), frame.left() + frame.width() / 2 - 200);
    EXPECT_EQ(dialog.y(), frame.top() + frame.height() / 2 - 150);
    platform::setMainWindow(nullptr);
}
