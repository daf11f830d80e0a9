#pragma once

#include <QPoint>
#include <QString>

class QPainter;

// Draws the Code 128 tray and container barcodes on a printer canvas in device dots. Lengths are given in points
// and converted with the two dots-per-point factors of the print job (horizontal for widths and advances, vertical
// for heights). Every routine takes the top-left corner where it starts and returns the position after what it
// drew; y never changes.
namespace mailpieces {

// One bar of a tray barcode, "1" to "4" modules, 52 pt tall, in the painter's current brush; returns the position
// after the bar's advance. Any other width draws nothing and returns position unchanged.
QPoint drawtagsbar(QPainter &painter, const QString &modules, QPoint position, float dotsPerPointX,
                   float dotsPerPointY);

// A tray barcode: data (an even number of decimal digits) in subset C with its check character, bars in opaque dark
// grey. Leaves the brush opaque black. Data that is not an even number of digits draws nothing and returns start.
QPoint code128tags(QPainter &painter, const QString &data, QPoint start, float dotsPerPointX, float dotsPerPointY);

// One bar of a container barcode, "1" to "4" modules of 1.8 pt, 64.8 pt tall, in the current brush; returns the
// position moved right by the bar's width. Any other text draws nothing and returns position unchanged.
QPoint drawplacardBar(QPainter &painter, const QString &modules, QPoint position, float dotsPerPointX,
                      float dotsPerPointY);

// The container barcode of Mailer ID (settings line 9) and container ID, centred on centreX with the bars' top at
// position.y (position.x is not used). Returns the position after Stop. Leaves the brush opaque black. Nothing is
// drawn (and position is returned) when the ID holds a character that Code 128 subset B cannot carry.
QPoint code128placard(QPainter &painter, int centreX, QPoint position, const QString &mailerId,
                      const QString &containerId, float dotsPerPointX, float dotsPerPointY);

} // namespace mailpieces
