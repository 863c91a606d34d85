// The character screens opened from the map, and coming back to the map from
// a window or screen: the positions and the gauge rebuilt, the map faded in,
// then the step the window or screen stored.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/SLGWorkStep.h"

namespace {

// Opens a character screen over the map and brings the map back afterwards, as a chain of task
// steps that share their state through CWork_SlgMain. MakeScreenParam_UnitInfo starts the screen,
// shades the map and stores the step to follow it; TMvSlgMain_ScreenRelease and
// TMvSlgMain_ScreenRestore hand the textures over and take them back. The steps that follow a
// screen call SlgReturnToMap, which stores a second step, rebuilds positions and gauge, fades the
// map in and waits for the filter before ScreenReturnStep pops that step. The same store serves
// both times, so the first step must be popped before the second is set.
constexpr LONG kFadeInMs = 500;
constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr LONG kScreenShadeMs = 1200;
constexpr D3DCOLOR kScreenShade = 0xFF723B00;
constexpr BYTE kScreenShadeAlpha = 128;

HRESULT PushUnitCharacters(CExclScreenCall& request, const CSLGUnit& unit)
{
    // An empty role is skipped, so a unit with two roles filled pushes two characters. The first
    // push that fails ends the loop with E_FAIL and leaves the earlier ones in the request;
    // MakeScreenParam_UnitInfo resets the request before filling it again.
    for (UINT role = 0; role < SLG_UNIT_ROLES; ++role) {
        CSLGCharacter* const chara = unit.GetChara(role);
        if (chara && FAILED(request.PushCharaInfo(chara))) {
            ReportMessage(SRC_LOC, REPORT_ERROR,
                          "キャラクタ情報のプッシュに失敗しました。[Unit : %3u [%s] / Name : %s]", unit.number,
                          unit.name, chara->slgName);
            return E_FAIL;
        }
    }
    return S_OK;
}

int* AfterUnitScreenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Closes the span that mcrGoScreenUnitInfo opened by setting this to 1.
    work.screenReleaseState = 0;
    return SlgReturnToMap(result, task, work, TMvSlgMain_UnitShowCommand);
}

int* ActingUnitScreenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The unit window takes no input while the screen is up; ScreenReturnStep turns it on again
    // once the map is back.
    if (const HRESULT hr = UnitInfoWnd_InputEnable(FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "IsUnitInfoWnd_WaitEnd() の実行に失敗。");
    work.screenReleaseState = 1;
    // MakeScreenParam_UnitInfo sets the task's next step itself, so this step only has to answer
    // TaskContinue. With no active unit it falls back to the request SlgWindowRequest kept.
    if (const HRESULT hr =
            MakeScreenParam_UnitInfo(task, &work, TMvSlgMain_AfterActingUnitScreen, g_SLGCtrl.GetActiveUnit());
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "MakeScreenParam_UnitInfo() の実行に失敗しました。");
    return TaskAnswer(result, TaskContinue);
}

int* AfterActingUnitScreenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    work.screenReleaseState = 0;
    // The unit window's wait ended when the menu opened: the command menu opens again only on a new window.
    if (const HRESULT hr = DrawUnitInfoWnd(task, &work, nullptr); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "DrawUnitInfoWnd() の実行に失敗。");
    return SlgReturnToMap(result, task, work, TMvSlgMain_UnitCommandStart);
}

int* AfterCommandScreenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return SlgReturnToMap(result, task, work, TMvSlgMain_UnitCommandStart);
}

int* ReturnFromScreenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Positions come first, then the gauge, then the fade, so the map reappears with its fields
    // already worked out again. TMvSlgMain_ScreenRestore has put the filter to black with a fade
    // of 0 ms; the fade below lifts that black in 500 ms.
    if (const HRESULT hr = work.CalcPlaceWorldToScreen(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::CalcPlaceWorldToScreen() の実行に失敗。");
    if (const HRESULT hr = work.CalcStationingUnitToScreen(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::CalcStationingUnitToScreen() の実行に失敗。");
    if (const HRESULT hr = CreateUnitIPInfo(work.GaugeFraction()); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::CreateUnitIPInfo() の実行に失敗。");
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), kFadeInMs, 1, kBlack, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_WaitFilter, TMvSlgMain_ScreenReturn);
}

int* WaitFilterStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Runs again frame after frame until the filter has settled, then goes on to the follow-up
    // ReturnFromScreenStep set, TMvSlgMain_ScreenReturn.
    if (!PlaneFilter_IsSettled(SlgSlot(SLG_SLOT_PLANE_FILTER)))
        return TaskAnswer(result, TaskContinue);
    // Mouse state left from the screen and the fade is dropped before the map's own steps run
    // again.
    work.CWork_SlgMouse::Reset();
    return GotoNextMoveFunc(result, task);
}

int* ScreenReturnStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The unit window may not be open at this point, and its input can be turned on only while its
    // slot is filled.
    if (SlgSlot(SLG_SLOT_PARTY_INFO_WND)) {
        if (const HRESULT hr = UnitInfoWnd_InputEnable(TRUE); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "IsUnitInfoWnd_WaitEnd() の実行に失敗。");
    }
    // This is the step SlgReturnToMap stored, for example TMvSlgMain_UnitCommandStart after the
    // acting unit's screen. With none stored, the task's own follow-up is taken.
    const TaskFunction next = work.PopScreenReturn();
    if (!next)
        return GotoNextMoveFunc(result, task);
    return SlgGoStep(result, task, next);
}

}  // namespace

