#include "mailpieces/ReplyBarDrawing.h"

#include "engine/DotConversion.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace mailpieces {
namespace {

constexpr int barCount = 65;
// The printed barcode, in points: its first bar's centre line and the centre line across the bars, each an inch from
// the canvas's corner; the pitch of the bars, their thickness and how far full bars reach above and below the centre.
constexpr double printedLeft = 72;
constexpr double printedCentre = 72;
constexpr double printedPitch = 3.25;
constexpr double printedThickness = 1.4;
constexpr double full = 5.256;

// How far a bar reaches up and down, in the drawing's units; false for a character that is no bar letter.
struct BarExtent
{
    double top;
    double bottom;
};

bool previewExtent(QChar letter, BarExtent &extent)
{
    switch (letter.unicode()) {
    case u'F':
        extent = {5, 15};
        return true;
    case u'A':
        extent = {5, 12};
        return true;
    case u'D':
        extent = {8, 15};
        return true;
    case u'T':
        extent = {8, 12};
        return true;
    default:
        return false;
    }
}

// Printed extents in points from the centre line: above (subtracted) and below (added). The tracker reaches
// 1.692 pt above the centre line and 1.764 pt below it.
bool printedExtent(QChar letter, BarExtent &extent)
{
    constexpr double half = 1.764, trackerTop = 1.692;
    switch (letter.unicode()) {
    case u'F':
        extent = {full, full};
        return true;
    case u'A':
        extent = {full, half};
        return true;
    case u'D':
        extent = {half, full};
        return true;
    case u'T':
        extent = {trackerTop, half};
        return true;
    default:
        return false;
    }
}

void clearReplyPreview(QImage &image)
{
    image.fill(QColor(0xF0, 0xF0, 0xE8, 0));
}

void drawReplyPreview(QPainter &painter, const QString &barLetters)
{
    const QColor navy(0x00, 0x00, 0x80);
    const int bars = int(std::min<qsizetype>(barLetters.size(), barCount));
    for (int i = 0; i < bars; ++i) {
        BarExtent extent;
        if (!previewExtent(barLetters.at(i), extent))
            continue;
        const int x = 10 + 4 * i;
        // A line 2 pixels thick centred on x covers the pixel columns x - 1 and x.
        painter.fillRect(QRectF(x - 1, extent.top, 2, extent.bottom - extent.top), navy);
    }
}

} // namespace

QSizeF replyBarcodeReach()
{
    return {printedLeft + (barCount - 1) * printedPitch + printedThickness / 2, printedCentre + full};
}

QImage replyPreviewImage(const QString &barLetters)
{
    QImage image(replyPreviewWidth, replyPreviewHeight, QImage::Format_ARGB32_Premultiplied);
    clearReplyPreview(image);
    if (!barLetters.isEmpty()) {
        QPainter painter(&image);
        drawReplyPreview(painter, barLetters);
    }
    return image;
}

void drawReplyBarcode(QPainter &painter, const QString &barLetters, float dotsPerPointX, float dotsPerPointY)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::black);
    painter.setPen(QPen(Qt::black, engine::toDots(printedThickness, dotsPerPointX), Qt::SolidLine, Qt::FlatCap));

    const int left = engine::toDots(printedLeft, dotsPerPointX);
    const int centre = engine::toDots(printedCentre, dotsPerPointY);
    const int bars = int(std::min<qsizetype>(barLetters.size(), barCount));
    for (int i = 0; i < bars; ++i) {
        BarExtent extent;
        if (!printedExtent(barLetters.at(i), extent))
            continue;
        const int x = left + engine::toDots(i * printedPitch, dotsPerPointX);
        const int top = centre - engine::toDots(extent.top, dotsPerPointY);
        const int bottom = centre + engine::toDots(extent.bottom, dotsPerPointY);
        painter.drawLine(QLineF(x, top, x, bottom));
    }
    painter.restore();
}

} // namespace mailpieces
