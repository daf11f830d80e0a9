#pragma once

#include "ui/DialogHook.h"

namespace listbarcoding {

// The tags and placards wizard: the mail-category dialog (its Tag set to mode before every step, so it
// reloads its values each time), then the tags or placards dialog. Result 1 moves forward, 4 moves back
// (a Back at the first step ends), anything else ends. Returns the number of dialogs shown.
int runTwoStepWizard(int mode, const DialogHook &mailCategory, const DialogHook &secondStep);

} // namespace listbarcoding
