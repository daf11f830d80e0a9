#pragma once

class QPainter;

namespace mailpieces {

// Sets the canvas font to the printouts' family ("Arial") at a size in points, scaled with the print job's vertical
// dots-per-point factor rather than the device's own resolution, so that text grows and shrinks with every other
// length of the page.
void setPrintoutFont(QPainter &canvas, double points, bool bold, float dotsPerPointY);

} // namespace mailpieces
