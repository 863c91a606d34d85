#pragma once
// What the strategy screen keeps for the works that draw on its map: the
// map's fog, the two camera angles, the unit whose information is shown, and
// the frame's time as the map works take it.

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

// The fast-forward action is held.
bool SLGFastForwardHeld();
// The frame's elapsed milliseconds, four times as many while fast forward is held.
LONG SLGMapFrameMs();
