#include "mailpieces/PrintoutFont.h"

#include "platform/PrintFonts.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

namespace mailpieces {

void setPrintoutFont(QPainter &canvas, double points, bool bold, float dotsPerPointY)
{
    QFont font(platform::printoutFontFamily());
    // Qt turns a point size into pixels with the device's logical resolution; this size gives points x the factor.
    const int deviceDpi = canvas.device() ? canvas.device()->logicalDpiY() : 72;
    font.setPointSizeF(points * double(dotsPerPointY) * 72.0 / (deviceDpi > 0 ? deviceDpi : 72));
    font.setBold(bold);
    canvas.setFont(font);
}

} // namespace mailpieces
