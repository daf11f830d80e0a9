// The progress envelope: the drawing of each stage, the timer's two states and the binding to the window.
#include "listbarcoding/ProgressEnvelope.h"
#include "listbarcoding/MainWindowProgressView.h"
#include "listbarcoding/ProgressView.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace listbarcoding;

namespace {

// The alpha is zero: the background is transparent, which the widget test checks at 0,0.
constexpr QRgb kBackground = 0x00F0F0E8;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kSilver = 0xFFC0C0C0;

// Across the stages, the stack loses envelopes as the stage drops, and the pile gains them. At
// stage 5 the fourth stamp sits at 95,31 and there is no pile at 50,80. At stage 3 the third
// envelope's face covers 95,31 and a second pile envelope appears at 50,80. At stage 0 there is no
// stack and a fifth pile envelope sits at 120,62.
TEST(ProgressEnvelopeTest, StagesDrawStackAndPile)
{
    const struct
    {
        int stage;
        int x, y;
        QRgb expected;
        const char *what;
    } cases[] = {
        {5, 0, 0, kBackground, "corner"},
        {5, 43, 0, kBlack, "first stack envelope's corner"},
        {5, 120, 7, kYellow, "first stamp"},
        {5, 95, 31, kYellow, "fourth stamp"},
        {5, 7, 32, kBlack, "fifth stack envelope's corner"},
        {5, 60, 50, kSilver, "fifth address block"},
        {5, 50, 80, kBackground, "no pile"},
        {5, 120, 62, kBackground, "no pile"},
        {1, 55, 5, kBlack, "return address line"},
        {1, 48, 5, kWhite, "left of the return address line"},
        {1, 63, 5, kWhite, "right of the return address line"},
        {1, 117, 5, kBlack, "stamp outline's corner"},
        {1, 123, 11, kBlack, "stamp outline's far corner"},
        {1, 118, 6, kYellow, "stamp"},
        {1, 87, 17, kSilver, "address block's corner"},
        {1, 113, 26, kSilver, "address block's far corner"},
        {1, 114, 26, kWhite, "right of the address block"},
        {1, 130, 35, kBlack, "envelope outline's far corner"},
        {1, 129, 34, kWhite, "face's far corner"},
        {1, 131, 35, kBackground, "right of the envelope"},
        {3, 102, 24, kYellow, "third stamp"},
        {3, 95, 31, kWhite, "no fourth envelope: the third's face"},
        {3, 50, 80, kWhite, "second pile envelope"},
        {3, 120, 62, kBackground, "no fifth pile envelope"},
        {0, 120, 7, kBackground, "no stack"},
        {0, 95, 31, kBackground, "no stack"},
        {0, 120, 62, kWhite, "fifth pile envelope"},
        {0, 112, 88, kBlack, "fifth pile envelope's fold"},
        {0, 54, 19, kBlack, "fifth pile envelope's top corner"},
        {0, 50, 80, kWhite, "third pile envelope over the second"},
        {0, 131, 129, kBackground, "corner"},
    };
    for (const auto &c : cases) {
        const QImage image = envelopeImage(c.stage);
        // Every stage is drawn on the same 132×130 ARGB32 image.
        ASSERT_EQ(image.size(), QSize(132, 130));
        ASSERT_EQ(image.format(), QImage::Format_ARGB32);
        // On a mismatch the actual pixel is printed in hex, beside the stage, position and
        // description.
        EXPECT_EQ(image.pixel(c.x, c.y), c.expected) << "stage " << c.stage << " at " << c.x << "," << c.y << ": "
                                                     << c.what << " got " << std::hex << image.pixel(c.x, c.y);
    }
}

// Records what the envelope asks of the window; its timer "fires" whenever the envelope waits.
class FakeView final : public ProgressView
{
public:
    QString label() const override { return m_label; }
    void setLabel(const QString &text) override { m_label = text; }
    void showProgressPanel() override { progressPanel = true; }
    void showStartPanel() override { progressPanel = false; }
    void setCanvasImage(const QImage &image) override
    {
        canvas = image;
        ++images;
    }
    void startTimer() override { timerOn = true; }
    void stopTimer() override { timerOn = false; }
    void setTimerInterval(int ms) override { interval = ms; }
    void dimMainMenu() override { dimmed = true; }
    void undimMainMenu() override { dimmed = false; }
    void setBusyCursor(bool on) override { busy = on; }
    // Each pass stands in for an event-loop turn: if the timer is on, it fires the envelope's
    // tick, so a stage waiting for a tick returns at once.
    bool processEvents() override
    {
        ++passes;
        if (timerOn && envelope)
            envelope->EnvelopeTimerTimer();
        return true;
    }

