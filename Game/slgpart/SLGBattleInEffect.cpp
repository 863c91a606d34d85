/*
 * Plays a short flying-picture effect from one counter set per task. The maker only stores the
 * duration and a random variant; the first move turns these into running counters, installs the
 * draw hook and shows the task, and later moves advance the counters by the frame time. Drawing
 * reads the counters without changing them: it builds a temporary trail from the current state
 * back to rest and stretches bloom texture 1 once per trail step. The task does not end by itself,
 * so its owner has to kill it.
 */
#include "Game/slgpart/SLGBattleInEffect.h"

#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Platform/Kernel/Kernel.h"

namespace {

constexpr DWORD kEffectMovePriority = 7301;
constexpr LONG kMaxAlpha = 160;
// Sets both the fade between neighbouring copies and their number: at the full alpha of 160 the
// trail has 160 / 8 = 20 copies.
constexpr int kAlphaPerCopy = 8;

struct Variant {
    int x;
    int y;
    float scale;
    float angle;
};

// The normal variants; each additive one (odd index) is its even twin.
constexpr Variant kVariants[SLG_BATTLE_IN_VARIANTS / 2] = {
    {-150, -300, 2.5f, 25},
    {0, 0, 2.0f, 0},
    {150, 0, 1.0f, 0},
    {-150, 0, 1.0f, 0},
};

CWork_BattleInEffect* EffectWork(CTaskInfo* const task)
{
    // A null task, a task without work and a work of another type all give null, so callers need
    // just one check.
    return task ? dynamic_cast<CWork_BattleInEffect*>(task->Work()) : nullptr;
}

// A linear counter over signed pixel offsets: the 16-bit target wraps as the value's upper half does.
void StartOffsetRamp(SLGRamp& ramp, const LONG time, const int from, const int to)
{
    // For -150 the target is 65386, the same 16 bits that the upper half of -150 * 65536 holds.
    ramp.target = static_cast<WORD>(to);
    const bool runs = time > 0 && from != to;
    // With no time or no distance the counter starts finished at its end value, and the step is
    // not computed, which keeps a zero time out of it.
    ramp.remaining = runs ? time : 0;
    ramp.step = runs ? LinearCounterStep(time, from, to) : 0;
    ramp.value = (runs ? from : to) * 65536;
}

int OffsetValue(const SLGRamp& ramp)
{
    // The cast to short brings the sign back: an upper half of 65386 reads as -150.
    return static_cast<short>(ramp.value >> 16);
}

struct TrailState {
    SLGRamp x;
    SLGRamp y;
    SceneInterpolator scaleX;
    SceneInterpolator scaleY;
    SceneInterpolator rotation;
};

// From the state shown now to the rest state, one step a copy.
TrailState StartTrail(const CWork_BattleInEffect& work, const int copies)
{
    // The copy count stands in for milliseconds, so one copy is one 1 ms tick. With 20 copies and
    // x at 150, x moves about 7.5 pixels towards 0 per copy, and the last copy drawn is still one
    // step short of rest.
    TrailState trail{};
    StartOffsetRamp(trail.x, copies, OffsetValue(work.xRamp), 0);
    StartOffsetRamp(trail.y, copies, OffsetValue(work.yRamp), 0);
    const float seconds = static_cast<float>(copies) * 0.001f;
    SetupInterpolator(trail.scaleX, seconds, work.scaleX.value, 1, 0);
    SetupInterpolator(trail.scaleY, seconds, work.scaleY.value, 1, 0);
    SetupInterpolator(trail.rotation, seconds, work.rotation.value, 0, 0);
    return trail;
}

void StepTrail(TrailState& trail)
{
    StepLinearCounter(trail.x, 1);
    StepLinearCounter(trail.y, 1);
    // 0.001 s matches the single tick given to the counters above; changing one without the other
    // would let offsets and scales drift apart along the trail.
    StepInterpolator(trail.scaleX, 0.001f);
    StepInterpolator(trail.scaleY, 0.001f);
    StepInterpolator(trail.rotation, 0.001f);
}

HRESULT DrawTrail(CWork_BattleInEffect& work)
{
    const CTexture* const blurred = GetBloomTexture(1);
    if (!blurred)
        return S_OK;
    // The alpha is the upper half of the ramp value. An alpha of 47 gives 47 / 8 = 5 copies with
    // alphas 47, 39, 31, 23 and 15; below 8 nothing is drawn. Rounding down keeps the alpha of a
    // drawn copy at 8 or more.
    int alpha = static_cast<int>(work.alphaRamp.value >> 16);
    const int copies = alpha / kAlphaPerCopy;
    // The trail is a local copy, so stepping it here leaves the work's own counters to
    // AdvanceStep.
    TrailState trail = StartTrail(work, copies);
    if (work.additive)
        SetPlaneAddBlend(g_MapPlane);
    SLGSetLinerFiler(g_MapPlane.device, TRUE, TRUE);
    for (int copy = 0; copy < copies; ++copy) {
        SetQuadAlpha(g_MapPlane, static_cast<DWORD>(alpha));
        const int x = OffsetValue(trail.x);
        const int y = OffsetValue(trail.y);
        // An 800 by 600 rectangle shifted by half its size, 400 and 300. The pivot below is half
        // of the scaled size, so at scale 2.5 it is 1000, 750; the two have to be changed
        // together.
        const RECT screen{x + 400, y + 300, x + 1200, y + 900};
        g_MapPlane.pivotX = static_cast<int>(400 * trail.scaleX.value);
        g_MapPlane.pivotY = static_cast<int>(300 * trail.scaleY.value);
        if (const HRESULT hr = BltStretch(g_MapPlane, screen, blurred, nullptr, trail.scaleX.value,
                                          trail.scaleY.value, static_cast<int>(trail.rotation.value));
            FAILED(hr))
            return hr;
        alpha -= kAlphaPerCopy;
        StepTrail(trail);
    }
    return S_OK;
}

int* AdvanceStep(int* const result, CTaskInfo* const task)
{
    CWork_BattleInEffect* const work = EffectWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    // One reading feeds all six values, in milliseconds for the counters and in seconds for the
    // interpolators, so they stay in step.
    const LONG ms = SLGFastFrameElapsedMs();
    StepLinearCounter(work->alphaRamp, ms);
    StepLinearCounter(work->xRamp, ms);
    StepLinearCounter(work->yRamp, ms);
    const float seconds = static_cast<float>(ms) * 0.001f;
    StepInterpolator(work->scaleX, seconds);
    StepInterpolator(work->scaleY, seconds);
    StepInterpolator(work->rotation, seconds);
    return TaskAnswer(result, TaskContinue);
}

int* StartVariant(int* const result, CTaskInfo* const task)
{
    CWork_BattleInEffect* const work = EffectWork(task);
    if (!work)
        return TaskAnswer(result, TaskContinue);
    // The low bit chooses the blend and the next two bits the table row: variant 5 is additive
    // with row 2, offset 150, 0 at scale 1. The mask by 7 keeps the row within 0..3.
    work->additive = work->variant & 1;
    const Variant& variant = kVariants[(work->variant & 7) >> 1];
    const LONG duration = work->duration;
    StartLinearCounter(work->alphaRamp, duration, 0, kMaxAlpha);
    StartOffsetRamp(work->xRamp, duration, 0, variant.x);
    StartOffsetRamp(work->yRamp, duration, 0, variant.y);
    const float seconds = static_cast<float>(duration) * 0.001f;
    SetupInterpolator(work->scaleX, seconds, 1, variant.scale, 0);
    SetupInterpolator(work->scaleY, seconds, 1, variant.scale, 0);
    SetupInterpolator(work->rotation, seconds, 0, variant.angle, 0);
    // Set after the counters are started, because CallDrawHook takes a non-null hook as leave to
    // draw from them.
    work->drawHook = DrawTrail;
    task->Show();
    // Replaces this function, so the variant is set up once and the counters first advance at the
    // following move.
    task->SetMoveFunc(AdvanceStep, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* CallDrawHook(int* const result, CTaskInfo* const task)
{
    CWork_BattleInEffect* const work = EffectWork(task);
    if (!work || !work->drawHook)
        return TaskAnswer(result, TaskContinue);
    HRESULT hr = SLGDrawBegin();
    if (SUCCEEDED(hr) && FAILED(hr = work->drawHook(*work)))
        ReportMessage(SRC_LOC, REPORT_ERROR, "描画関数の実行に失敗しました");
    // SLGDrawEnd runs even after an earlier failure, but its result counts only if everything
    // before it succeeded, so the first error is the one passed on.
    if (const HRESULT end = SLGDrawEnd(); SUCCEEDED(hr))
        hr = end;
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeBattleInEffect(CTaskInfo* const parent, CTaskInfo** const slot, const LONG duration)
{
    const TaskPlan plan = SlgTaskPlan(TMvSlgMain_Wait, CallDrawHook, kEffectMovePriority, false);
    // Also runs for a task already in the slot: it gets a new duration and variant, and its next
    // move starts the effect over.
    const TaskWorkSetupOf<CWork_BattleInEffect> setup = [duration](CWork_BattleInEffect& work,
                                                                   CTaskInfo* const task) {
        work.duration = duration;
        work.variant = CrtRand() % SLG_BATTLE_IN_VARIANTS;
        task->SetMoveFunc(StartVariant, nullptr);
        return S_OK;
    };
    return MakeSlgTask<CWork_BattleInEffect>(SRC_LOC, slot, parent, "CWork_BattleInEffect", plan, setup);
}

HRESULT TCtrlChild_BattleInEffectKill(CTaskInfo* const task)
{
    return SLGKillTask(task);
}
