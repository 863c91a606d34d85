#pragma once
// The marks of a unit's reserved move: its first place and its destination,
// each dropping onto its place from 24 pixels above while it fades in,
// resting, and fading out, over and over.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"

class CSLGUnit;

constexpr LONG SLG_RESERVE_FADE_MS = 200;
constexpr float SLG_RESERVE_DROP = 24.0f;
constexpr float SLG_RESERVE_DROP_SECONDS = 0.6f;

class CWork_ReservePlace : public CWork_SlgCommon {
public:
    const CSLGUnit* unit = nullptr;
    SLGRamp fade{};
    SceneInterpolator drop{};
};

// Makes the task when the slot is empty; in any case it shows the unit, keeping its cycle.
HRESULT TMakeReservePlaceDraw(CTaskInfo* parent, CTaskInfo** slot, const CSLGUnit* unit);
