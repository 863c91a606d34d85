#pragma once
// The glow over one unit's icon while the map shows that unit: a copy of the
// icon that grows to one and a half times its size and fades, drawn normal
// and then additive.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"

class CSLGUnit;

constexpr DWORD SLG_UNIT_DRAW_INFO_PRIORITY = 7105;

class CWork_UnitDrawInfo : public CWork_SlgCommonPlace {
public:
    CWork_UnitDrawInfo() { RestartPulse(); }
    void RestartPulse();

    CSLGUnit* unit = nullptr;
    // 1 when the unit was last found among its place's enemy units.
    int enemySide = 0;
    // The icon's top-left as last found.
    int x = 0;
    int y = 0;
    SceneInterpolator pulseScale{};
    SceneInterpolator pulseAlpha{};
};

// Made when the slot is empty, aimed at the unit (another unit restarts the pulse) and stepped once.
HRESULT TMakeUnitDrawInfo(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit);
inline HRESULT TCtrlChild_UnitDrawInfo_Kill(CTaskInfo* task) { return SLGKillTask(task); }
int* TMvUnitDrawInfo_Main(int* result, CTaskInfo* task);
int* TDrUnitDrawInfo(int* result, CTaskInfo* task);
