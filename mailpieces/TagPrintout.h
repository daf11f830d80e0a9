#pragma once

#include "mailpieces/TrayTag.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

// The page of tray and sack tags: up to ten tags of 3.5 by 2 inches (252 by 144 pt), two across and five down,
// drawn on a printer canvas in device dots from the faces TrayTag::compose has made of the dialog's rows.
namespace mailpieces {

constexpr int tagsPerPage = 10;

struct TagSheet
{
    std::array<std::optional<TrayTag>, tagsPerPage> faces; // index 0 is tag 1 (top left), 9 is tag 10
    QString companyName;                                   // settings line 7
    QString cityState;                                     // settings line 8
    QString mailerId;                                      // settings line 9, printed as it stands
    bool cuttingBox = false;                               // settings line 25 is "t"
};

// The top-left corner in dots of tag `number` (1-10) on a canvas whose origin is offsetDots from the paper's corner:
// odd tags 58 pt, even ones 310 pt from the paper's left edge, the grid's top row 36 pt below its top edge and each
// further row 144 pt lower. A printable area that starts lower than 36 pt moves the whole grid down to its top, so
// that no row is cut off and the tags keep their places relative to each other.
QPoint tagCorner(int number, QPoint offsetDots, float dotsPerPointX, float dotsPerPointY);

// The origin line: the longest beginning of the company name that, followed by a blank, the city and state and a
// blank, stays narrower than 117.9 pt in the canvas's current font; that beginning, a blank and the city and state.
// Empty when not one character fits or the name is empty: the city and state are printed whole or not at all.
QString tagOriginLine(const QPainter &canvas, const QString &companyName, const QString &cityState,
                      float dotsPerPointX);

// Draws the page: every tag that has a face, at its place in the grid. offset is the printable area's offset on the
// paper in points (getoffsets). Leaves the canvas with a black pen and brush.
void drawTagPage(QPainter &canvas, const TagSheet &sheet, float dotsPerPointX, float dotsPerPointY, QPointF offset);

} // namespace mailpieces
