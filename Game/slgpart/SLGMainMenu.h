#pragma once
// The map's popup menus: the system menu, the unit command and unit show
// menus and the place show menu, built from rows of the common picture strip,
// opened as a popup and reporting the chosen command code to the map screen.

#include "Common/Menu/Menu.h"
#include "Game/slgpart/SLGCommonWork.h"

class CSLGPlace;
class CSLGUnit;

// Command codes; every item is identified by its code alone.
constexpr DWORD SLG_MENU_SAVE = 1;
constexpr DWORD SLG_MENU_LOAD = 2;
constexpr DWORD SLG_MENU_BGM = 4;
constexpr DWORD SLG_MENU_SE = 5;
constexpr DWORD SLG_MENU_VOICE = 6;
constexpr DWORD SLG_MENU_SYSTEM_SE = 7;
constexpr DWORD SLG_MENU_CONFIG = 8;
constexpr DWORD SLG_MENU_TITLE_REQUEST = 9;
constexpr DWORD SLG_MENU_SCREEN_MODE = 10;
constexpr DWORD SLG_MENU_RETRY = 13;
constexpr DWORD SLG_MENU_STAY_OPPOSED = 14;
constexpr DWORD SLG_MENU_DESTINATION = 15;
constexpr DWORD SLG_MENU_TO_RESERVATION = 16;
constexpr DWORD SLG_MENU_TO_TARGET = 17;
constexpr DWORD SLG_MENU_STAY = 18;
constexpr DWORD SLG_MENU_CONSTRUCTION = 19;
constexpr DWORD SLG_MENU_TRAINING = 20;
constexpr DWORD SLG_MENU_ENERGY_JUMP = 21;
// A third stay code no menu row carries; a command result of it stays like the other two.
constexpr DWORD SLG_MENU_STAY_OTHER = 22;
constexpr DWORD SLG_MENU_UNIT_INFO = 23;
constexpr DWORD SLG_MENU_CHARACTER = 24;
constexpr DWORD SLG_MENU_REMOVE_BUILDING = 25;
constexpr DWORD SLG_MENU_TUTORIALS = 30;
// The menus' title row, taken like no command.
constexpr DWORD SLG_MENU_TITLE = 31;

// The picture of the common list that holds one row per code.
constexpr DWORD SLG_MENU_PICTURE = 12;
constexpr LONG SLG_MENU_ITEM_WIDTH = 111;
constexpr LONG SLG_MENU_ITEM_HEIGHT = 16;
// The slot save the retry starts from.
constexpr UINT SLG_RETRY_SLOT = 54;

// Requests to the parent: the popup closed (code, clicked flag); a unit or place menu's cancel input, whose
// non-zero answer keeps the popup open.
constexpr DWORD SLG_REQUEST_MENU_RESULT = 4097;
constexpr DWORD SLG_REQUEST_MENU_CANCEL = 4098;

// One row of a menu table; code 0 is a separator.
struct MapMenuItemRow {
    DWORD code;
    bool checkable;
};

class CWork_MainMenu : public CWork_SlgCommon {
public:
    // One item per row, its picture the row of the strip that belongs to its code.
    HRESULT AddItem(const MapMenuItemRow& row);
    // The popup's anchor from the unit's icon, the place's point or the shortcut-menu setting.
    void SetPosition();

    GsMenu::CMenu menu;
    DWORD openedByMenuKey = 0;
    int x = 0;
    int y = 0;
    DWORD avoidWindow = 0;
    DWORD parentHandlesCancel = 0;
    DWORD chosenCode = 0;
    DWORD clicked = 0;
    DWORD holdsControl = 0;
    CSLGUnit* unit = nullptr;
    CSLGPlace* place = nullptr;
    // Cleared when the popup task is released.
    CTaskInfo* popupTask = nullptr;
};

HRESULT TMakeSlgMainMenu(CTaskInfo* parent, CTaskInfo** slot);
HRESULT TMakeSlgMainMenu_UnitCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit, DWORD avoidWindow);
HRESULT TMakeSlgMainMenu_UnitShowCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit, DWORD avoidWindow);
HRESULT TMakeSlgMainMenu_PlaceShowCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place);
// The menu closes at its next move, with its popup; 0, also for null.
HRESULT TCtrlChild_SlgMainMenu_Kill(CTaskInfo* task);

// The maker behind the four: a task already in the slot keeps its step.
HRESULT MakeMapMenuTask(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit, CSLGPlace* place, TaskFunction first,
                        DWORD parentHandlesCancel, DWORD avoidWindow);
// The rows appended in table order.
HRESULT SetItemParam(CWork_MainMenu* work, UINT count, const MapMenuItemRow* table);
// The first item with the code that is not a separator goes; nothing when there is none.
HRESULT RemoveMenuItemByCode(DWORD code, GsMenu::CMenu* menu);
// The unit command menu trimmed to the moves and the place commands the unit can make.
HRESULT mcrCtrlMenu_Move(GsMenu::CMenu* menu, const CSLGUnit* unit);
HRESULT mcrCtrlMenu_Training(GsMenu::CMenu* menu, const CSLGUnit* unit);
