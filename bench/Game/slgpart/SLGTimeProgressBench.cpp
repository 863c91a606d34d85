// One fast-forward frame of 100 ms of the map's time progression (400 ticks:
// six IT steps, each with the model's advance and the rebuild of the units' IP
// gauges) on a generated map of 64 places and 40 units, beside six of the
// model's own IT steps as the IT step benchmark runs them on the same map.
// The map's events are dropped and before each frame the units' IP goes down
// to its floor, so that no step stops for an event or an acting unit.

#include <benchmark/benchmark.h>

#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "fixtures/StrategyStepScenario.h"

namespace {

constexpr StrategyStepOptions kMap{.places = 64, .units = 40};
constexpr LONG kFastFrameMs = 400;
constexpr int kStepsPerFrame = 6;

// The scenario without its events.
bool BuildMap()
{
    if (!StrategyStepScenario::Build(kMap))
        return false;
    g_SLGEventStack.FreeAll();
    return true;
}

void ResetGauges()
{
    for (const bool enemy : {false, true})
        for (CSLGUnit* unit = g_SLGUnitCtrl.Side(enemy).units.sideNext; unit; unit = unit->sideNext)
            unit->SetIP(-SLG_IP_LIMIT);
}

void BM_SLGTimeProgressFastFrame(benchmark::State& state)
{
    if (!BuildMap()) {
        state.SkipWithError("the scenario was refused");
        return;
    }
    CWork_SlgMain work;
    DWORD steps = 0;
    ResetGauges();
    for (auto _ : state) {
        const DWORD before = g_SLGCtrl.missionIT;
        TaskFunction next = nullptr;
        work.tickAccumulator = 0;
        SlgAdvanceTime(work, kFastFrameMs, &next);
        steps += g_SLGCtrl.missionIT - before;
        state.PauseTiming();
        ResetGauges();
        state.ResumeTiming();
    }
    state.counters["it_steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    StrategyStepScenario::Clear();
}

void BM_SLGITStep_SixModelSteps(benchmark::State& state)
{
    if (!BuildMap()) {
        state.SkipWithError("the scenario was refused");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < kStepsPerFrame; ++i)
            StrategyStepScenario::Step(nullptr);
    StrategyStepScenario::Clear();
}

}  // namespace

BENCHMARK(BM_SLGTimeProgressFastFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLGITStep_SixModelSteps)->Unit(benchmark::kMicrosecond);
