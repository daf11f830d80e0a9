#pragma once

#include "listbarcoding/ProgressView.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class QWidget;

namespace listbarcoding {

class ProgressEnvelope;

// What the progress display works with, handed over by the window that shows it. A component left out is
// simply not driven; without a timer one is made on the window.
struct ProgressWidgets
{
    QWidget *window = nullptr;        // takes the busy cursor; owns the envelope
    QWidget *startPanel = nullptr;    // Panel1
    QWidget *progressPanel = nullptr; // Panel3
    QLabel *label = nullptr;          // progressLabel
    QLabel *canvas = nullptr;         // envelopeCanvas, showing the bitmap
    QTimer *timer = nullptr;          // EnvelopeTimer
    std::function<void()> dimMainMenu;
    std::function<void()> undimMainMenu;
};

// Binds the progress envelope to the components the main window hands over.
class MainWindowProgressView final : public ProgressView
{
public:
    explicit MainWindowProgressView(const ProgressWidgets &widgets);

    // For tests: while the timer runs, every interval the envelope asks for (its 500 ms tick, its 4 s pause) is
    // cut to at most ms, in every view; 0 restores the real intervals.
    static void setIntervalCap(int ms);
    QTimer *timer() const { return m_timer; }

    QString label() const override;
    void setLabel(const QString &text) override;
    void showProgressPanel() override;
    void showStartPanel() override;
    void setCanvasImage(const QImage &image) override;
    void startTimer() override;
    void stopTimer() override;
    void setTimerInterval(int ms) override;
    void dimMainMenu() override;
    void undimMainMenu() override;
    void setBusyCursor(bool busy) override;
    bool processEvents() override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_startPanel;
    QPointer<QWidget> m_progressPanel;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_canvas;
    QPointer<QTimer> m_timer;
    int m_requestedInterval = 0;
    std::function<void()> m_dim;
    std::function<void()> m_undim;
};

// Makes the main window's progress envelope and makes it the one that inputRdr shows: the envelope, its
// view and the timer connection live as long as widgets.window. Call once after the window's widgets exist.
ProgressEnvelope *installProgressEnvelope(const ProgressWidgets &widgets);

} // namespace listbarcoding
