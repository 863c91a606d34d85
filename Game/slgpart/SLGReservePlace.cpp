/*
 * Animates and draws the marks of a unit's reserved move as a task whose move function is replaced
 * as the cycle goes on: start, drop, wait, fade out, and start again. The move functions change
 * just the timers in the work. The draw function reads the height and alpha from there and the
 * places from the unit at each call, so a changed reservation shows at the next draw. The work
 * keeps a bare pointer to the unit, which must stay valid as long as the task draws it.
 */
#include "Game/slgpart/SLGReservePlace.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

namespace {

constexpr DWORD kReservePriority = 7102;
constexpr RECT kFirstMark{32, 0, 64, 32};
constexpr RECT kDestinationMark{0, 0, 32, 32};
constexpr int kMarkLeft = 15;
constexpr int kMarkHeight = 32;

int* TMvReservePlace_Drop(int* result, CTaskInfo* task);
int* TMvReservePlace_Wait(int* result, CTaskInfo* task);
int* TMvReservePlace_FadeOut(int* result, CTaskInfo* task);

// Null both for a missing task and for a task whose work is of another type.
CWork_ReservePlace* ReserveWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_ReservePlace*>(task->Work()) : nullptr;
}

// Runs one step of the cycle. The step gets the elapsed milliseconds and answers the move function
// to use from now on, or null to stay in the present one. A missing work fails the task.
template <class Step>
int* WithWork(int* const result, CTaskInfo* const task, const Step& step)
{
    CWork_ReservePlace* const work = ReserveWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    if (const TaskFunction next = step(*work, SLGFastFrameElapsedMs()))
        task->SetMoveFunc(next, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvReservePlace_Start(int* const result, CTaskInfo* const task)
{
    return WithWork(result, task, [](CWork_ReservePlace& work, LONG) -> TaskFunction {
        // The counter's fields are filled directly, in the order remaining, step, value, target;
        // this is the state StartLinearCounter would give for 0 to 255.
        work.fade = SLGRamp{SLG_RESERVE_FADE_MS, SLG_RAMP_255_IN_200MS, 0, 255};
        SetupInterpolator(work.drop, SLG_RESERVE_DROP_SECONDS, SLG_RESERVE_DROP, 0.0f, -1);
        return TMvReservePlace_Drop;
    });
}

int* TMvReservePlace_Drop(int* const result, CTaskInfo* const task)
{
    return WithWork(result, task, [](CWork_ReservePlace& work, const LONG elapsed) -> TaskFunction {
        // The answer is ignored because the drop decides when this stage ends: the fade is done
        // after 200 ms of the 600, and its value then rests at 255.
        StepLinearCounter(work.fade, elapsed);
        if (StepInterpolator(work.drop, static_cast<float>(elapsed) / 1000.0f))
            return nullptr;
        // Used purely as a 200 ms timer for the rest; the drawing takes its alpha from the fade.
        work.ramp = SLGRamp{SLG_RESERVE_FADE_MS, SLG_RAMP_255_IN_200MS, 0, 255};
        return TMvReservePlace_Wait;
    });
}

int* TMvReservePlace_Wait(int* const result, CTaskInfo* const task)
{
    return WithWork(result, task, [](CWork_ReservePlace& work, const LONG elapsed) -> TaskFunction {
        if (StepLinearCounter(work.ramp, elapsed))
            return nullptr;
        work.fade = SLGRamp{SLG_RESERVE_FADE_MS, -SLG_RAMP_255_IN_200MS, 255 << 16, 0};
        return TMvReservePlace_FadeOut;
    });
}

int* TMvReservePlace_FadeOut(int* const result, CTaskInfo* const task)
{
    return WithWork(result, task, [](CWork_ReservePlace& work, const LONG elapsed) -> TaskFunction {
        // The alpha has reached 0 by now, so the jump back to the full height at the start is not
        // seen.
        return StepLinearCounter(work.fade, elapsed) ? nullptr : TMvReservePlace_Start;
    });
}

PlaneSprite MarkAt(const CSLGPlace& place, const RECT& source, const int height, const BYTE alpha)
{
    // The mark stands on the place's point: for a place at y 300 its y is 244 at height 24 and 268
    // at rest, where its 32 pixels end at 300.
    return PlaneSprite{SLGGetCommonTexture(0), place.screen.x - kMarkLeft, place.screen.y - height - kMarkHeight,
                       source,  0, 1.0f, 1.0f, 0xFFFFFF, alpha};
}

int* TDrReservePlace(int* const result, CTaskInfo* const task)
{
    const CWork_ReservePlace* const work = ReserveWork(task);
    const CSLGUnit* const unit = work ? work->unit : nullptr;
    const CSLGPlace* const destination = unit ? unit->reservedPlace : nullptr;
    // Without a work, a unit or a reservation there is nothing to draw, which is no failure; the
    // task lives on for a later reservation.
    if (!destination)
        return TaskAnswer(result, TaskContinue);
    const int height = static_cast<int>(work->drop.value);
    // The whole part of the 16.16 value; the fade runs between 0 and 255, so it fits a byte.
    const BYTE alpha = static_cast<BYTE>(work->fade.value >> 16);
    if (FAILED(SLGBeginDraw()))
        return TaskFail(result, SRC_LOC, E_FAIL);
    SLGSetLinerFiler(g_Graphics.GetDevice(), FALSE, FALSE);
    if (const CSLGPlace* const current = unit->place) {
        const CSLGPlace* const first = unit->targetPlace;
        PlaneSprite marks[2];
        int count = 0;
        // No mark goes where the unit already stands, and a destination that is also the first
        // place gets the first mark alone. Standing at A with first place B and destination C
        // gives two marks; with B as both, one.
        if (first && first != current)
            marks[count++] = MarkAt(*first, kFirstMark, height, alpha);
        if (destination != first && destination != current)
            marks[count++] = MarkAt(*destination, kDestinationMark, height, alpha);
        if (FAILED(DrawPlaneSprites(count, marks, 0.0f)))
            return TaskFail(result, SRC_LOC, E_FAIL);
    }
    if (FAILED(SLGEndDraw()))
        return TaskFail(result, SRC_LOC, E_FAIL);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeReservePlaceDraw(CTaskInfo* const parent, CTaskInfo** const slot, const CSLGUnit* const unit)
{
    // Refused before the slot is touched, so a running task keeps its unit.
    if (!unit) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    return MakeSlgTask<CWork_ReservePlace>(SRC_LOC, slot, parent, "CWork_ReservePlace",
                                           SlgTaskPlan(TMvReservePlace_Start, TDrReservePlace, kReservePriority, true),
                                           [unit](CWork_ReservePlace& work, CTaskInfo*) {
                                               work.unit = unit;
                                               return S_OK;
                                           });
}
