#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QRectF>
#include <QString>

#include "platform/QtPrinter.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

// Support for the printout tests: a canvas that records what is drawn, and a Qt printer writing PDF.
// RecordingCanvas: a paint device of a given resolution that records the texts and rectangles drawn on it, with their
// places in device dots, so that a printout's layout can be checked exactly, also beyond the paper's edge.
namespace testsupport {

struct DrawnText
{
    QString text;
    QPointF baseline;
    QFont font;
    QColor colour;
};

struct DrawnRect
{
    QRectF rect;
    QColor fill;          // invalid when not filled
    Qt::PenStyle outline; // Qt::NoPen when not outlined
};

class RecordingCanvas final : public QPaintDevice
{
public:
    explicit RecordingCanvas(int dpi) : m_dpi(dpi) {}
    ~RecordingCanvas() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }

    const std::vector<DrawnText> &texts() const { return m_engine.texts; }
    const std::vector<DrawnRect> &rects() const { return m_engine.rects; }

    // The drawn texts that read exactly `text` (text items that continue one another are joined first).
    std::vector<DrawnText> find(const QString &text) const
    {
        std::vector<DrawnText> found;
        for (const DrawnText &drawn : joined()) {
            if (drawn.text == text)
                found.push_back(drawn);
        }
        return found;
    }

    std::vector<DrawnText> joined() const
    {
        std::vector<DrawnText> lines;
        for (const DrawnText &item : m_engine.texts) {
            if (!lines.empty() && lines.back().baseline.y() == item.baseline.y() && lines.back().font == item.font &&
                std::abs(item.baseline.x() - box(lines.back()).right()) < 1) {
                lines.back().text += item.text;
                continue;
            }
            lines.push_back(item);
        }
        return lines;
    }

    // Where a drawn text's line box sits, measured independently on this device.
    QRectF box(const DrawnText &drawn) const
    {
        const QFontMetricsF metrics(drawn.font, this);
        return QRectF(drawn.baseline.x(), drawn.baseline.y() - metrics.ascent(), metrics.horizontalAdvance(drawn.text),
                      metrics.height());
    }

    std::vector<DrawnRect> filled(QRgb colour) const
    {
        std::vector<DrawnRect> found;
        for (const DrawnRect &r : m_engine.rects) {
            if (r.fill.isValid() && r.fill.rgba() == colour)
                found.push_back(r);
        }
        return found;
    }

    std::vector<DrawnRect> outlined(Qt::PenStyle style) const
    {
        std::vector<DrawnRect> found;
        for (const DrawnRect &r : m_engine.rects) {
            if (r.outline == style)
                found.push_back(r);
        }
        return found;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_dpi * 17; // room beyond a letter page, which printouts may run past
        case PdmHeight:
            return m_dpi * 22;
        case PdmWidthMM:
            return int(m_dpi * 17 * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_dpi * 22 * 25.4 / m_dpi);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen();
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            texts.push_back({item.text(), p, item.font(), m_pen.color()});
        }
        void drawRects(const QRect *list, int count) override
        {
            for (int i = 0; i < count; ++i)
                record(QRectF(list[i]));
        }
        void drawRects(const QRectF *list, int count) override
        {
            for (int i = 0; i < count; ++i)
                record(list[i]);
        }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

        std::vector<DrawnText> texts;
        std::vector<DrawnRect> rects;

    private:
        void record(const QRectF &rect)
        {
            const bool isFilled = m_brush.style() != Qt::NoBrush;
            rects.push_back({rect, isFilled ? m_brush.color() : QColor(), m_pen.style()});
        }
        QPen m_pen;
        QBrush m_brush;
    };

    int m_dpi;
    mutable Engine m_engine;
};

// The line box of the one drawn line reading `text`; a test failure when there is not exactly one.
inline QRectF lineBox(const RecordingCanvas &canvas, const QString &text)
{
    const std::vector<DrawnText> found = canvas.find(text);
    EXPECT_EQ(found.size(), 1u) << text.toStdString();
    return found.empty() ? QRectF() : canvas.box(found.front());
}

// A Qt printer writing PDF on Letter paper at the given resolution, its print dialog confirmed with one copy.
class PdfPrinter final : public platform::QtPrinter
{
public:
    PdfPrinter(const QString &path, int dpi) : QtPrinter(m_qprinter), m_qprinter(QPrinter::HighResolution)
    {
        m_qprinter.setOutputFormat(QPrinter::PdfFormat);
        m_qprinter.setOutputFileName(path);
        m_qprinter.setResolution(dpi);
        m_qprinter.setPageSize(QPageSize(QPageSize::Letter));
    }
    platform::PrintDialogResult runPrintDialog(QWidget *, const platform::PrintDialogRequest &) override
    {
        return {platform::PrintDialogResult::Outcome::Confirmed, 1};
    }

private:
    QPrinter m_qprinter;
};

} // namespace testsupport
