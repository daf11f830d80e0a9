#include "mailpieces/PlacardPrintout.h"

#include "engine/DotConversion.h"
#include "mailpieces/Code128Painter.h"
#include "mailpieces/PrintoutFont.h"
#include "platform/PrintingHelpers.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace mailpieces {

namespace {

using engine::halfDots;
using namespace placardLayout;
using platform::RndTextWidth;
using platform::textOut;

const QColor ink = QColor::fromRgba(0xFF000000);

// Steps down the page, in points.
constexpr double bigLine = 28.8;
constexpr double companyLine = 13.32;
// The company and city lines sit this much lower than the steps above put them: there the 37-pt content line's
// capitals reached 2.7 pt into them. The band below keeps its place.
constexpr double companyDrop = 3.2;
constexpr double toBand = 18;
constexpr double bandTextToBars = 3.6;
constexpr double afterBars = 8;
constexpr double aboveBarcode = 18;
constexpr double barcodeHeight = 64.8;
constexpr double barcodeToReadable = 10.8;
constexpr double afterReadable = 12;
constexpr double aboveRule = 10.8;
constexpr double thickRule = 10;

constexpr int bandGapDots = 50; // between the band text and each bar, in dots whatever the resolution

// Font sizes in points.
constexpr double bandSize = 19;
constexpr double readableSize = 16;

const QString scanRequired = QStringLiteral("USPS SCAN REQUIRED");

// Sets the font for a line that must end by the right margin: `size`, or smaller when the line is wider than that
// (fittingSize), not below `smallest`.
void setFittingFont(QPainter &canvas, const QString &line, double size, double smallest, int wrapWidth,
                    float dotsPerPointY)
{
    const double fitting = fittingSize(
        size,
        [&](double points) {
            setPrintoutFont(canvas, points, false, dotsPerPointY);
            return RndTextWidth(canvas, line) <= wrapWidth;
        },
        smallest);
    setPrintoutFont(canvas, fitting, false, dotsPerPointY);
}

void setLargeTypeFont(QPainter &canvas, const QString &line, double smallest, int wrapWidth, float dotsPerPointY)
{
    setFittingFont(canvas, line, bigSize, smallest, wrapWidth, dotsPerPointY);
}

// One of the company lines, set smaller, from the same top, when it is wider than the line at 12 pt.
void companyLineOut(QPainter &canvas, int left, int top, const QString &line, int wrapWidth, float dotsPerPointY)
{
    setFittingFont(canvas, line, companySize, smallestCompanySize, wrapWidth, dotsPerPointY);
    textOut(canvas, left, top, line);
}

// A few of the tables' content lines are wider than the line at the top line's size, and the user cannot shorten
// them: such a line is set smaller until it ends by the right margin instead of running off the paper. Every other
// line keeps the top line's size.
void setContentLineFont(QPainter &canvas, const QString &line, int wrapWidth, float dotsPerPointY)
{
    setLargeTypeFont(canvas, line, 1, wrapWidth, dotsPerPointY);
}

} // namespace

double placardUpperPartBottom(bool zipOnItsOwnLine, bool companyOnTwoLines)
{
    return margin + (zipOnItsOwnLine ? bigLine : 0) + bigLine + bigLine + (companyOnTwoLines ? companyLine : 0) +
           toBand + bandTextToBars + afterBars + aboveBarcode + barcodeHeight + barcodeToReadable + afterReadable +
           aboveRule + thickRule;
}

void drawPlacardPage(QPainter &canvas, const PlacardFace &face, float dotsPerPointX, float dotsPerPointY,
                     QPointF offset)
{
    const auto across = [&](double points) { return engine::toDots(points, dotsPerPointX); };
    const auto down = [&](double points) { return engine::toDots(points, dotsPerPointY); };
    const int offX = across(offset.x());
    const int offY = down(offset.y());

    const int left = across(margin) + across(margin) - offX;
    const int right = engine::toDots(rightEdge * double(dotsPerPointX) - offX, 1.0f);
    const int wrapWidth = across(lineWidth);
    int y = down(margin) - offY;

    if (face.name.isEmpty())
        return;
    canvas.setPen(QPen(ink));
    canvas.setBrush(ink);

    // Official names of destinations can be wider than the line; such a name is set smaller, from the same top, and
    // the ZIP code, which then no longer fits beside it, goes on the next line.
    setLargeTypeFont(canvas, face.name, smallestNameSize, wrapWidth, dotsPerPointY);
    textOut(canvas, left, y, face.name);
    setPrintoutFont(canvas, bigSize, false, dotsPerPointY);
    if (RndTextWidth(canvas, face.name + QLatin1Char(' ') + face.zip) > wrapWidth)
        y += down(bigLine); // a long name pushes the ZIP onto the next line
    textOut(canvas, right - RndTextWidth(canvas, face.zip), y, face.zip);

    y += down(bigLine);
    setContentLineFont(canvas, face.contentLine, wrapWidth, dotsPerPointY);
    textOut(canvas, left, y, face.contentLine);

    y += down(bigLine);
    setPrintoutFont(canvas, companySize, false, dotsPerPointY);
    const QString origin = face.companyName + QLatin1Char(' ') + face.cityState;
    const int companyTop = down(companyDrop);
    if (RndTextWidth(canvas, origin) > wrapWidth) {
        companyLineOut(canvas, left, y + companyTop, face.companyName, wrapWidth, dotsPerPointY);
        y += down(companyLine);
        companyLineOut(canvas, left, y + companyTop, face.cityState, wrapWidth, dotsPerPointY);
    } else {
        textOut(canvas, left, y + companyTop, origin);
    }

    y += down(toBand);
    setPrintoutFont(canvas, bandSize, true, dotsPerPointY);
    const int centre = engine::toDots((left + rightEdge * double(dotsPerPointX) - offX) / 2, 1.0f);
    const int bandHalf = halfDots(RndTextWidth(canvas, scanRequired));
    textOut(canvas, centre - bandHalf, y, scanRequired);

    y += down(bandTextToBars);
    const int ruleHeight = down(thickRule);
    canvas.fillRect(left, y, centre - bandHalf - bandGapDots - left, ruleHeight, ink);
    canvas.fillRect(centre + bandHalf + bandGapDots, y, right - (centre + bandHalf + bandGapDots), ruleHeight, ink);

    y += down(afterBars) + down(aboveBarcode);
    code128placard(canvas, centre, {left, y}, face.mailerId, face.containerId, dotsPerPointX, dotsPerPointY);

    y += down(barcodeHeight) + down(barcodeToReadable);
    setPrintoutFont(canvas, readableSize, true, dotsPerPointY);
    const QString readable = face.humanReadable();
    textOut(canvas, centre - halfDots(RndTextWidth(canvas, readable)), y, readable);

    y += down(afterReadable) + down(aboveRule);
    canvas.fillRect(left, y, right - left, ruleHeight, ink);

    setPrintoutFont(canvas, memoSize, false, dotsPerPointY);
    for (int i = 0; i < face.memoLines.size(); ++i)
        textOut(canvas, left, down(memoTop) - offY + down(memoPitch * i), face.memoLines.at(i));
    canvas.setPen(QPen(ink));
    canvas.setBrush(ink);
}

} // namespace mailpieces
