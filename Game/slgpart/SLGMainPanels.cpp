// The map's information displays around an action: closing them before a
// move, restoring them after, and the unit window of the unit under the cursor.

#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/slgpart/SLGAzimuth.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGNextPlaces.h"
#include "Game/slgpart/SLGReservePlace.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGUnitDrawInfo.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

// Opens, closes and restores the information displays of the map, each held as a task in its own
// SlgSlot, where null means it is not there. DrawUnitInfoWnd follows the unit under the cursor and
// remembers it in unitOnMouse, so closing the window and clearing that field belong together.
// SLGElaceInfoPanels takes the displays down, SLGRecoverInfoPanels makes the missing ones again,
// and PlayerUnitMoveInitCommon sets up those the acting unit needs. The unit window opens with its
// input off; SlgUnitWindowWaitEnd turns it on when the window's waiting is ended.
constexpr WORD kUnitWindowItem = PARTY_WND_ITEM_ID;
constexpr DWORD kUnitWindowMovePriority = 7306;
constexpr DWORD kUnitWindowDrawPriority = 7316;

// At once, interface item and all: a window opened for another unit in the same frame takes the same item.
void CloseUnitWindow()
{
    EndTaskNow(SlgSlot(SLG_SLOT_PARTY_INFO_WND));
    // The other functions here read a null slot as "no window", so the slot must not keep the
    // ended task.
    SlgSlot(SLG_SLOT_PARTY_INFO_WND) = nullptr;
}

// Replaces the unit window with one for this unit. An enemy goes in as the second unit on side 1,
// any other as the first unit on side 0.
HRESULT OpenUnitWindow(CTaskInfo* const task, CWork_SlgMain& work, CSLGUnit* const unit)
{
    CPartyInfoWndParam param;
    const bool enemy = unit->IsEnemy();
    // The parameters are filled before the old window is closed, so a failure here leaves that
    // window standing.
    if (const HRESULT hr = enemy ? param.AddSecondUnit(unit) : param.AddFirstUnit(unit); FAILED(hr))
        return hr;
    param.parentItem = nullptr;
    param.itemId = kUnitWindowItem;
    param.mvPrio = kUnitWindowMovePriority;
    param.drPrio = kUnitWindowDrawPriority;
    // The passive window's mode names the party shown; the side places it.
    param.mode = enemy ? PARTY_WND_MODE_ENEMY : PARTY_WND_MODE_PLAYER;
    param.side = enemy ? 1 : 0;
    CloseUnitWindow();
    if (const HRESULT hr = TMakePartyInfoWnd(&SlgSlot(SLG_SLOT_PARTY_INFO_WND), task, &param, &work.unitWindowRes);
        FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakePartyInfoWnd() の実行に失敗しました。");
        return hr;
    }
    return TCtrlPartyInfoWnd_EnableInput(SlgSlot(SLG_SLOT_PARTY_INFO_WND), false);
}

}  // namespace

// A null unit closes both unit displays and forgets the unit; a new unit plays the point sound and
// opens both.
HRESULT DrawUnitInfoWnd(CTaskInfo* const task, CWork_SlgMain* const work, CSLGUnit* const unit)
{
    if (!task || !work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "指定された引数が不正です。");
        return E_INVALIDARG;
    }
    if (!unit) {
        work->unitMenuMode = 0;
        work->unitOnMouse = nullptr;
        CloseUnitWindow();
        return TCtrlChild_UnitDrawInfo_Kill(SlgSlot(SLG_SLOT_UNIT_DRAW_INFO));
    }
    // Callers may pass the same unit again and again: the windows stay as they are and no sound is
    // played.
    if (unit == work->unitOnMouse)
        return S_OK;
    SlgPlaySE(*work, SLG_SE_POINT);
    work->unitOnMouse = unit;
    if (const HRESULT hr = TMakeUnitDrawInfo(task, &SlgSlot(SLG_SLOT_UNIT_DRAW_INFO), unit); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ユニット情報表示タスクの起動に失敗しました。");
        return hr;
    }
    return OpenUnitWindow(task, *work, unit);
}

