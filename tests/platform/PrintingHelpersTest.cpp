#include "platform/PrintingHelpers.h"

#include "engine/DotConversion.h"
#include "platform/PrintFonts.h"
#include "support/ScriptedPrinter.h"

#include "support/TestSupport.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using platform::PrinterResolution;

// ---- Resolution choice ---------------------------------------------------------------------------------------

struct DpiCase
{
    const char *name;
    QList<PrinterResolution> listed;
    int pageWidth;             // dots
    PrinterResolution current; // what the printer draws at before the choice
    PrinterResolution asked;   // what the printer is asked to select
    PrinterResolution used;    // the factors' resolution
};

class GetPrinterDPITest : public testing::TestWithParam<DpiCase>
{
};

TEST_P(GetPrinterDPITest, ChoosesSelectsAndSetsBothFactors)
{
    const DpiCase &c = GetParam();
    testsupport::ScriptedPrinter printer;
    printer.listed = c.listed;
    printer.reportedPageWidth = c.pageWidth;
    printer.current = c.current;

    platform::GetPrinterDPI(printer);

    ASSERT_EQ(printer.selectionRequests.size(), 1u);
    EXPECT_EQ(printer.selectionRequests[0], c.asked);
    EXPECT_FLOAT_EQ(platform::dotsPerPointX(), c.used.horizontal / 72.0f);
    EXPECT_FLOAT_EQ(platform::dotsPerPointY(), c.used.vertical / 72.0f);
}

// Letter width = 8.5 inches in dots at the resolution across: 300 -> 2550, 600 -> 5100, 720 -> 6120, 1200 -> 10200.
INSTANTIATE_TEST_SUITE_P(
    Table, GetPrinterDPITest,
    testing::Values(
        // 1. Only resolutions below 300: 600 by 600 is asked for; the printer's nearest, 200, gives the factors.
        DpiCase{"AllBelow300", {{150, 150}, {200, 200}}, 100, {150, 150}, {600, 600}, {200, 200}},
        // 2. Every letter width below the page width: 600 asked for, 720 is the nearest listed.
        DpiCase{"AllNarrowerThanPage", {{300, 300}, {720, 720}}, 6500, {300, 300}, {600, 600}, {720, 720}},
        // 3. Exactly 300 and the smallest letter width: accepted.
        DpiCase{"Exactly300Accepted", {{600, 600}, {300, 300}}, 2000, {600, 600}, {300, 300}, {300, 300}},
        // 4. Equal letter widths: the first listed wins, its vertical value included.
        DpiCase{"TieKeepsFirst", {{600, 1200}, {600, 600}}, 3900, {600, 600}, {600, 1200}, {600, 1200}},
        // 5. Different values across and down give different factors.
        DpiCase{"Across300Down600", {{300, 600}}, 2000, {300, 300}, {300, 600}, {300, 600}},
        // 6. A letter width equal to the page width is not narrower: 500 (4250 dots) stays in the choice.
        DpiCase{"LetterWidthEqualToPage", {{1200, 1200}, {500, 500}}, 4250, {1200, 1200}, {500, 500}, {500, 500}},
        // 7. 8.5 x 301 = 2558.5 rounds to the even 2558, narrower than 2559: 301 is skipped.
        DpiCase{
            "LetterWidthRoundsHalfToEven", {{301, 301}, {1200, 1200}}, 2559, {301, 301}, {1200, 1200}, {1200, 1200}},
        // 8. No resolution listed: the printer keeps its own.
        DpiCase{"NoResolutions", {}, 3900, {1200, 1200}, {600, 600}, {1200, 1200}},
        // 9. Not even a current resolution: one dot per point, never a factor of 0.
        DpiCase{"NoResolutionAtAll", {}, 0, {0, 0}, {600, 600}, {72, 72}}),
    [](const testing::TestParamInfo<DpiCase> &info) { return std::string(info.param.name); });

TEST(GetPrinterDPITest, RoundsEachDirectionWithItsOwnFactorHalvesToEven)
{
    // 180 dpi across is 2.5 dots per point, 252 down is 3.5: one point is 2 dots across and 4 down.
    testsupport::ScriptedPrinter printer;
    printer.listed = {{180, 252}};
    platform::GetPrinterDPI(printer);
    EXPECT_EQ(engine::toDots(1, platform::dotsPerPointX()), 2);
    EXPECT_EQ(engine::toDots(1, platform::dotsPerPointY()), 4);
    EXPECT_EQ(engine::toDots(3, platform::dotsPerPointX()), 8); // 7.5
}

