#pragma once

// The settings load that creating the start screen performs. Until the engine's own start-up module is
// part of the build, a small stand-in below loads the settings file and builds the designator list.
#if __has_include("engine/Startup.h")
#include "engine/Startup.h"
#else
#define TARNWICK_SETUPFILES_STAND_IN 1
namespace engine {
void setupfiles();
}
#endif
