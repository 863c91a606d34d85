#pragma once
// The pulse on the place under the mouse: two rings on the ground at its
// point, one starting every 600 ms, each growing and fading for 1200 ms.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"

class CSLGPlace;

constexpr LONG SLG_PULSE_INTERVAL_MS = 600;

class CWork_PlaceDrawInfo : public CWork_SlgCommon {
public:
    const CSLGPlace* place = nullptr;
    SceneInterpolator scale0{};
    SceneInterpolator brightness0{};
    SceneInterpolator scale1{};
    SceneInterpolator brightness1{};
    // The ring that started last.
    int toggle = 0;
};

void PlaceDrawInfo_StartRing(CWork_PlaceDrawInfo& work, int ring);
// Starts the pulse on the place; the same place again changes nothing.
HRESULT TMakePlaceDrawInfo(CTaskInfo* parent, CTaskInfo** slot, const CSLGPlace* place);
