#pragma once
// The units' IP gauge entries, fullest first.

#include "Platform/Win32Types.h"

class CSLGPlace;
class CSLGUnit;

struct SMMUnitIPInfo {
    DWORD side;  // 0 player, 1 enemy
    // Written by the gauge drawing: 1, 2, ... for the first entry of each marker group, 0 under it.
    DWORD group;
    // Set by the gauge's party menu pick.
    DWORD selected;
    // Progress toward acting, 1 ready; -1 on no place.
    float ratio;
    CSLGUnit* unit;
    CSLGPlace* place;
};

constexpr int SLG_IP_SELECT_LIMIT = 128;

// Every player unit, then every enemy unit, with its gauge at `progress` 1/256 of the IT step, sorted fullest
// first (equal gauges in list order). An unchanged count keeps the array. The count, or E_OUTOFMEMORY with
// the array gone and the pointer null.
int BuildUnitIPInfo(SMMUnitIPInfo** array, int previousCount, DWORD progress);
inline int SLGBuildUnitIPInfo(SMMUnitIPInfo** array, int previousCount, DWORD progress)
{
    return BuildUnitIPInfo(array, previousCount, progress);
}
// Up to 128 entries of that side (0 player, else enemy) that stand on a place, in array order; their count.
int SelectUnitIPInfo(SMMUnitIPInfo* (&out)[SLG_IP_SELECT_LIMIT], DWORD enemySide, SMMUnitIPInfo* array, int count);
inline int SLGCollectUnitIPInfo(SMMUnitIPInfo* (&out)[SLG_IP_SELECT_LIMIT], DWORD side, SMMUnitIPInfo* array, int count)
{
    return SelectUnitIPInfo(out, side, array, count);
}

// The screen's shared entries rebuilt; E_FAIL, and no entries, when that fails.
HRESULT CreateUnitIPInfo(DWORD progress);
// The shared entries whose gauge is full.
int SLGCountReadyUnits();
// A unit on a place whose point has a cost its IP covers.
bool SLGUnitMayAct(const CSLGUnit& unit);
// The first player unit on a place with IP enough for the place's cost, else the first such enemy unit.
CSLGUnit* SLGGetNextActingUnit();
