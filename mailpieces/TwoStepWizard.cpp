/*
 * Alternates the mail-category dialog and the second dialog until one returns neither forward nor
 * back, counting every dialog shown. Unset hooks show nothing and give 0.
 */
#include "mailpieces/TwoStepWizard.h"

namespace mailpieces {

int runTwoStepWizard(int mode, const ui::DialogHook &mailCategory, const ui::DialogHook &secondStep)
{
    if (!mailCategory.isSet() || !secondStep.isSet())
        return 0;
    int shown = 0;
    int step = 1;
    while (step == 1 || step == 2) {
        if (mailCategory.setTag)
            mailCategory.setTag(mode);
        const int result = step == 1 ? mailCategory.showModal() : secondStep.showModal();
        ++shown;
        // Back from the second step returns to the first; from the first it ends.
        if (result == 4)
            step = step == 1 ? 0 : step - 1;
        else if (result == 1)
            ++step;
        else
            step = 0;
    }
    return shown;
}

} // namespace mailpieces
