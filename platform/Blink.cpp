#include "platform/Blink.h"

#include "platform/Pacer.h"

#include <QLineEdit>
#include <QWidget>

namespace platform {
namespace {
constexpr int blinkRounds = 3;
constexpr int blinkMs = 200;
// Longer than any box that is flashed, so the whole text from the caret on ends up selected.
constexpr int selectionLength = 50;
} // namespace

QString pinkEditStyle()
{
    return QStringLiteral("QLineEdit { background-color: #FFC0CB; }");
}

void blinkField(QLineEdit *box)
{
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    // The caret goes to the start so that the final selection covers the whole entry.
    box->deselect();
    box->setCursorPosition(0);
    const QString ownStyle = box->styleSheet();
    for (int round = 0; round < blinkRounds; ++round) {
        box->setStyleSheet(pinkEditStyle());
        pacer().processEvents();
        pacer().pause(blinkMs);
        box->setStyleSheet(ownStyle);
        pacer().processEvents();
        pacer().pause(blinkMs);
    }
    box->setSelection(box->cursorPosition(), selectionLength);
}

void blinkLabel(QWidget *label)
{
    if (!label)
        return;
    for (int round = 0; round < blinkRounds; ++round) {
        label->setEnabled(false);
        pacer().processEvents();
        pacer().pause(blinkMs);
        label->setEnabled(true);
        pacer().processEvents();
        pacer().pause(blinkMs);
    }
}

} // namespace platform
