#pragma once
// The map picture flying away as a battle starts: the blurred copy of the
// screen the bloom pass left, moved, grown and turned in one of eight
// variants, with a trail of fainter copies back to where it started.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"

class CWork_BattleInEffect;

using BattleInEffectHook = HRESULT (*)(CWork_BattleInEffect& work);

constexpr int SLG_BATTLE_IN_VARIANTS = 8;

class CWork_BattleInEffect : public CWork_SlgCommon {
public:
    LONG duration = 0;  // ms
    int additive = 0;
    // The variant drawn at creation, 0..7.
    int variant = 0;
    // Nothing is drawn until a variant has started.
    BattleInEffectHook drawHook = nullptr;
    SLGRamp alphaRamp{};
    SLGRamp xRamp{};
    SLGRamp yRamp{};
    SceneInterpolator scaleX{};
    SceneInterpolator scaleY{};
    SceneInterpolator rotation{};  // degrees
};

// The main screen's duration.
constexpr LONG SLG_BATTLE_IN_EFFECT_MS = 1200;

// Made hidden when the slot is empty; the variant is drawn with the C runtime's rand and starts in the next move.
HRESULT TMakeBattleInEffect(CTaskInfo* parent, CTaskInfo** slot, LONG duration);
// 0; a null task does nothing.
HRESULT TCtrlChild_BattleInEffectKill(CTaskInfo* task);
