#pragma once
// The flip-book played over a disappearing unit, or over every marked unit of
// one side: frames of the move effect list, enlarged and added above the icons.

#include "Game/slgpart/SLGCommonWork.h"

class CSLGUnit;
struct PlaneSprite;

constexpr DWORD SLG_UNIT_MOVE_EFFECT_PRIORITY = 7204;

class CWork_UnitMoveEffect : public CWork_SlgCommon {
public:
    // 1: frames 0 to 12 in 1000 ms, lifted 8 pixels more; 2: frames 13 to 21 in 800 ms.
    int effectType = 1;
    int side = 0;
    // Null: every marked unit of the side.
    CSLGUnit* unit = nullptr;
    // The integer part is the picture of the move effect list.
    SLGRamp frame{};
};

// Made when the slot is empty; the list's video textures renewed and the type started.
HRESULT TMakeUnitMoveEffect(CTaskInfo** slot, CTaskInfo* parent, int effectType, int side, CSLGUnit* unit);
int* TMvUnitMoveEffect_Main(int* result, CTaskInfo* task);
// The list's video textures go, its pictures stay for the next effect; then the end step.
int* TMvUnitMoveEffect_End(int* result, CTaskInfo* task);
int* TDrUnitMoveEffect(int* result, CTaskInfo* task);
// Centred above a marked on-screen unit's icon; E_INVALIDARG for no unit.
HRESULT DrawEffectAtUnit(const CSLGUnit* unit, const CWork_UnitMoveEffect* work, PlaneSprite* sprite);
// Device reset: the textures renewed, then the work shown again as it was.
bool ReloadMoveEffect(CTaskInfo* task);
