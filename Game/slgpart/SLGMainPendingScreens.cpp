// Stand-ins for the screens and the system menu the commands open: each goes
// back where the command came from; around a character screen the textures
// are only marked handed over and taken back.

#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaneFilter.h"

namespace {

int* BackToPopped(int* const result, CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    const TaskFunction step = work->PopDeferredStep();
    return SlgGoStep(result, task, step ? step : TMvSlgMain_PlayerControl);
}

}  // namespace

int* TMvSlgMain_SystemMenu(int* result, CTaskInfo* task)
{
    return BackToPopped(result, task);
}

int* TMvSlgMain_ScreenRelease(int* result, CTaskInfo* task)
{
    if (const HRESULT hr = TCtrlChild_SurrenderRelease(task, 1, 1); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMvSlgMain_SurrenderRelease() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_Wait, TMvSlgMain_ScreenRestore);
}

int* TMvSlgMain_ScreenRestore(int* result, CTaskInfo* task)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (const HRESULT hr = TCtrlChild_SurrenderRestore(task); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMvSlgMain_SurrenderRestore() の実行に失敗。");
    if (const HRESULT hr = mcrSLGFilterFade(SlgSlot(SLG_SLOT_PLANE_FILTER), 0, 0, 0xFF000000, 255); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterFade() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_Wait, work->PopScreenReturn());
}
