#pragma once
// What the strategy screen keeps for the works that draw on its map: the
// map's fog, the two camera angles and the unit whose information is shown.

#include "Game/battlepart/FogSetting.h"

class CSLGUnit;

struct SLGMapState {
    FogRecord fog;
    // Degrees.
    float cameraAngleA = 0.0f;
    float cameraAngleB = 0.0f;
    CSLGUnit* shownUnit = nullptr;
};

SLGMapState& SLGGetMapState();

