#pragma once

#include "platform/Printer.h"

#include <QPointF>
#include <QString>

class QPainter;

// Printouts are laid out in points and drawn in printer dots. These helpers choose the printer resolution and
// keep the two dots-per-point factors of the current print job, give the printable area's offset on the paper,
// and measure and place text in whole dots. Point lengths become dots with engine::toDots and these factors.
namespace platform {

// Dots per point across and down, set by GetPrinterDPI; 0 before the first print job.
float dotsPerPointX();
float dotsPerPointY();

// Chooses a resolution of the printer, selects it and sets the two factors. Prefers the listed resolution with the
// smallest letter width (8.5 inches in dots) that is not below the page width, when it has at least 300 dpi;
// otherwise asks for 600 by 600 and takes what the printer selects. A printer listing no resolution keeps its own.
void GetPrinterDPI(Printer &printer = platform::printer());

// The printable area's offset from the paper's corner, in points.
QPointF getoffsets(const Printer &printer = platform::printer());

// Text measured in the canvas's current font, rounded to whole dots. An empty text is 1 dot wide and as tall as "a".
int RndTextWidth(const QPainter &canvas, const QString &text);
int RndTextHeight(const QPainter &canvas, const QString &text);

// Draws the text in the canvas's current font and pen with its top-left corner at (x, y), in dots.
void textOut(QPainter &canvas, int x, int y, const QString &text);

} // namespace platform
