#pragma once

class QWidget;

namespace platform {

// Flashes a label (or any widget) three times: disabled (drawn dimmed) for 200 ms, then enabled for 200 ms, each change
// drawn at once. Blocks input meanwhile, as the waits do not process messages.
void blinkLabel(QWidget *label);

} // namespace platform
