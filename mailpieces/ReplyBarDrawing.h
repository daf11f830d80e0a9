#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

// The reply-mail barcode's bars drawn from its 65 letters ("F" full, "A" ascender, "D" descender, "T" tracker):
// the small on-screen drawing and the printed barcode.
namespace mailpieces {

constexpr int replyPreviewWidth = 296;
constexpr int replyPreviewHeight = 21;

// The on-screen drawing's bitmap, cleared (transparent, so the panel shows through) and with the bars of
// barLetters drawn on it; only cleared when barLetters is empty. Bar i (1 to 65) is a navy line 2 pixels wide
// centred on x = 10 + 4 (i - 1), from y 5 (full, ascender) or 8 (descender, tracker) down to y 15 (full,
// descender) or 12 (ascender, tracker).
QImage replyPreviewImage(const QString &barLetters);

// The printed barcode on a printer canvas whose units are printer dots: one inch from the canvas's left and top
// edges, a pitch of 3.25 pt, black lines 1.4 pt thick, every length converted to dots by its direction's factor.
// The canvas origin is used as it is (no printable-area correction).
// How far the printed barcode reaches from the canvas's top-left corner, in points: to the right edge of its last bar
// and the lower end of its longest bars.
QSizeF replyBarcodeReach();

void drawReplyBarcode(QPainter &painter, const QString &barLetters, float dotsPerPointX, float dotsPerPointY);

} // namespace mailpieces
