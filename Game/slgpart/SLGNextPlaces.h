#pragma once
// The places the main screen offers a unit next, and the screen positions of
// the map's places and stationed units.

#include "Game/slgpart/SLGPlaceUnits.h"

constexpr int SLG_NEXT_PLACE_LIMIT = 64;

struct SLGNextPlaceList {
    int count;
    CSLGPlace* places[SLG_NEXT_PLACE_LIMIT];
};

const SLGNextPlaceList& SLGGetNextPlaceList();
// The place's open neighbours, then every base reachable from it; empty for a place without neighbours.
HRESULT SearchNextPlace(const CSLGPlace* place);
// The places' screen fields through the current map camera.
HRESULT SLGCalcPlaceScreenPositions();
// Every place's stationed units, then the current unit on its place; the first failure.
HRESULT CalcStationingUnitToScreen(const void* owner, CSLGUnit* currentUnit);
