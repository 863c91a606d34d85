#pragma once
// The scene of the screen-effect and transition benchmarks at 800x600: the
// program's graphics object on a headless window, the screen work texture
// (and the transition manager, when asked) as start-up makes them, and the
// picture drawn under the effect every frame.

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/InitialTask.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"

class EffectBenchScene {
public:
    static constexpr UINT kWidth = 800;
    static constexpr UINT kHeight = 600;

    EffectBenchScene(const char* name, D3DFORMAT pictureFormat, bool transitions)
        : m_graphics(name, kWidth, kHeight), m_transitions(transitions)
    {
        m_ready = m_graphics.Ready() && SUCCEEDED(CreateScreenWorkTexture()) &&
                  (!transitions || SUCCEEDED(InitTransManager())) &&
                  MakeBenchPicture(m_pictureSource, m_picture, kEdge, kWidth, kHeight, pictureFormat);
    }
    ~EffectBenchScene()
    {
        m_picture.Release();
        m_pictureSource.Release();
        if (m_transitions)
            ReleaseTransManager();
        ReleaseScreenWorkTexture();
    }
    EffectBenchScene(const EffectBenchScene&) = delete;
    EffectBenchScene& operator=(const EffectBenchScene&) = delete;

    bool Ready() const { return m_ready; }

    // The picture over the whole screen, inside the caller's scene.
    void DrawPicture()
    {
        const RECT screen{0, 0, static_cast<LONG>(kWidth), static_cast<LONG>(kHeight)};
        GsDrawTexture(&g_Graphics, nullptr, 0, 0, &m_picture, &screen, 0, 0, 1, 1, 0, 0xFFFFFF, 255, 0);
    }

    CTaskInfo task;

private:
    static constexpr UINT kEdge = 1024;

    BenchGraphics m_graphics;
    CSTexture m_pictureSource;
    CVTexture m_picture;
    const bool m_transitions;
    bool m_ready = false;
};
