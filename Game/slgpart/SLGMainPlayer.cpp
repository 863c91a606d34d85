// Player control on the map: the free camera with picking, the IT gauge band
// and its party menu, the unit and place menus, and the dispatch of the acting
// unit's command to the move and window steps.

#include "Common/GameRes/GameRes.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/InputPlus.h"

namespace {

// Runs the player's control of the map as a chain of task steps sharing CWork_SlgMain.
// PlayerControlStep moves the camera and sends a decision to the menu of a place or unit, or to
// the acting unit's command menu; over the gauge band it hands over to the gauge steps, which
// report back through gaugeSelection. The deferred steps tell a finished step where to return, so
// they are set before leaving. A menu leaves its choice in menuResult, and the step given as
// follow-up acts on it. A nonzero screenReleaseState during a menu means that the unit window asks
// for a screen.
constexpr LONG kGaugeLeft = 48;
constexpr LONG kGaugeRight = 752;
// Top and bottom edge of each band, both included. The two mirror each other in a height of 600:
// 26 + 574 and 104 + 496.
constexpr LONG kGaugeTopBand[2] = {26, 104};
constexpr LONG kGaugeBottomBand[2] = {496, 574};
constexpr DWORD kGaugeCameraMs = 500;
constexpr LONG kFilterFadeMs = 250;

// The first deferred step, player control when none was stored.
int* GoPopped(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const TaskFunction step = work.PopDeferredStep();
    return SlgGoStep(result, task, step ? step : TMvSlgMain_PlayerControl);
}

bool Decided()
{
    return (g_InputPlus.GetActionPressed() & (INPUT_DECIDE | INPUT_LEFT_CLICK)) != 0;
}

// The menu button counts as cancelling because player control and the gauge both answer a cancel
// with the system menu.
bool Cancelled()
{
    return (g_InputPlus.GetActionPressed() & (INPUT_CANCEL | INPUT_MENU | INPUT_RIGHT_CLICK)) != 0;
}

bool Dragging(const CWork_SlgMain& work)
{
    return work.IsLeftDrag() || work.IsRightDrag();
}

// Hands the current mouse state to the work, whose drag and double-click tests the steps here then
// ask.
void UpdateTracker(CWork_SlgMain& work)
{
    work.Update(ReadSlgMouseInput(g_InputPlus, SlgCursorNow()));
}

// Tests the band on the side where the gauge now stands. With the gauge on top, a cursor at 400,
// 104 is inside and one at 400, 105 is not; without a valid cursor the answer is no.
bool OnGaugeBand(const CWork_SlgMain& work)
{
    const LONG* const band = TCtrlChild_IsIpGaugeTop(SlgSlot(SLG_SLOT_IT_GAUGE)) == 1 ? kGaugeTopBand : kGaugeBottomBand;
    const auto x = static_cast<LONG>(work.cursorX);
    const auto y = static_cast<LONG>(work.cursorY);
    return work.cursorValid && x >= kGaugeLeft && x <= kGaugeRight && y >= band[0] && y <= band[1];
}

// The null check is needed: with no acting unit, two null pointers would otherwise compare as
// equal.
bool IsActing(const CSLGUnit* const unit)
{
    return unit && unit == g_SLGCtrl.GetActiveUnit();
}

// Repeats until something is chosen. The gauge is asked before the map, so a click on its band
// does not reach the unit or place behind it.
int* PlayerControlStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const HRESULT hr = mcrFreeCamera(task, FALSE, TRUE, TRUE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrFreeCamera() の実行に失敗。");
    if (SlgSlot(SLG_SLOT_IT_GAUGE) && !Dragging(work) && OnGaugeBand(work)) {
        // The gauge steps take the first entry when they finish, so each of their ways out leads
        // to GaugeResult.
        work.SetDeferredSteps(TMvSlgMain_GaugeResult, TMvSlgMain_PlayerControl);
        return SlgGoStep(result, task, TMvSlgMain_GaugeControl);
    }
    // While dragging, the mouse buttons serve the drag, so neither decision nor cancel is looked
    // at.
    if (Dragging(work))
        return TaskAnswer(result, TaskContinue);
    if (Decided()) {
        // The menus return through the deferred step, so player control is stored before any of
        // them opens. A decision over empty ground just goes on here.
        work.SetDeferredSteps(TMvSlgMain_PlayerControl, nullptr);
        if (IsActing(work.unitOnMouse))
            return SlgGoStep(result, task, TMvSlgMain_BackToCommand);
        if (work.unitOnMouse || work.selectedPlace)
            return SlgGoStep(result, task, TMvSlgMain_ShowCommand);
    } else if (Cancelled()) {
        work.SetDeferredSteps(TMvSlgMain_PlayerControl, nullptr);
        return SlgGoStep(result, task, TMvSlgMain_SystemMenu);
    }
    return TaskAnswer(result, TaskContinue);
}

// Deciding on a marker group: one unit is chosen at once, more open the party menu.
int* DecideOnGauge(int* const result, CTaskInfo* const task, CWork_SlgMain& work, const DWORD top)
{
    SLGGaugeSelection& selection = work.gaugeSelection;
    // The caller has made sure that the group is not empty, so entry 0 exists. With more than one
    // unit the menu gets the selection itself to work on.
    if (selection.count < 2) {
        selection.chosen = selection.entries[0]->unit;
    } else if (const HRESULT hr = TMakeITGaugeUnit(task, &SlgSlot(SLG_SLOT_GAUGE_PARTY_MENU), top, &selection);
               FAILED(hr)) {
        return SlgMainFail(result, SRC_LOC, hr, "TMakeITGaugeUnit() の実行に失敗。");
    }
    // Mode 0 tells GaugeResultStep to go by the chosen unit.
    selection.mode = 0;
    return SlgGoStep(result, task, TMvSlgMain_GaugeSelect);
}

// Handles one frame on the gauge band and leaves its outcome in the selection's mode: 0 for a
// marker, 2 for a unit or place on the map, 1 for the system menu, or cleared when the band is
// left.
int* GaugeControlStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    UpdateTracker(work);
    // The band test needs this frame's cursor, which the camera would read only after it.
    SlgReadCursor(work);
    SLGGaugeSelection& selection = work.gaugeSelection;
    if (!SlgSlot(SLG_SLOT_IT_GAUGE) || Dragging(work) || !OnGaugeBand(work)) {
        selection.mode = SLG_GAUGE_SELECTION_CLEARED;
        return GoPopped(result, task, work);
    }
    const DWORD top = TCtrlChild_IsIpGaugeTop(SlgSlot(SLG_SLOT_IT_GAUGE)) == 1 ? 1 : 0;
    const int group = SLGPickGaugeMarkers(&selection, top, SLGUnitIPInfoCount(), SLGUnitIPInfo());
    HRESULT hr = S_OK;
    // No marker lies under the cursor, so the camera runs with the same flags as in player control
    // and the map behind the band stays usable.
    if (group < 0 || selection.count == 0) {
        hr = SlgFreeCameraFrame(task, &work, FALSE, TRUE, TRUE);
    } else {
        // A marker takes precedence over the map: what was selected there is dropped, so that the
        // decision can only mean the marker's group and not the ground behind it.
        SlgClearPlaceSelection(work);
        if (const HRESULT closed = DrawUnitInfoWnd(task, &work, nullptr); FAILED(closed))
            return SlgMainFail(result, SRC_LOC, closed, "DrawUnitInfoWnd() の実行に失敗。");
        if (Decided())
            return DecideOnGauge(result, task, work, top);
        hr = SlgFreeCameraFrame(task, &work, FALSE, FALSE, FALSE);
    }
    if (FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrFreeCamera() の実行に失敗。");
    // Reached with a unit or place set only when no marker was hit, since the marker branch clears
    // both.
    if ((work.unitOnMouse || work.selectedPlace) && Decided()) {
        selection.mode = 2;
        return GoPopped(result, task, work);
    }
    if (Cancelled() && !Dragging(work)) {
        // GaugeResultStep has no case for mode 1, so coming back from the system menu ends in
        // player control.
        selection.mode = 1;
        return SlgGoStep(result, task, TMvSlgMain_SystemMenu);
    }
    return TaskAnswer(result, TaskContinue);
}

// Waits while the party menu occupies its slot, then moves the camera to the chosen unit. With
// nothing chosen, or a unit without a place, it goes straight to the deferred step.
int* GaugeSelectStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (SlgSlot(SLG_SLOT_GAUGE_PARTY_MENU))
        return TaskAnswer(result, TaskContinue);
    CSLGUnit* const chosen = work.gaugeSelection.chosen;
    // Closing the old unit window is not essential here, so a failure is only reported and the
    // selection goes on.
    if (chosen && work.unitOnMouse && FAILED(DrawUnitInfoWnd(task, &work, nullptr)))
        ReportMessage(SRC_LOC, REPORT_WARNING, "DrawUnitInfoWnd() の実行に失敗。");
    if (chosen && chosen->place) {
        const TaskFunction camera = mcrMoveCameraInit(task, chosen->place, kGaugeCameraMs, FALSE);
        if (!camera)
            return SlgMainFail(result, SRC_LOC, E_FAIL, "mcrMoveCameraInit() の実行に失敗しました。");
        const TaskFunction next = work.PopDeferredStep();
        // The camera step runs first and the deferred step becomes its follow-up, so the result is
        // handled after the camera has its turn.
        return SlgGoStep(result, task, camera, next ? next : TMvSlgMain_PlayerControl);
    }
    return GoPopped(result, task, work);
}

