#pragma once
// The party menu of the IT gauge: the marker group under the mouse picked
// into the main screen's selection list, and a small vertical menu beside it
// that lists the group's parties and hands the chosen unit back.

#include "Game/sazamiutility/TextLabel.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGUnitIPInfo.h"

constexpr DWORD SLG_GAUGE_SELECTION_LIMIT = 8;
constexpr DWORD SLG_GAUGE_SELECTION_CLEARED = 3;

// Owned by the main screen; the menu reads it by address.
struct SLGGaugeSelection {
    DWORD mode;
    DWORD count;
    SMMUnitIPInfo* entries[SLG_GAUGE_SELECTION_LIMIT];
    // None after clearing and after a cancel.
    CSLGUnit* chosen;
};

class CWork_IpGaugeUnit : public CWork_SlgCommon {
public:
    // The gauge's position when the menu opened: 1 top.
    DWORD top = 0;
    SLGGaugeSelection* selection = nullptr;
    TextLabel labels[SLG_GAUGE_SELECTION_LIMIT];
    int labelWidth = 0;
    int labelHeight = 0;
    int highlight = -1;
};

// The group ordinal of the marker group under the mouse, its entries in the list and marked selected;
// -1 when no marker is hit. The list is cleared first either way.
int SLGPickGaugeMarkers(SLGGaugeSelection* list, DWORD top, int count, SMMUnitIPInfo* array);
// Every listed entry unmarked, the list empty in mode 3.
void SLGClearGaugeSelection(SLGGaugeSelection* list);
// Made when the slot is empty; E_INVALIDARG without a parent, a list, or entries in it.
HRESULT TMakeITGaugeUnit(CTaskInfo* parent, CTaskInfo** slot, DWORD top, SLGGaugeSelection* list);
