// The battle's frame at 800x600 on the Direct3D layer (Mesa llvmpipe where
// there is no GPU): the adventure started as a new game on the sample
// installation, with a "main" that makes the sample's party and enemy and
// starts its battle; measured from the first fighter's strike on through the
// first turn (the meadow, six fighters' effects, the cockpit with its popups
// and the battle message window), at one timeline step a frame and with the
// fast-forward action held (eight steps a frame). Beside the scene's frame and
// the bare frame of the scene benchmark. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <string>

#include "Common/InitialTask.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleControlWork.h"
#include "Game/battlepart/BattleStates.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "bench/sample/SampleAdventureLoop.h"
#include "fixtures/Cd3Source.h"
#include "support/UIFTestTree.h"

namespace {

// The sample's first battle as its story starts it, without the pages and screens before it.
constexpr char kMainSource[] = R"(*start
97 0 2 0
184 "mira" 1
184 "sora" 2
195 "mira" 1 2 3 4
195 "sora" 1 2
264 "rin" 3 10 0 1 4
180 1 0 0 1
180 1 1 0 2
180 1 2 0 3
190 "shades" "" 0 "" 0 1 0 1 0
258 1 1 1 5 2 2 0 0 0 0 0 0 0 0 0
)";

constexpr int kBattleFrames = 1200;
// Frames measured: within the first turn at one step a frame, and at eight.
constexpr int kMeasuredFrames = 60;
constexpr int kFastMeasuredFrames = 8;

// The battle's animation control while the adventure's battle interlude is the root, or null.
CTWork_BattleAnimeControl* RunningBattle()
{
    AdvPart::CTWork_BattleOnAdv* interlude = nullptr;
    CTWork_BattleAnimeControl* control = nullptr;
    if (GetTaskWorkAs(g_TaskController->Root(), &interlude) != S_OK || !interlude->battleTask)
        return nullptr;
    const CBattle* const battle = BattleWorkOf(interlude->battleTask);
    if (!battle || !battle->animeTask || FAILED(GetBattleAnimeControlWork(battle->animeTask, &control)))
        return nullptr;
    return control;
}

template <bool FastForward>
class BattleLoop : public SampleAdventureLoop {
public:
    explicit BattleLoop(bool withBattle) : SampleAdventureLoop("SampleBattleBench")
    {
        uif_test::ReadProgramInputFromPad(s_pad, READER_FAST_FORWARD_ACTION);
        if (Prepared())
            Finish(withBattle ? Start() : nullptr);
    }
    ~BattleLoop()
    {
        s_pad.held.fill(0);
        g_InputPlus.Update(true, false, 33);
        g_InputPlus.EndFrame();
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClock(timeGetTime);
        g_TaskController.reset();
        SLGResetModel();
    }
    BattleLoop(const BattleLoop&) = delete;
    BattleLoop& operator=(const BattleLoop&) = delete;

    // One frame, the fast-forward action held or not.
    static void Frame()
    {
        uif_test::g_clock += 33;
        uif_test::HoldPadActions(s_pad, FastForward ? READER_FAST_FORWARD_ACTION : 0, READER_FAST_FORWARD_ACTION);
        g_InputPlus.Update(true, false, 33);
        SampleBenchLoop::Frame();
        g_InputPlus.EndFrame();
    }

private:
    // The step that failed, or null.
    const char* Start()
    {
        if (LoadStartUpTables() != S_OK)
            return "the game-data tables";
        if (const char* const failed = StartAdventure(CompileCd3Source(kMainSource).Build().bytes))
            return failed;
        // Up to the first fighter's strike at the battle's own pace.
        for (int i = 0; i < kBattleFrames; ++i) {
            SampleBenchLoop::Frame();
            if (const CTWork_BattleAnimeControl* const control = RunningBattle(); control && control->action.running)
                return nullptr;
        }
        return "the battle's first action does not start";
    }

    inline static uif_test::ScriptedPad s_pad;
};

void RegisterBattleFrame(const char* name, void (*run)(benchmark::State&), const int frames)
{
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(frames);
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterBattleFrame(
        "BM_SampleBattleFrame", [](benchmark::State& state) { RunLoopFrames<BattleLoop<false>>(state, true); },
        kMeasuredFrames);
    RegisterBattleFrame(
        "BM_SampleBattleFastForwardFrame",
        [](benchmark::State& state) { RunLoopFrames<BattleLoop<true>>(state, true); }, kFastMeasuredFrames);
    return true;
}();

}  // namespace