// Turns the selection's mode into the next step. The values are copied first, because the
// selection is cleared before they are used and must not carry over to the next visit to the band.
int* GaugeResultStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const bool doubleClick = work.IsLeftDoubleClick();
    CSLGUnit* const chosen = work.gaugeSelection.chosen;
    const DWORD state = work.gaugeSelection.mode;
    SLGClearGaugeSelection(&work.gaugeSelection);
    work.gaugeSelection.chosen = nullptr;
    if (state == 0 && chosen) {
        if (const HRESULT hr = DrawUnitInfoWnd(task, &work, chosen); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "DrawUnitInfoWnd() の実行に失敗。");
        // DrawUnitInfoWnd has just made the chosen unit the one in unitOnMouse, so this test is
        // about the chosen unit.
        return SlgGoStep(result, task, IsActing(work.unitOnMouse) ? TMvSlgMain_BackToCommand : TMvSlgMain_ShowCommand);
    }
    if (state == 2) {
        if (work.unitOnMouse && !IsActing(work.unitOnMouse))
            return SlgGoStep(result, task, TMvSlgMain_ShowCommand);
        // Only the acting unit can be sent off by a double click; a single click opens its command
        // menu again.
        if (work.unitOnMouse)
            return SlgGoStep(result, task, doubleClick ? TMvSlgMain_QuickMove : TMvSlgMain_BackToCommand);
        if (work.selectedPlace)
            return SlgGoStep(result, task, TMvSlgMain_ShowCommand);
    }
    return SlgGoStep(result, task, TMvSlgMain_PlayerControl);
}

