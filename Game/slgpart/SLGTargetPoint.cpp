/*
 * Shows a mark above one place by running a task through fade-in, hold and fade-out. Each phase
 * loads a counter, installs the function that steps it together with the phase to follow, and runs
 * its first frame at once. The draw function takes its opacity from the fade counter and its
 * position from the place on every frame, so the mark follows the place on the screen. The place
 * drawing task owns the slot, and a second request reuses the running mark.
 */
#include "Game/slgpart/SLGTargetPoint.h"

#include "Common/Initial.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/main.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Common/DirectGraphics/DirectGraphics.h"

namespace {

constexpr DWORD kTargetPriority = 7005;
// The cut is 176 - 64 = 112 wide and 32 high. Taking half the width and the full height off the
// place's screen point centres the mark with its lower edge on that point.
constexpr RECT kMark{64, 0, 176, 32};
constexpr int kMarkHalfWidth = 56;
constexpr int kMarkHeight = 32;

CWork_TargetPoint* TargetWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_TargetPoint*>(task->Work()) : nullptr;
}

// One frame of a phase's counter; fast forward moves on at once.
int* StepPhase(int* const result, CTaskInfo* const task, SLGRamp& counter)
{
    const LONG elapsed = static_cast<LONG>(g_FrameTimer.timeStep);
    // With 16 ms frames a 600 ms fade has 8 ms left after 37 frames; the 38th sets the target
    // itself, so neither rounding in the step nor a long frame can leave the value short or carry
    // it past.
    if (counter.remaining > 0) {
        counter.remaining -= elapsed;
        if (counter.remaining <= 0) {
            counter.remaining = 0;
            counter.value = static_cast<LONG>(counter.target) << 16;
        } else {
            counter.value += elapsed * counter.step;
        }
    }
    // Fast forward leaves the counter at the value reached. That does no harm to the fade-out,
    // which loads its own start value.
    if (counter.remaining > 0 && !IsFastForwardHeld())
        return TaskAnswer(result, TaskContinue);
    return GotoNextMoveFunc(result, task);
}

int* StepFade(int* const result, CTaskInfo* const task)
{
    // The work is looked up again on every frame, and a task without it fails instead of stepping
    // a missing counter.
    CWork_TargetPoint* const work = TargetWork(task);
    return work ? StepPhase(result, task, work->fade) : TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
}

int* StepHold(int* const result, CTaskInfo* const task)
{
    CWork_TargetPoint* const work = TargetWork(task);
    return work ? StepPhase(result, task, work->ramp) : TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
}

// A phase sets its counter, becomes that counter's step with the next phase after it, and runs its first frame.
int* BeginPhase(int* const result, CTaskInfo* const task, SLGRamp CWork_TargetPoint::*counter, const SLGRamp& start,
                const TaskFunction step, const TaskFunction next)
{
    // The member pointer selects which counter the phase uses: the fade for both fades, the
    // inherited ramp for the hold.
    CWork_TargetPoint* const work = TargetWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    work->*counter = start;
    // Must precede the call below: a phase that finishes in its first frame moves to the next
    // function, which has to be in place by then.
    task->SetMoveFunc(step, next);
    return step(result, task);
}

int* TMvTargetPoint_FadeOut(int* const result, CTaskInfo* const task)
{
    // Starts at full opacity even if fast forward cut the fade-in short, and is followed by the
    // step that ends the task.
    return BeginPhase(result, task, &CWork_TargetPoint::fade,
                      SLGRamp{SLG_TARGET_FADE_MS, -SLG_RAMP_255_IN_600MS, 255 << 16, 0}, StepFade, SLGEndStep);
}

int* TMvTargetPoint_Hold(int* const result, CTaskInfo* const task)
{
    // Only the duration counts here. The ramp's value is not drawn, while the fade counter keeps
    // the opacity the fade-in reached.
    return BeginPhase(result, task, &CWork_SlgCommon::ramp,
                      SLGRamp{SLG_TARGET_HOLD_MS, LinearCounterStep(SLG_TARGET_HOLD_MS, 0, 255), 0, 255}, StepHold,
                      TMvTargetPoint_FadeOut);
}

