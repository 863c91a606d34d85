/*
 * Moves and draws two rings that spread over the ground at one place, taking turns. The maker
 * stores the place and starts ring 0; each move step then advances both rings, and when the shared
 * timer runs out it flips the toggle, restarts that ring and winds the timer up again. Drawing
 * reads the scales and brightnesses the move step left in the work object, and draws nothing
 * without a map camera, the ring texture or a place.
 */
#include "Game/slgpart/SLGPlaceDrawInfo.h"

#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGPlaceMarks.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"

namespace {

constexpr DWORD kPulsePriority = 7103;
constexpr DWORD kPulseRing = 5;
constexpr float kRingSeconds = 1.2f;

CWork_PlaceDrawInfo* PulseWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_PlaceDrawInfo*>(task->Work()) : nullptr;
}

void StartTimer(CWork_PlaceDrawInfo& work)
{
    work.ramp = SLGRamp{SLG_PULSE_INTERVAL_MS, SLG_RAMP_255_IN_600MS, 0, 255};
}

int* TMvPlaceDrawInfo(int* const result, CTaskInfo* const task)
{
    CWork_PlaceDrawInfo* const work = PulseWork(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    const LONG elapsed = SLGFastFrameElapsedMs();
    const float seconds = static_cast<float>(elapsed) / 1000.0f;
    for (SceneInterpolator* const ring : {&work->scale0, &work->brightness0, &work->scale1, &work->brightness1})
        StepInterpolator(*ring, seconds);
    SLGRamp& timer = work->ramp;
    // A remainder that falls to 0 or below goes on to the restart in the same frame: with 10 ms
    // left and 16 ms elapsed the next ring starts now. The 6 ms too many are dropped, so a turn
    // lasts at least 600 ms.
    if (timer.remaining > 0) {
        timer.remaining -= elapsed;
        if (timer.remaining > 0) {
            timer.value += elapsed * timer.step;
            return TaskAnswer(result, TaskContinue);
        }
    }
    work->toggle ^= 1;
    PlaceDrawInfo_StartRing(*work, work->toggle);
    StartTimer(*work);
    return TaskAnswer(result, TaskContinue);
}

int* TDrPlaceDrawInfo(int* const result, CTaskInfo* const task)
{
    const CWork_PlaceDrawInfo* const work = PulseWork(task);
    if (!work || !SLGGetMapCamera())
        return TaskAnswer(result, TaskContinue);
    const HRESULT hr = DrawInMapScene([work](IDirect3DDevice9* device) {
        const CTexture* const ring = SLGGetCommonTexture(kPulseRing);
        if (!ring || !work->place)
            return S_OK;
        const float* const position = work->place->data ? work->place->data->position : nullptr;
        const float halves[2] = {SLG_PULSE_RING_HALF * work->scale0.value, SLG_PULSE_RING_HALF * work->scale1.value};
        const int brightness[2] = {static_cast<int>(work->brightness0.value),
                                   static_cast<int>(work->brightness1.value)};
        return DrawGroundRings(device, ring, position, halves, brightness);
    });
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

}  // namespace

// The move step restarts a ring at every second turn, at least 1200 ms after its last start, when
// its brightness has come down to 0. That hides the jump of its scale from 1.5 back to 0.4.
void PlaceDrawInfo_StartRing(CWork_PlaceDrawInfo& work, const int ring)
{
    SetupInterpolator(ring == 0 ? work.scale0 : work.scale1, kRingSeconds, 0.4f, 1.5f, -1);
    SetupInterpolator(ring == 0 ? work.brightness0 : work.brightness1, kRingSeconds, 192.0f, 0.0f, 0);
}

HRESULT TMakePlaceDrawInfo(CTaskInfo* const parent, CTaskInfo** const slot, const CSLGPlace* const place)
{
    if (!place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    return MakeSlgTask<CWork_PlaceDrawInfo>(
        SRC_LOC, slot, parent, "CWork_PlaceDrawInfo", SlgTaskPlan(TMvPlaceDrawInfo, TDrPlaceDrawInfo, kPulsePriority, true),
        [place](CWork_PlaceDrawInfo& work, CTaskInfo*) {
            // A new work object holds a null place and the argument was checked above, so the
            // first call cannot stop here.
            if (work.place == place)
                return S_OK;
            work.place = place;
            PlaceDrawInfo_StartRing(work, 0);
            StartTimer(work);
            work.toggle = 0;
            return S_OK;
        });
}
