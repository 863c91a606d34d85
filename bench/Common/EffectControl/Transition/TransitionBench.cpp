// Transitions at 800x600 on the Direct3D layer (Mesa llvmpipe where there is
// no GPU): the start of a transition (the back buffer captured into the
// manager's surface, then converted into the system-memory capture texture)
// and a running frame of each transition. Beside the mosaic, in the same run,
// plain OpenGL on the same kind of framebuffer: the draws the mosaic made
// before it drew in fewer passes, and the cheapest plain way (the shrink into
// a small target, then one full-screen pass). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/EffectControl/Transition/Dissolve.h"
#include "Common/EffectControl/Transition/Mosaic.h"
#include "Common/EffectControl/Transition/RollFlip.h"
#include "Common/EffectControl/Transition/Scroll.h"
#include "Common/EffectControl/Transition/Slide.h"
#include "Common/EffectControl/Transition/Wipe.h"
#include "Common/EffectControl/Transition/Zoom.h"
#include "bench/Common/EffectControl/EffectBenchScene.h"
#include "bench/Common/EffectControl/EffectGlReference.h"

namespace {

void BM_TransitionStartFrame(benchmark::State& state)
{
    EffectBenchScene scene("TransitionBench", EffectBenchScene::Manager::Transitions);
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    CTWork_Trans_CrossFade work;
    work.Setup("CrossFade");
    work.Start(1000);
    for (auto _ : state) {
        scene.DrawPicture();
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
    EffectBenchScene scene("TransitionBench", EffectBenchScene::Manager::Transitions);
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    Work work;
    work.Setup("");
    start(work);
    scene.DrawPicture();
    work.Capture();
    work.Convert();
    scene.task.Activate();
    if constexpr (requires { work.Step(&scene.task, 250); })
        work.Step(&scene.task, 250);
    else
        work.Advance(&scene.task, 250);
    RunEffectFrames(state, scene, [&work, &draw] { draw(work); });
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

// The mosaic at block 12 in plain OpenGL: `shrink` draws the old picture's reduced copy somewhere the
// full-screen grow then reads it from.
template <class Shrink>
void MosaicPlainGl(benchmark::State& state, Shrink&& shrink)
{
    EffectGlReference gl("TransitionGl");
    constexpr float kBlock = 12.0f;
    constexpr float kReducedWidth = kEffectWidth / 12 + 1;
    constexpr float kReducedHeight = kEffectHeight / 12 + 1;
    const std::vector<EffectGlVertex> reduce = EffectGlReference::Quad(0, 0, 1 / kBlock, 1 / kBlock, 0, 0, 1.0f);
    const std::vector<EffectGlVertex> grow =
        EffectGlReference::Quad(0, 0, kBlock, kBlock, 0, 0, 1.0f, kReducedWidth, kReducedHeight);
    RunGlFrames(state, gl, [&] {
        gl.Begin();
        const GLuint reduced = shrink(gl, reduce);
        gl.BlendCopies(reduced, grow, GL_LINEAR);
        gl.End();
    });
}

// The same draws: the old picture over the screen, a capture, the shrink, a capture, the grow.
void BM_MosaicRunningFramePlainGlSameDraws(benchmark::State& state)
{
    MosaicPlainGl(state, [](EffectGlReference& gl, const std::vector<EffectGlVertex>& reduce) {
        gl.BlendCopies(gl.Old(), EffectGlReference::Quad(0, 0, 1, 1, 0, 0, 1.0f), GL_LINEAR);
        gl.CaptureScreen();
        gl.BlendCopies(gl.Capture(), reduce, GL_LINEAR);
        gl.CaptureScreen();
        return gl.Capture();
    });
}
BENCHMARK(BM_MosaicRunningFramePlainGlSameDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cheapest plain way: the old picture shrunk straight into a small target, no capture.
void BM_MosaicRunningFramePlainGlShrinkAndGrow(benchmark::State& state)
{
    GLuint target = 0;
    GLuint framebuffer = 0;
    MosaicPlainGl(state, [&](EffectGlReference& gl, const std::vector<EffectGlVertex>& reduce) {
        if (!target)
            target = gl.MakeTarget(EffectGlReference::kEdge, EffectGlReference::kEdge, framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.DrawCopies(gl.Old(), reduce, GL_LINEAR);
        gl.DrawToScreen();
        return target;
    });
}
BENCHMARK(BM_MosaicRunningFramePlainGlShrinkAndGrow)->Unit(benchmark::kMillisecond)->UseRealTime();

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
