// The strategy map's screen passes at 800x600 on the Direct3D layer (Mesa
// llvmpipe where there is no GPU): the bloom pass of radius 4 with both
// full-screen draws, against the same render-target passes in plain OpenGL and
// a memcpy of one 32-bit frame; and the battle entry's fly-away at alpha 160
// (twenty stretched copies of the blurred screen) over the banner, against
// twenty full-screen textured quads in plain OpenGL. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Common/main.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGArtifactDraw.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGBattleIn.h"
#include "Game/slgpart/SLGBattleInEffect.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "fixtures/ArtifactSceneWriter.h"
#include "fixtures/MapWriter.h"
#include "fixtures/ZpakWriter.h"
#include "bench/Common/EffectControl/EffectBenchScene.h"
#include "bench/Common/EffectControl/EffectGlReference.h"
#include "bench/Platform/D3D9/BenchDevice.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

// The reference blur runs from radius + 1 down to 1, so 4 means five pairs of copies in each
// direction.
constexpr INT kBloomRadius = 4;
constexpr INT kBloomAlpha = 128;
constexpr int kBloomEdge = 256;

// Holds the device scene and the two global bloom textures together. The textures are made after
// the scene and released in the destructor body, while m_scene still exists.
class BloomScene {
public:
    BloomScene() : m_scene("SLGBloomBench", EffectBenchScene::Manager::None)
    {
        // The check of the scene comes first, so no texture is created without a device.
        m_ready = m_scene.Ready() &&
                  SUCCEEDED(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture));
    }
    ~BloomScene() { ReleaseBloomTextures(); }
    BloomScene(const BloomScene&) = delete;
    BloomScene& operator=(const BloomScene&) = delete;

    bool Ready() const { return m_ready; }
    EffectBenchScene& Scene() { return m_scene; }

private:
    EffectBenchScene m_scene;
    bool m_ready = false;
};

// A pixel of the picture changes every frame: the layer presents a repeated frame without rasterising it.
void MarkFrame(const bool odd)
{
    // Right and bottom are exclusive, so this covers just the top left pixel, which alternates
    // between white and black.
    const D3DRECT pixel{0, 0, 1, 1};
    g_Graphics.GetDevice()->Clear(1, &pixel, D3DCLEAR_TARGET, odd ? 0xFFFFFFFF : 0xFF000000, 1.0f, 0);
}

