// The reply barcode's bars on pixels: the 296 by 21 on-screen drawing, and the printed barcode drawn at printer
// resolutions onto an image whose pixels are printer dots. Expected positions come from the layout in points
// (one inch in, a pitch of 3.25 pt, 1.4 pt lines, the extents above and below the centre line) and the
// rounding rule for dots (nearest, halves to even), worked out here.
#include "mailpieces/ReplyBarDrawing.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::s;

// Every letter at every place: the four letters in turn, shifted so no letter repeats its neighbour's pattern.
QString allLetters()
{
    const char letters[] = "FADT";
    QString out;
    for (int i = 0; i < 65; ++i)
        out += QLatin1Char(letters[(i + i / 4) % 4]);
    return out;
}

struct Extent
{
    int top, bottom; // pixel rows top to bottom - 1 are covered
};

// The on-screen extents of each letter.
Extent previewExtent(QChar letter)
{
    switch (letter.unicode()) {
    case u'F':
        return {5, 15};
    case u'A':
        return {5, 12};
    case u'D':
        return {8, 15};
    default:
        return {8, 12};
    }
}

int dots(double points, double dotsPerInch)
{
    // The factor is held in single precision, as the printer layer hands it over.
    const float perPoint = float(dotsPerInch / 72.0);
    return int(std::nearbyint(points * double(perPoint)));
}

} // namespace

TEST(ReplyBarDrawingTest, PreviewBarsInNavyOnATransparentBitmap)
{
    const QString letters = allLetters();
    const QImage image = mailpieces::replyPreviewImage(letters);
    ASSERT_EQ(image.size(), QSize(296, 21));
    const QRgb navy = qRgba(0, 0, 0x80, 0xFF);

    std::vector<int> barColumn(296, -1);
    for (int i = 0; i < 65; ++i) {
        const int x = 10 + 4 * i;
        // A line 2 pixels thick centred on x covers the columns x - 1 and x.
        barColumn[x - 1] = barColumn[x] = i;
    }
    for (int x = 0; x < 296; ++x) {
        for (int y = 0; y < 21; ++y) {
            bool inked = false;
            if (barColumn[x] >= 0) {
                const Extent e = previewExtent(letters.at(barColumn[x]));
                inked = y >= e.top && y < e.bottom;
            }
            const QRgb pixel = image.pixel(x, y);
            if (inked)
                ASSERT_EQ(pixel, navy) << x << "," << y;
            else
                ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
        }
    }

    const QImage cleared = mailpieces::replyPreviewImage(QString());
    for (int x = 0; x < 296; ++x)
        for (int y = 0; y < 21; ++y)
            ASSERT_EQ(qAlpha(cleared.pixel(x, y)), 0);
}

TEST(ReplyBarDrawingTest, PrintedBarsStandAtTheirDotPositions)
{
    const struct
    {
        double dpiX, dpiY;
    } printers[] = {{600, 600}, {300, 600}, {1200, 1200}};
    const QString letters = allLetters();
    for (const auto &p : printers) {
        const int width = dots(72 + 64 * 3.25 + 72, p.dpiX);
        const int height = dots(144, p.dpiY);
        QImage page(width, height, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            mailpieces::drawReplyBarcode(painter, letters, float(p.dpiX / 72.0), float(p.dpiY / 72.0));
        }
        const int thickness = dots(1.4, p.dpiX);
        const int y0 = dots(72, p.dpiY);
        const int full = dots(5.256, p.dpiY), half = dots(1.764, p.dpiY), tracker = dots(1.692, p.dpiY);
        SCOPED_TRACE(testing::Message() << p.dpiX << "x" << p.dpiY);

        // Which bar, if any, covers each column: a line centred on x of an even thickness t covers x - t/2 to
        // x + t/2 - 1; an odd one a column more on one side, so those edge columns are not checked.
        std::vector<int> owner(width, -1);
        std::vector<bool> edge(width, false);
        for (int i = 0; i < 65; ++i) {
            const int x = dots(72, p.dpiX) + dots(i * 3.25, p.dpiX);
            for (int c = x - thickness / 2; c < x + (thickness + 1) / 2; ++c)
                owner[c] = i;
            if (thickness % 2) {
                edge[x - thickness / 2 - 1] = true;
                edge[x - thickness / 2] = edge[x + thickness / 2] = true;
            }
        }
        for (int x = 0; x < width; ++x) {
            if (edge[x])
                continue;
            int top = height, bottom = height; // no ink
            if (owner[x] >= 0) {
                switch (letters.at(owner[x]).unicode()) {
                case u'F':
                    top = y0 - full, bottom = y0 + full;
                    break;
                case u'A':
                    top = y0 - full, bottom = y0 + half;
                    break;
                case u'D':
                    top = y0 - half, bottom = y0 + full;
                    break;
                default:
                    top = y0 - tracker, bottom = y0 + half;
                    break;
                }
            }
            for (int y = 0; y < height; ++y) {
                const bool inked = y >= top && y < bottom;
                ASSERT_EQ(page.pixel(x, y), inked ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                    << "column " << x << " row " << y << " bar " << owner[x] + 1;
            }
        }
    }
}

TEST(ReplyBarDrawingTest, PrintedBarsAt600DpiInNumbers)
{
    // A few positions written out: bar 1 one inch in, bar 2 a pitch of 27.08 dots further, bar 65 at 600 plus
    // 64 x 3.25 pt = 1733.33 dots; full bars 2 x 43.8 dots tall around the centre line at 600, 12 dots wide.
    QImage page(2500, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        mailpieces::drawReplyBarcode(painter, QString(65, u'F'), 600.0f / 72, 600.0f / 72);
    }
    const auto black = [&](int x, int y) { return page.pixel(x, y) == qRgb(0, 0, 0); };
    for (int x : {600, 627, 2333}) {
        EXPECT_TRUE(black(x - 6, 556) && black(x + 5, 643)) << x;
        EXPECT_FALSE(black(x - 7, 600) || black(x + 6, 600) || black(x, 555) || black(x, 644)) << x;
    }
}
