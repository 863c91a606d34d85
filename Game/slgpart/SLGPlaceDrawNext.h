#pragma once
// The rings that mark every place the unit can reach next: two rings at each
// place, started in turn every 800 ms, each growing over 1.6 s while it
// brightens and darkens again.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"

constexpr LONG SLG_NEXT_RING_MS = 800;

class CWork_PlaceDrawNext : public CWork_SlgCommon {
public:
    SceneInterpolator scale0{};
    SceneInterpolator scale1{};
    SLGRamp brightness0{};
    SLGRamp brightness1{};
    SLGRamp timer{};
};

void PlaceDrawNext_StartRing(CWork_PlaceDrawNext& work, int ring);
// Makes the task when the slot is empty; in any case ring 0 and the timer start again.
HRESULT TMakePlaceDrawNext(CTaskInfo* parent, CTaskInfo** slot);
