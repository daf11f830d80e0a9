/*
 * Creates the settings store, loads the settings file into it, pads it with empty lines to at
 * least prefsMinLines lines, then builds the designator list.
 */
#include "listbarcoding/EngineStartup.h"

#ifdef TARNWICK_SETUPFILES_STAND_IN
#include "engine/Designators.h"
#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"

namespace engine {

void setupfiles()
{
    prefs = std::make_unique<SettingsStore>();
    prefs->load(prefsFilePath());
    while (prefs->count() < prefsMinLines)
        prefs->lines().append(QString());
    buildDesignators();
}

} // namespace engine
#endif