// Answers 1 only while a window exists and is swapping; without a window it is 0.
int SlgUnitWindowBusy()
{
    CTaskInfo* const window = SlgSlot(SLG_SLOT_PARTY_INFO_WND);
    return window && TCtrlPartyInfoWnd_IsSwapping(window) ? 1 : 0;
}

HRESULT UnitInfoWnd_InputEnable(const BOOL on)
{
    CTaskInfo* const window = SlgSlot(SLG_SLOT_PARTY_INFO_WND);
    // Without a window the answer is 1, which FAILED() does not count as an error, so callers
    // simply go on.
    return window ? TCtrlPartyInfoWnd_EnableInput(window, on != FALSE) : 1;
}

// Has three outcomes: an error without a window, 0 while the window is not yet waiting, so the
// caller asks again, and 1 once its wait was ended and its input turned on.
HRESULT SlgUnitWindowWaitEnd()
{
    CTaskInfo* const window = SlgSlot(SLG_SLOT_PARTY_INFO_WND);
    if (!window)
        return E_INVALIDARG;
    if (!TCtrlPartyInfoWnd_IsWaiting(window))
        return 0;
    if (const HRESULT hr = TCtrlPartyInfoWnd_WaitEnd(window); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TCtrlPartyInfoWnd_WaitEnd() の実行に失敗しました。");
        return hr;
    }
    TCtrlPartyInfoWnd_EnableInput(window, true);
    return 1;
}

// Stops at the first display that fails to close and leaves the later ones standing. The selected
// place is dropped even when unitToo and compassToo are both FALSE.
HRESULT SLGElaceInfoPanels(CWork_SlgMain* const work, const BOOL unitToo, const BOOL compassToo)
{
    if (!work)
        return E_INVALIDARG;
    if (const HRESULT hr = SlgMainLog(SRC_LOC, TCtrlChild_InfoDrawKill(SlgSlot(SLG_SLOT_INFO_LINE), FALSE),
                                  "TCtrlChild_InfoDrawKill() の実行に失敗");
        FAILED(hr))
        return hr;
    if (unitToo) {
        work->unitMenuMode = 0;
        // Forgetting the unit matters as much as closing its window: otherwise DrawUnitInfoWnd
        // would take the same unit as already shown and open nothing.
        work->unitOnMouse = nullptr;
        if (const HRESULT hr = SlgMainLog(SRC_LOC, TCtrlChild_UnitDrawInfo_Kill(SlgSlot(SLG_SLOT_UNIT_DRAW_INFO)),
                                      "TCtrlChild_UnitDrawInfo_Kill() の実行に失敗");
            FAILED(hr))
            return hr;
        CloseUnitWindow();
    }
    work->selectedPlace = nullptr;
    // These four close in the same way, so each entry pairs a slot with the message reported if
    // its task cannot be ended.
    const struct {
        int slot;
        const char* failure;
    } places[] = {
        {SLG_SLOT_PLACE_DRAW_INFO, "TCtrlChild_PlaceDrawInfo_Kill() の実行に失敗"},
        {SLG_SLOT_PLACE_INFO_WND, "TCtrlChild_PlaceInfoWnd_Kill() の実行に失敗"},
        {SLG_SLOT_PLACE_DRAW_NEXT, "TCtrlChild_PlaceDrawNext_Kill() の実行に失敗"},
        {SLG_SLOT_PLACE_DRAW_IP, "TCtrlChild_PlaceDrawIP_Kill() の実行に失敗。"},
    };
    for (const auto& place : places)
        if (const HRESULT hr = SlgMainLog(SRC_LOC, SLGKillTask(SlgSlot(place.slot)), place.failure); FAILED(hr))
            return hr;
    if (compassToo)
        if (const HRESULT hr = SlgMainLog(SRC_LOC, TCtrlChild_Azimuth_Kill(SlgSlot(SLG_SLOT_AZIMUTH)),
                                      "TCtrlChild_Azimuth_Kill() の実行に失敗。");
            FAILED(hr))
            return hr;
    return SlgMainLog(SRC_LOC, TCtrlChild_ReservePlaceDraw_Kill(SlgSlot(SLG_SLOT_RESERVE_PLACE_DRAW)),
                  "TCtrlChild_ReservePlaceDraw_Kill() の実行に失敗");
}

