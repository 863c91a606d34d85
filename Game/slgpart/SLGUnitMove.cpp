/*
 * Animates units as a chain of task steps, each of which installs the next as the task's move
 * function. TMakeUnitMove checks the arguments, and StartMode picks the chain: a move along the
 * trail, a short stay, or an appear or disappear display. A move sends its position to the parent
 * task, while a display writes icon factors and opacity into the units themselves. The chains
 * share one work, whose ramp times the current phase and whose value interpolators change meaning
 * with the mode. Moves and stays report their end to the parent; displays finish with an unwritten
 * tail and a wait for the effect.
 */
#include "Game/slgpart/SLGUnitMove.h"

#include <functional>

#include "Common/Initial.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGUnitMoveEffect.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kModeMask = 0xFFFF;
constexpr DWORD kModes = 5;
// The timer's end falls in segment 1600 / 177 = 9, which starts at 1593 ms.
constexpr LONG kMoveMs = 1600;
constexpr LONG kSegmentMs = 177;
// Has to stay equal to kSegmentMs, since the timer picks the segment in milliseconds and the
// interpolators cross it in seconds.
constexpr float kSegmentSeconds = 0.177f;
constexpr int kLastTrailPoint = SLG_ROUTE_TRAIL_POINTS - 1;
constexpr LONG kStayMs = 200;
constexpr LONG kScaleMs = 125;
constexpr LONG kTailMs = 50;
// Twice the length of a scale phase, so the opacity outlasts the first phase and decides when that
// phase ends.
constexpr LONG kAlphaMs = 250;
constexpr float kThin = 0.1f;
constexpr float kTall = 2.5f;
constexpr float kSwollen = 1.5f;

// The next step run in this same frame.
int* RunNow(int* const result, CTaskInfo* const task, const TaskFunction step)
{
    // The step is installed before it is called, because it may itself install a later one, and
    // that later one must remain.
    task->SetMoveFunc(step, nullptr);
    return step(result, task);
}

float Seconds(const LONG ms)
{
    return static_cast<float>(ms) * 0.001f;
}

void SetTrailSegment(CWork_UnitMove& work, const int from, const int to, const float seconds)
{
    const D3DXVECTOR3& a = work.trail[from];
    const D3DXVECTOR3& b = work.trail[to];
    // The three axes get the same duration, so they reach the trail point together and the path
    // between two points is straight.
    SetupInterpolator(work.valueX, seconds, a.x, b.x, 0);
    SetupInterpolator(work.valueY, seconds, a.y, b.y, 0);
    SetupInterpolator(work.valueZ, seconds, a.z, b.z, 0);
}

void StepPosition(CWork_UnitMove& work, const float seconds)
{
    StepInterpolator(work.valueX, seconds);
    StepInterpolator(work.valueY, seconds);
    StepInterpolator(work.valueZ, seconds);
}

// Segment s starts at 177 s ms of the phase timer; a later entry catches up with the time already past.
void FollowTrail(CWork_UnitMove& work)
{
    // The ramp holds its value in the upper bits, above 16 bits of fraction. It counts from 0 to
    // its length in milliseconds, so the shift gives the time elapsed.
    const LONG ms = work.ramp.value >> 16;
    const int s = static_cast<int>(ms / kSegmentMs);
    // Inside a segment there is nothing to set up, as RunMove has already stepped the position.
    if (s == work.segment)
        return;
    work.segment = s;
    if (s >= kLastTrailPoint) {
        // Start and end are the same point, so the position rests on the last trail point for what
        // is left of the timer.
        SetTrailSegment(work, kLastTrailPoint, kLastTrailPoint, 0.0f);
        return;
    }
    SetTrailSegment(work, s, s + 1, kSegmentSeconds);
    // At 400 ms the segment is 400 / 177 = 2, which began at 354 ms, so the new interpolators are
    // moved on by 46 ms. A long frame may skip whole segments in this way without falling behind
    // the timer.
    StepPosition(work, Seconds(ms - kSegmentMs * s));
}

void SetScalePhase(CWork_UnitMove& work, const LONG ms, const float fromX, const float toX, const float fromY,
                   const float toY)
{
    SetupInterpolator(work.valueX, Seconds(ms), fromX, toX, 0);
    SetupInterpolator(work.valueY, Seconds(ms), fromY, toY, 0);
    // The ramp runs as long as the two interpolators and alone tells whether the phase is over.
    // The length must fit in a WORD.
    StartLinearCounter(work.ramp, ms, 0, static_cast<WORD>(ms));
}

// 1 while the phase timer runs.
int StepScalePhase(CWork_UnitMove& work, const LONG ms)
{
    StepInterpolator(work.valueX, Seconds(ms));
    StepInterpolator(work.valueY, Seconds(ms));
    return StepLinearCounter(work.ramp, ms);
}

