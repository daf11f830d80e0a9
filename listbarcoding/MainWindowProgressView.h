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

// Binds the progress envelope to the main window's widgets, found by objectName: Panel1, Panel3,
// progressLabel, envelopeCanvas (a QLabel showing the bitmap) and the QTimer EnvelopeTimer (made here when
// the window has none). dimMainMenu and undimMainMenu are invoked on the window by name unless the window
// hands over functions of its own.
class MainWindowProgressView final : public ProgressView
{
public:
    explicit MainWindowProgressView(QWidget *mainWindow);

    void setMenuDimmer(std::function<void()> dim, std::function<void()> undim);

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
// view and the timer connection live as long as the window. Call once after the window's widgets exist:
//   installProgressEnvelope(MainWindow, &dimMainMenu, &undimMainMenu);
// Without dim and undim functions the window's own dimMainMenu and undimMainMenu slots are invoked by name.
ProgressEnvelope *installProgressEnvelope(QWidget *mainWindow, std::function<void()> dim = {},
                                          std::function<void()> undim = {});

} // namespace listbarcoding
