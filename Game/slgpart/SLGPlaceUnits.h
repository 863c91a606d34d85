#pragma once
// The unit icons stationed on a place: their size by the place's distance from
// the eye, their rows under the place's point, and the current unit standing
// alone above it.

#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"

struct SLGPlaceUnitList {
    CSLGPlace* place;
    CSLGUnit* playerUnits[SLG_PLACE_UNITS];
    POINT playerPositions[SLG_PLACE_UNITS];
    CSLGUnit* enemyUnits[SLG_PLACE_UNITS];
    POINT enemyPositions[SLG_PLACE_UNITS];
};

// 0 none, 1 a player unit, 4 an enemy unit, 5 an enemy of a special kind.
int GetUnitIconKind(const CSLGUnit* unit, BOOL enemySide);
// The icon rectangle of the kind (the current unit's table for the current unit) times the scale;
// E_INVALIDARG for a kind past 5.
HRESULT GetUnitIconSize(int* width, int* height, int kind, const CSLGUnit* unit, float scale);
inline HRESULT SlgIconSize(int* width, int* height, int kind, const CSLGUnit* unit, float scale)
{
    return GetUnitIconSize(width, height, kind, unit, scale);
}
// The icon rectangles in the common icon sheet, for kinds 0..5.
const RECT& GetUnitIconRect(int kind, bool current);

// 1 up to 1200 from the eye, falling to 0.5 at 3500 and beyond.
float GetPlaceUnitScale(const CSLGPlace& place);
// Rows of four of one side's units as offsets; the widest row's width.
int LayoutPlaceUnitIcons(BOOL enemySide, const CSLGPlace& place, POINT (&positions)[SLG_PLACE_UNITS]);
// The icon centred above the position (the place's point when null) on 800x600; the in-front flag.
int ProjectUnitIcon(const float* position, const CSLGUnit& unit, POINT* corner, float* depth,
                    const CMMD3DCamera& camera, const CSLGPlace& place);
// With the current map camera; stores the unit's screen state and scale. 0 without a unit.
HRESULT CalcUnitScreenPos(const void* owner, CSLGUnit* unit, const float* position, POINT* corner, float* depth);
// Every unit of the place laid out and stored, the current unit alone above the point.
HRESULT CalcPlaceUnitsScreenPos(const void* owner, SLGPlaceUnitList* list, CSLGPlace* place);
// The list from the units' stored positions.
HRESULT GetPlaceUnitList(const void* unused, SLGPlaceUnitList* list, CSLGPlace* place);
// The place's units laid out again after one came or went; none does nothing.
HRESULT MakeStationingUnit(CSLGPlace* place);
// The acting unit's icon alone above its place's point.
HRESULT CalcStationingCommandUnit(CSLGUnit* unit);
