#pragma once

#include <QString>

class QLineEdit;

namespace platform {

// The style an edit box wears while it flashes: a pink background over the default edit style.
QString pinkEditStyle();

// Draws the user's eye to an edit box that needs attention: gives it the focus, flashes it pink three
// times (200 ms pink, 200 ms normal, each change drawn once through the pacer), then selects its text.
// Input waits meanwhile, about 1.2 seconds.
void blinkField(QLineEdit *box);

} // namespace platform