void FinishScalePhase(CWork_UnitMove& work)
{
    // The time is moved along with the value, so that the step which follows does not work out an
    // earlier value again. With the ramp finished too, that step reports the phase as ended.
    for (SceneInterpolator* const value : {&work.valueX, &work.valueY}) {
        value->time = value->endTime;
        value->value = value->end;
    }
    FinishLinearCounter(work.ramp);
}

void ForEachTarget(const CWork_UnitMove& work, const std::function<void(CSLGUnit&)>& apply)
{
    // A given unit is used whether it is marked or not. Without one, the marks are read anew on
    // each call, so they must stay set until the display is over; a unit unmarked halfway keeps
    // the factors last written to it.
    if (work.unit) {
        apply(*work.unit);
        return;
    }
    for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(work.side != 0).units))
        if (unit.flags & SLG_UNIT_MARKED)
            apply(unit);
}

void SetTargets(const CWork_UnitMove& work, const float factor, const DWORD alpha)
{
    ForEachTarget(work, [&](CSLGUnit& unit) {
        unit.SetIconFactors(factor, factor);
        unit.displayAlpha = alpha;
    });
}

void WriteTargets(const CWork_UnitMove& work)
{
    const float x = work.valueX.value;
    const float y = work.valueY.value;
    // The opacity is also held above 16 bits of fraction; the shift brings it to 0..255.
    const DWORD alpha = static_cast<DWORD>(work.alpha.value >> 16);
    ForEachTarget(work, [&](CSLGUnit& unit) {
        unit.SetIconFactors(x, y);
        unit.displayAlpha = alpha;
    });
}

// One frame of a written display phase: the scale phase jumps to its end under fast forward, the alpha
// never does. True when both have ended.
bool StepDisplayPhase(CWork_UnitMove& work)
{
    if (IsFastForwardHeld())
        FinishScalePhase(work);
    const LONG ms = SLGFrameElapsedMs();
    // Both counters are stepped before either result is tested. Joining the calls in one condition
    // could skip the second and hold its counter back for a frame.
    const int alphaRuns = StepLinearCounter(work.alpha, ms);
    const int scaleRuns = StepScalePhase(work, ms);
    WriteTargets(work);
    // In the first phase the scale ends after 125 ms and the opacity after 250, so the units hold
    // the end shape while the fade completes. In the second phase the opacity is already done and
    // the scale decides. Fast forward therefore shortens the scaling, while the fade keeps its
    // full time.
    return !alphaRuns && !scaleRuns;
}

// The unwritten last phase, then the wait for the effect.
int* StartTail(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    // Each factor runs from its present value to the same value, so only the timer matters here.
    SetScalePhase(work, kTailMs, work.valueX.value, work.valueX.value, work.valueY.value, work.valueY.value);
    return RunNow(result, task, TMvUnitMove_Tail);
}

// A written display phase; at its end `next` sets up what follows.
int* StepWrittenPhase(int* const result, CTaskInfo* const task, CWork_UnitMove& work,
                      int* (*const next)(int*, CTaskInfo*, CWork_UnitMove&))
{
    if (!StepDisplayPhase(work))
        return TaskAnswer(result, TaskContinue);
    return next(result, task, work);
}

void SetUnitStay(CWork_UnitMove& work)
{
    // The caller's checks guarantee the unit and its place, but the place may have no data, and
    // then the timer is not started.
    if (work.unit->place->data)
        StartLinearCounter(work.ramp, kStayMs, 0, kStayMs);
}

