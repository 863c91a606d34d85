#pragma once
// The target point: a 2D mark above one place that fades in, holds and fades
// out, then ends; a child of the place drawing task, in its target point slot.

#include "Game/slgpart/SLGCommonWork.h"

class CSLGPlace;

constexpr LONG SLG_TARGET_FADE_MS = 600;
constexpr LONG SLG_TARGET_HOLD_MS = 2500;

class CWork_TargetPoint : public CWork_SlgCommon {
public:
    SLGRamp fade{};
    const CSLGPlace* place = nullptr;
};

// Starts the mark on the place, or restarts the one running from its fade-in.
HRESULT TMakeTargetPoint(CTaskInfo* placeDraw, const CSLGPlace* place);