void BM_MapBloomFrame(benchmark::State& state)
{
    BloomScene bloom;
    if (!bloom.Ready()) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    bool odd = false;
    // SLGDrawBloom has to return exactly 1 here; any other value, even another success code, is
    // kept and turns the run into an error after the timing.
    HRESULT result = 1;
    const auto frame = [&] {
        bloom.Scene().DrawPicture();
        // The mark goes down after the picture and before the bloom pass, and flips on each call,
        // so two frames in a row differ.
        MarkFrame(odd = !odd);
        if (const HRESULT hr = SLGDrawBloom(g_Graphics.GetDevice(), g_BloomCopyTexture, g_BloomWorkTexture,
                                            kBloomRadius, kBloomAlpha, kBloomAlpha);
            hr != 1)
            result = hr;
        BenchGraphics::PresentAndWait();
    };
    TimeFrames(state, true, frame, frame);
    if (result != 1)
        state.SkipWithError("the bloom pass failed");
}
BENCHMARK(BM_MapBloomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A quad over the whole of a 256 target (or the screen), moved by whole texels: the reference's copy of a whole
// texture, in its 800x600 vertex space.
std::vector<EffectGlVertex> TargetQuad(float dx, float dy, float alpha)
{
    // One texel of a 256 target is 3.125 units wide and about 2.34 high in 800x600 space, so dx =
    // 2 moves the quad by 6.25 units. The scale stretches a quad of kEdge units over the whole
    // screen.
    constexpr float edge = EffectGlReference::kEdge;
    return EffectGlReference::Quad(dx * kEffectWidth / kBloomEdge, dy * kEffectHeight / kBloomEdge,
                                   kEffectWidth / edge, kEffectHeight / edge, 0, 0, alpha, edge, edge);
}

// Repeats the bloom passes with two small targets that take turns as source and destination. The
// target being drawn into is never the texture being sampled, which OpenGL would leave undefined,
// so the order of the steps in Frame matters.
class GlBloom {
public:
    GlBloom() : m_gl("SLGBloomReference")
    {
        if (!m_gl.Ready())
            return;
        m_copy = m_gl.MakeTarget(kBloomEdge, kBloomEdge, m_copyFramebuffer);
        m_work = m_gl.MakeTarget(kBloomEdge, kBloomEdge, m_workFramebuffer);
    }
    bool Ready() const { return m_gl.Ready(); }

    void Frame()
    {
        m_gl.Begin();
        // Only the draw binding changes, so the blit reads the framebuffer that Begin left bound
        // and shrinks the full screen into the 256 target.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffer);
        glBlitFramebuffer(0, 0, kEffectWidth, kEffectHeight, 0, 0, kBloomEdge, kBloomEdge, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        Into(m_workFramebuffer);
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, m_copy, TargetQuad(0, 0, 1));
        // Multiplies the target by the copy. Where the copy is opaque this squares the picture:
        // 0.5 falls to 0.25 while 1.0 stays, so bright parts stand out.
        Blend(GL_ZERO, GL_SRC_COLOR, m_copy, TargetQuad(0, 0, 1));
        Into(m_copyFramebuffer);
        // Puts the squared picture into both targets: each blur pass draws faint shifted copies
        // over what its target already holds, so the target needs the unshifted picture as its
        // base.
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, m_work, TargetQuad(0, 0, 1));
        Blur(m_workFramebuffer, m_copy, true);
        // The second pass samples the result of the first, so the spread across is spread down as
        // well.
        Blur(m_copyFramebuffer, m_work, false);
        Into(m_workFramebuffer);
        // Work receives the blurred picture once normally and once additively, which gives the
        // last step a brighter version beside the one in copy.
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, m_copy, TargetQuad(0, 0, 1));
        Blend(GL_SRC_ALPHA, GL_ONE, m_copy, TargetQuad(0, 0, 1));
        // The Into calls left a small target and its viewport selected, so the screen has to be
        // chosen again before the final two draws.
        m_gl.DrawToScreen();
        // 128 / 255 is about 0.5; both full-screen draws use this weight.
        const float alpha = kBloomAlpha / 255.0f;
        Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, m_copy, TargetQuad(0, 0, alpha));
        Blend(GL_SRC_ALPHA, GL_ONE, m_work, TargetQuad(0, 0, alpha));
        m_gl.End();
    }

private:
    void Into(GLuint framebuffer)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The viewport is not part of a framebuffer's state, so it is set along with each binding;
        // it also scales the 800x600 vertex space down to the target.
        glViewport(0, 0, kBloomEdge, kBloomEdge);
    }
    void Blend(GLenum source, GLenum destination, GLuint texture, const std::vector<EffectGlVertex>& quad)
    {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
        m_gl.DrawCopies(texture, quad, GL_LINEAR);
        glDisable(GL_BLEND);
    }
    // The pairs of copies across or down, nearest the farthest first.
    void Blur(GLuint framebuffer, GLuint texture, bool across)
    {
        Into(framebuffer);
        // For radius 4 this gives k = 5, 4, 3, 2, 1, so ten draws a pass. The nearest copies come
        // last, where no farther copy can cover them.
        for (int k = kBloomRadius + 1; k >= 1; --k) {
            const auto d = static_cast<float>(k);
            // The two sides carry different weights, about 0.25 and 0.125. With opaque texels a
            // pair leaves 0.749 * 0.875, roughly 0.66, of what was in the target before.
            Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, texture,
                  TargetQuad(across ? -d : 0, across ? 0 : -d, 64.0f / 255.0f));
            Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, texture,
                  TargetQuad(across ? d : 0, across ? 0 : d, 32.0f / 255.0f));
        }
    }

    EffectGlReference m_gl;
    GLuint m_copy = 0;
    GLuint m_work = 0;
    GLuint m_copyFramebuffer = 0;
    GLuint m_workFramebuffer = 0;
};

