#pragma once
// The strategy map's points and routes, the projection and fog settings and the
// camera paths a scene file carries.

#include <optional>
#include <string>
#include <vector>

#include "Game/sazamiutility/SceneCommand.h"
#include "Platform/Win32Types.h"

struct ScenePoint {
    std::string name;
    // STAT begins with the point's id.
    BYTE stat[244] = {};
    BYTE param1[164] = {};
    BYTE param2[164] = {};
    float position[3] = {};
};

struct SceneNodeLine {
    BYTE bytes[12];
};

struct SceneNode {
    // A value of the strategy model, the ids of the two points joined, the line count.
    DWORD stat[4] = {};
    SceneNodeLine lines[8] = {};
};

struct SceneProjection {
    BYTE bytes[176] = {};
};

struct SceneCamera {
    std::string name;
    float first[3] = {};
    std::vector<SceneCommand> firstCommands;
    float second[3] = {};
    std::vector<SceneCommand> secondCommands;
};