TEST(NearestResolutionTest, PicksTheClosestListedAndTheEarlierOnATie)
{
    const QList<PrinterResolution> listed{{300, 300}, {600, 600}, {1200, 1200}, {600, 1200}};
    EXPECT_EQ(platform::nearestResolution(listed, {600, 600}), 1);
    EXPECT_EQ(platform::nearestResolution(listed, {900, 900}), 1); // 600 and 1200 equally far
    EXPECT_EQ(platform::nearestResolution(listed, {600, 1100}), 3);
    EXPECT_EQ(platform::nearestResolution(listed, {100, 100}), 0);
    EXPECT_EQ(platform::nearestResolution({}, {600, 600}), -1);
}

// ---- Text in dots ----------------------------------------------------------------------------------------------

// A white page at 600 dpi with a painter in 12-point "Arial".
class CanvasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::mapPrintFonts();
        m_page = QImage(1200, 600, QImage::Format_RGB32);
        m_page.setDotsPerMeterX(23622); // 600 dpi
        m_page.setDotsPerMeterY(23622);
        m_page.fill(Qt::white);
        m_canvas.begin(&m_page);
        m_canvas.setFont(QFont(platform::printoutFontFamily(), 12));
        m_canvas.setPen(Qt::black);
    }
    void TearDown() override { m_canvas.end(); }

    // The smallest rectangle holding every pixel that is not white; empty when there is none.
    QRect ink() const
    {
        QRect box;
        for (int y = 0; y < m_page.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(m_page.constScanLine(y));
            for (int x = 0; x < m_page.width(); ++x) {
                if (qGray(line[x]) < 128)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    QImage m_page;
    QPainter m_canvas;
};

TEST_F(CanvasTest, MeasuresInDeviceDots)
{
    // "M" is 1706/2048 of the em in Arial and its metric twin; 12 points at 600 dpi is an em of 100 dots.
    const int width = platform::RndTextWidth(m_canvas, QStringLiteral("MMMM"));
    EXPECT_NEAR(width, 4 * 100 * 1706 / 2048.0, 2.0);
    EXPECT_EQ(platform::RndTextWidth(m_canvas, QString()), 1);
    EXPECT_EQ(platform::RndTextHeight(m_canvas, QString()), platform::RndTextHeight(m_canvas, QStringLiteral("a")));
    // Line height of the family: ascent 1854 + descent 434 units of 2048, about 112 dots.
    EXPECT_NEAR(platform::RndTextHeight(m_canvas, QStringLiteral("a")), 100 * (1854 + 434) / 2048.0, 2.0);
}

TEST_F(CanvasTest, TextOutPutsTheTextsTopLeftCornerAtThePoint)
{
    const QString text = QStringLiteral("HEB");
    // Reference: the same text drawn on its baseline one ascent below the top, by Qt alone.
    QImage reference(m_page.size(), m_page.format());
    reference.setDotsPerMeterX(m_page.dotsPerMeterX());
    reference.setDotsPerMeterY(m_page.dotsPerMeterY());
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        painter.setFont(m_canvas.font());
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(painter.font(), &reference);
        painter.drawText(QPointF(200, 150 + metrics.ascent()), text);
    }
    std::swap(m_page, reference);
    const QRect expected = ink();
    std::swap(m_page, reference);
    ASSERT_FALSE(expected.isEmpty());

    platform::textOut(m_canvas, 200, 150, text);
    const QRect drawn = ink();
    // Rounding the box to whole dots may shift the centred text by up to half a dot.
    EXPECT_NEAR(drawn.left(), expected.left(), 1);
    EXPECT_NEAR(drawn.top(), expected.top(), 1);
    EXPECT_NEAR(drawn.right(), expected.right(), 1);
    EXPECT_NEAR(drawn.bottom(), expected.bottom(), 1);
    // And the ink lies within the box the text was measured to.
    const QRect box(200, 150, platform::RndTextWidth(m_canvas, text), platform::RndTextHeight(m_canvas, text));
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(drawn)) << drawn.x() << "," << drawn.y();
}

TEST_F(CanvasTest, TextOutOfAnEmptyTextDrawsNothing)
{
    platform::textOut(m_canvas, 200, 150, QString());
    EXPECT_TRUE(ink().isEmpty());
}

} // namespace
