#pragma once
// One line of information text near the top of the strategy map on a soft
// black plate: fading in, held for a time or until dismissed, fading out; a
// new text fades the old one out first.

#include "Game/sazamiutility/TextLabel.h"
#include "Game/slgpart/SLGCommonWork.h"

constexpr size_t SLG_INFO_TEXT_BYTES = 2048;
constexpr LONG SLG_INFO_FADE_MS = 200;
// Kept until dismissed or replaced.
constexpr int SLG_INFO_UNTIL_DISMISSED = -1;
constexpr int SLG_INFO_PLATE_MIN_WIDTH = 300;
constexpr int SLG_INFO_PLATE_CAP = 32;
constexpr int SLG_INFO_PLATE_Y = 118;
constexpr int SLG_INFO_TEXT_Y = 120;

// The base's ramp times the hold.
class CWork_InfoDraw : public CWork_SlgCommon {
public:
    TextLabel label;
    SLGRamp alpha{};
    int textWidth = 0;
    int textHeight = 0;
    int displayTime = 0;
    char text[SLG_INFO_TEXT_BYTES] = {};
    // Where a fade goes on once it has run out.
    TaskFunction afterFade = nullptr;
};

// Makes the task when the slot is empty and shows the text for that many ms (or until dismissed); a line
// already shown fades out first.
HRESULT TMakeSLGInfoDraw(CTaskInfo* parent, CTaskInfo** slot, LPCSTR text, int displayTime);
// Immediately: the line goes at once; else it fades out first. 0, also for null.
HRESULT TCtrlChild_InfoDrawKill(CTaskInfo* task, BOOL immediate);
