/*
 * Fits a window to a work area lower than itself by shrinking its scroll box and track rectangle
 * rather than the window.
 */
#include "listbarcoding/LowWorkArea.h"

#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace listbarcoding {

bool applyLowWorkArea(QWidget *window, QScrollArea *scrollBox, QWidget *trackRect, int workAreaHeight)
{
    if (!window || !scrollBox)
        return false;
    if (workAreaHeight < 0) {
        const QScreen *screen = window->screen();
        if (!screen)
            return false;
        workAreaHeight = screen->availableGeometry().height();
    }
    // A work area as tall as the window or taller changes nothing; a 700-pixel work area under a
    // 760-pixel window gives a 650-pixel box.
    if (workAreaHeight >= window->height())
        return false;
    const int boxHeight = workAreaHeight - 50;
    scrollBox->resize(scrollBox->width(), boxHeight);
    scrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (trackRect) {
        trackRect->resize(trackRect->width(), boxHeight);
        trackRect->lower();
        trackRect->show();
    }
    return true;
}

} // namespace listbarcoding
