#pragma once
// The place information window: a bar with the place's move cost and values
// at the top or bottom of the screen, and a panel with its name, occupation,
// mana, building and construction progress at the side, with one button on
// the player's own places whose click goes to the parent.

#include "Common/WindowControl/PolyWindow.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

namespace GsUIF {
class CItem;
}
class CSLGPlace;

constexpr DWORD SLG_REQUEST_CONSTRUCTION_PART = 4105;
constexpr DWORD SLG_REQUEST_PLACE_BUTTON = 4106;
constexpr DWORD SLG_PLACE_PICTURE = 13;
constexpr LONG SLG_PLACE_BAR_WIDTH = 490;
constexpr LONG SLG_PLACE_BAR_HEIGHT = 51;
constexpr LONG SLG_PLACE_PANEL_WIDTH = 312;
constexpr LONG SLG_PROGRESS_WIDTH = 200;
// The button's states: normal, under the cursor, pressed, disabled.
constexpr int SLG_PLACE_BUTTON_DISABLED = 3;

struct SLGPlaceButton {
    GsUIF::CItem* item = nullptr;
    int state = 0;
};

class CWork_PlaceInfoWnd : public CWork_SlgCommon {
public:
    const CSLGPlace* place = nullptr;
    CPolyWindow frame;
    LONG barX = 0;
    LONG barY = 0;
    LONG panelX = 0;
    LONG panelY = 0;
    GsUIF::CItem* panel = nullptr;
    SLGPlaceButton button;
    int hover = 0;
    int clicked = 0;
    CTaskInfo* self = nullptr;
    CTaskInfo* child = nullptr;
    int leftClick = 0;
};

// The place's building of slot 0 is one of the twelve.
bool PlaceHasBuilding(const CSLGPlace& place);
// The owner the window names: the player's own places as the player's owner number.
int PlaceInfoOwner(const CSLGPlace& place);
// The widest share of the eight slots' constructions, 0..65536, with `part` 1/256 of a unit more done;
// -1 when no slot is under construction.
LONG PlaceConstructionRatio(const CSLGPlace& place, int part);

// Opens the window for the place, or moves the open one to it, laid out by the mouse position.
HRESULT TMakePlaceInfoWnd(CTaskInfo* parent, CTaskInfo** slot, const CSLGPlace* place);