// Picks the menu by what is selected. A place goes before a unit, and with neither the step
// returns to where it was called from.
int* ShowCommandStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (work.selectedPlace)
        return SlgGoStep(result, task, TMvSlgMain_PlaceCommandMenu);
    if (work.unitOnMouse)
        return SlgGoStep(result, task, TMvSlgMain_UnitShowCommand);
    return GoPopped(result, task, work);
}

int* PlaceCommandMenuStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // A negative value stands for "no answer yet" and holds WaitMenuResultStep, so it must be set
    // before the menu is made.
    work.menuResult = -1;
    work.menuValue = 0;
    if (const HRESULT hr = TMakeSlgMainMenu_PlaceShowCommand(task, &SlgSlot(SLG_SLOT_MENU), work.selectedPlace);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeSlgMainMenu_PlaceShowCommand() の実行に失敗。");
    // The menu's closing moves the screen on to the follow-up as well.
    return SlgGoStep(result, task, TMvSlgMain_WaitMenuResult, TMvSlgMain_PlaceCommandResult);
}

// Serves the place menu: any value from 0 up counts as an answer.
int* WaitMenuResultStep(int* const result, CTaskInfo* const task, const CWork_SlgMain& work)
{
    if (work.menuResult < 0)
        return TaskAnswer(result, TaskContinue);
    return SlgGoStep(result, task, TMvSlgMain_PlaceCommandResult);
}

int* PlaceCommandResultStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Removing a building is the one choice with a step of its own; the others go back to the
    // deferred step.
    if (work.menuResult == static_cast<int>(SLG_MENU_REMOVE_BUILDING))
        return SlgGoStep(result, task, TMvSlgMain_DemolishQuery);
    return GoPopped(result, task, work);
}

// Sets no next step itself: the task is passed to the call, and the answer is only to continue.
int* OpenUnitScreen(int* const result, CTaskInfo* const task, CSLGUnit* const unit, const char* const failure)
{
    if (const HRESULT hr = mcrGoScreenUnitInfo(task, unit); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, failure);
    return TaskAnswer(result, TaskContinue);
}

// A request the unit window made before the menu is dropped with the window's wait.
void ClearScreenRequest(CWork_SlgMain& work)
{
    work.screenRequest.Reset();
    work.screenReleaseState = 0;
}

// The screen the unit window asked for, over the menu.
int* OpenWindowScreen(int* const result, CTaskInfo* const task, CWork_SlgMain& work, const TaskFunction returnStep)
{
    // The menu is closed before the screen is prepared; if closing fails, no screen is requested.
    if (const HRESULT hr = TCtrlChild_SlgMainMenu_Kill(SlgSlot(SLG_SLOT_MENU)); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。");
    if (const HRESULT hr = MakeScreenParam_UnitInfo(task, &work, returnStep, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "MakeScreenParam_UnitInfo() の実行に失敗しました。");
    return TaskAnswer(result, TaskContinue);
}

// Shows the menu of a unit that is not acting. The step repeats until the unit window's wait is
// over, and a double click meanwhile opens the unit screen without a menu.
int* UnitShowCommandStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    UpdateTracker(work);
    CSLGUnit* const unit = work.unitOnMouse;
    if (work.IsLeftDoubleClick() && unit)
        return OpenUnitScreen(result, task, unit, "mcrGoScreenUnitInfo() の実行に失敗しました。");
    // Cleared on each pass of the wait, so that UnitShowWaitStep reacts only to a request made
    // while the menu is open.
    ClearScreenRequest(work);
    const HRESULT waited = SlgUnitWindowWaitEnd();
    if (FAILED(waited))
        return SlgMainFail(result, SRC_LOC, waited, "IsUnitInfoWnd_WaitEnd() の実行に失敗しました。");
    if (waited == 0)
        return TaskAnswer(result, TaskContinue);
    // Unlike the place menu this starts at 0, since the wait step does not look at it;
    // UnitShowResultStep is reached as the follow-up.
    work.menuResult = 0;
    work.menuValue = 0;
    if (const HRESULT hr = TMakeSlgMainMenu_UnitShowCommand(task, &SlgSlot(SLG_SLOT_MENU), unit, work.unitWindowDetail);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeSlgMainMenu_UnitShowCommand() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_UnitShowWait, TMvSlgMain_UnitShowResult);
}

// Stands by while the menu is open, watching for the two ways past it: a double click on the unit
// or a request from the unit window. In both cases the menu is closed first.
int* UnitShowWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    UpdateTracker(work);
    if (work.IsLeftDoubleClick() && work.unitOnMouse) {
        TCtrlChild_SlgMainMenu_Kill(SlgSlot(SLG_SLOT_MENU));
        return OpenUnitScreen(result, task, work.unitOnMouse, "mcrGoScreenUnitInfo() の実行に失敗しました。");
    }
    if (work.screenReleaseState)
        return OpenWindowScreen(result, task, work, TMvSlgMain_AfterUnitScreen);
    return TaskAnswer(result, TaskContinue);
}

int* UnitShowResultStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (work.menuResult == static_cast<int>(SLG_MENU_CHARACTER))
        return OpenUnitScreen(result, task, work.unitOnMouse, "mcrGoScreenUnitInfo() の実行に失敗しました。");
    // The window took input only for the time of the menu, so it is turned off before returning.
    if (const HRESULT hr = UnitInfoWnd_InputEnable(FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "UnitInfoWnd_InputEnable() の実行に失敗しました。");
    return GoPopped(result, task, work);
}