void BM_MapBloomFrameReference(benchmark::State& state)
{
    GlBloom gl;
    if (!gl.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // One frame runs before the timing, so that first-use costs stay out of the result.
    gl.Frame();
    for (auto _ : state)
        gl.Frame();
    CountFrames(state);
}
BENCHMARK(BM_MapBloomFrameReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameMemcpy(benchmark::State& state)
{
    // 800 * 600 pixels of 4 bytes make 1,920,000 bytes copied per iteration.
    std::vector<DWORD> source(kEffectWidth * kEffectHeight, 0xFF336699);
    std::vector<DWORD> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(DWORD));
        // Source and target never change between iterations; these two calls make the compiler
        // treat the written memory as read, so it cannot drop the copy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The banner held and the fly-away at its end state: alpha 160, twenty copies.
class BattleEntryLoop : public SampleBenchLoop {
public:
    BattleEntryLoop() : SampleBenchLoop("SLGBattleEntryBench")
    {
        if (!Prepared())
            return;
        CTaskInfo* const root = g_TaskController->Root();
        // The chain stops at the first failure, and all three steps are reported under one name.
        if (FAILED(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture)) ||
            FAILED(TMakeBattleIn(root, &m_banner)) ||
            FAILED(TMakeBattleInEffect(root, &m_effect, SLG_BATTLE_IN_EFFECT_MS))) {
            Finish("battle entry");
            return;
        }
        static_cast<CWork_BattleInEffect*>(m_effect->Work())->variant = 2;
        // The effect has to run to its end state before timing, as its ramps would otherwise
        // change the work from frame to frame.
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
        const auto* const effect = static_cast<const CWork_BattleInEffect*>(m_effect->Work());
        // The ramp is 16.16 fixed point, so the upper bits hold the whole number: 160 is stored as
        // 160 << 16. Any other alpha means the settle frames did not reach the state to be
        // measured.
        Finish(m_effect->IsVisible() && (effect->alphaRamp.value >> 16) == 160 ? nullptr : "fly-away not shown");
    }
    // The picture moves a pixel and back: the layer presents a repeated frame without rasterising it.
    void MovingFrame()
    {
        auto* const effect = static_cast<CWork_BattleInEffect*>(m_effect->Work());
        // Toggles between 0 and 65536, which is one whole pixel in 16.16, before the frame is
        // drawn.
        effect->xRamp.value = effect->xRamp.value ? 0 : 1 << 16;
        Frame();
    }
    ~BattleEntryLoop()
    {
        // The task tree goes first, so that no banner or effect task is left when the bloom
        // textures, the UI root and the worker go. This also runs after an early return from the
        // constructor.
        g_TaskController.reset();
        ReleaseBloomTextures();
        g_UIControl.DestroyRoot();
        g_ThreadWorker.Stop();
    }
    BattleEntryLoop(const BattleEntryLoop&) = delete;
    BattleEntryLoop& operator=(const BattleEntryLoop&) = delete;

private:
    static constexpr int kSettleFrames = 45;

    CTaskInfo* m_banner = nullptr;
    CTaskInfo* m_effect = nullptr;
};

void BM_BattleEntryFrame(benchmark::State& state)
{
    BattleEntryLoop loop;
    if (!loop.Ready()) {
        state.SkipWithError(loop.Failure());
        return;
    }
    TimeFrames(state, true, [&] { loop.MovingFrame(); }, [&] { loop.MovingFrame(); });
}
BENCHMARK(BM_BattleEntryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleEntryFrameReference(benchmark::State& state)
{
    EffectGlReference gl("SLGBattleEntryReference");
    if (!gl.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const GLuint blurred = GlReference::Texture(kBloomEdge, 5);
    std::vector<EffectGlVertex> copies;
    for (int i = 0; i < 20; ++i) {
        // The first copy has scale 2.0 and alpha 160 / 255, the twentieth scale 1.05 and alpha 8 /
        // 255: the largest is the most opaque and is drawn first.
        const float scale = 2.0f - 0.05f * static_cast<float>(i);
        const std::vector<EffectGlVertex> quad =
            EffectGlReference::Quad(400, 300, scale, scale, 400, 300, (160.0f - 8.0f * i) / 255.0f);
        copies.insert(copies.end(), quad.begin(), quad.end());
    }
    const auto frame = [&] {
        gl.Begin();
        // Each quad is six vertices, so the 120 vertices go out as twenty separate draws rather
        // than one batch.
        for (size_t i = 0; i < copies.size(); i += 6)
            gl.BlendCopies(blurred, {copies.begin() + static_cast<long>(i), copies.begin() + static_cast<long>(i) + 6},
                           GL_LINEAR);
        gl.End();
    };
    frame();
    for (auto _ : state)
        frame();
    CountFrames(state);
    // The texture has to be deleted here, while gl and its context still exist.
    glDeleteTextures(1, &blurred);
}
BENCHMARK(BM_BattleEntryFrameReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twelve buildings on a row of places seen from above, two of them always in their build effects (started
// again when they end), or the same loop with the places and no buildings.
class BuildingLoop : public SampleBenchLoop {
public:
    explicit BuildingLoop(bool withBuildings) : SampleBenchLoop("SLGBuildingBench")
    {
        if (!Prepared())
            return;
        MapDesc map = MapDesc::WithPlaces(static_cast<int>(SLG_ARTIFACT_KINDS));
        // Spaces the places 60 apart around zero: the first of twelve lies at -330, the last at
        // 330.
        for (size_t i = 0; i < map.points.size(); ++i)
            map.points[i].position[0] = 60.0f * static_cast<float>(i) - 330.0f;
        // The archive has to be on disk before the scene below opens it by name.
        BuildZpak({{"map01.wed", MapSceneFile(map)}, {SLG_ARTIFACT_SCENE, ArtifactSceneFile(15)}})
            .main.Write(m_data.Host("WED.arc"));
        CRenderScene scene;
        if (FAILED(scene.OpenFile("WED.arc", "map01.wed")) || FAILED(scene.LoadMapPoints()) ||
            FAILED(g_SLGPlaceCtrl.MakePlaceList(scene))) {
            Finish("map");
            return;
        }
        // Place i gets i + 1 in its first building slot, so no two places hold the same value. The
        // loop without buildings fills the slots too and only lacks the task that draws them.
        for (DWORD i = 0; i < SLG_ARTIFACT_KINDS; ++i)
            g_SLGPlaceCtrl.GetPlaceArray()[i].buildings[0] = {i + 1, 1, 0};
        // Hands out a pointer to a member, so the destructor has to take it back before this
        // object is gone.
        SLGSetMapCamera(&m_camera);
        SetCamera();
        // Without buildings m_task stays null, which is how Frame knows that there are no effects
        // to start.
        if (withBuildings && FAILED(TMakeArtifactDraw(g_TaskController->Root(), &m_task))) {
            Finish("buildings");
            return;
        }
        // These calls go through this class's own Frame, so the first build effects are already
        // started here.
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
        Finish(nullptr);
    }
    ~BuildingLoop()
    {
        // Tasks are destroyed before the camera pointer and the place list are cleared, so no
        // drawing task outlives the data it was set up with.
        g_TaskController.reset();
        SLGSetMapCamera(nullptr);
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
        g_UIControl.DestroyRoot();
        g_ThreadWorker.Stop();
    }
    BuildingLoop(const BuildingLoop&) = delete;
    BuildingLoop& operator=(const BuildingLoop&) = delete;

    void Frame()
    {
        // Both effects are started together once the task reports idle. Indices 2 and 9 lie at
        // -210 and 210, evenly to both sides of the middle.
        if (m_task && TCtrlChild_ArtifactDraw_IsIdle(m_task) == 1)
            for (const int place : {2, 9})
                TCtrlChild_PlaceDraw_ArtifactDraw(m_task, &g_SLGPlaceCtrl.GetPlaceArray()[place]);
        // The base class must be named here; a plain Frame() would call this function again
        // without end.
        SampleBenchLoop::Frame();
    }

private:
    static constexpr int kSettleFrames = 10;

    static void SetCamera()
    {
        D3DXMATRIX view;
        D3DXMATRIX projection;
        // Looks down at 45 degrees from about 707 units away. With the field of view of 0.8
        // radians, the view reaches about 399 units to each side at that distance, enough for a
        // row from -330 to 330.
        const D3DXVECTOR3 eye(0, 500, -500);
        const D3DXVECTOR3 at(0, 0, 0);
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 800.0f / 600.0f, 10.0f, 5000.0f);
        g_Graphics.GetDevice()->SetTransform(D3DTS_VIEW, &view);
        g_Graphics.GetDevice()->SetTransform(D3DTS_PROJECTION, &projection);
    }

    CMMD3DCamera m_camera{};
    CTaskInfo* m_task = nullptr;
};

void BM_BuildingsFrame(benchmark::State& state)
{
    // Argument 1 draws the buildings and 0 leaves them out, so the difference between the two
    // results is the cost of the buildings.
    BuildingLoop loop(state.range(0) != 0);
    TimeFrames(state, loop.Ready(), [&] { loop.Frame(); }, [&] { loop.Frame(); });
}
BENCHMARK(BM_BuildingsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
