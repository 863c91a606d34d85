// One frame of the capturing screen effects at 800x600 on the Direct3D layer
// (Mesa llvmpipe where there is no GPU): a shake (one capture and one
// full-screen copy), a surprise pulse at half time with 17 copies, 1000 live
// focus lines with the zoom blur, a level-10 smoothing and a vibration. Beside
// the surprise pulse, the focus lines and the smoothing, in the same run, plain
// OpenGL on the same kind of framebuffer: the same draws the effect made
// before it drew in fewer passes, and the fewest-pass plain way (one pass of
// weighted taps per capture). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Surprise.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Common/SaveControl/SystemInf.h"
#include "bench/Common/EffectControl/EffectBenchScene.h"
#include "bench/Common/EffectControl/EffectGlReference.h"

namespace {

// The effect's Draw in the scene's frames.
template <class Work>
void RunWork(benchmark::State& state, EffectBenchScene& scene, Work& work)
{
    RunEffectFrames(state, scene, [&work] { work.Draw(); });
}

void BM_ShakeFrame(benchmark::State& state)
{
    EffectBenchScene scene("ScreenEffectBench", EffectBenchScene::Manager::None);
    CTaskWork_Shake shake;
    if (!scene.Ready() ||
        FAILED(shake.Setup(&scene.task, g_ScreenWorkTexture, 10, 5, 200, 0, CTaskWork_Shake::WAVEFORM_TRIANGLE,
                           false, false))) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    shake.Update(33);
    RunWork(state, scene, shake);
}
BENCHMARK(BM_ShakeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The surprise pulse of the benchmark at half time: 17 copies at scales 1.02 .. 1.34 about the
// middle, alphas 255 - 15 i, and white added at 128.
constexpr CTaskWork_Surprise::Settings kSurprise{66, 0.02f, 0.02f, 255, 0, 16, 0xFFFFFF, 128, 1};
constexpr float kSurpriseCentreX = 399.5f;
constexpr float kSurpriseCentreY = 299.5f;

float SurpriseAlpha(DWORD copy)
{
    const DWORD copies = kSurprise.extraCopies + 1;
    return static_cast<float>(kSurprise.amount - kSurprise.amount * copy / copies) / 255.0f;
}

float SurpriseScale(DWORD copy)
{
    return 1.0f + static_cast<float>(copy) * kSurprise.scaleX;
}

void BM_SurpriseFrame(benchmark::State& state)
{
    EffectBenchScene scene("ScreenEffectBench", EffectBenchScene::Manager::None);
    if (!scene.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    CTaskWork_Surprise surprise;
    surprise.Setup(kSurprise, g_ScreenWorkTexture);
    // Half time: the largest copies and the strongest overlay.
    surprise.Pulse(&scene.task, 33);
    RunWork(state, scene, surprise);
}
BENCHMARK(BM_SurpriseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The white overlay, added at 128.
std::vector<EffectGlFillVertex> SurpriseOverlay()
{
    const unsigned colour = 0x80FFFFFFu;
    const EffectGlFillVertex corners[4] = {{-0.5f, -0.5f, 0, 1, colour},
                                           {799.5f, -0.5f, 0, 1, colour},
                                           {-0.5f, 599.5f, 0, 1, colour},
                                           {799.5f, 599.5f, 0, 1, colour}};
    return {corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]};
}

// The same draws in plain OpenGL: a capture, 17 copies drawn one by one, the overlay.
void BM_SurpriseFramePlainGlSameDraws(benchmark::State& state)
{
    EffectGlReference gl("ScreenEffectGl");
    const std::vector<EffectGlFillVertex> overlay = SurpriseOverlay();
    RunGlFrames(state, gl, [&] {
        gl.Begin();
        gl.CaptureScreen();
        for (DWORD copy = 1; copy <= kSurprise.extraCopies + 1; ++copy) {
            const float scale = SurpriseScale(copy);
            gl.BlendCopies(gl.Capture(),
                           EffectGlReference::Quad(400, 300, scale, scale, 400, 300, SurpriseAlpha(copy)), GL_LINEAR);
        }
        gl.DrawFill(overlay, GL_SRC_ALPHA, GL_ONE);
        gl.End();
    });
}
BENCHMARK(BM_SurpriseFramePlainGlSameDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fewest passes: a capture and one pass of the screen and its 16 visible copies, weighted as the
// chain of blends weighs them, with the overlay added.
void BM_SurpriseFramePlainGlOnePass(benchmark::State& state)
{
    EffectGlReference gl("ScreenEffectGl");
    std::vector<float> alphas;
    for (DWORD copy = 1; copy <= kSurprise.extraCopies; ++copy)
        alphas.push_back(SurpriseAlpha(copy));
    const std::vector<float> weights = ChainWeights(alphas);
    std::vector<EffectGlTap> taps{{1.0f, 1.0f, 0.0f, 0.0f, weights[0]}};
    for (DWORD copy = 1; copy <= kSurprise.extraCopies; ++copy)
        taps.push_back({1.0f / SurpriseScale(copy), 1.0f / SurpriseScale(copy), 0.0f, 0.0f, weights[copy]});
    const GLuint program = gl.Ready() ? gl.TapProgram(taps.size()) : 0;
    const float overlay[3] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f};
    RunGlFrames(state, gl, [&] {
        gl.Begin();
        gl.CaptureScreen();
        gl.Pass(program, gl.Capture(), taps, kSurpriseCentreX, kSurpriseCentreY, GL_LINEAR, overlay);
        gl.End();
    });
}
BENCHMARK(BM_SurpriseFramePlainGlOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr POINT kFocus{500, 250};

// The focus lines of the benchmark: the capacity filled at once, then grown in a little.
HRESULT PrepareFocusLines(CFocusLine& lines)
{
    HRESULT hr = lines.SetCapacity(FOCUS_LINE_TASK_CAPACITY);
    if (SUCCEEDED(hr))
        hr = lines.SetSpawnInterval(1);
    if (SUCCEEDED(hr))
        hr = lines.SetSpawnCount(100);
    if (SUCCEEDED(hr))
        hr = lines.SetLineLifetime(1000);
    if (SUCCEEDED(hr))
        hr = lines.SetCentre(&kFocus);
    if (FAILED(hr))
        return hr;
    lines.SetClip(kEffectWidth, kEffectHeight);
    lines.SetLengthRange(0.2f, 1.0f);
    lines.SetLook(4, 40, 158, 0xFFFFFF, 255, FOCUS_LINE_ZOOM_BLUR);
    lines.Update(33);
    return lines.Update(100);
}

void BM_FocusLineFrame(benchmark::State& state)
{
    EffectBenchScene scene("ScreenEffectBench", EffectBenchScene::Manager::None);
    CFocusLine lines;
    if (!scene.Ready() || FAILED(PrepareFocusLines(lines))) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    RunWork(state, scene, lines);
    state.counters["lines"] = static_cast<double>(lines.Lines().size());
}
BENCHMARK(BM_FocusLineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lines' triangles as the effect draws them.
std::vector<EffectGlFillVertex> FocusLineTriangles(const CFocusLine& lines)
{
    static_assert(sizeof(GsFillVertex) == sizeof(EffectGlFillVertex));
    std::vector<EffectGlFillVertex> vertices(lines.Lines().size() * FOCUS_LINE_VERTICES);
    GsFillVertex line[FOCUS_LINE_VERTICES];
    for (size_t i = 0; i < lines.Lines().size(); ++i) {
        lines.BuildLineVertices(lines.Lines()[i], 158, line);
        std::memcpy(&vertices[i * FOCUS_LINE_VERTICES], line, sizeof line);
    }
    return vertices;
}

// The opacities of the six zoom-blur copies.
std::vector<float> ZoomBlurAlphas()
{
    std::vector<float> alphas;
    for (UINT copy = 0; copy < 6; ++copy)
        alphas.push_back(static_cast<float>(CFocusLine::ZoomBlurAlpha(255, copy)) / 255.0f);
    return alphas;
}

// A focus-line frame in plain OpenGL: a capture, the blur that `makeBlur` makes for the context, the lines.
template <class MakeBlur>
void FocusLineGlFrames(benchmark::State& state, MakeBlur&& makeBlur)
{
    CFocusLine lines;
    EffectGlReference gl("ScreenEffectGl");
    if (!gl.Ready() || FAILED(PrepareFocusLines(lines))) {
        state.SkipWithError("no OpenGL context or no focus lines");
        return;
    }
    const std::vector<EffectGlFillVertex> triangles = FocusLineTriangles(lines);
    const auto blur = makeBlur(gl);
    RunGlFrames(state, gl, [&] {
        gl.Begin();
        gl.CaptureScreen();
        blur();
        gl.DrawFill(triangles, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.End();
    });
}

// The same draws in plain OpenGL: the six zoom-blur copies in one draw.
void BM_FocusLineFramePlainGlSameDraws(benchmark::State& state)
{
    FocusLineGlFrames(state, [](EffectGlReference& gl) {
        const std::vector<float> alphas = ZoomBlurAlphas();
        std::vector<EffectGlVertex> copies;
        for (UINT copy = 0; copy < alphas.size(); ++copy) {
            const float scale = CFocusLine::ZoomBlurScale(1.0f, copy);
            const std::vector<EffectGlVertex> quad =
                EffectGlReference::Quad(kFocus.x, kFocus.y, scale, scale, kFocus.x, kFocus.y, alphas[copy]);
            copies.insert(copies.end(), quad.begin(), quad.end());
        }
        return [&gl, copies] { gl.BlendCopies(gl.Capture(), copies, GL_LINEAR); };
    });
}
BENCHMARK(BM_FocusLineFramePlainGlSameDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fewest passes: one pass of the screen and its six copies. The copies smaller than the screen are
// sampled beyond their edges, the cheapest plain way.
void BM_FocusLineFramePlainGlOnePass(benchmark::State& state)
{
    FocusLineGlFrames(state, [](EffectGlReference& gl) {
        const std::vector<float> weights = ChainWeights(ZoomBlurAlphas());
        std::vector<EffectGlTap> taps{{1.0f, 1.0f, 0.0f, 0.0f, weights[0]}};
        for (UINT copy = 0; copy + 1 < weights.size(); ++copy) {
            const float inverse = 1.0f / CFocusLine::ZoomBlurScale(1.0f, copy);
            taps.push_back({inverse, inverse, 0.0f, 0.0f, weights[copy + 1]});
        }
        const GLuint program = gl.TapProgram(taps.size());
        return [&gl, taps, program] {
            const float nothing[3] = {};
            gl.Pass(program, gl.Capture(), taps, kFocus.x - 0.5f, kFocus.y - 0.5f, GL_LINEAR, nothing);
        };
    });
}
BENCHMARK(BM_FocusLineFramePlainGlOnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Smoothing draws in a frame of its own; the level-10 pair of passes as the back log uses it.
void BM_SmoothFrame(benchmark::State& state)
{
    EffectBenchScene scene("ScreenEffectBench", EffectBenchScene::Manager::None);
    CSmooth smooth;
    g_SystemInf.SetImageEffectEnabled(true);
    if (!scene.Ready() || FAILED(smooth.Initialize(CSmooth::MAX_LEVEL))) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    RunEffectFrames(state, scene, [&smooth] { smooth.Render(1, 255); });
}
BENCHMARK(BM_SmoothFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The alphas of the level-10 copies in draw order: +1, -1, +2, -2, ...
std::vector<float> SmoothAlphas()
{
    std::vector<float> alphas;
    for (UINT index = 0; index < 2 * CSmooth::MAX_LEVEL; ++index)
        alphas.push_back(static_cast<float>(CSmooth::CopyAlpha(255, index, CSmooth::MAX_LEVEL)) / 255.0f);
    return alphas;
}

// The same draws in plain OpenGL: per direction a capture and the 20 shifted copies in one draw.
void BM_SmoothFramePlainGlSameDraws(benchmark::State& state)
{
    EffectGlReference gl("ScreenEffectGl");
    const std::vector<float> alphas = SmoothAlphas();
    const auto pass = [&alphas](float dx, float dy) {
        std::vector<EffectGlVertex> copies;
        for (UINT index = 0; index < alphas.size(); ++index) {
            const float k = static_cast<float>(index / 2 + 1) * (index % 2 == 0 ? 1.0f : -1.0f);
            const std::vector<EffectGlVertex> quad =
                EffectGlReference::Quad(k * dx, k * dy, 1.0f, 1.0f, 0.0f, 0.0f, alphas[index]);
            copies.insert(copies.end(), quad.begin(), quad.end());
        }
        return copies;
    };
    const std::vector<EffectGlVertex> across = pass(1.0f, 0.0f);
    const std::vector<EffectGlVertex> down = pass(0.0f, 1.0f);
    RunGlFrames(state, gl, [&] {
        gl.Begin();
        gl.CaptureScreen();
        gl.BlendCopies(gl.Capture(), across, GL_LINEAR);
        gl.CaptureScreen();
        gl.BlendCopies(gl.Capture(), down, GL_LINEAR);
        gl.End();
    });
}
BENCHMARK(BM_SmoothFramePlainGlSameDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fewest passes: per direction a capture and one pass of 21 weighted taps, point-sampled as the
// whole-pixel shifts allow.
void BM_SmoothFramePlainGlOnePassPerDirection(benchmark::State& state)
{
    EffectGlReference gl("ScreenEffectGl");
    const std::vector<float> weights = ChainWeights(SmoothAlphas());
    const auto taps = [&weights](float dx, float dy) {
        std::vector<EffectGlTap> made{{1.0f, 1.0f, 0.0f, 0.0f, weights[0]}};
        for (UINT index = 0; index + 1 < weights.size(); ++index) {
            // The copy shifted by +k shows the texel k before.
            const float k = static_cast<float>(index / 2 + 1) * (index % 2 == 0 ? -1.0f : 1.0f);
            made.push_back({1.0f, 1.0f, k * dx, k * dy, weights[index + 1]});
        }
        return made;
    };
    const std::vector<EffectGlTap> across = taps(1.0f, 0.0f);
    const std::vector<EffectGlTap> down = taps(0.0f, 1.0f);
    const GLuint program = gl.Ready() ? gl.TapProgram(across.size()) : 0;
    const float nothing[3] = {};
    RunGlFrames(state, gl, [&] {
        gl.Begin();
        gl.CaptureScreen();
        gl.Pass(program, gl.Capture(), across, 0.0f, 0.0f, GL_NEAREST, nothing);
        gl.CaptureScreen();
        gl.Pass(program, gl.Capture(), down, 0.0f, 0.0f, GL_NEAREST, nothing);
        gl.End();
    });
}
BENCHMARK(BM_SmoothFramePlainGlOnePassPerDirection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VibrateFrame(benchmark::State& state)
{
    EffectBenchScene scene("ScreenEffectBench", EffectBenchScene::Manager::None);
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
    RunWork(state, scene, vibrate);
}
BENCHMARK(BM_VibrateFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
