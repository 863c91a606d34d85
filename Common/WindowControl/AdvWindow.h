#pragma once
// The message window as the adventure reaches it: free functions on the
// window's task that find its work and forward to it.

#include "Common/WindowControl/AdvWindowWork.h"

class CAdvTextInfoPack;
class CTaskInfo;

// The open and close fades of the animated show and hide.
constexpr DWORD ADV_WINDOW_FADE_MS = 200;

// The typed work lookup: E_INVALIDARG, 0x80040203 without a work, 0x80040204 for another class.
HRESULT GetAdvWindowWork(CTaskInfo* task, CTWork_AdvWindow** work);

HRESULT CreateAdvWindow(CTaskInfo** ownerSlot, CTaskInfo* parent, const AdvWindowSetup* setup);
bool AdvWindowIsVisible(const CTaskInfo* task);
HRESULT AdvWindowSetSkin(CTaskInfo* task, int skinIndex, const WindowSkinSet* set);
// At least one of position and size.
HRESULT AdvWindowSetPlacementChecked(CTaskInfo* task, const POINT* position, const SIZE* size);
HRESULT AdvWindowSetPlacement(CTaskInfo* task, const POINT* position, const SIZE* size);
HRESULT AdvWindowGetPlacement(CTaskInfo* task, POINT* position, SIZE* size);
bool AdvWindowIsShown(CTaskInfo* task);
bool AdvWindowIsInMotion(CTaskInfo* task);
void AdvWindowFinishMotion(CTaskInfo* task);
// With the interface animation setting on and animate, through the 200 ms fade.
HRESULT AdvWindowShow(CTaskInfo* task, bool animate);
HRESULT AdvWindowHide(CTaskInfo* task, bool animate);
HRESULT AdvWindowSetText(CTaskInfo* task, int textNumber, UINT startLine, UINT startOffset, bool hasName,
                         UINT lineCount, const BYTE* lines, const SAdvTextInfoSets& sets, BYTE revealMode);
// The text state's page again, from its line info (the whole page after a load).
HRESULT AdvWindowRefreshText(CTaskInfo* task);
HRESULT AdvWindowClearText(CTaskInfo* task);
HRESULT AdvWindowRequestClear(CTaskInfo* task);
HRESULT AdvWindowRedrawText(CTaskInfo* task);
HRESULT AdvWindowShowAllText(CTaskInfo* task);
bool AdvWindowIsTextComplete(CTaskInfo* task);
HRESULT AdvWindowSetSimpleText(CTaskInfo* task, bool on);
HRESULT AdvWindowGetTextRect(CTaskInfo* task, RECT* rect);
HRESULT AdvWindowGetTextCharCount(CTaskInfo* task, int* count);
// The screen cell of the message text's last laid-out character; an empty cell at the text's origin without one.
HRESULT AdvWindowGetTextEndRect(CTaskInfo* task, RECT* rect);
HRESULT AdvWindowGetWaitIcon(CTaskInfo* task, const WaitIconSkin** icon, AdvWindow::CSkinVTextureList** textures,
                             bool shownSet, UINT kind);
// A failed lookup is reported and answers 0.
HRESULT AdvWindowGetMessageFontFace(CTaskInfo* task, LONG* face);
HRESULT AdvWindowGetNameFontFace(CTaskInfo* task, LONG* face);
CAdvTextInfoPack* AdvWindowGetTextInfoPack(CTaskInfo* task);
HRESULT AdvWindowSuspendTextures(CTaskInfo* task);
HRESULT AdvWindowResumeTextures(CTaskInfo* task);
HRESULT AdvWindowNotImplemented(CTaskInfo* task);
