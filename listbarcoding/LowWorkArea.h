#pragma once

class QScrollArea;
class QWidget;

namespace listbarcoding {

// On a screen whose work area is lower than the window, the window keeps its size but its content
// scrolls in a box of the work-area height minus 50, with the scroll bar always shown and the track
// rectangle stretched behind it. workAreaHeight < 0 reads the work area of the window's screen.
// Returns whether the rule applied.
bool applyLowWorkArea(QWidget *window, QScrollArea *scrollBox, QWidget *trackRect, int workAreaHeight = -1);

} // namespace listbarcoding
