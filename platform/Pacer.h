#pragma once

// The short waits of flashing fields and labels: draw the change, then wait on the tick counter
// without processing messages. Tests install an instant pacer.
namespace platform {

class Pacer
{
public:
    virtual ~Pacer() = default;
    // Processes pending window messages once, so that a change is drawn.
    virtual void processEvents();
    // Waits ms milliseconds without processing messages.
    virtual void pause(int ms);
};

// Installs a pacer; nullptr puts the real one back. The caller keeps ownership.
void setPacer(Pacer *pacer);
Pacer &pacer();

} // namespace platform
