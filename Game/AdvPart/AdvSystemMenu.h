#pragma once
// The adventure's system menu: the adventure menu built from "MenuItemAdv.png"
// and the states of the sequences that the tray, the menu keys and the menu
// start while a command waits for the reader. Every sequence but the two that
// leave the adventure ends by resuming the waiting command through the
// handler it gave when it polled.

#include "Common/Menu/Menu.h"
#include "Platform/Win32Types.h"

class CSTexture;
class CTaskInfo;
class CVTexture;

// Command ids of the adventure menu.
constexpr DWORD ADV_MENU_SAVE = 1;
constexpr DWORD ADV_MENU_LOAD = 2;
constexpr DWORD ADV_MENU_AUTO_SAVE_FIRST = 3;  // 3..5: the three newest auto-saves
constexpr DWORD ADV_MENU_AUTO_SAVE_LAST = 5;
constexpr DWORD ADV_MENU_BGM = 6;
constexpr DWORD ADV_MENU_SE = 7;
constexpr DWORD ADV_MENU_VOICE = 8;
constexpr DWORD ADV_MENU_SYSTEM_SE = 9;
constexpr DWORD ADV_MENU_CONFIG = 10;
constexpr DWORD ADV_MENU_TITLE = 11;
constexpr DWORD ADV_MENU_SCREEN_MODE = 12;
constexpr DWORD ADV_MENU_HIDE_WINDOWS = 13;
constexpr DWORD ADV_MENU_BACK_LOG = 14;
// The item that opens the auto-save submenu.
constexpr UINT ADV_MENU_AUTO_SAVE_INDEX = 3;

// One row of a menu table: id 0 without a submenu is a separator, id -1 ends a table.
struct AdventureMenuRow {
    int id;
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    bool checkable;
    const AdventureMenuRow* submenu;
};

// "MenuItemAdv.png" of "wnd.arc" into the picture and a video texture of its
// size that draws from it; whatever both held before is released first.
HRESULT LoadAdventureMenuTexture(CVTexture** texture, CSTexture* picture);
// Appends the row (with its submenu) to the menu.
HRESULT AddAdventureMenuItem(GsMenu::CMenu* menu, const AdventureMenuRow* row, CVTexture* texture);
// All items anew: check marks from the sound settings, the screen-mode item
// only where the window mode works, the auto-save submenu with exactly the
// existing auto-saves.
HRESULT BuildAdventureMenu(GsMenu::CMenu* menu, CVTexture* texture);
// "０" to "９"; above 9 "９".
LPCSTR GetFullWidthDigit(UINT n);

namespace AdvPart {

// The states of the sequences, in the order they run.
int* HideWindowsState(int* result, CTaskInfo* task);
int* WaitWindowsHiddenState(int* result, CTaskInfo* task);
int* ResumeAfterMenuState(int* result, CTaskInfo* task);
int* PrepareConfigState(int* result, CTaskInfo* task);
int* OpenConfigState(int* result, CTaskInfo* task);
int* ResumeAfterConfigState(int* result, CTaskInfo* task);
int* PrepareSaveState(int* result, CTaskInfo* task);
int* CaptureForSaveState(int* result, CTaskInfo* task);
int* OpenSaveState(int* result, CTaskInfo* task);
int* ResumeAfterSaveState(int* result, CTaskInfo* task);
int* PrepareLoadState(int* result, CTaskInfo* task);
int* OpenLoadState(int* result, CTaskInfo* task);
int* ResumeAfterLoadState(int* result, CTaskInfo* task);
// With the result word -1 the script resumes, else the game restarts with that slot.
int* LoadResultState(int* result, CTaskInfo* task);
int* WaitLoadFadeOutState(int* result, CTaskInfo* task);
int* PrepareBackLogState(int* result, CTaskInfo* task);
int* OpenBackLogState(int* result, CTaskInfo* task);
int* ResumeAfterBackLogState(int* result, CTaskInfo* task);
// The command id the popup left in the result word.
int* MenuCommandState(int* result, CTaskInfo* task);
int* AskAutoSaveState(int* result, CTaskInfo* task);
int* AutoSaveAnswerState(int* result, CTaskInfo* task);
int* VerifyAutoSaveState(int* result, CTaskInfo* task);
int* AskTitleState(int* result, CTaskInfo* task);
int* TitleAnswerState(int* result, CTaskInfo* task);
int* LeaveForTitleState(int* result, CTaskInfo* task);
int* FadeOutToTitleState(int* result, CTaskInfo* task);
int* WaitTitleFadeOutState(int* result, CTaskInfo* task);

}  // namespace AdvPart
