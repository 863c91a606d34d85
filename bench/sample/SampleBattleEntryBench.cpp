// The heaviest frame of the sample map, at 800x600 on the Direct3D layer (Mesa
// llvmpipe where there is no GPU): the battle entry over the opened map (the
// scene, five places with their markers, three units, the gauge, the state
// panel and the bloom pass) with the banner held and the fly-away at its end
// state, alpha 160 and twenty stretched copies of the blurred screen. Beside it
// stands the bare frame of the scene benchmark's loop (`BM_BareFrame`: clear
// and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include "Game/slgpart/SLGBattleIn.h"
#include "Game/slgpart/SLGBattleInEffect.h"
#include "bench/Platform/D3D9/BenchDevice.h"
#include "bench/sample/SampleMapLoop.h"

namespace {

class BattleEntryLoop : public SampleMapLoop {
public:
    BattleEntryLoop() : SampleMapLoop("SampleBattleEntryBench", true)
    {
        if (!Ready())
            return;
        CTaskInfo* const main = MainTask();
        if (FAILED(TMakeBattleIn(main, &SlgTaskTable.tasks[SLG_SLOT_BATTLE_IN])) ||
            FAILED(TMakeBattleInEffect(main, &SlgTaskTable.tasks[SLG_SLOT_BATTLE_IN_EFFECT], SLG_BATTLE_IN_EFFECT_MS))) {
            Finish("battle entry");
            return;
        }
        m_effect = SlgTaskTable.tasks[SLG_SLOT_BATTLE_IN_EFFECT];
        // The variant of the twenty copies.
        static_cast<CWork_BattleInEffect*>(m_effect->Work())->variant = 2;
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
        const auto* const effect = static_cast<const CWork_BattleInEffect*>(m_effect->Work());
        Finish(m_effect->IsVisible() && (effect->alphaRamp.value >> 16) == 160 ? nullptr : "fly-away not shown");
    }
    BattleEntryLoop(const BattleEntryLoop&) = delete;
    BattleEntryLoop& operator=(const BattleEntryLoop&) = delete;

    // The fly-away moves a pixel and back: the layer presents a repeated frame without rasterising it.
    void MovingFrame()
    {
        auto* const effect = static_cast<CWork_BattleInEffect*>(m_effect->Work());
        effect->xRamp.value = effect->xRamp.value ? 0 : 1 << 16;
        Frame();
    }

private:
    static constexpr int kSettleFrames = 45;

    CTaskInfo* m_effect = nullptr;
};

void BM_SampleBattleEntryFrame(benchmark::State& state)
{
    BattleEntryLoop loop;
    if (!loop.Ready()) {
        state.SkipWithError(loop.Failure());
        return;
    }
    TimeFrames(state, true, [&] { loop.MovingFrame(); }, [&] { loop.MovingFrame(); });
}
BENCHMARK(BM_SampleBattleEntryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
