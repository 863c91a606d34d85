/*
 * Draws the same pair of growing rings at the places of the next-place list, so one set of scales
 * and brightnesses serves them all. The move function alternates between two steps: each advances
 * both rings and, when the timer runs out, starts its own ring, winds the timer up and hands over
 * to the other step. Brightness is a 16.16 fixed-point counter, cut to a whole number when it is
 * drawn.
 */
#include "Game/slgpart/SLGPlaceDrawNext.h"

#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGNextPlaces.h"
#include "Game/slgpart/SLGPlaceMarks.h"

namespace {

constexpr DWORD kNextPriority = 7101;
constexpr DWORD kNextRing = 6;
constexpr float kGrowSeconds = 1.6f;
constexpr LONG kBrightnessStep = LinearCounterStep(SLG_NEXT_RING_MS, 0, 256);

int* TMvPlaceDrawNext_Ring0(int* result, CTaskInfo* task);
int* TMvPlaceDrawNext_Ring1(int* result, CTaskInfo* task);

CWork_PlaceDrawNext* NextWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_PlaceDrawNext*>(task->Work()) : nullptr;
}

void StartTimer(CWork_PlaceDrawNext& work)
{
    work.timer = SLGRamp{SLG_NEXT_RING_MS, SLG_RAMP_255_IN_800MS, 0, 255};
}

// A ring whose rise or fall ends turns into a fall from full brightness.
void StepBrightness(SLGRamp& brightness, const LONG elapsed)
{
    // Ring 1's counter begins zeroed, so its first step lands here and sets it falling from full
    // until its own first start gives it a rise. A step that uses up the remaining time exactly
    // ends the phase too.
    if (brightness.remaining <= 0 || brightness.remaining - elapsed <= 0) {
        brightness = SLGRamp{SLG_NEXT_RING_MS, -kBrightnessStep, 256 << 16, 0};
        return;
    }
    brightness.remaining -= elapsed;
    brightness.value += elapsed * brightness.step;
}

void AdvanceRings(CWork_PlaceDrawNext& work, const LONG elapsed)
{
    const float seconds = static_cast<float>(elapsed) / 1000.0f;
    StepInterpolator(work.scale0, seconds);
    StepBrightness(work.brightness0, elapsed);
    StepInterpolator(work.scale1, seconds);
    StepBrightness(work.brightness1, elapsed);
}

// The rings advance; when the timer runs out the ring starts and the other ring's step follows.
int* StepRings(int* const result, CTaskInfo* const task, const int ring, const TaskFunction other)
{
    CWork_PlaceDrawNext* const work = NextWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    const LONG elapsed = SLGFastFrameElapsedMs();
    AdvanceRings(*work, elapsed);
    if (StepLinearCounter(work->timer, elapsed))
        return TaskAnswer(result, TaskContinue);
    // The start comes after the advance, so the new ring keeps its first values until the next
    // step.
    PlaceDrawNext_StartRing(*work, ring);
    StartTimer(*work);
    task->SetMoveFunc(other, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvPlaceDrawNext_Ring0(int* const result, CTaskInfo* const task)
{
    return StepRings(result, task, 0, TMvPlaceDrawNext_Ring1);
}

int* TMvPlaceDrawNext_Ring1(int* const result, CTaskInfo* const task)
{
    return StepRings(result, task, 1, TMvPlaceDrawNext_Ring0);
}

int RingBrightness(const SLGRamp& brightness)
{
    // Drops the 16 fraction bits: 128 << 16 gives 128, and full brightness gives 256, not 255.
    return brightness.value >> 16;
}

int* TDrPlaceDrawNext(int* const result, CTaskInfo* const task)
{
    const CWork_PlaceDrawNext* const work = NextWork(task);
    const SLGNextPlaceList& list = SLGGetNextPlaceList();
    if (!work || !SLGGetMapCamera() || list.count <= 0)
        return TaskAnswer(result, TaskContinue);
    const HRESULT hr = DrawInMapScene([work, &list](IDirect3DDevice9* device) {
        const CTexture* const ring = SLGGetCommonTexture(kNextRing);
        const float halves[2] = {SLG_NEXT_RING_HALF * work->scale0.value, SLG_NEXT_RING_HALF * work->scale1.value};
        const int brightness[2] = {RingBrightness(work->brightness0), RingBrightness(work->brightness1)};
        // The list ends at its count, at the limit or at the first null entry, whichever comes
        // first. A missing texture skips the loop and still counts as success.
        for (int i = 0; ring && i < list.count && i < SLG_NEXT_PLACE_LIMIT && list.places[i]; ++i) {
            const float* const position = list.places[i]->data ? list.places[i]->data->position : nullptr;
            if (const HRESULT drawn = DrawGroundRings(device, ring, position, halves, brightness); FAILED(drawn))
                return drawn;
        }
        return S_OK;
    });
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

}  // namespace

// The scale runs for 1.6 s, across both the 800 ms rise and the 800 ms fall. 0.8 + 0.390625 * t *
// t / 2 gives 0.925 at 0.8 s, where the ring is brightest, and 1.3 at the end.
void PlaceDrawNext_StartRing(CWork_PlaceDrawNext& work, const int ring)
{
    // Accelerating from rest: 0.390625 per second squared.
    SetupInterpolator(ring == 0 ? work.scale0 : work.scale1, kGrowSeconds, 0.8f, 1.3f, 1);
    (ring == 0 ? work.brightness0 : work.brightness1) = SLGRamp{SLG_NEXT_RING_MS, kBrightnessStep, 0, 256};
}

HRESULT TMakePlaceDrawNext(CTaskInfo* const parent, CTaskInfo** const slot)
{
    return MakeSlgTask<CWork_PlaceDrawNext>(
        SRC_LOC, slot, parent, "CWork_PlaceDrawNext",
        SlgTaskPlan(TMvPlaceDrawNext_Ring1, TDrPlaceDrawNext, kNextPriority, true),
        [](CWork_PlaceDrawNext& work, CTaskInfo*) {
            // Ring 0 starts here, which is why the plan of a new task begins with the step that
            // waits to start ring 1.
            PlaceDrawNext_StartRing(work, 0);
            StartTimer(work);
            return S_OK;
        });
}
