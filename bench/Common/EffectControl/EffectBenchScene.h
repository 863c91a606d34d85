#pragma once
// The scene the screen-effect and transition benchmarks draw in: the program's
// graphics object on a headless 800x600 window, the screen work texture (and,
// for transitions, the manager as start-up makes it) and a picture drawn under
// the effect every frame. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/InitialTask.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"

constexpr UINT kEffectWidth = 800;
constexpr UINT kEffectHeight = 600;

class EffectBenchScene {
public:
    enum class Manager { None, Transitions };

    EffectBenchScene(const char* name, const Manager manager) : m_graphics(name, kEffectWidth, kEffectHeight)
    {
        m_ready = m_graphics.Ready() && SUCCEEDED(CreateScreenWorkTexture()) &&
                  (manager == Manager::None || SUCCEEDED(InitTransManager())) &&
                  MakeBenchPicture(m_pictureSource, m_picture, 1024, kEffectWidth, kEffectHeight, kFormatDefault);
        m_manager = manager;
    }
    ~EffectBenchScene()
    {
        m_picture.Release();
        m_pictureSource.Release();
        if (m_manager == Manager::Transitions)
            ReleaseTransManager();
        ReleaseScreenWorkTexture();
    }
    EffectBenchScene(const EffectBenchScene&) = delete;
    EffectBenchScene& operator=(const EffectBenchScene&) = delete;

    bool Ready() const { return m_ready; }

    void DrawPicture()
    {
        const RECT screen{0, 0, static_cast<LONG>(kEffectWidth), static_cast<LONG>(kEffectHeight)};
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        GsDrawTexture(&g_Graphics, nullptr, 0, 0, &m_picture, &screen, 0, 0, 1, 1, 0, 0xFFFFFF, 255, 0);
        g_Graphics.EndScene();
    }

    // The picture, the effect's draw in a scene of its own, present, and a one-pixel read that waits for the frame.
    template <class Draw>
    void Frame(Draw&& draw)
    {
        DrawPicture();
        g_Graphics.BeginScene();
        draw();
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }

    CTaskInfo task;

private:
    BenchGraphics m_graphics;
    CSTexture m_pictureSource;
    CVTexture m_picture;
    Manager m_manager = Manager::None;
    bool m_ready = false;
};

inline void CountFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A first frame that is not timed, then the timed ones.
template <class Draw>
void RunEffectFrames(benchmark::State& state, EffectBenchScene& scene, Draw&& draw)
{
    scene.Frame(draw);
    for (auto _ : state)
        scene.Frame(draw);
    CountFrames(state);
}
