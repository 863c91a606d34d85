#pragma once
// What the script's strategy commands started on the map: every call of the
// map's script entries in order, and the frames each running display has
// left. The map screen that draws these displays is not built yet.

#include <string>
#include <vector>

#include "Platform/Win32Types.h"

class CSLGPlace;
class CSLGUnit;

enum class SlgScriptCall {
    SetCameraPos,
    MoveCamera,
    TargetPoint,
    PlayEso,
    ShowInfo,
    AppearEffect,
    DeleteEffect,
    CalcStationing,
};

struct SlgScriptCallRecord {
    SlgScriptCall call;
    CSLGPlace* place;
    CSLGUnit* unit;
    // The move or line time, or the disappear style.
    DWORD value;
    bool allEnemies;
};

struct SlgScriptDisplays {
    std::vector<SlgScriptCallRecord> calls;
    std::string infoText;
    CSLGPlace* cameraTarget = nullptr;
    int cameraFrames = 0;
    int targetPointFrames = 0;
    int esoFrames = 0;
    int infoFrames = 0;
    int unitEffectFrames = 0;
};
