/*
 * Keeps a guarded pointer to the registered main window, which turns null by itself when that
 * window is destroyed. Other windows are placed relative to that window, or to their screen's work
 * area. applyLowWorkArea fits a scroll box into a screen that is too short for the window.
 */
#include "platform/WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace platform {
namespace {
QPointer<QWidget> s_mainWindow;

QScreen *screenOf(const QWidget *window)
{
    if (window && window->screen())
        return window->screen();
    // A null window, or one not yet on a screen, falls back to the primary screen; that too can be
    // null.
    return QGuiApplication::primaryScreen();
}
} // namespace

void setMainWindow(QWidget *window)
{
    s_mainWindow = window;
}

QWidget *mainWindow()
{
    return s_mainWindow.data();
}

void centreOnMainWindow(QWidget *window)
{
    if (!window)
        return;
    // Client area on client area, so that the result does not depend on whether the frames are known yet
    // (a window not yet shown has no frame).
    QRect area;
    // The main window is never centred on itself; it goes to its screen's work area instead.
    if (s_mainWindow && s_mainWindow != window) {
        area = s_mainWindow->geometry();
    } else if (QScreen *screen = screenOf(window)) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    // For example, a main window client area at (100, 50) sized 975 by 500 and a 300 by 201 dialog
    // give left 100 + 487 - 150 = 437 and top 50 + 250 - 100 = 200.
    const int left = area.left() + area.width() / 2 - window->width() / 2;
    const int top = area.top() + area.height() / 2 - window->height() / 2;
    window->setGeometry(left, top, window->width(), window->height());
}

int workAreaHeight(const QWidget *window)
{
    QScreen *screen = screenOf(window);
    return screen ? screen->availableGeometry().height() : 0;
}

bool applyLowWorkArea(QWidget *window, QAbstractScrollArea *scrollBox, QWidget *trackRect, int workArea)
{
    if (!window || !scrollBox || workArea <= 0 || workArea >= window->height())
        return false;
    // Leaves 50 pixels of the work area free, and never less than 1 pixel: a 700-pixel work area
    // gives a 650-pixel scroll box.
    const int height = qMax(1, workArea - 50);
    scrollBox->setFixedHeight(height);
    scrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (trackRect) {
        trackRect->setFixedHeight(height);
        trackRect->lower();
        trackRect->show();
    }
    return true;
}

bool applyLowWorkArea(QWidget *window, QAbstractScrollArea *scrollBox, QWidget *trackRect)
{
    return applyLowWorkArea(window, scrollBox, trackRect, workAreaHeight(window));
}

} // namespace platform
