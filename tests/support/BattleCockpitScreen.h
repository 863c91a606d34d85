/*
 * Builds a battle cockpit on a freshly written archive and turns what it draws into plain quads
 * that a test can compare. SetUp writes the archive, loads the texture and fills param; a test
 * then calls Make, moves time on with Step and reads DrawPasses. The quads arrive through the
 * flush hook, which appends one list per flushed batch to passes. Make has to come before Step and
 * DrawPasses, as both reach the task through cockpit.
 */
#pragma once
// The battle cockpit on the screen kit: "gd.arc" with the cockpit's picture
// containers, the cockpit texture loaded as the animation control loads it,
// six characters with their slot records, and the quads of every sprite pass
// as the cockpit flushes them.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Common/DirectGraphics/Texture.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/battlepart/BattleCockpit.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/File.h"
#include "Platform/Window/Window.h"
#include "Platform/Window/KeyState.h"
#include "fixtures/BattleCockpitWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/ScreenTest.h"

// RECT is a plain C struct without an operator==, so the edges are compared one by one.
inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One queued quad of scale 1: where it lands, where it is cut from, its colour.
struct CockpitQuad {
    LONG x;
    LONG y;
    // Edges in texels; at scale 1 they also give the quad's size on screen, which is not kept
    // separately.
    RECT source;
    D3DCOLOR diffuse;

    bool From(const RECT& rect) const { return SameRect(source, rect); }
};

class BattleCockpitScreen : public ScreenTest {
protected:
    static constexpr BYTE kFastKey = 'F';
    static constexpr const char* kSubNames[6] = {"aa", "bb", "cc", "dd", "ee", "ff"};

    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteArchive(std::vector<std::string>(std::begin(kSubNames), std::end(kSubNames)));
        CPartialFile file;
        ASSERT_EQ(OpenArchiveContent(&file, COCKPIT_ARCHIVE, COCKPIT_PICTURES, nullptr), S_OK);
        ASSERT_EQ(Load4agPictureToTexture(&source, nullptr, file.GetHandle(), 0, true, 0, 0, D3DFMT_UNKNOWN,
                                          COCKPIT_PICTURES, nullptr, 0),
                  S_OK);
        // The video texture takes its edge length from source, so the picture has to be loaded
        // first.
        ASSERT_EQ(g_Graphics.CreateTexture(&video, source.GetEdge(), 1, D3DFMT_UNKNOWN, false, "cockpit"), S_OK);
        ASSERT_EQ(video->SetSourceTexture(&source), S_OK);
        ASSERT_EQ(video->Update(true), S_OK);
        for (UINT i = 0; i < 6; ++i) {
            CCharaInfo& chara = charas[i];
            std::snprintf(chara.name, sizeof chara.name, "chara%u", i);
            std::snprintf(chara.key, sizeof chara.key, "%s", kSubNames[i]);
            chara.godBeast.id = 1;
            // Runs 1, 2, 3, 4, 5, 1: the sixth character has the same number as the first.
            chara.godBeast.number = i % 5 + 1;
            // The first index is the side, the second the place on it: i = 4 fills records[1][1].
            // param holds pointers to these records and they point on to charas, so both are
            // fixture members that outlast SetUp.
            records[i / 3][i % 3] = CockpitSlotRecord{&chara, 1000, 1000, 5, 2};
            param.slots[i / 3][i % 3] = &records[i / 3][i % 3];
        }
        param.texture = video;
        g_InputPlus.ClearAssignments();
        g_InputPlus.AssignKeyCode(READER_FAST_FORWARD_ACTION, 0, kFastKey);
        SetBattleCockpitFlushHook([this](const CGsSprite& batch) { passes.push_back(QuadsOf(batch)); });
    }
    void TearDown() override
    {
        // The hook's lambda holds this fixture's pointer, so it is taken out before anything else
        // is torn down.
        SetBattleCockpitFlushHook({});
        HoldFastForward(false);
        // SetUp may stop at a failed assertion, and a test may never call Make, so the task and
        // the texture are each checked. The task ends before the texture it was given is released.
        if (cockpit)
            EndTaskNow(cockpit);
        Controller().Run();
        if (video)
            g_Graphics.ReleaseTexture(video);
        source.Release();
        ScreenTest::TearDown();
    }

    void WriteArchive(const std::vector<std::string>& names) const
    {
        BuildZpak({{COCKPIT_PICTURES, WriteBattleCockpitPictures()},
                   {COCKPIT_NAME_PICTURES, WriteBattleNamePictures(names)}})
            .Write(data.Host(COCKPIT_ARCHIVE));
    }
    HRESULT Make() { return TMakeBattleCockpit(&cockpit, Root(), &param); }
    CTWork_BattleCockpit& Work()
    {
        CTWork_BattleCockpit* work = nullptr;
        EXPECT_EQ(GetBattleCockpitWork(cockpit, &work), S_OK);
        return *work;
    }
    // Every frame gets the full dt: Step(33, 3) advances 99 in total.
    void Step(const DWORD dt, const int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Work().Update(dt);
    }
    static void HoldFastForward(const bool held)
    {
        SetKeyState(kFastKey, 0, held);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
    }
    // The passes of one drawn frame: base panel, side 0, side 1, popups.
    std::vector<std::vector<CockpitQuad>> DrawPasses()
    {
        // Drops batches flushed earlier, so the result holds this draw alone.
        passes.clear();
        IDirect3DDevice9* const d3d = g_Graphics.GetDevice();
        d3d->BeginScene();
        EXPECT_EQ(Work().Draw(), S_OK);
        d3d->EndScene();
        return passes;
    }
    static std::vector<CockpitQuad> QuadsOf(const CGsSprite& batch)
    {
        std::vector<CockpitQuad> quads;
        const float edge = static_cast<float>(batch.TextureSize());
        for (UINT q = 0; q < batch.Count(); ++q) {
            // Vertex 0 supplies the left and top edges and the colour, vertex 4 the right and
            // bottom edges.
            const GsSpriteVertex* const v = batch.Vertices() + q * GS_QUAD_VERTICES;
            const GsSpriteVertex& a = v[0];
            const GsSpriteVertex& b = v[4];
            // With an edge of 256, a coordinate of 0.125 gives texel 32; rounding absorbs float
            // error.
            const auto texel = [edge](float t) { return static_cast<LONG>(std::lround(t * edge)); };
            // Vertices sit half a pixel up and left of their pixel, so 99.5 becomes 100.
            quads.push_back(CockpitQuad{static_cast<LONG>(std::lround(a.x + 0.5f)),
                                        static_cast<LONG>(std::lround(a.y + 0.5f)),
                                        RECT{texel(a.u), texel(a.v), texel(b.u), texel(b.v)}, a.diffuse});
        }
        return quads;
    }
    // The quads cut from the rectangle.
    static std::vector<CockpitQuad> QuadsFrom(const std::vector<CockpitQuad>& quads, const RECT& rect)
    {
        // Keeps the drawing order, and stays empty when nothing matches.
        std::vector<CockpitQuad> found;
        for (const CockpitQuad& quad : quads)
            if (quad.From(rect))
                found.push_back(quad);
        return found;
    }

    CSTexture source;
    CVTexture* video = nullptr;
    CCharaInfo charas[6];
    CockpitSlotRecord records[2][3];
    CBattleCockpitParam param;
    CTaskInfo* cockpit = nullptr;
    std::vector<std::vector<CockpitQuad>> passes;
};
