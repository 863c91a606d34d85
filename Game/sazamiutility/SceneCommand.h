#pragma once
// One command of a motion or texture-animation script as the scene files hold it
// (40 bytes), and a script being run: its owned commands and the one now running.

#include <vector>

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

struct SceneScript {
    std::vector<SceneCommand> commands;
    size_t current = 0;

    // Installs a copy of `count` commands starting at the first; none for a count or array of 0.
    void Install(DWORD count, const SceneCommand* list)
    {
        commands.clear();
        if (count && list)
            commands.assign(list, list + count);
        current = 0;
    }
};