// The plane filter back to the colour it keeps, unless it already shows it.
HRESULT RestoreFilter()
{
    CWork_SLGPlaneFilter* const filter = FindTaskWork<CWork_SLGPlaneFilter>(SlgSlot(SLG_SLOT_PLANE_FILTER));
    // A missing filter is no error: there is nothing to restore, and the step goes on.
    if (!filter || filter->state == SLG_FILTER_SHOWN)
        return S_OK;
    return mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), kFilterFadeMs, 0, filter->colour, filter->alphaB);
}

// Clears the way for the acting unit's commands: panels closed, gauge present, filter back. The
// compass is left alone.
int* BackToCommandStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // If the window already shows the acting unit it is kept, and DrawUnitInfoWnd in the next step
    // then leaves it as it is instead of opening it again.
    const BOOL unitToo = IsActing(work.unitOnMouse) ? FALSE : TRUE;
    if (const HRESULT hr = SLGElaceInfoPanels(&work, unitToo, FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGElaceInfoPanels() の実行に失敗しました。");
    if (!SlgSlot(SLG_SLOT_IT_GAUGE))
        if (const HRESULT hr = TMakeIPGauge(task, &SlgSlot(SLG_SLOT_IT_GAUGE)); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "TMakeIPGauge() の実行に失敗");
    if (const HRESULT hr = RestoreFilter(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗");
    return SlgGoStep(result, task, TMvSlgMain_UnitCommandStart);
}

// Prepares the acting unit's displays once, then goes to the menu, or past it to the quick move on
// a double click.
int* UnitCommandStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    UpdateTracker(work);
    work.unitMenuMode = 0;
    if (const HRESULT hr = PlayerUnitMoveInitCommon(task, &work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "PlayerUnitMoveInitCommon() の実行に失敗。");
    return SlgGoStep(result, task, work.IsLeftDoubleClick() ? TMvSlgMain_QuickMove : TMvSlgMain_UnitCommandMenu);
}

// Repeats until the unit window is ready, then opens the command menu for the acting unit. A
// double click skips the menu.
int* UnitCommandMenuStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    UpdateTracker(work);
    if (work.IsLeftDoubleClick())
        return SlgGoStep(result, task, TMvSlgMain_QuickMove);
    const HRESULT waited = SlgUnitWindowWaitEnd();
    if (FAILED(waited))
        return SlgMainFail(result, SRC_LOC, waited, "IsUnitInfoWnd_WaitEnd() の実行に失敗。");
    // A window that is swapping does not hold the menu back; only one that is neither swapping nor
    // done with its wait does.
    if (waited == 0 && !SlgUnitWindowBusy())
        return TaskAnswer(result, TaskContinue);
    work.menuResult = 0;
    work.menuValue = 0;
    // Records which form of the menu is open: 1 with the window's detail, 2 without.
    // UnitCommandStartStep sets it to 0 beforehand.
    work.unitMenuMode = work.unitWindowDetail ? 1 : 2;
    if (const HRESULT hr = TMakeSlgMainMenu_UnitCommand(task, &SlgSlot(SLG_SLOT_MENU), g_SLGCtrl.GetActiveUnit(),
                                                        work.unitWindowDetail);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeSlgMainMenu_UnitCommand() の実行に失敗。");
    // A request from before the menu would otherwise make UnitCommandWaitStep close the new menu
    // at once.
    ClearScreenRequest(work);
    return SlgGoStep(result, task, TMvSlgMain_UnitCommandWait, TMvSlgMain_UnitCommandResult);
}

// The double click counts only with the cursor's unit being the acting one; on another unit the
// menu stays open.
int* UnitCommandWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    UpdateTracker(work);
    if (work.IsLeftDoubleClick() && IsActing(work.unitOnMouse))
        return SlgGoStep(result, task, TMvSlgMain_QuickMove);
    if (work.screenReleaseState)
        return OpenWindowScreen(result, task, work, TMvSlgMain_AfterCommandScreen);
    return TaskAnswer(result, TaskContinue);
}

// Maps a menu code to its step. The three stay codes share one step, and a code without a step
// gives null, which UnitCommandResultStep takes as leaving the menu.
TaskFunction CommandStep(const int code)
{
    switch (code) {
    case SLG_MENU_STAY_OPPOSED:
    case SLG_MENU_STAY:
    case SLG_MENU_STAY_OTHER:
        return TMvSlgMain_Stay;
    case SLG_MENU_DESTINATION:
        return TMvSlgMain_ChooseNextPlace;
    case SLG_MENU_TO_RESERVATION:
        return TMvSlgMain_AutoMoveReserved;
    case SLG_MENU_TO_TARGET:
        return TMvSlgMain_AutoMoveTarget;
    case SLG_MENU_CONSTRUCTION:
        return TMvSlgMain_Construction;
    case SLG_MENU_TRAINING:
        return TMvSlgMain_Training;
    case SLG_MENU_ENERGY_JUMP:
        return TMvSlgMain_EnergyJump;
    case SLG_MENU_UNIT_INFO:
        return TMvSlgMain_PartyEdit;
    case SLG_MENU_CHARACTER:
        return TMvSlgMain_ActingUnitScreen;
    default:
        return nullptr;
    }
}

int* UnitCommandResultStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (const TaskFunction step = CommandStep(work.menuResult))
        return SlgGoStep(result, task, step);
    // No command was chosen: the window stops taking input, the camera's target is forgotten and
    // the player has the free map again. The acting unit stays active.
    UnitInfoWnd_InputEnable(FALSE);
    work.cameraTargetPlace = nullptr;
    return SlgGoStep(result, task, TMvSlgMain_PlayerControl);
}

// Goes straight to choosing the destination if the acting unit can move; otherwise it returns to
// the menu stage it came from.
int* QuickMoveStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    const TaskFunction followUp = SlgSlot(SLG_SLOT_MENU) ? TMvSlgMain_UnitCommandWait : TMvSlgMain_UnitCommandMenu;
    const CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    // With the menu still open its wait resumes, and the follow-up must be given again so that the
    // choice is still handled. Without a menu, UnitCommandMenuStep opens one and sets its own
    // follow-up.
    if (!unit || !unit->CanMove())
        return SlgGoStep(result, task, followUp, followUp == TMvSlgMain_UnitCommandWait ? TMvSlgMain_UnitCommandResult
                                                                                 : nullptr);
    // The menu may not be open at all here, since a double click can arrive before it was made;
    // the result is not looked at.
    TCtrlChild_SlgMainMenu_Kill(SlgSlot(SLG_SLOT_MENU));
    return SlgGoStep(result, task, TMvSlgMain_ChooseNextPlace);
}

}  // namespace

