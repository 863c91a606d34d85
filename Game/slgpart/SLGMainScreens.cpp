// Coming back to the map from a window or screen: the positions and the gauge
// rebuilt, the map faded in, then the step the window or screen stored.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/slgpart/SLGMainStep.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/SLGWorkStep.h"

namespace {

constexpr LONG kFadeInMs = 500;
constexpr D3DCOLOR kBlack = 0xFF000000;

int* ReturnFromScreenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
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
    if (!PlaneFilter_IsSettled(SlgSlot(SLG_SLOT_PLANE_FILTER)))
        return TaskAnswer(result, TaskContinue);
    work.CWork_SlgMouse::Reset();
    return GotoNextMoveFunc(result, task);
}

int* ScreenReturnStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (SlgSlot(SLG_SLOT_PARTY_INFO_WND)) {
        if (const HRESULT hr = UnitInfoWnd_InputEnable(TRUE); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "IsUnitInfoWnd_WaitEnd() の実行に失敗。");
    }
    const TaskFunction next = work.PopScreenReturn();
    if (!next)
        return GotoNextMoveFunc(result, task);
    return SlgGoStep(result, task, next);
}

}  // namespace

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
