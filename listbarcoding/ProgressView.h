#pragma once

#include <QString>

class QImage;

namespace listbarcoding {

// The main-window widgets that the progress envelope drives. The window binds them in
// MainWindowProgressView; tests use a recording fake.
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    virtual QString label() const = 0; // progressLabel's text
    virtual void setLabel(const QString &text) = 0;
    virtual void showProgressPanel() = 0;                 // Panel3 shown, Panel1 hidden
    virtual void showStartPanel() = 0;                    // Panel1 shown, Panel3 hidden
    virtual void setCanvasImage(const QImage &image) = 0; // envelopeCanvas's bitmap
    virtual void startTimer() = 0;                        // EnvelopeTimer on
    virtual void stopTimer() = 0;                         // EnvelopeTimer off
    virtual void setTimerInterval(int ms) = 0;
    virtual void dimMainMenu() = 0;
    virtual void undimMainMenu() = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // Handles the window messages that are pending (waiting for the next one when none is). False when
    // the window is gone and no timer tick can come any more.
    virtual bool processEvents() = 0;
};

} // namespace listbarcoding
