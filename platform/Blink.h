#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace platform {

// The style an edit box wears while it flashes: a pink background over the default edit style.
QString pinkEditStyle();

// Draws the user's eye to an edit box that needs attention: gives it the focus, flashes it pink three
// times (200 ms pink, 200 ms normal, each change drawn once through the pacer), then selects its text.
// Input waits meanwhile, about 1.2 seconds.
void blinkField(QLineEdit *box);

// Flashes a label (or any widget) three times: disabled (drawn dimmed) for 200 ms, then enabled for 200 ms, each
// change drawn at once through the pacer. Blocks input meanwhile.
void blinkLabel(QWidget *label);

} // namespace platform
