// One frame of the capturing screen effects at 800x600 on the Direct3D layer
// (Mesa llvmpipe where there is no GPU): a shake (one capture and one
// full-screen copy), a surprise pulse at half time with 17 copies, 1000 live
// focus lines with the zoom blur, a level-10 smoothing and a vibration, beside
// a memcpy of one 800x600 32-bit frame as the bandwidth floor. Headless:
// SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "bench/Common/EffectControl/EffectBenchScene.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Surprise.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/InitialTask.h"
#include "Common/TaskSystem/TaskInfo.h"

namespace {

constexpr UINT kWidth = EffectBenchScene::kWidth;
constexpr UINT kHeight = EffectBenchScene::kHeight;

class EffectScene : public EffectBenchScene {
public:
    EffectScene() : EffectBenchScene("ScreenEffectBench", D3DFMT_X8R8G8B8, false) {}

    // The picture, the effect's draw, present, and a one-pixel read that waits for the frame.
    template <class Work>
    void Frame(Work& work)
    {
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        DrawPicture();
        work.Draw();
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }
};

template <class Work>
void RunFrames(benchmark::State& state, EffectScene& scene, Work& work)
{
    scene.Frame(work);
    for (auto _ : state)
        scene.Frame(work);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<DWORD> source(kWidth * kHeight, 0x204080);
    std::vector<DWORD> destination(kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(DWORD));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(DWORD)));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_ShakeFrame(benchmark::State& state)
{
    EffectScene scene;
    CTaskWork_Shake shake;
    if (!scene.Ready() ||
        FAILED(shake.Setup(&scene.task, g_ScreenWorkTexture, 10, 5, 200, 0, CTaskWork_Shake::WAVEFORM_TRIANGLE,
                           false, false))) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    shake.Update(33);
    RunFrames(state, scene, shake);
}
BENCHMARK(BM_ShakeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SurpriseFrame(benchmark::State& state)
{
    EffectScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    CTaskWork_Surprise surprise;
    surprise.Setup({66, 0.02f, 0.02f, 255, 0, 16, 0xFFFFFF, 128, 1}, g_ScreenWorkTexture);
    // Half time: the largest copies and the strongest overlay.
    surprise.Pulse(&scene.task, 33);
    RunFrames(state, scene, surprise);
}
BENCHMARK(BM_SurpriseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FocusLineFrame(benchmark::State& state)
{
    EffectScene scene;
    CFocusLine lines;
    const POINT focus{500, 250};
    if (!scene.Ready() || FAILED(lines.SetCapacity(FOCUS_LINE_TASK_CAPACITY)) ||
        FAILED(lines.SetSpawnInterval(1)) || FAILED(lines.SetSpawnCount(100)) ||
        FAILED(lines.SetLineLifetime(1000)) || FAILED(lines.SetCentre(&focus))) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    lines.SetClip(kWidth, kHeight);
    lines.SetLengthRange(0.2f, 1.0f);
    lines.SetLook(4, 40, 158, 0xFFFFFF, 255, FOCUS_LINE_ZOOM_BLUR);
    // The capacity filled at once, then grown in a little.
    lines.Update(33);
    lines.Update(100);
    RunFrames(state, scene, lines);
    state.counters["lines"] = static_cast<double>(lines.Lines().size());
}
BENCHMARK(BM_FocusLineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Smoothing draws in a frame of its own; the level-10 pair of passes as the back log uses it.
struct SmoothFrame {
    CSmooth smooth;
    void Draw() { smooth.Render(1, 255); }
};

void BM_SmoothFrame(benchmark::State& state)
{
    EffectScene scene;
    SmoothFrame frame;
    g_SystemInf.SetImageEffectEnabled(true);
    if (!scene.Ready() || FAILED(frame.smooth.Initialize(CSmooth::MAX_LEVEL))) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    RunFrames(state, scene, frame);
}
BENCHMARK(BM_SmoothFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VibrateFrame(benchmark::State& state)
{
    EffectScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    VibrateParam param{};
    param.amplitudeX = 10 << 16;
    param.amplitudeY = 10 << 16;
    param.scaleX = 0x800;
    param.scaleY = 0x800;
    param.rotation = 0x400;
    param.speed = 20 << 16;
    CTaskWork_VibrateB vibrate;
    vibrate.Setup(param, g_ScreenWorkTexture, false);
    vibrate.Step(CTaskWork_VibrateB::Seconds(20));
    RunFrames(state, scene, vibrate);
}
BENCHMARK(BM_VibrateFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