HRESULT CheckArguments(const CTaskInfo* const parent, const DWORD mode, const CSLGUnit* const unit)
{
    if (!parent) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    // The displays accept a null unit, which means the marked units of the side; a move needs one
    // to know where it starts.
    if ((mode & kModeMask) == SLG_UNIT_MOVE && !unit) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ユニットが指定されていません。");
        return E_INVALIDARG;
    }
    // The effect bits are masked off first: 0x10002 is tested as 2 and passes, while 5 is refused.
    if ((mode & kModeMask) >= kModes) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "指定されたモードは処理できません。[dwMode = %d] ",
                      static_cast<int>(mode & kModeMask));
        return E_INVALIDARG;
    }
    // StartMode and SetUnitStay read the unit's place without a check of their own and rely on
    // this one.
    if (unit && !unit->IsPlaced()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ユニットに拠点に設置されていない。 ");
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT StartMode(CWork_UnitMove& work, CTaskInfo* const task, const DWORD mode, CSLGUnit* const unit,
                  CSLGPlace* const destination)
{
    // The whole word is kept, since StartDisappear still needs the effect bits above the mode.
    work.mode = mode;
    work.unit = unit;
    switch (mode & kModeMask) {
    case SLG_UNIT_MOVE:
        work.side = unit->IsEnemy() ? 1 : 0;
        // No destination, or the place where the unit already stands, becomes a stay. It ends with
        // the same message as a move, so the parent can wait for both alike.
        if (destination && destination != unit->place) {
            if (FAILED(SetUnitMoveRoute(&work, unit->place, destination)))
                return E_FAIL;
            task->SetMoveFunc(TMvUnitMove_Start, nullptr);
        } else {
            SetUnitStay(work);
            // The second function is the one GotoNextMoveFunc goes on to once the stay is over.
            task->SetMoveFunc(TMvUnitMove_Stay, TMvUnitMove_Arrived);
        }
        return S_OK;
    case SLG_UNIT_APPEAR_PLAYER:
    case SLG_UNIT_APPEAR_ENEMY:
        // The mode decides the side here, even when a unit is given; only a move asks the unit.
        work.side = (mode & kModeMask) == SLG_UNIT_APPEAR_ENEMY ? 1 : 0;
        task->SetMoveFunc(TMvUnitAppear_Start, nullptr);
        return S_OK;
    // Only the two disappear modes arrive here, because CheckArguments has refused everything
    // above 4.
    default:
        work.side = (mode & kModeMask) == SLG_UNIT_DISAPPEAR_ENEMY ? 1 : 0;
        task->SetMoveFunc(TMvUnitDisappear_Start, nullptr);
        return S_OK;
    }
}

int* DrawNothing(int* const result, CTaskInfo*)
{
    return TaskAnswer(result, TaskContinue);
}

int* StartMove(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    work.segment = 0;
    // The first segment is set up by hand because FollowTrail acts only on a change of segment,
    // and the work already says 0.
    SetTrailSegment(work, 0, 1, kSegmentSeconds);
    StartLinearCounter(work.ramp, kMoveMs, 0, kMoveMs);
    task->SetMoveFunc(TMvUnitMove_Run, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* RunMove(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    const LONG ms = SLGFastFrameElapsedMs();
    StepPosition(work, Seconds(ms));
    const int running = StepLinearCounter(work.ramp, ms);
    // Comes after the timer step, so that a segment entered in this frame replaces the position
    // just stepped in the old one.
    FollowTrail(work);
    if (!running) {
        // The end is reported before the final position, which is still sent below in this same
        // frame. The task itself goes on to its end step afterwards.
        SendParentTaskMessage(task, SLG_REQUEST_UNIT_MOVE_ENDED, 0, 0);
        task->SetMoveFunc(SLGEndStep, nullptr);
    }
    float position[3] = {work.valueX.value, work.valueY.value, work.valueZ.value};
    // The message carries the address of a local array, so the receiver must not keep the pointer.
    SendParentTaskMessage(task, SLG_REQUEST_UNIT_MOVE_POSITION, reinterpret_cast<LPARAM>(position), 0);
    // Without a map camera the screen position is not calculated, and the move goes on all the
    // same.
    if (SLGGetMapCamera())
        if (const HRESULT hr = CalcUnitScreenPos(&work, work.unit, position, nullptr, nullptr); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

int* Stay(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    if (!StepLinearCounter(work.ramp, SLGFastFrameElapsedMs()))
        return GotoNextMoveFunc(result, task);
    return TaskAnswer(result, TaskContinue);
}

int* StartAppear(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    // The units are made tiny and transparent before the first step, so they do not show at full
    // size.
    SetTargets(work, kThin, 0);
    // The width stays at 0.1 while the height grows to 2.5, which gives a thin vertical streak.
    // The next phase brings both factors to 1.
    SetScalePhase(work, kScaleMs, kThin, kThin, kThin, kTall);
    StartLinearCounter(work.alpha, kAlphaMs, 0, 255);
    return RunNow(result, task, TMvUnitAppear_Stretch);
}

int* Stretch(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    return StepWrittenPhase(result, task, work, [](int* const r, CTaskInfo* const t, CWork_UnitMove& w) {
        SetScalePhase(w, kScaleMs, kThin, 1.0f, kTall, 1.0f);
        return RunNow(r, t, TMvUnitAppear_Settle);
    });
}

int* LastWrittenPhase(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    return StepWrittenPhase(result, task, work, StartTail);
}

int* StartDisappear(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    // The first effect wins when several bits are set: 0x30002 gives 1, 0x20002 gives 2, and a
    // plain 2 gives 0, which makes no effect.
    const int effectType = (work.mode & (SLG_UNIT_EFFECT_FIRST | SLG_UNIT_EFFECT_FIRST_ALSO)) ? 1
                           : (work.mode & SLG_UNIT_EFFECT_SECOND)                            ? 2
                                                                                              : 0;
    if (effectType)
        if (const HRESULT hr = TMakeUnitMoveEffect(&work.effectTask, task, effectType, work.side, work.unit);
            FAILED(hr)) {
            ReportHResult(hr, SRC_LOC, REPORT_ERROR, "TMakeUnitMoveEffect() の実行に失敗");
            return TaskFail(result, SRC_LOC, hr);
        }
    SetTargets(work, 1.0f, 255);
    // The icon swells to 1.5 while it fades. The shrink to 0.1 that follows runs with the opacity
    // already at 0.
    SetScalePhase(work, kScaleMs, 1.0f, kSwollen, 1.0f, kSwollen);
    StartLinearCounter(work.alpha, kAlphaMs, 255, 0);
    return RunNow(result, task, TMvUnitDisappear_Swell);
}

int* Swell(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    return StepWrittenPhase(result, task, work, [](int* const r, CTaskInfo* const t, CWork_UnitMove& w) {
        SetScalePhase(w, kScaleMs, kSwollen, kThin, kSwollen, kThin);
        return RunNow(r, t, TMvUnitDisappear_Shrink);
    });
}

int* Tail(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    if (IsFastForwardHeld())
        FinishScalePhase(work);
    // Only the timer advances here; the units keep the factors and opacity of the last written
    // phase.
    if (!StepScalePhase(work, SLGFrameElapsedMs()))
        task->SetMoveFunc(TMvUnitMove_WaitEffect, SLGEndStep);
    return TaskAnswer(result, TaskContinue);
}

int* WaitEffect(int* const result, CTaskInfo* const task, CWork_UnitMove& work)
{
    // An appear display, or a disappear display without an effect, has no effect task and passes
    // straight on. Otherwise this task stays until its effect has finished.
    if (work.effectTask && work.effectTask->IsActive())
        return TaskAnswer(result, TaskContinue);
    return GotoNextMoveFunc(result, task);
}

}  // namespace

CWork_UnitMove::CWork_UnitMove()
{
    // Full opacity in the ramp's format, with 16 bits of fraction below the value; the target is
    // given without them.
    alpha.value = 255 << 16;
    alpha.target = 255;
}

HRESULT TMakeUnitMove(CTaskInfo* const parent, CTaskInfo** const slot, const DWORD mode, CSLGUnit* const unit,
                      CSLGPlace* const destination)
{
    if (const HRESULT hr = CheckArguments(parent, mode, unit); FAILED(hr))
        return hr;
    const TaskWorkSetupOf<CWork_UnitMove> start = [=](CWork_UnitMove& work, CTaskInfo* const task) {
        return StartMode(work, task, mode, unit, destination);
    };
    // The move function named in the plan is only a first value, as StartMode installs the one
    // that fits the mode.
    const TaskPlan plan = SlgTaskPlan(TMvUnitMove_Start, DrawNothing, SLG_UNIT_MOVE_PRIORITY, false);
    return MakeSlgTask(SRC_LOC, slot, parent, "CWork_UnitMove", plan, start);
}

HRESULT SetUnitMoveRoute(CWork_UnitMove* const work, CSLGPlace* const from, CSLGPlace* const to)
{
    if (!work || !from || !to)
        return ReportError(SRC_LOC, E_INVALIDARG);
    work->fromPlace = from;
    work->toPlace = to;
    // The places are already stored when the trail is fetched, so they stay set even if that
    // fails. StartMode turns any such failure into E_FAIL.
    return GetRouteTrail(work->trail, from, to);
}

int* TMvUnitMove_Start(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, StartMove>(result, task);
}

int* TMvUnitMove_Run(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, RunMove>(result, task);
}

int* TMvUnitMove_Stay(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, Stay>(result, task);
}

int* TMvUnitMove_Arrived(int* const result, CTaskInfo* const task)
{
    SendParentTaskMessage(task, SLG_REQUEST_UNIT_MOVE_ENDED, 0, 0);
    task->SetMoveFunc(SLGEndStep, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvUnitAppear_Start(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, StartAppear>(result, task);
}

int* TMvUnitAppear_Stretch(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, Stretch>(result, task);
}

int* TMvUnitAppear_Settle(int* const result, CTaskInfo* const task)
{
    // Settle and Shrink share one body: the phase before has already set up their factors, and
    // both lead into the tail.
    return SlgWorkStep<CWork_UnitMove, LastWrittenPhase>(result, task);
}

int* TMvUnitDisappear_Start(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, StartDisappear>(result, task);
}

int* TMvUnitDisappear_Swell(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, Swell>(result, task);
}

int* TMvUnitDisappear_Shrink(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, LastWrittenPhase>(result, task);
}

int* TMvUnitMove_Tail(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, Tail>(result, task);
}

int* TMvUnitMove_WaitEffect(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_UnitMove, WaitEffect>(result, task);
}