    // This is set after the envelope is constructed, because the envelope needs the view first.
    ProgressEnvelope *envelope = nullptr;
    // A non-empty starting label shows whether the envelope replaced it.
    QString m_label = QStringLiteral("old text");
    bool progressPanel = false;
    bool timerOn = false;
    bool dimmed = false;
    bool busy = false;
    // The interval starts at 500 ms, the same half second that a real window's own timer is given.
    int interval = 500;
    int images = 0;
    int passes = 0;
    QImage canvas;
};

TEST(ProgressEnvelopeTest, RunThenFourSecondsOfFinishedThenTheStartPanel)
{
    FakeView view;
    ProgressEnvelope envelope(view);
    view.envelope = &envelope;

    // Two runs prove that the state after the finished timeout allows a fresh run.
    for (int run = 1; run <= 2; ++run) {
        envelope.beginProgress();
        EXPECT_TRUE(view.busy);
        EXPECT_TRUE(view.dimmed);
        EXPECT_TRUE(view.progressPanel);
        EXPECT_EQ(view.label(), QStringLiteral("Creating and Saving Barcodes")) << "run " << run;
        EXPECT_EQ(view.canvas.pixel(120, 7), kYellow); // stage 5
        EXPECT_FALSE(view.timerOn);                    // only on while a stage waits
        EXPECT_EQ(envelope.progressState(), QStringLiteral("envelope"));

        for (int stage = 4; stage >= 0; --stage)
            envelope.Envelope(stage);
        // Each run adds six images: one from beginProgress and one from each Envelope call for
        // stages 4 to 0.
        EXPECT_EQ(view.images, 6 * run);
        EXPECT_EQ(view.canvas, envelopeImage(0));
        envelope.restoreCursor();
        EXPECT_FALSE(view.busy);

        envelope.endProgress();
        EXPECT_EQ(view.label(), QStringLiteral("Creating and Saving Barcodes\nFinished"));
        EXPECT_EQ(envelope.progressState(), QStringLiteral("progress"));
        // endProgress leaves the timer running at 4000 ms, and the menu stays dimmed until it
        // fires.
        EXPECT_TRUE(view.timerOn);
        EXPECT_EQ(view.interval, 4000);
        EXPECT_TRUE(view.dimmed);
        EXPECT_TRUE(view.progressPanel);

        // The tick in the "progress" state restores the start panel, undims the menu, stops the
        // timer and sets it back to 500 ms.
        envelope.EnvelopeTimerTimer(); // four seconds later
        EXPECT_FALSE(view.timerOn);
        EXPECT_FALSE(view.progressPanel);
        EXPECT_FALSE(view.dimmed);
        EXPECT_EQ(view.interval, 500);
        EXPECT_EQ(envelope.progressState(), QStringLiteral("envelope"));
    }
}

TEST(ProgressEnvelopeTest, RunStartedDuringFinishedStillGetsItsTicks)
{
    FakeView view;
    ProgressEnvelope envelope(view);
    view.envelope = &envelope;
    envelope.beginProgress();
    envelope.endProgress();
    envelope.beginProgress(); // must not hang waiting for a tick that the "progress" state swallows
    EXPECT_EQ(envelope.progressState(), QStringLiteral("envelope"));
    // The new run restores the half-second tick even though the finished timeout had set 4000 ms.
    EXPECT_EQ(view.interval, 500);
    EXPECT_TRUE(view.dimmed);
}

TEST(ProgressEnvelopeTest, WindowShownAgainDuringFinishedStillReturnsToTheStartPanel)
{
    FakeView view;
    ProgressEnvelope envelope(view);
    view.envelope = &envelope;
    envelope.resetState(); // the window shown for the first time
    EXPECT_EQ(envelope.progressState(), QStringLiteral("envelope"));
    envelope.beginProgress();
    envelope.endProgress();
    envelope.resetState(); // shown again (from the Dock) within the four seconds
    // Showing the window again during the four seconds keeps the "progress" state, so the pending
    // tick still restores the start panel.
    EXPECT_EQ(envelope.progressState(), QStringLiteral("progress"));
    envelope.EnvelopeTimerTimer();
    EXPECT_FALSE(view.progressPanel);
    EXPECT_FALSE(view.dimmed);
    EXPECT_FALSE(view.timerOn);
    EXPECT_EQ(view.interval, 500);
}

// The components carry no object names: the view drives what it is handed and looks nothing up.
TEST(ProgressEnvelopeTest, DrivesTheComponentsItIsHanded)
{
    QWidget window;
    auto *startPanel = new QWidget(&window);
    auto *progressPanel = new QWidget(&window);
    auto *label = new QLabel(progressPanel);
    auto *canvas = new QLabel(progressPanel);
    auto *timer = new QTimer(&window);
    timer->setInterval(500);
    progressPanel->hide();
    window.show();
    int dims = 0;
    int undims = 0;

    ProgressWidgets widgets;
    widgets.window = &window;
    widgets.startPanel = startPanel;
    widgets.progressPanel = progressPanel;
    widgets.label = label;
    widgets.canvas = canvas;
    widgets.timer = timer;
    widgets.dimMainMenu = [&dims] { ++dims; };
    widgets.undimMainMenu = [&undims] { ++undims; };
    // installProgressEnvelope returns the same envelope that runProgress() hands out afterward.
    ProgressEnvelope *envelope = installProgressEnvelope(widgets);
    ASSERT_EQ(runProgress(), envelope);

    // The window is shown, so the real timer handed over can tick during beginProgress.
    envelope->beginProgress(); // returns after one real tick of the timer handed over
    EXPECT_EQ(dims, 1);
    EXPECT_EQ(undims, 0);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(startPanel->isVisibleTo(&window));
    EXPECT_TRUE(progressPanel->isVisibleTo(&window));
    EXPECT_EQ(label->text(), QStringLiteral("Creating and Saving Barcodes"));
    const QImage shown = canvas->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(132, 130));
    EXPECT_EQ(shown.pixel(120, 7), kYellow);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0); // the panel shows through
    // After beginProgress the timer is stopped again, because it runs only while a stage waits.
    EXPECT_FALSE(timer->isActive());

    envelope->restoreCursor();
    envelope->endProgress();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 4000);
    EXPECT_EQ(label->text(), QStringLiteral("Creating and Saving Barcodes\nFinished"));
    // The tick is called directly rather than waiting four real seconds.
    envelope->EnvelopeTimerTimer(); // what the timer does four seconds later
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_EQ(undims, 1);
    EXPECT_TRUE(startPanel->isVisibleTo(&window));
    EXPECT_FALSE(progressPanel->isVisibleTo(&window));
}

// A window that hands over no timer gets one of its own, ticking every half second; components it leaves out
// are not driven.
TEST(ProgressEnvelopeTest, MakesItsOwnTimerWhenHandedNone)
{
    QWidget window;
    int dims = 0;
    int undims = 0;
    ProgressWidgets widgets;
    widgets.window = &window;
    widgets.dimMainMenu = [&dims] { ++dims; };
    widgets.undimMainMenu = [&undims] { ++undims; };
    MainWindowProgressView view(widgets);
    ASSERT_NE(view.timer(), nullptr);
    // The timer the view makes for itself is parented to the window.
    EXPECT_EQ(view.timer()->parent(), &window);
    EXPECT_EQ(view.timer()->interval(), 500);
    view.setLabel(QStringLiteral("Creating and Saving Barcodes"));
    // With no label widget handed over, setting a label has no effect and the label reads back
    // empty.
    EXPECT_EQ(view.label(), QString());
    // With no panels handed over, showProgressPanel has nothing to show.
    view.showProgressPanel();
    view.dimMainMenu();
    view.undimMainMenu();
    // The menu callbacks still run, one call each.
    EXPECT_EQ(dims, 1);
    EXPECT_EQ(undims, 1);
}

} // namespace