// The steps above take the work by reference, so they cannot be stored as a TaskFunction. These
// outer functions are what SlgGoStep and the deferred steps hold.
int* TMvSlgMain_PlayerControl(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, PlayerControlStep>(result, task);
}

int* TMvSlgMain_GaugeControl(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, GaugeControlStep>(result, task);
}

int* TMvSlgMain_GaugeSelect(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, GaugeSelectStep>(result, task);
}

int* TMvSlgMain_GaugeResult(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, GaugeResultStep>(result, task);
}

int* TMvSlgMain_ShowCommand(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ShowCommandStep>(result, task);
}

int* TMvSlgMain_PlaceCommandMenu(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, PlaceCommandMenuStep>(result, task);
}

// The only step here that takes the work as const: it just looks at menuResult.
int* TMvSlgMain_WaitMenuResult(int* result, CTaskInfo* task)
{
    return SlgWorkStep<const CWork_SlgMain, WaitMenuResultStep>(result, task);
}

int* TMvSlgMain_PlaceCommandResult(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, PlaceCommandResultStep>(result, task);
}

int* TMvSlgMain_UnitShowCommand(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitShowCommandStep>(result, task);
}

int* TMvSlgMain_UnitShowWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitShowWaitStep>(result, task);
}

int* TMvSlgMain_UnitShowResult(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitShowResultStep>(result, task);
}

int* TMvSlgMain_BackToCommand(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, BackToCommandStep>(result, task);
}

int* TMvSlgMain_UnitCommandStart(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitCommandStartStep>(result, task);
}

int* TMvSlgMain_UnitCommandMenu(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitCommandMenuStep>(result, task);
}

int* TMvSlgMain_UnitCommandWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitCommandWaitStep>(result, task);
}

int* TMvSlgMain_UnitCommandResult(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, UnitCommandResultStep>(result, task);
}

int* TMvSlgMain_QuickMove(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, QuickMoveStep>(result, task);
}
