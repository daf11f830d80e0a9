#pragma once

#include "ui/DialogHook.h"

namespace mailpieces {

// The tags and placards wizard: the mail-category dialog (its Tag set to mode before every step, so it
// reloads its values each time), then the tags or placards dialog. Result 1 moves forward, 4 moves back
// (a Back at the first step ends), anything else ends. Returns the number of dialogs shown.
int runTwoStepWizard(int mode, const ui::DialogHook &mailCategory, const ui::DialogHook &secondStep);

} // namespace mailpieces
