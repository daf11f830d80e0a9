#pragma once

#include "listbarcoding/RunProgress.h"

#include <QImage>
#include <QString>

class QPainter;

namespace listbarcoding {

class ProgressView;

// The envelope bitmap: 132 by 130 pixels, cleared to a fully transparent background.
constexpr int envelopeWidth = 132;
constexpr int envelopeHeight = 130;
constexpr unsigned envelopeBackground = 0x00F0F0E8;
constexpr int envelopeTickMs = 500;
constexpr int finishedShowMs = 4000;

// The finished pile: 5 - stage envelopes lying at an angle.
void EnvelopeBack(QPainter &painter, int stage);
// The unsent stack: stage envelopes seen from the front, drawn over the pile.
void EnvelopeFront(QPainter &painter, int stage);
// A fresh bitmap with the stage drawn on it.
QImage envelopeImage(int stage);

// The progress panel of a run: six envelope stages paced by the main window's EnvelopeTimer, then
// "Finished" for four seconds before the start panel and the menus come back.
class ProgressEnvelope final : public RunProgress
{
public:
    explicit ProgressEnvelope(ProgressView &view) : m_view(view) {}

    void beginProgress() override;
    void Envelope(int stage) override;
    void restoreCursor() override;
    void endProgress() override;
    // The handler of EnvelopeTimer.
    void EnvelopeTimerTimer();

    // "envelope" between runs and while a run works, "progress" in the four seconds after a run.
    const QString &progressState() const { return m_progressState; }
    // Called when the main window is shown. A window shown again during the "Finished" seconds (brought back
    // from the Dock, say) keeps the return to the start panel that is under way: dropping it would leave the
    // menus dimmed for good.
    void resetState()
    {
        if (m_progressState != progressStateAfterRun())
            m_progressState = envelopeState();
    }
    const QImage &image() const { return m_image; }

    static QString envelopeState() { return QStringLiteral("envelope"); }
    static QString progressStateAfterRun() { return QStringLiteral("progress"); }

private:
    ProgressView &m_view;
    QString m_progressState = envelopeState();
    bool m_envelopeTick = false;
    QImage m_image;
};

} // namespace listbarcoding