// Makes only what is missing, so it can be called with some displays still open. The compass has
// no argument of its own; the system settings decide on it.
HRESULT SLGRecoverInfoPanels(CTaskInfo* const task, CWork_SlgMain* const work, const BOOL statePanel,
                             const BOOL ipGauge)
{
    if (!task || !work)
        return E_INVALIDARG;
    const CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
    // The state panel belongs to a player unit's action: with no acting unit, or an enemy acting,
    // it is left out.
    if (statePanel && acting && !acting->IsEnemy() && !SlgSlot(SLG_SLOT_STATE_PANEL))
        if (const HRESULT hr = SlgMainLog(SRC_LOC, TMvMakeStatePanel(task, &SlgSlot(SLG_SLOT_STATE_PANEL)),
                                      "TMvMakeStatePanel() の実行に失敗。");
            FAILED(hr))
            return hr;
    if (ipGauge && !SlgSlot(SLG_SLOT_IT_GAUGE))
        if (const HRESULT hr = SlgMainLog(SRC_LOC, TMakeIPGauge(task, &SlgSlot(SLG_SLOT_IT_GAUGE)), "TMakeIPGauge() の実行に失敗");
            FAILED(hr))
            return hr;
    if (!g_SystemInf.IsCompassShown())
        return S_OK;
    if (!SlgSlot(SLG_SLOT_AZIMUTH))
        if (const HRESULT hr = SlgMainLog(SRC_LOC, TMakeAzimuth(task, &SlgSlot(SLG_SLOT_AZIMUTH)), "TMakeAzimuth() の実行に失敗。");
            FAILED(hr))
            return hr;
    // In this setting the compass task must exist but starts hidden, so it is made above first and
    // then hidden instead of shown.
    if (g_SystemInf.IsCompassOnlyWhenRotated()) {
        HideTask(SlgSlot(SLG_SLOT_AZIMUTH));
        return S_OK;
    }
    return TCtrlChild_Azimuth_Show(SlgSlot(SLG_SLOT_AZIMUTH));
}

// Needs an acting unit. Makes the state panel, searches the next places from the unit's place,
// marks its reservation and shows its window, stopping at the first failure.
HRESULT PlayerUnitMoveInitCommon(CTaskInfo* const task, CWork_SlgMain* const work)
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    if (!task || !work || !unit)
        return E_INVALIDARG;
    if (const HRESULT hr = SlgMainLog(SRC_LOC, TMvMakeStatePanel(task, &SlgSlot(SLG_SLOT_STATE_PANEL)),
                                  "TMvMakeStatePanel() の実行に失敗。");
        FAILED(hr))
        return hr;
    if (const HRESULT hr = SlgMainLog(SRC_LOC, SearchNextPlace(unit->place), "CWork_SlgMain::SearchNextPlace() の実行に失敗。");
        FAILED(hr))
        return hr;
    // The marker is made only for a unit with a reservation, and not a second time while one is
    // still drawn.
    if (!SlgSlot(SLG_SLOT_RESERVE_PLACE_DRAW) && unit->HasReservation())
        if (const HRESULT hr = SlgMainLog(SRC_LOC, TMakeReservePlaceDraw(task, &SlgSlot(SLG_SLOT_RESERVE_PLACE_DRAW), unit),
                                      "TMakeReservePlaceDraw() の実行に失敗。");
            FAILED(hr))
            return hr;
    // When the acting unit is already the one in unitOnMouse, this keeps its open window instead
    // of building it anew.
    return SlgMainLog(SRC_LOC, DrawUnitInfoWnd(task, work, unit), "DrawUnitInfoWnd() の実行に失敗。");
}
