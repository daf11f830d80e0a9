#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

// One container placard on a letter page, drawn on a printer canvas in device dots from values already composed:
// destination and ZIP in large type, the content line, the mailer's company and city, the "USPS SCAN REQUIRED" band,
// the container barcode with its human-readable line, a rule, and the mailer-area lines.
namespace mailpieces {

struct PlacardFace
{
    QString name;          // destination name; the page stays blank without one
    QString zip;           // the ZIP text as printed
    QString contentLine;   // class prefix and sort-level text
    QString companyName;   // settings line 7
    QString cityState;     // settings line 8
    QString mailerId;      // settings line 9
    QString containerId;   // as typed, not padded
    QStringList memoLines; // the mailer area, every line drawn
};

// Draws the placard. offset is the printable area's offset on the paper in points (getoffsets); every position is
// laid out from the paper's corner. Leaves the canvas with a black pen and brush.
void drawPlacardPage(QPainter &canvas, const PlacardFace &face, float dotsPerPointX, float dotsPerPointY,
                     QPointF offset);

} // namespace mailpieces
