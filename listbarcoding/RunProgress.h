#pragma once

namespace listbarcoding {

// What a barcoding run shows while it works: the main window's progress envelope, or nothing at all
// when a run has no window (tests, benchmarks).
class RunProgress
{
public:
    virtual ~RunProgress() = default;
    // Busy cursor, menus dimmed, "Creating and Saving Barcodes", the progress panel, stage 5.
    virtual void beginProgress() = 0;
    // Draws the stage (0 to 5 envelopes still to send) and waits for one tick of the envelope timer.
    virtual void Envelope(int stage) = 0;
    // Puts the normal cursor back once the output is complete.
    virtual void restoreCursor() = 0;
    // Shows "Finished" and starts the four-second return to the start panel and the menus.
    virtual void endProgress() = 0;
};

// The progress display that inputRdr uses; nullptr (the default) shows nothing. The caller keeps ownership.
void setRunProgress(RunProgress *progress);
RunProgress *runProgress();

} // namespace listbarcoding
