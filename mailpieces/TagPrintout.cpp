#include "mailpieces/TagPrintout.h"

#include "engine/DotConversion.h"
#include "mailpieces/Code128Painter.h"
#include "mailpieces/PrintoutFont.h"
#include "platform/PrintingHelpers.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

namespace mailpieces {

namespace {

using engine::halfDots;
using namespace tagLayout;
using platform::RndTextHeight;
using platform::RndTextWidth;

const QColor ink = QColor::fromRgba(0xFF000000);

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

// Lowered from the places above by as little as keeps every text off the others: a "/" of the content line rose
// into the name's line, and the second line's capitals reached 1.4 pt up into the ZIP's digits.
constexpr double contentDrop = 0.4;
constexpr double secondDrop = 1.6;

constexpr double originLimit = 117.9; // widest origin line, with a blank measured after it
// The most characters of the company name the origin line takes. The narrowest glyph is over 1.7 pt wide at 8 pt, so
// no name that prints in 117.9 pt comes near it even with a few marks on each letter; only a stored name of
// thousands of zero-width marks does, and every measure and drawing of such a line takes long.
constexpr qsizetype originMostCharacters = 512;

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
    platform::textOut(canvas, across(textLeft), down(contentMiddle + contentDrop) - nameHalf, face.contentLine);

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
                          down(secondMiddle + secondDrop) - halfDots(RndTextHeight(canvas, face.sideText)),
                          face.sideText);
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
    // Where the name may be cut: after each character, a character outside the basic plane never split.
    std::vector<qsizetype> ends;
    const qsizetype size = std::min(companyName.size(), originMostCharacters);
    for (qsizetype end = 0; end < size;) {
        end += companyName.at(end).isHighSurrogate() && end + 1 < companyName.size() ? 2 : 1;
        ends.push_back(end);
    }
    const auto tooWide = [&](std::size_t cut) {
        return RndTextWidth(canvas, companyName.left(ends[cut]) + tail + QLatin1Char(' ')) >= limit;
    };
    // A longer beginning is never narrower, so the first cut that is too wide is found without measuring every one
    // (a stored name may hold thousands of characters): doubling from the shortest until one is too wide, then
    // halving the range between that one and the last that fitted. Only short beginnings are measured for a name
    // that is cut early.
    std::size_t fitted = 0; // cuts below this one fit
    std::size_t wide = 1;
    while (wide <= ends.size() && !tooWide(wide - 1)) {
        fitted = wide;
        wide *= 2;
    }
    wide = std::min(wide, ends.size() + 1); // the cut count past the last one: every cut fits
    while (wide - fitted > 1) {
        const std::size_t middle = fitted + (wide - fitted) / 2;
        if (tooWide(middle - 1))
            wide = middle;
        else
            fitted = middle;
    }
    if (fitted == 0)
        return QString();
    return companyName.left(ends[fitted - 1]) + tail;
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
