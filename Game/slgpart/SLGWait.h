#pragma once
// The wait sign in the strategy screen's bottom-right corner: a turning ring
// over a pulsing label, shown while any of the screen's wait words is set.

#include "Game/sazamiutility/HoshizueTextureList.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonWork.h"

constexpr int SLG_WAIT_PICTURE = 15;
constexpr LONG SLG_WAIT_FADE_MS = 200;
constexpr LONG SLG_WAIT_PULSE_MS = 800;

class CWork_SLGWait : public CWork_SlgCommon {
public:
    CHoshizueTextureList pictures;
    SLGRamp ringAlpha{};
    SLGRamp labelAlpha{};
    int ringAngle = 0;
    PlaneSprite ring{nullptr, 758, 576, {0, 0, 32, 32}, 0, 1.0f, 1.0f, 0xFFFFFF, 0};
    PlaneSprite label{nullptr, 758, 592, {0, 48, 64, 64}, 0, 1.0f, 1.0f, 0xFFFFFF, 0};
};

// Makes the task once and starts loading its picture; an occupied slot is left alone.
HRESULT TMakeWaitDraw(CTaskInfo* parent, CTaskInfo** slot);
// False only for a task that has loaded and shows nothing.
bool IsSLGWaitBusy(CTaskInfo* task);
