#pragma once
// The IT gauge along the bottom of the map: a colour scale from just acted to
// ready, one marker per placed unit at its progress with its number (player
// units above the scale, enemy units below, close markers stacked), and the
// mission IT counter in the corner.

#include <vector>

#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGUnitIPInfo.h"

class CWork_IpGauge : public CWork_SlgCommon {
public:
    CWork_IpGauge() { ramp = SLGRamp{0, 0, 255 << 16, 255}; }

    // The base's ramp is the gauge's alpha. 1 bottom, 0 top; nothing moves the gauge to the top.
    DWORD bottom = 1;
    int playerCount = 0;
    int enemyCount = 0;
    // Rebuilt every frame from the shared entries.
    SMMUnitIPInfo* players[SLG_IP_SELECT_LIMIT] = {};
    SMMUnitIPInfo* enemies[SLG_IP_SELECT_LIMIT] = {};
};

// Pictures of the common list: the gauge and markers, the counter plate, the digits.
constexpr DWORD SLG_GAUGE_PICTURE = 9;
constexpr DWORD SLG_GAUGE_COUNTER_PICTURE = 11;
constexpr DWORD SLG_GAUGE_DIGIT_PICTURE = 1;
// Markers closer than this share a group.
constexpr float SLG_GAUGE_GROUP_SPAN = 0.035f;
// A stacked marker's shift per depth, right and away from the scale.
constexpr int SLG_GAUGE_STACK_X = 3;
constexpr int SLG_GAUGE_STACK_Y = 8;

// Made when the slot is empty; fades in over 200 ms either way.
HRESULT TMakeIPGauge(CTaskInfo* parent, CTaskInfo** slot);
// At once with `immediate`, else after a 200 ms fade out; 0, also for null.
HRESULT TCtrlChild_IPGauge_Kill(CTaskInfo* task, BOOL immediate);
// 1 for a gauge at the top.
int TCtrlChild_IsIpGaugeTop(CTaskInfo* task);

// 0 without a unit, 1 for side 0, else 4, or 5 for an all-rounder or second-option enemy.
int SLGGetUnitIconIndex(const CSLGUnit* unit, DWORD side);
// The marker icon's size; E_INVALIDARG past index 5 or without `size`.
HRESULT SLGGetUnitIconSize(SIZE* size, int index);
// Every rectangle the gauge and its markers take from the gauge picture.
std::vector<RECT> SLGGaugePictureRects();
// The counter plate and its icon in the counter picture.
RECT SLGGaugeCounterPlateRect();
RECT SLGGaugeCounterIconRect();
// The marker numbers' digits, player or enemy, in the digit picture; the counter
// takes the state panel's glyphs (SLGPanelGlyphs).
const DigitGlyphTable& SLGGaugeNumberGlyphs(bool enemy);
// Where a side's marker row starts.
POINT SLGGaugeRowOrigin(bool enemy, bool top);
// A marker's x offset along the scale; the start of the scale for a negative position.
int SLGGaugeMarkerOffset(float position);
// Both sides' lists, the groups numbered as they are drawn.
HRESULT SLGDrawGaugeMarkers(CWork_IpGauge& work, DWORD alpha);