int* SlgReturnToMap(int* const result, CTaskInfo* const task, CWork_SlgMain& work, const TaskFunction step)
{
    // Stored before the chain starts, because ScreenReturnStep pops it at the end. The direct call
    // below begins the rebuild in this frame instead of the next one.
    work.SetScreenReturn(step, 0);
    task->SetMoveFunc(TMvSlgMain_ReturnFromScreen, nullptr);
    return TMvSlgMain_ReturnFromScreen(result, task);
}

int SlgWindowRequest(CWork_SlgMain& work, TaskRequest& request)
{
    if (!SlgSlot(SLG_SLOT_PARTY_INFO_WND))
        return 0;
    switch (request.kind) {
    case PARTY_WND_REQUEST_SCREEN:
    case PARTY_WND_REQUEST_SKILL_PANEL: {
        const auto* const call = static_cast<const CExclScreenCall*>(request.argument);
        if (!call)
            return 0;
        // The request is only recorded here and no step changes. The copy in windowScreenRequest
        // is what MakeScreenParam_UnitInfo uses when it is given no unit.
        work.screenRequest.Reset();
        work.screenReleaseState = 1;
        work.windowScreenRequest = *call;
        request.second = S_OK;
        return 1;
    }
    case PARTY_WND_REQUEST_CANCEL: {
        // A click on a unit of the map is the map's, not a cancel of the window.
        const auto code = reinterpret_cast<INT_PTR>(request.argument);
        // The argument carries a plain code here, not a pointer. A mouse cancel over a unit while
        // the window is not busy gives 1; the same click over empty ground, or a cancel with
        // another code, gives 0.
        const bool byMouse = code == PARTY_WND_CANCEL_MOUSE_INSIDE || code == PARTY_WND_CANCEL_MOUSE_OUTSIDE;
        return byMouse && !SlgUnitWindowBusy() && work.unitOnMouse ? 1 : 0;
    }
    default:
        return 0;
    }
}

HRESULT SlgShadeForScreen()
{
    return mcrSLGFilterScaleSquare(SlgSlot(SLG_SLOT_PLANE_FILTER), kScreenShadeMs, 0, kScreenShade,
                                   kScreenShadeAlpha);
}

HRESULT MakeScreenParam_UnitInfo(CTaskInfo* const task, CWork_SlgMain* const work, const TaskFunction returnStep,
                                 CSLGUnit* const unit)
{
    if (!task || !work || !returnStep) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数エラー。");
        return E_INVALIDARG;
    }
    CExclScreenCall& request = work->screenRequest;
    if (unit) {
        request.Reset();
        request.kind = EXCL_SCREEN_STATUS;
        request.mode = 0;
        request.current = 0;
        if (const HRESULT hr = PushUnitCharacters(request, *unit); FAILED(hr))
            return hr;
    } else {
        // The unit window's request names the screen and carries its characters.
        request = work->windowScreenRequest;
    }
    // The task's step and the stored return step change only after both the screen and the shade
    // have started, so a failure leaves the task on its present step.
    if (const HRESULT hr = TMakeExclScreen(&SlgSlot(SLG_SLOT_CHARA_SCREEN), &request, nullptr, task); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakeExclScreen() の実行に失敗しました。");
        return hr;
    }
    if (const HRESULT hr = SlgShadeForScreen(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "mcrSLGFilterScaleSquare() の実行に失敗しました");
        return hr;
    }
    // TMvSlgMain_ScreenRestore pops this step once the textures are back. Until then the task
    // waits, with TMvSlgMain_ScreenRelease as the follow-up for the screen's notice.
    work->SetScreenReturn(returnStep, 0);
    task->SetMoveFunc(TMvSlgMain_Wait, TMvSlgMain_ScreenRelease);
    return S_OK;
}

HRESULT mcrGoScreenUnitInfo(CTaskInfo* const task, CSLGUnit* const unit)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return hr;
    // The command menu goes before the screen opens; TMvSlgMain_UnitShowCommand is the step stored
    // for the way back.
    if (const HRESULT hr = TCtrlChild_SlgMainMenu_Kill(SlgSlot(SLG_SLOT_MENU)); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TCtrlChild_SlgMainMenu_Kill() の実行に失敗しました。");
        return hr;
    }
    work->screenReleaseState = 1;
    if (const HRESULT hr = MakeScreenParam_UnitInfo(task, work, TMvSlgMain_AfterUnitScreen, unit); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "MakeScreenParam_UnitInfo() の実行に失敗しました。");
        return hr;
    }
    return S_OK;
}

// A task step has only the result and the task as parameters; SlgWorkStep supplies the work that
// the step body needs. The entries below follow the same pattern.
int* TMvSlgMain_AfterUnitScreen(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, AfterUnitScreenStep>(result, task);
}

int* TMvSlgMain_AfterCommandScreen(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, AfterCommandScreenStep>(result, task);
}

int* TMvSlgMain_ActingUnitScreen(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ActingUnitScreenStep>(result, task);
}

int* TMvSlgMain_AfterActingUnitScreen(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, AfterActingUnitScreenStep>(result, task);
}

int* TMvSlgMain_ReturnFromScreen(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ReturnFromScreenStep>(result, task);
}

int* TMvSlgMain_WaitFilter(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, WaitFilterStep>(result, task);
}

int* TMvSlgMain_ScreenReturn(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, ScreenReturnStep>(result, task);
}
