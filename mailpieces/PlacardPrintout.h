#pragma once

#include "mailpieces/PlacardFace.h"

#include <QPointF>

class QPainter;

// One container placard on a letter page, drawn on a printer canvas in device dots from values already composed:
// destination and ZIP in large type, the content line, the mailer's company and city, the "USPS SCAN REQUIRED" band,
// the container barcode with its human-readable line, a rule, and the mailer-area lines.
namespace mailpieces {

// Where the placard's part above the mailer area ends, in points from the paper's top edge: the bottom of the rule,
// lower by a line when the ZIP code has a line of its own and when the company and city take two lines.
double placardUpperPartBottom(bool zipOnItsOwnLine, bool companyOnTwoLines);

// Draws the placard. offset is the printable area's offset on the paper in points (getoffsets); every position is
// laid out from the paper's corner. Leaves the canvas with a black pen and brush.
void drawPlacardPage(QPainter &canvas, const PlacardFace &face, float dotsPerPointX, float dotsPerPointY,
                     QPointF offset);

} // namespace mailpieces
