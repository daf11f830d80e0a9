#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QRectF>
#include <QString>

#include "platform/QtPrinter.h"

#include <QtMath>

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

// Where a drawn text puts ink on the page: the text rendered alone, at its place and in its font, into an image at
// the canvas's resolution; the smallest box of device dots that holds every dot it touched at all. The font is used
// without hinting, as a PDF carries the outlines to the printer, so the box is that of the outlines themselves.
inline QRect inkBox(const DrawnText &drawn, int dpi)
{
    QFont font = drawn.font;
    font.setHintingPreference(QFont::PreferNoHinting);
    QImage image(1, 1, QImage::Format_Grayscale8);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    const QFontMetricsF metrics(font, &image);
    // Room all round: glyphs may reach beyond their advance and their font's ascent and descent.
    const int margin = qCeil(metrics.height());
    const QPoint corner(qFloor(drawn.baseline.x()) - margin, qFloor(drawn.baseline.y() - metrics.ascent()) - margin);
    image = QImage(qCeil(metrics.horizontalAdvance(drawn.text)) + 2 * margin, qCeil(metrics.height()) + 2 * margin,
                   QImage::Format_Grayscale8);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(drawn.baseline - QPointF(corner), drawn.text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] < 255)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.translated(corner);
}

// Expects that no two things drawn on the canvas put ink on the same dot: each text's inked box against every other
// text's and against every filled rectangle (bars and rules); rectangles are not compared with one another, the bars
// of a barcode stand side by side. `context` names the case in a failure.
inline void expectNoInkOverlaps(const RecordingCanvas &canvas, const std::string &context)
{
    const int dpi = canvas.logicalDpiY();
    std::vector<std::pair<QString, QRect>> texts;
    for (const DrawnText &text : canvas.joined())
        texts.push_back({text.text, inkBox(text, dpi)});
    const auto points = [&](const QRect &box) {
        return QStringLiteral("top %1 bottom %2 left %3 right %4 pt")
            .arg(box.top() * 72.0 / dpi)
            .arg((box.bottom() + 1) * 72.0 / dpi)
            .arg(box.left() * 72.0 / dpi)
            .arg((box.right() + 1) * 72.0 / dpi)
            .toStdString();
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                << context << " at " << dpi << " dpi: \"" << texts[i].first.toStdString() << "\" ("
                << points(texts[i].second) << ") and \"" << texts[j].first.toStdString() << "\" ("
                << points(texts[j].second) << ")";
        }
        for (const DrawnRect &rect : canvas.rects()) {
            const QRect dots = rect.rect.toAlignedRect();
            if (rect.fill.isValid() && texts[i].second.intersects(dots)) {
                ADD_FAILURE() << context << " at " << dpi << " dpi: \"" << texts[i].first.toStdString() << "\" ("
                              << points(texts[i].second) << ") and a bar (" << points(dots) << ")";
                break;
            }
        }
    }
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
