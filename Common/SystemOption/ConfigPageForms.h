#pragma once
// The sound switch and the volume bar as both configuration pages draw them.

#include "Common/SystemOption/ConfigModePage.h"

extern const ConfigSwitchForm g_ConfigSoundSwitch;
extern const ConfigScrollForm g_ConfigVolumeBar;
