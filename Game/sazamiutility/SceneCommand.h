#pragma once
// One command of a motion or texture-animation script as the scene files hold it (40 bytes).

#include "Platform/Win32Types.h"

struct SceneCommand {
    DWORD command;
    DWORD duration;
    // 0 constant speed, 1 accelerating, 2 decelerating; the interval of the step commands.
    DWORD mode;
    DWORD reserved;
    float parameters[6];
};
static_assert(sizeof(SceneCommand) == 40);
