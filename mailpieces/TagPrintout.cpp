#include "mailpieces/TagPrintout.h"

#include "engine/DotConversion.h"
#include "mailpieces/Code128Painter.h"
#include "mailpieces/PrintoutFont.h"
#include "platform/PrintingHelpers.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace mailpieces {

namespace {

using engine::halfDots;
using namespace tagLayout;
using platform::RndTextHeight;
using platform::RndTextWidth;

const QColor ink = QColor::fromRgba(0xFF000000);

// The grid, in points from the paper's corner.
constexpr double leftColumn = 58;
constexpr double rightColumn = 310;
constexpr double gridTop = 36;
constexpr double tagHeight = 144;

// Places on a tag, in points from its top-left corner: inch measures x 72, used exactly as they are.
constexpr double nameMiddle = 18.1008;      // 0.2514 in
constexpr double contentMiddle = 26.1072;   // 0.3626 in
constexpr double originMiddle = 34.1136;    // 0.4738 in: origin line and Mailer ID
constexpr double zipMiddle = 16.0992;       // 0.2236 in
constexpr double secondMiddle = 31.1112;    // 0.4321 in
constexpr double barcodeLeft = 42.48;       // 0.59 in
constexpr double barcodeTop = 48.9168;      // 0.6794 in
constexpr double readableCentre = 126;      // 1.75 in
constexpr double readableMiddle = 114.9156; // 1.59605 in

constexpr double originLimit = 117.9; // widest origin line, with a blank measured after it

void drawTag(QPainter &canvas, QPoint corner, const TrayTag &face, const QString &originLine, const TagSheet &sheet,
             float dppX, float dppY)
{
    const auto across = [&](double points) { return corner.x() + engine::toDots(points, dppX); };
    const auto down = [&](double points) { return corner.y() + engine::toDots(points, dppY); };

    canvas.setPen(QPen(ink, 1, Qt::SolidLine));
    canvas.setBrush(ink);
    setPrintoutFont(canvas, nameSize, false, dppY);

    if (sheet.cuttingBox) {
        const int left = corner.x() - engine::toDots(cuttingBoxShift, dppX);
        const int right = corner.x() + engine::toDots(tagWidth, dppX) - engine::toDots(cuttingBoxShift, dppX);
        canvas.save();
        canvas.setPen(QPen(ink, 1, Qt::DashLine));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(QRect(left, corner.y(), right - left, engine::toDots(tagHeight, dppY)));
        canvas.restore();
    }

    // The content line is centred with the name's half-height, so both 11-pt lines keep their pitch.
    const int nameHalf = halfDots(RndTextHeight(canvas, face.destinationName));
    platform::textOut(canvas, across(textLeft), down(nameMiddle) - nameHalf, face.destinationName);
    platform::textOut(canvas, across(textLeft), down(contentMiddle) - nameHalf, face.contentLine);

    setPrintoutFont(canvas, originSize, false, dppY);
    const int originHalf = halfDots(RndTextHeight(canvas, originLine));
    platform::textOut(canvas, across(textLeft), down(originMiddle) - originHalf, originLine);
    platform::textOut(canvas, across(mailerIdLeft), down(originMiddle) - originHalf, sheet.mailerId);

    setPrintoutFont(canvas, zipSize, false, dppY);
    platform::textOut(canvas, across(rightCentre) - halfDots(RndTextWidth(canvas, face.zip)),
                      down(zipMiddle) - halfDots(RndTextHeight(canvas, face.zip)), face.zip);

    if (!face.sideText.isEmpty()) {
        setPrintoutFont(canvas, secondSize, false, dppY);
        platform::textOut(canvas, across(rightCentre) - halfDots(RndTextWidth(canvas, face.sideText)),
                          down(secondMiddle) - halfDots(RndTextHeight(canvas, face.sideText)), face.sideText);
    }

    code128tags(canvas, face.trayData, {across(barcodeLeft), down(barcodeTop)}, dppX, dppY);

    setPrintoutFont(canvas, originSize, false, dppY);
    platform::textOut(canvas, across(readableCentre) - halfDots(RndTextWidth(canvas, face.humanReadable)),
                      down(readableMiddle) - halfDots(RndTextHeight(canvas, face.humanReadable)), face.humanReadable);
}

} // namespace

QPoint tagCorner(int number, QPoint offsetDots, float dotsPerPointX, float dotsPerPointY)
{
    const int gridRow = (number - 1) / 2;
    const double column = number % 2 == 1 ? leftColumn : rightColumn;
    const int top = std::max(0, engine::toDots(gridTop, dotsPerPointY) - offsetDots.y());
    return {engine::toDots(column, dotsPerPointX) - offsetDots.x(),
            top + gridRow * engine::toDots(tagHeight, dotsPerPointY)};
}

QString tagOriginLine(const QPainter &canvas, const QString &companyName, const QString &cityState, float dotsPerPointX)
{
    const int limit = engine::toDots(originLimit, dotsPerPointX);
    const QString tail = QLatin1Char(' ') + cityState;
    int fits = 0;
    while (fits < companyName.size()) {
        int next = fits + 1;
        if (companyName.at(fits).isHighSurrogate() && next < companyName.size())
            ++next; // a character outside the basic plane is never split
        if (RndTextWidth(canvas, companyName.left(next) + tail + QLatin1Char(' ')) >= limit)
            break;
        fits = next;
    }
    if (fits == 0)
        return QString();
    return companyName.left(fits) + tail;
}

void drawTagPage(QPainter &canvas, const TagSheet &sheet, float dotsPerPointX, float dotsPerPointY, QPointF offset)
{
    const QPoint offsetDots(engine::toDots(offset.x(), dotsPerPointX), engine::toDots(offset.y(), dotsPerPointY));

    setPrintoutFont(canvas, originSize, false, dotsPerPointY);
    const QString originLine = tagOriginLine(canvas, sheet.companyName, sheet.cityState, dotsPerPointX);

    for (int number = 1; number <= tagsPerPage; ++number) {
        const std::optional<TrayTag> &face = sheet.faces[std::size_t(number - 1)];
        if (face && face->prints)
            drawTag(canvas, tagCorner(number, offsetDots, dotsPerPointX, dotsPerPointY), *face, originLine, sheet,
                    dotsPerPointX, dotsPerPointY);
    }
    canvas.setPen(QPen(ink));
    canvas.setBrush(ink);
}

} // namespace mailpieces
