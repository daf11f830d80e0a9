#include "mailpieces/Code128Painter.h"

#include "engine/Code128.h"
#include "engine/DotConversion.h"

#include <QColor>
#include <QPainter>
#include <QStringList>

namespace mailpieces {

namespace {

const QColor barColour = QColor::fromRgba(0xFF111111); // opaque dark grey
const QColor textColour = QColor::fromRgba(0xFF000000);

constexpr double tagsBarHeight = 52;      // points
constexpr double placardModule = 1.8;     // points
constexpr double placardBarHeight = 64.8; // points

// Tray-barcode bar widths and advances in points, by module count 1-4. The bars are drawn a little narrower than
// their advance so that ink spread does not swallow the thin spaces.
constexpr double tagsBarWidth[] = {0.8, 1.9, 3, 4};
constexpr double tagsBarAdvance[] = {1, 2, 3, 4};
constexpr double tagsSpace[] = {1.1, 2, 3, 4};
// Used in place of tagsSpace[0] (1.1 pt) only when the bar just drawn had 3 or 4 modules.
constexpr double tagsWideSpaceAfterHeavyBar = 1.2; // a one-module space after a bar of 3 or 4 modules

// The module count of a width digit "1" to "4", or 0.
int moduleCount(const QString &digit)
{
    // Rejects empty text, text of more than one character and any character outside 1 to 4, so a
    // nonzero result minus 1 is always a valid index into the four-entry tables; "3" gives 3, "0"
    // or "5" gives 0.
    if (digit.size() != 1 || digit.at(0) < u'1' || digit.at(0) > u'4')
        return 0;
    return digit.at(0).unicode() - u'0';
}

void fillBar(QPainter &painter, int x, int y, int width, int height)
{
    // Only the brush colour is used, with its alpha forced to 255 so that even a translucent brush
    // draws solid bars.
    QColor fill = painter.brush().color();
    fill.setAlpha(255);
    painter.fillRect(x, y, width, height, fill);
}

} // namespace

QPoint drawtagsbar(QPainter &painter, const QString &modules, QPoint position, float dotsPerPointX, float dotsPerPointY)
{
    // The zero check guards the table index m - 1 below.
    const int m = moduleCount(modules);
    if (m == 0)
        return position;
    fillBar(painter, position.x(), position.y(), engine::toDots(tagsBarWidth[m - 1], dotsPerPointX),
            engine::toDots(tagsBarHeight, dotsPerPointY));
    // x moves by the advance rather than the drawn width, so the gap between bar and advance is
    // left unpainted.
    return {position.x() + engine::toDots(tagsBarAdvance[m - 1], dotsPerPointX), position.y()};
}

QPoint code128tags(QPainter &painter, const QString &data, QPoint start, float dotsPerPointX, float dotsPerPointY)
{
    painter.setBrush(barColour);
    QPoint position = start;
    // lastBar remembers the module count of the bar just drawn so that the space after it can be
    // chosen by it.
    for (const QString &symbol : engine::tagsSymbols(data)) {
        const QString pattern = engine::charset128C(symbol);
        int lastBar = 0;
        for (int i = 0; i < pattern.size(); ++i) {
            const QString digit = pattern.mid(i, 1);
            if (i % 2 == 0) {
                // A bar digit outside 1 to 4 draws nothing and sets lastBar to 0.
                position = drawtagsbar(painter, digit, position, dotsPerPointX, dotsPerPointY);
                lastBar = moduleCount(digit);
                continue;
            }
            const int m = moduleCount(digit);
            if (m == 0)
                continue;
            // Bar "3" followed by space "1" moves 1.2 pt instead of 1.1 pt; after bar "1" or "2" a
            // space "1" stays 1.1 pt, and spaces of 2 to 4 modules always take tagsSpace.
            const double space = m == 1 && lastBar >= 3 ? tagsWideSpaceAfterHeavyBar : tagsSpace[m - 1];
            position.rx() += engine::toDots(space, dotsPerPointX);
        }
    }
    // Callers that draw text afterwards rely on this reset.
    painter.setBrush(textColour);
    return position;
}

QPoint drawplacardBar(QPainter &painter, const QString &modules, QPoint position, float dotsPerPointX,
                      float dotsPerPointY)
{
    const int m = moduleCount(modules);
    if (m == 0)
        return position;
    // Placard bars have no ink-spread allowance: width and advance are both m × 1.8 pt, so "2" is
    // 3.6 pt.
    const int width = engine::toDots(m * placardModule, dotsPerPointX);
    fillBar(painter, position.x(), position.y(), width, engine::toDots(placardBarHeight, dotsPerPointY));
    return {position.x() + width, position.y()};
}

QPoint code128placard(QPainter &painter, int centreX, QPoint position, const QString &mailerId,
                      const QString &containerId, float dotsPerPointX, float dotsPerPointY)
{
    painter.setBrush(barColour);
    const QStringList symbols = engine::placardSymbols(mailerId, containerId);
    // The brush is reset on this early return too, so callers see the same brush state either way.
    if (symbols.isEmpty()) {
        painter.setBrush(textColour);
        return position;
    }
    // Centred on the symbols' nominal width of 11 modules each, plus 1 pt; Stop's two extra modules are not counted.
    const double halfWidth = symbols.size() * 11 * placardModule / 2 + 1;
    QPoint at(centreX - engine::toDots(halfWidth, dotsPerPointX), position.y());
    for (const QString &symbol : symbols) {
        const QString pattern = engine::charset128C(symbol);
        for (int i = 0; i < pattern.size(); ++i) {
            const QString digit = pattern.mid(i, 1);
            if (i % 2 == 0)
                at = drawplacardBar(painter, digit, at, dotsPerPointX, dotsPerPointY);
            else
                at.rx() += engine::toDots(moduleCount(digit) * placardModule, dotsPerPointX);
        }
    }
    painter.setBrush(textColour);
    return at;
}

} // namespace mailpieces