int* TMvTargetPoint_FadeIn(int* const result, CTaskInfo* const task)
{
    return BeginPhase(result, task, &CWork_TargetPoint::fade, SLGRamp{SLG_TARGET_FADE_MS, SLG_RAMP_255_IN_600MS, 0, 255},
                      StepFade, TMvTargetPoint_Hold);
}

int* TargetPoint_Release(int* const result, CTaskInfo* const task)
{
    // The pointer is cleared after the delete, so a later lookup finds no work instead of freed
    // memory.
    delete task->Work();
    task->SetWork(nullptr);
    EndTaskDetach(task);
    return TaskAnswer(result, TaskContinue);
}

int* TDrTargetPoint(int* const result, CTaskInfo* const task)
{
    const CWork_TargetPoint* const work = TargetWork(task);
    // A mark without work or place draws nothing and lets the task go on; this is not an error.
    if (!work || !work->place)
        return TaskAnswer(result, TaskContinue);
    if (FAILED(SLGBeginDraw()))
        return TaskFail(result, SRC_LOC, E_FAIL);
    SLGSetLinerFiler(g_Graphics.GetDevice(), FALSE, FALSE);
    if (work->place->screen.onScreen) {
        // The fade's upper 16 bits are the opacity, 0 to 255.
        const PlaneSprite mark{SLGGetCommonTexture(0),
                               work->place->screen.x - kMarkHalfWidth,
                               work->place->screen.y - kMarkHeight,
                               kMark,
                               0,
                               1.0f,
                               1.0f,
                               0xFFFFFF,
                               static_cast<BYTE>(work->fade.value >> 16)};
        if (FAILED(DrawPlaneSprites(1, &mark, 0.0f)))
            return TaskFail(result, SRC_LOC, E_FAIL);
    }
    if (FAILED(SLGEndDraw()))
        return TaskFail(result, SRC_LOC, E_FAIL);
    return TaskAnswer(result, TaskContinue);
}

HRESULT MakeTargetTask(CWork_PlaceDraw& owner, CTaskInfo* const placeDraw, const CSLGPlace* const place)
{
    CTaskInfo** const slot = &owner.targetPoint;
    // A running mark goes back to the fade-in, whose first step reloads the counter, so nothing
    // else needs resetting. Work of another type in the slot is refused with E_FAIL.
    if (*slot) {
        CWork_TargetPoint* const work = TargetWork(*slot);
        if (!work)
            return E_FAIL;
        (*slot)->SetMoveFunc(TMvTargetPoint_FadeIn, nullptr);
        (*slot)->SetDrawFunc(TDrTargetPoint, nullptr);
        work->place = place;
        return S_OK;
    }
    TaskPlan plan = SlgTaskPlan(TMvTargetPoint_FadeIn, TDrTargetPoint, kTargetPriority, true);
    // The release function is this file's own, so the plan is changed before the task is made.
    plan.release = TargetPoint_Release;
    return MakeTask<CWork_TargetPoint>(SRC_LOC, slot, placeDraw, "CWork_TargetPoint", plan,
                                       [place](CWork_TargetPoint& work, CTaskInfo* task) {
                                           task->SetDeviceLostFunc(SLGHideTask);
                                           task->SetDeviceResetFunc(SLGRestoreTask);
                                           // Only the pointer is kept and it is read at each draw,
                                           // so the place has to outlive the mark.
                                           work.place = place;
                                           return S_OK;
                                       });
}

}  // namespace

HRESULT TMakeTargetPoint(CTaskInfo* const placeDraw, const CSLGPlace* const place)
{
    // The slot lives in the place drawing's work, so a null task or one with other work is
    // refused.
    CWork_PlaceDraw* const owner = placeDraw ? dynamic_cast<CWork_PlaceDraw*>(placeDraw->Work()) : nullptr;
    if (!owner) {
        ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "引数エラー");
        SetExitErrorHr(SRC_LOC, E_INVALIDARG);
        return E_INVALIDARG;
    }
    if (!place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正");
        return E_INVALIDARG;
    }
    const HRESULT hr = MakeTargetTask(*owner, placeDraw, place);
    if (FAILED(hr)) {
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "TMakeTargetPoint() の実行に失敗しました。");
        SetExitErrorHr(SRC_LOC, hr);
    }
    return hr;
}
