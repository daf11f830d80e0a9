#include "listbarcoding/ProgressEnvelope.h"

#include "listbarcoding/ProgressView.h"

#include <QPainter>
#include <QPolygon>

namespace listbarcoding {
namespace {

const QColor kLine = QColor::fromRgba(0xFF000000);
const QColor kFace = QColor::fromRgba(0xFFFFFFFF);
const QColor kStamp = QColor::fromRgba(0xFFFFFF00);
const QColor kAddress = QColor::fromRgba(0xFFC0C0C0);

// Rectangles are left, top, right, bottom with both edges inclusive: an outline is the one-pixel frame
// on those rows and columns, a fill covers every pixel from the first to the last.
void fillBox(QPainter &painter, int left, int top, int right, int bottom, const QColor &colour)
{
    painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), colour);
}

void outlineBox(QPainter &painter, int left, int top, int right, int bottom)
{
    fillBox(painter, left, top, right, top, kLine);
    fillBox(painter, left, bottom, right, bottom, kLine);
    fillBox(painter, left, top, left, bottom, kLine);
    fillBox(painter, right, top, right, bottom, kLine);
}

void line(QPainter &painter, int x1, int y1, int x2, int y2)
{
    painter.setPen(QPen(kLine, 1));
    painter.drawLine(x1, y1, x2, y2);
}

} // namespace

void EnvelopeBack(QPainter &painter, int stage)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int j = 0; j <= 4 - stage; ++j) {
        const int o = 36 - 9 * j;
        const QPolygon outline(
            {QPoint(54 - o, 19 + o), QPoint(129 - o, 62 + o), QPoint(112 - o, 93 + o), QPoint(37 - o, 49 + o)});
        painter.setPen(QPen(kLine, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(outline);

        const QPolygon face(
            {QPoint(54 - o, 20 + o), QPoint(128 - o, 62 + o), QPoint(112 - o, 92 + o), QPoint(38 - o, 49 + o)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFace);
        painter.drawPolygon(face);

        // The flap edge and the fold.
        line(painter, 37 - o, 49 + o, 47 - o, 44 + o);
        line(painter, 47 - o, 44 + o, 112 - o, 83 + o);
        line(painter, 112 - o, 83 + o, 112 - o, 93 + o);
    }
}

void EnvelopeFront(QPainter &painter, int stage)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < stage; ++i) {
        const int x = -9 * i;
        const int y = 8 * i;
        outlineBox(painter, 43 + x, y, 130 + x, y + 35);
        fillBox(painter, 44 + x, y + 1, 129 + x, y + 34, kFace);
        line(painter, 49 + x, y + 5, 62 + x, y + 5); // the return address
        outlineBox(painter, 117 + x, y + 5, 123 + x, y + 11);
        fillBox(painter, 118 + x, y + 6, 122 + x, y + 10, kStamp);
        fillBox(painter, 87 + x, y + 17, 113 + x, y + 26, kAddress);
    }
}

QImage envelopeImage(int stage)
{
    QImage image(envelopeWidth, envelopeHeight, QImage::Format_ARGB32);
    image.fill(envelopeBackground);
    QPainter painter(&image);
    EnvelopeBack(painter, stage);
    EnvelopeFront(painter, stage); // the stack lies over the pile
    painter.end();
    return image;
}

void ProgressEnvelope::beginProgress()
{
    // A run never starts during the "Finished" seconds; should one do so, the return to the start panel
    // must not swallow the ticks that the stages wait for.
    if (m_progressState != envelopeState()) {
        m_view.stopTimer();
        m_progressState = envelopeState();
    }
    m_view.setTimerInterval(envelopeTickMs);
    m_view.setBusyCursor(true);
    m_view.dimMainMenu();
    m_view.setLabel(QStringLiteral("Creating and Saving Barcodes"));
    m_view.showProgressPanel();
    Envelope(5);
}

void ProgressEnvelope::Envelope(int stage)
{
    m_image = envelopeImage(stage);
    m_view.setCanvasImage(m_image);
    m_envelopeTick = false;
    m_view.startTimer();
    while (!m_envelopeTick) {
        if (!m_view.processEvents())
            break; // the window is gone: no tick will come
    }
    m_view.stopTimer();
}

void ProgressEnvelope::restoreCursor()
{
    m_view.setBusyCursor(false);
}

void ProgressEnvelope::endProgress()
{
    // A line feed is the line break that the label's word wrapping honours.
    m_view.setLabel(m_view.label() + QLatin1Char('\n') + QStringLiteral("Finished"));
    m_progressState = progressStateAfterRun();
    m_view.setTimerInterval(finishedShowMs);
    m_view.startTimer();
}

void ProgressEnvelope::EnvelopeTimerTimer()
{
    if (m_progressState == envelopeState()) {
        m_envelopeTick = true;
        return;
    }
    m_view.stopTimer();
    m_view.showStartPanel();
    m_view.undimMainMenu();
    m_progressState = envelopeState();
    m_view.setTimerInterval(envelopeTickMs);
}

} // namespace listbarcoding
