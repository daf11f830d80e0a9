#pragma once

class QAbstractScrollArea;
class QWidget;

// Where windows go: every dialog centres itself on the one main window, and a window taller than the
// screen's work area shows its content in a scroll box instead.
namespace platform {

// The application's main window, registered once it exists (nullptr before and after).
void setMainWindow(QWidget *window);
QWidget *mainWindow();

// Places window so that the centre of its client area lies on the centre of the main window's client area
// (whole pixels, halves dropped); frames are left out, so a window not yet shown lands where a shown one
// would. Without a main window the window is centred on its screen's work area.
void centreOnMainWindow(QWidget *window);

// The height of the work area of the screen that window is on (or the primary screen).
int workAreaHeight(const QWidget *window);

// The low-work-area rule: when workAreaHeight is less than the window's height, the scroll box gets the
// height workAreaHeight - 50 with its vertical scroll bar always shown, and the track rectangle (may be
// nullptr) gets the scroll box's new height, goes to the back and is shown. The window keeps its size.
// Returns whether the rule changed anything.
bool applyLowWorkArea(QWidget *window, QAbstractScrollArea *scrollBox, QWidget *trackRect, int workAreaHeight);
// The same with the work area of the window's screen.
bool applyLowWorkArea(QWidget *window, QAbstractScrollArea *scrollBox, QWidget *trackRect);

} // namespace platform
