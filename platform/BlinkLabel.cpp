/*
 * Dims and restores a widget three times, 200 ms each way, processing events after each change so
 * that the change is drawn.
 */
#include "platform/BlinkLabel.h"

#include "platform/Pacer.h"

#include <QWidget>

namespace platform {

void blinkLabel(QWidget *label)
{
    if (!label)
        return;
    platform::Pacer &pacer = platform::pacer();
    for (int round = 0; round < 3; ++round) {
        label->setEnabled(false);
        pacer.processEvents();
        pacer.pause(200);
        label->setEnabled(true);
        pacer.processEvents();
        pacer.pause(200);
    }
}

} // namespace platform
