#pragma once
// The coloured layer over the whole strategy map: hidden, shown, faded in or
// out as a whole, or wiped in or out as a grid of squares that grow or shrink
// along the screen's diagonals.

#include "Game/slgpart/SLGCommonWork.h"
#include "Platform/D3D9/D3D9.h"

constexpr int SLG_FILTER_HIDDEN = 0;
constexpr int SLG_FILTER_SHOWN = 1;
constexpr int SLG_FILTER_FADING = 2;
constexpr int SLG_FILTER_WIPING = 3;

constexpr int SLG_FILTER_COLUMNS = 20;
constexpr int SLG_FILTER_ROWS = 15;
constexpr int SLG_FILTER_SQUARE = 40;
// The counter of a wipe: 32 units a diagonal, and the last one's full 256.
constexpr int SLG_FILTER_DIAGONAL_STEP = 32;
constexpr int SLG_FILTER_WIPE_END = (SLG_FILTER_COLUMNS + SLG_FILTER_ROWS - 2) * SLG_FILTER_DIAGONAL_STEP + 256;

class CWork_SLGPlaneFilter : public CWork_SlgCommon {
public:
    int state = SLG_FILTER_HIDDEN;
    int hidden = 1;
    D3DCOLOR colour = 0xFF000000;
    // A: the alpha a hiding wipe uses; B: the shown filter's.
    BYTE alphaA = 0;
    BYTE alphaB = 0;
    SLGRamp progress{};
};

// Makes the task when the slot is empty, else nothing.
HRESULT TMakePlaneFilter(CTaskInfo* parent, CTaskInfo** slot);
// A fade over the whole screen; a fade the same way continues from the alpha reached. E_FAIL without a task.
HRESULT mcrSLGFilterFade(CTaskInfo* task, LONG time, int hide, D3DCOLOR colour, BYTE alpha);
// A wipe of squares; the same hide flag as the current one only takes the colour and the alpha.
HRESULT mcrSLGFilterScaleSquare(CTaskInfo* task, LONG time, int hide, D3DCOLOR colour, BYTE alpha);
// Each 0 without a task.
int PlaneFilter_IsHidden(CTaskInfo* task);
int PlaneFilter_IsSettled(CTaskInfo* task);
D3DCOLOR PlaneFilter_GetColor(CTaskInfo* task);
BYTE PlaneFilter_GetAlpha(CTaskInfo* task);
// How far the squares of a diagonal are grown, 0..1, at a wipe's counter value.
float PlaneFilterDiagonalScale(int value, int diagonal, bool hiding);
