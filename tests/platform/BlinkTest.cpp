/*
 * Checks that blinkField flashes a line edit by swapping its style sheet through the platform
 * pacer, and that a null box is ignored. A recording pacer is installed in place of the global
 * one, so each repaint and wait is captured rather than performed. The previous pacer is put back
 * afterwards so that later tests are not affected.
 */
#include "platform/Blink.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records the box's look each time a change is drawn, and the waits.
class RecordingPacer final : public platform::Pacer
{
public:
    // Called wherever a change would be drawn, so the captured style sheets show the box's look at
    // each step; box must be set before blinkField runs.
    void processEvents() override { events << box->styleSheet(); }
    void pause(int ms) override { pauses << ms; }
    QLineEdit *box = nullptr;
    QStringList events;
    QList<int> pauses;
};

} // namespace

TEST(BlinkTest, FlashesThreeTimesThenSelectsTheTextAndKeepsTheBoxOwnStyle)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *box = new QLineEdit(&window);
    const QString ownStyle = QStringLiteral("QLineEdit { color: navy; }");
    box->setStyleSheet(ownStyle);
    box->setText(QStringLiteral("12345"));
    box->setCursorPosition(5);
    window.show();
    other->setFocus();

    RecordingPacer pacer;
    pacer.box = box;
    platform::Pacer *previous = &platform::pacer();
    platform::setPacer(&pacer);
    platform::blinkField(box);
    platform::setPacer(previous);

    const QString pink = platform::pinkEditStyle();
    EXPECT_EQ(pacer.events, QStringList({pink, ownStyle, pink, ownStyle, pink, ownStyle}));
    EXPECT_EQ(pacer.pauses, QList<int>({200, 200, 200, 200, 200, 200}));
    EXPECT_EQ(box->styleSheet(), ownStyle);
    EXPECT_EQ(window.focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("12345"));
}

TEST(BlinkTest, NoBoxDoesNothing)
{
    platform::blinkField(nullptr);
}
