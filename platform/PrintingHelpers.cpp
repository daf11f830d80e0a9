#include "platform/PrintingHelpers.h"

#include "engine/DotConversion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace platform {
namespace {

constexpr float PointsPerInch = 72.0f;
constexpr double LetterWidthInches = 8.5;
constexpr int LowestAcceptedDpi = 300;
constexpr int FallbackDpi = 600;

float s_dotsPerPointX = 0.0f;
float s_dotsPerPointY = 0.0f;

// A printer that reports nothing usable is drawn on at one dot per point rather than at a factor of 0.
int usableDpi(int dpi)
{
    return dpi > 0 ? dpi : int(PointsPerInch);
}

QFontMetricsF metrics(const QPainter &canvas)
{
    // Measured for the device, so the widths are in its dots rather than in screen pixels.
    return canvas.device() ? QFontMetricsF(canvas.font(), canvas.device()) : QFontMetricsF(canvas.font());
}

// Measurements are already in dots; rounding them follows the same rule as every point length.
int wholeDots(qreal dots)
{
    return engine::toDots(dots, 1.0f);
}

} // namespace

float dotsPerPointX()
{
    return s_dotsPerPointX;
}

float dotsPerPointY()
{
    return s_dotsPerPointY;
}

void GetPrinterDPI(Printer &printer)
{
    const int pageWidth = printer.pageWidth();
    std::optional<PrinterResolution> remembered;
    int rememberedWidth = 0;
    for (const PrinterResolution &resolution : printer.resolutions()) {
        const int letterWidth = engine::toDots(LetterWidthInches, float(resolution.horizontal));
        if (letterWidth < pageWidth)
            continue;
        if (!remembered || letterWidth < rememberedWidth) { // on a tie the earlier one stays
            remembered = resolution;
            rememberedWidth = letterWidth;
        }
    }

    PrinterResolution used;
    if (remembered && remembered->horizontal >= LowestAcceptedDpi) {
        printer.selectResolution(remembered->horizontal, remembered->vertical);
        used = *remembered;
    } else {
        used = printer.selectResolution(FallbackDpi, FallbackDpi);
    }
    s_dotsPerPointX = float(usableDpi(used.horizontal)) / PointsPerInch;
    s_dotsPerPointY = float(usableDpi(used.vertical)) / PointsPerInch;
}

QPointF getoffsets(const Printer &printer)
{
    return printer.printableOffset();
}

int RndTextWidth(const QPainter &canvas, const QString &text)
{
    if (text.isEmpty())
        return 1;
    return wholeDots(metrics(canvas).horizontalAdvance(text));
}

int RndTextHeight(const QPainter &canvas, const QString &text)
{
    const QString measured = text.isEmpty() ? QStringLiteral("a") : text;
    return wholeDots(metrics(canvas).boundingRect(QRectF(), Qt::TextSingleLine, measured).height());
}

void textOut(QPainter &canvas, int x, int y, const QString &text)
{
    // A box of exactly the text's rounded size with the text centred in it puts the text's corner at (x, y).
    // The rounding may leave a fraction of a dot outside, which must not be clipped away.
    const QRectF box(x, y, RndTextWidth(canvas, text), RndTextHeight(canvas, text));
    canvas.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

} // namespace platform
