/*
 * Paints the program's fixed pictures with QPainter: a mailbox scene, a product banner, an
 * envelope with a barcode, a round help badge and a start screen. Each public function makes a
 * pixmap of fixed size, paints shapes, text and bars onto it, and returns it. The bar rows come
 * from decorativeBars, which builds a repeatable letter string, and drawBars turns that string
 * into four-state bars. Two shared colours are read from the theme once, when this file's
 * constants are set up.
 */
#include "ui/Artwork.h"

#include "ui/Theme.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ui::artwork {
namespace {

const QColor midnightBlue = theme::text();
const QColor teal = theme::formFill();

// Starts fully transparent, so any area left unpainted shows whatever the pixmap is later drawn
// over.
QPixmap blank(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws four-state bars into rect: full bars span it, ascenders the top two thirds, descenders the
// bottom two thirds, trackers the middle third.
void drawBars(QPainter &p, const QRectF &rect, const QString &bars, const QColor &colour)
{
    const qreal pitch = rect.width() / bars.size();
    const qreal barWidth = qMax<qreal>(1.0, pitch * 0.5);
    const qreal third = rect.height() / 3.0;
    // Letters other than F, A and D, such as T, keep the middle third. An empty string draws
    // nothing.
    for (int i = 0; i < bars.size(); ++i) {
        qreal top = rect.top() + third;
        qreal bottom = rect.top() + 2 * third;
        const QChar kind = bars.at(i);
        if (kind == u'F' || kind == u'A')
            top = rect.top();
        if (kind == u'F' || kind == u'D')
            bottom = rect.bottom();
        // Example: in the product banner, 65 bars over a width of 300 give a pitch of about 4.6
        // and a bar width of about 2.3.
        p.fillRect(QRectF(rect.left() + i * pitch, top, barWidth, bottom - top), colour);
    }
}

// Shapes are in unscaled units with the origin at the foot of the post and y going up as it gets
// more negative. save and restore keep the caller's transform and pen.
void drawMailbox(QPainter &p, qreal x, qreal baseY, qreal scale, const QColor &body, bool flagUp)
{
    p.save();
    p.translate(x, baseY);
    p.scale(scale, scale);
    // post
    p.fillRect(QRectF(22, -60, 8, 60), QColor(0x6B, 0x4A, 0x2B));
    // box with a rounded top
    QPainterPath box;
    box.moveTo(0, -60);
    box.lineTo(0, -95);
    // Sweeps clockwise from the left middle of the rectangle, (0,-95), over the top to (52,-95),
    // so the next line drops straight down the right side.
    box.arcTo(QRectF(0, -115, 52, 40), 180, -180);
    box.lineTo(52, -60);
    box.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(body);
    p.drawPath(box);
    // door
    p.setBrush(body.darker(115));
    p.drawRoundedRect(QRectF(6, -92, 40, 28), 4, 4);
    // flag
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    // A raised flag is an upright pole with a pennant at its top. A lowered flag is a flat arm at
    // mid height.
    if (flagUp) {
        p.drawRect(QRectF(52, -110, 4, 36));
        p.drawRect(QRectF(52, -110, 18, 10));
    } else {
        p.drawRect(QRectF(52, -80, 30, 5));
    }
    p.restore();
}

} // namespace

QString decorativeBars(int count)
{
    static const char pattern[] = "FADTDAFTTADFDATFAFTD";
    QString bars;
    for (int i = 0; i < count; ++i)
        bars += QLatin1Char(pattern[(i * 7 + i / 3) % 20]);
    return bars;
}

QPixmap mailboxesBanner()
{
    QPixmap pixmap = blank(485, 205);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 205);
    sky.setColorAt(0.0, QColor(0xBF, 0xE3, 0xE6));
    sky.setColorAt(1.0, QColor(0xE9, 0xF5, 0xEE));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, 485, 205), 10, 10);
    // ground
    p.setBrush(QColor(0x7F, 0xB0, 0x6A));
    p.drawRoundedRect(QRectF(0, 170, 485, 35), 10, 10);
    const QColor bodies[] = {QColor(0x2E, 0x5C, 0xA8), QColor(0x9A, 0x9A, 0xA2), QColor(0x2F, 0x2F, 0x2F),
                             QColor(0xB8, 0x86, 0x3B), QColor(0x3C, 0x7D, 0x4E), QColor(0x8E, 0x3B, 0x3B)};
    // A short row along the bottom edge, below the product banner that lies over the upper part.
    for (int i = 0; i < 8; ++i)
        drawMailbox(p, 14 + i * 58, 198, 0.55, bodies[i % 6], i % 3 != 1);
    return pixmap;
}

QPixmap productBanner()
{
    QPixmap pixmap = blank(375, 105);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(midnightBlue, 2));
    // An alpha of 230 lets a little of the underlying image show through the white card.
    p.setBrush(QColor(255, 255, 255, 230));
    // Inset by 1 so the 2 px outline is not clipped at the pixmap edge.
    p.drawRoundedRect(QRectF(1, 1, 373, 103), 12, 12);
    QFont font(theme::fontFamily());
    font.setPixelSize(46);
    font.setBold(true);
    p.setFont(font);
    p.setPen(teal);
    p.drawText(QRectF(0, 4, 375, 60), Qt::AlignCenter, QStringLiteral("Tarnwick"));
    drawBars(p, QRectF(38, 66, 300, 24), decorativeBars(65), midnightBlue);
    return pixmap;
}

QPixmap barcodePicture()
{
    QPixmap pixmap = blank(124, 163);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // an upright envelope with a stamp, an address block and the barcode under it
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xFA, 0xF7, 0xEE));
    p.drawRoundedRect(QRectF(4, 4, 116, 155), 6, 6);
    p.setBrush(QColor(0xF2, 0xC9, 0x1D));
    p.drawRect(QRectF(88, 12, 24, 28));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
    for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(18, 70 + line * 12), QPointF(line == 2 ? 78 : 100, 70 + line * 12));
    // 32 bars over a width of 96 give a pitch of 3 and bars 1.5 wide.
    drawBars(p, QRectF(14, 112, 96, 26), decorativeBars(32), Qt::black);
    return pixmap;
}

QPixmap questionMark()
{
    QPixmap pixmap = blank(40, 40);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(midnightBlue);
    // Inset by 2 so the white outline stays inside the 40×40 pixmap.
    p.drawEllipse(QRectF(2, 2, 36, 36));
    QFont font(theme::fontFamily());
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QPixmap startScreen()
{
    QPixmap pixmap(375, 204);
    // Filled opaque white, unlike the transparent pixmaps from blank.
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 375, 0);
    band.setColorAt(0.0, teal);
    band.setColorAt(1.0, teal.lighter(140));
    p.fillRect(QRectF(0, 0, 375, 100), band);
    QFont font(theme::fontFamily());
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 8, 375, 54), Qt::AlignCenter, QStringLiteral("Tarnwick"));
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRectF(0, 58, 375, 18), Qt::AlignCenter, QStringLiteral("Intelligent Mail barcodes for bulk mailers"));
    drawBars(p, QRectF(60, 80, 255, 16), decorativeBars(65), Qt::white);
    p.setPen(QPen(midnightBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 373, 202));
    return pixmap;
}

} // namespace ui::artwork
