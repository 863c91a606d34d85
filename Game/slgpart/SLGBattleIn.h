#pragma once
// The banner across the middle of the map when a battle starts: two band
// planes, a flashing line and the seven title glyphs, faded in, held until
// the main screen dismisses it, then gone at once or faded out.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"

class CWork_BattleIn : public CWork_SlgCommon {
public:
    SLGRamp bandRamp{};
    SLGRamp titleRamp{};
    // The line's brightness, 0..1.
    SceneInterpolator line{};
};

// The picture of the common list that holds the band halves and the glyphs.
constexpr DWORD SLG_BATTLE_IN_PICTURE = 10;

// Made when the slot is empty; the banner fades in either way.
HRESULT TMakeBattleIn(CTaskInfo* parent, CTaskInfo** slot);
// At once with `immediate`, else after a fade out from the full banner; 0.
HRESULT TCtrlChild_BattleInKill(CTaskInfo* task, BOOL immediate);
