// Transitions at 800x600 on the Direct3D layer (Mesa llvmpipe where there is
// no GPU): the start of a transition (the back buffer captured into the
// manager's surface, then converted into the system-memory capture texture)
// and a running frame of each transition. The bandwidth floor is
// BM_FrameMemcpy of the screen-effect benchmarks, in the same run.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/EffectControl/Transition/Dissolve.h"
#include "Common/EffectControl/Transition/Mosaic.h"
#include "Common/EffectControl/Transition/RollFlip.h"
#include "Common/EffectControl/Transition/Scroll.h"
#include "Common/EffectControl/Transition/Slide.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/EffectControl/Transition/Wipe.h"
#include "Common/EffectControl/Transition/Zoom.h"
#include "Common/InitialTask.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "bench/Common/EffectControl/EffectBenchScene.h"

namespace {

class TransitionScene : public EffectBenchScene {
public:
    TransitionScene() : EffectBenchScene("TransitionBench", kFormatDefault, true) {}

    void DrawNewPicture()
    {
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        DrawPicture();
        g_Graphics.EndScene();
    }

    // The picture, the transition's draw in its own scene, present and wait.
    template <class Draw>
    void Frame(Draw draw)
    {
        DrawNewPicture();
        g_Graphics.BeginScene();
        draw();
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }
};

void CountFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TransitionStartFrame(benchmark::State& state)
{
    TransitionScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    CTWork_Trans_CrossFade work;
    work.Setup("CrossFade");
    work.Start(1000);
    for (auto _ : state) {
        scene.DrawNewPicture();
        work.Capture();
        BenchGraphics::PresentAndWait();
        work.Convert();
    }
    CountFrames(state);
}
BENCHMARK(BM_TransitionStartFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A transition started by `start`, captured and converted, run to a quarter of its time, then drawn by `draw`.
template <class Work, class Start, class Draw>
void RunningFrames(benchmark::State& state, Start start, Draw draw)
{
    TransitionScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    Work work;
    work.Setup("");
    start(work);
    scene.DrawNewPicture();
    work.Capture();
    work.Convert();
    scene.task.Activate();
    if constexpr (requires { work.Step(&scene.task, 250); })
        work.Step(&scene.task, 250);
    else
        work.Advance(&scene.task, 250);
    const auto frame = [&work, &draw] { draw(work); };
    scene.Frame(frame);
    for (auto _ : state)
        scene.Frame(frame);
    CountFrames(state);
}

void BM_CrossFadeRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_CrossFade>(state, [](CTWork_Trans_CrossFade& work) { work.Start(1000); },
                                         [](CTWork_Trans_CrossFade& work) { work.Draw(); });
}
BENCHMARK(BM_CrossFadeRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DissolveRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_Dissolve>(state, [](CTWork_Trans_Dissolve& work) { work.Start(1000); },
                                        [](CTWork_Trans_Dissolve& work) { work.Draw(); });
}
BENCHMARK(BM_DissolveRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// At a quarter of its time the block is 12 pixels.
void BM_MosaicRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_Mosaic>(state, [](CTWork_Trans_Mosaic& work) { work.Start(1000); },
                                       [](CTWork_Trans_Mosaic& work) { work.Draw(); });
}
BENCHMARK(BM_MosaicRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The old picture turning away about the vertical line, a quarter of the way (its 3D quad in perspective).
void BM_RollFlipRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_RollFlip>(state, [](CTWork_Trans_RollFlip& work) { work.Start(1000, 2); },
                                         [](CTWork_Trans_RollFlip& work) { work.Draw(); });
}
BENCHMARK(BM_RollFlipRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A diagonal sweep with a 100-pixel soft band.
void BM_WipeRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_Wipe>(state, [](CTWork_Trans_Wipe& work) { work.Start(1000, 0.785398f, 100); },
                                     [](CTWork_Trans_Wipe& work) { work.Draw(work.GetTexture()); });
}
BENCHMARK(BM_WipeRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_Scroll>(state, [](CTWork_Trans_Scroll& work) { work.Start(1000, 3, 800); },
                                      [](CTWork_Trans_Scroll& work) { work.Draw(); });
}
BENCHMARK(BM_ScrollRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slide-in, which also copies the new picture; the slide-out draws only the old one.
void BM_SlideInRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_Slide>(state, [](CTWork_Trans_Slide& work) { work.Start(1000, 3); },
                                     [](CTWork_Trans_Slide& work) { work.DrawIn(work.GetTexture()); });
}
BENCHMARK(BM_SlideInRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mode 3, the most drawn: one copy, the new picture zoomed by 1.52 and the old by 1.55 over it.
void BM_ZoomRunningFrame(benchmark::State& state)
{
    RunningFrames<CTWork_Trans_Zoom>(state, [](CTWork_Trans_Zoom& work) { work.Start(1000, 0x1003, 2.2f); },
                                     [](CTWork_Trans_Zoom& work) { work.Draw(); });
}
BENCHMARK(BM_ZoomRunningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
