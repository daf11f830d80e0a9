/*
 * Binds the progress envelope's abstract view to real Qt widgets, each held through QPointer so
 * that a destroyed widget turns its calls into no-ops. The interval asked for is kept apart from
 * the one the timer runs with, so that a cap set for tests shortens only running intervals.
 * installProgressEnvelope builds a holder parented to the window, connects the timer's timeout to
 * the envelope's handler and registers the envelope as the current run progress until the holder
 * is destroyed.
 */
#include "listbarcoding/MainWindowProgressView.h"

#include "listbarcoding/ProgressEnvelope.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace listbarcoding {

namespace {
// Set by tests only: see setIntervalCap.
int intervalCap = 0;

int cappedInterval(int ms)
{
    // With the cap at 100, a 4000 ms pause runs as 100 ms; a cap of 0 leaves every interval as
    // asked.
    return intervalCap > 0 ? std::min(ms, intervalCap) : ms;
}
} // namespace

MainWindowProgressView::MainWindowProgressView(const ProgressWidgets &widgets)
    : m_window(widgets.window), m_startPanel(widgets.startPanel), m_progressPanel(widgets.progressPanel),
      m_label(widgets.label), m_canvas(widgets.canvas), m_timer(widgets.timer), m_dim(widgets.dimMainMenu),
      m_undim(widgets.undimMainMenu)
{
    if (!m_timer) {
        m_timer = new QTimer(widgets.window);
        m_timer->setObjectName(QStringLiteral("EnvelopeTimer"));
        m_timer->setInterval(envelopeTickMs);
    }
    // A handed-in timer's own interval becomes the one that every stopTimer restores.
    m_requestedInterval = m_timer->interval();
}

QString MainWindowProgressView::label() const
{
    return m_label ? m_label->text() : QString();
}

void MainWindowProgressView::setLabel(const QString &text)
{
    if (m_label)
        m_label->setText(text);
}

void MainWindowProgressView::showProgressPanel()
{
    if (m_progressPanel)
        m_progressPanel->show();
    if (m_startPanel)
        m_startPanel->hide();
}

void MainWindowProgressView::showStartPanel()
{
    if (m_startPanel)
        m_startPanel->show();
    if (m_progressPanel)
        m_progressPanel->hide();
}

void MainWindowProgressView::setCanvasImage(const QImage &image)
{
    if (m_canvas)
        m_canvas->setPixmap(QPixmap::fromImage(image));
}

// A shortened interval holds only while the timer runs: stopped, the timer shows the interval asked for.
void MainWindowProgressView::startTimer()
{
    if (m_timer) {
        m_timer->setInterval(cappedInterval(m_requestedInterval));
        m_timer->start();
    }
}

void MainWindowProgressView::stopTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->setInterval(m_requestedInterval);
    }
}

void MainWindowProgressView::setIntervalCap(int ms)
{
    intervalCap = std::max(ms, 0);
}

void MainWindowProgressView::setTimerInterval(int ms)
{
    m_requestedInterval = ms;
    // A running timer takes the cap at once; a stopped one keeps the plain value until startTimer
    // caps it.
    if (m_timer)
        m_timer->setInterval(m_timer->isActive() ? cappedInterval(ms) : ms);
}

void MainWindowProgressView::dimMainMenu()
{
    if (m_dim)
        m_dim();
}

void MainWindowProgressView::undimMainMenu()
{
    if (m_undim)
        m_undim();
}

void MainWindowProgressView::setBusyCursor(bool busy)
{
    if (!m_window)
        return;
    if (busy)
        m_window->setCursor(Qt::WaitCursor);
    else
        m_window->unsetCursor();
}

bool MainWindowProgressView::processEvents()
{
    if (!m_timer || !m_timer->isActive())
        return false;
    // Sleeps until something arrives instead of spinning through the half second.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Handling events may destroy the timer, whose QPointer then reads null: that is how the loop
    // in Envelope learns that no tick will come.
    return !m_timer.isNull();
}

namespace {

// Owns the envelope and its view for as long as the main window lives.
class EnvelopeHolder final : public QObject
{
public:
    explicit EnvelopeHolder(const ProgressWidgets &widgets) : QObject(widgets.window), view(widgets), envelope(view)
    {
        setObjectName(QStringLiteral("progressEnvelope"));
    }
    ~EnvelopeHolder() override
    {
        // The registration is cleared only while it still points at this envelope, so one made
        // since then is left alone.
        if (runProgress() == &envelope)
            setRunProgress(nullptr);
    }
    MainWindowProgressView view;
    ProgressEnvelope envelope;
};

} // namespace

ProgressEnvelope *installProgressEnvelope(const ProgressWidgets &widgets)
{
    auto *holder = new EnvelopeHolder(widgets);
    // The holder is the connection's context, so the connection ends when the holder, destroyed
    // with the window, goes.
    QObject::connect(holder->view.timer(), &QTimer::timeout, holder,
                     [holder] { holder->envelope.EnvelopeTimerTimer(); });
    setRunProgress(&holder->envelope);
    return &holder->envelope;
}

} // namespace listbarcoding
