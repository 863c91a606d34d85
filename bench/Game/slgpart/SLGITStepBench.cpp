// The model's share of one IT step as the map's time progression runs it (the
// counters and the mana transfer, every unit's IP advance and recovery, every
// place's construction, the IT list check of 100 events and the map-move AI for
// every enemy unit with enough IP) on generated maps of 50, 200 and 800 places
// with a unit on every fourth place, beside the same step whose enemy moves
// come from a plain breadth-first search from each moving unit's place to the
// target its routine names (the maps are trees, so both find the same steps).

#include <benchmark/benchmark.h>

#include "fixtures/StrategyStepScenario.h"

namespace {

void RunSteps(benchmark::State& state, const StrategyStepScenario::MoveFinder find)
{
    if (!StrategyStepScenario::Build({.places = static_cast<int>(state.range(0))})) {
        state.SkipWithError("the scenario was refused");
        return;
    }
    for (auto _ : state)
        StrategyStepScenario::Step(nullptr, find);
    state.counters["steps"] = static_cast<double>(state.iterations());
    StrategyStepScenario::Clear();
}

void BM_SLGITStep(benchmark::State& state)
{
    RunSteps(state, nullptr);
}

void BM_SLGITStep_BreadthFirstReference(benchmark::State& state)
{
    RunSteps(state, StrategyStepScenario::BreadthFirstMove);
}

}  // namespace

BENCHMARK(BM_SLGITStep)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SLGITStep_BreadthFirstReference)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
