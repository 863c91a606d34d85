/*
 * Runs the map's building display inside the task tree and checks which buildings exist, where
 * they are drawn, how they appear and vanish, and when their effect textures exist. Tests write a
 * building into a place with Build, and then either loading or a control call reads it and makes
 * the building's task under the owner task. Frame moves the tasks on, while Owner and Building
 * look inside them. The archives must be on disk before the owner is made, and MakeReady must
 * finish before control calls are tried. A last test covers the loading of sound effects without
 * the tree.
 */
#include "Game/slgpart/SLGArtifactDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGSoundEffects.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Lib/app/ThreadWorker.h"
#include "Lib/dx/OVStatic.h"
#include "fixtures/ArtifactSceneWriter.h"
#include "fixtures/MapWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/GameDataGlobals.h"
#include "support/MapEffectTest.h"
#include "support/PictureLoadTest.h"
#include "fixtures/SceneWriter.h"

namespace {

// Vertex format by which DrawnPositions tells the building squares from the frame's other draws.
constexpr DWORD kSquareFvf = 0x142;

class SLGArtifactDrawTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        ASSERT_EQ(AttachStateCache(&g_Graphics.GetDeviceCaps(), g_Graphics.GetDevice()), S_OK);
        MapDesc map = MapDesc::WithPlaces(4);
        // The places stand at x = 50, 150, 250 and 350, so x alone tells which place a drawn
        // square belongs to.
        for (size_t i = 0; i < map.points.size(); ++i)
            map.points[i].position[0] = 100.0f * static_cast<float>(i) + 50.0f;
        MapArchive({{"map01.wed", map}}).Write(globals.data.Host("WED.arc"));
        CRenderScene mapScene;
        ASSERT_EQ(mapScene.OpenFile("WED.arc", "map01.wed"), S_OK);
        ASSERT_EQ(mapScene.LoadMapPoints(), S_OK);
        ASSERT_EQ(g_SLGPlaceCtrl.MakePlaceList(mapScene), S_OK);
        // This writes to the same WED.arc, so the places have to be read from the map first.
        WriteScene(15);
        SLGSetMapCamera(&camera);
    }
    void TearDown() override
    {
        // The camera is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes away.
        SLGSetMapCamera(nullptr);
        // The base class is torn down while the places, the effect textures and the worker still
        // exist, since tasks left by a test may be using them until then.
        MapEffectTest::TearDown();
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
        SLGArtifactEffectTextures().Release();
        ReleaseSceneStateBlock();
        g_ThreadWorker.Stop();
    }
    // With the effect list's pictures, one small square each.
    void WriteScene(int objects) const
    {
        // Each entry of the effect list gets the same picture. The object count is left to the
        // caller because 15 is enough for the owner and 14 is one too few.
        const std::vector<GafPicture> pictures(SLG_ARTIFACT_EFFECT_TEXTURES, PngPicture(SolidTestPng(8, 8, 200, 90, 40)));
        BuildZpak({{SLG_ARTIFACT_SCENE, ArtifactSceneFile(objects)},
                   {"ArtifactEF0000.4ag", ScenePictureSet("ArtifactEF.wed", pictures).bytes}})
            .main.Write(globals.data.Host("WED.arc"));
    }
    // Counts the entries that hold a texture. An empty list and a list loaded without video
    // textures both give 0.
    static DWORD EffectTexturesMade()
    {
        DWORD made = 0;
        for (DWORD i = 0; i < SLGArtifactEffectTextures().Count(); ++i)
            made += SLGArtifactEffectTextures().GetTexture(i) ? 1 : 0;
        return made;
    }
    // The index is not checked; the test map has places 0 to 3.
    static CSLGPlace* Place(int index) { return &g_SLGPlaceCtrl.GetPlaceArray()[index]; }
    static void Build(int index, DWORD kind, bool underConstruction = false)
    {
        // The kind and the construction flag share one value. This only changes the place's data:
        // no task appears until loading or a control call reads it.
        Place(index)->buildings[0] = {kind | (underConstruction ? SLG_BUILDING_UNDER_CONSTRUCTION : 0), 1, 0};
    }
    // Usable only after the owner has been made, since it follows the slot without a check.
    CWork_ArtifactDraw& Owner() const { return *static_cast<CWork_ArtifactDraw*>(slot->Work()); }
    CWork_DrawArtifact* Building(int index) const
    {
        // Building tasks are indexed by place, and null means that the place shows none.
        CTaskInfo* const task = Owner().buildingTasks[index];
        return task ? static_cast<CWork_DrawArtifact*>(task->Work()) : nullptr;
    }
    // Made and run to its running step.
    void MakeReady()
    {
        ASSERT_EQ(TMakeArtifactDraw(parent, &slot), S_OK);
        // The limit of 50 frames turns a load that never finishes into a failed assertion instead
        // of an endless loop.
        for (int i = 0; i < 50 && RequestsOf(SLG_REQUEST_ARTIFACT_READY) == 0; ++i)
            Frame();
        ASSERT_EQ(RequestsOf(SLG_REQUEST_ARTIFACT_READY), 1u);
    }
    // The translations of the building squares drawn in one frame.
    std::vector<D3DXVECTOR3> DrawnPositions()
    {
        // This runs a real frame, so animations and effects move on by one step with each call.
        D3D9RecordCalls(Device(), true);
        Frame();
        std::vector<D3DXVECTOR3> positions;
        D3DMATRIX world{};
        for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
            // A draw is recorded without its transform, so the last world matrix set before it is
            // remembered. Direct3D keeps the translation in the fourth row.
            if (call.kind == D3D9CallKind::SetTransform && call.state == D3DTS_WORLD)
                world = call.matrix;
            if (call.kind == D3D9CallKind::Draw && call.fvf == kSquareFvf)
                positions.emplace_back(world._41, world._42, world._43);
        }
        D3D9RecordCalls(Device(), false);
        return positions;
    }

    GameDataGlobals globals;
    CMMD3DCamera camera{};
    CTaskInfo* slot = nullptr;
    // A second maker's slot, which outlives its task: the tree releases it after the test body.
    CTaskInfo* other = nullptr;
};

TEST_F(SLGArtifactDrawTest, LoadingMakesTheStandingBuildingsAndTellsTheParentOnce)
{
    // These are set before the owner exists, so loading has to find them: two standing buildings,
    // one under construction, and nothing on place 3.
    Build(0, 3);
    Build(1, 5, true);
    Build(2, 9);
    MakeReady();
    // More frames after the ready request show that it is not sent again.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(RequestsOf(SLG_REQUEST_ARTIFACT_READY), 1u);
    EXPECT_NE(Building(0), nullptr);
    EXPECT_EQ(Building(1), nullptr);
    EXPECT_NE(Building(2), nullptr);
    EXPECT_EQ(Building(3), nullptr);
    EXPECT_EQ(Building(0)->objectCount, 3);

    const std::vector<D3DXVECTOR3> drawn = DrawnPositions();
    // Three squares for the building on place 0 and one for place 2, drawn in place order: x = 50,
    // 50, 50, 250.
    ASSERT_EQ(drawn.size(), 4u);
    const float* const first = Place(0)->data->position;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].x, first[0]) << i;
        EXPECT_EQ(drawn[i].z, first[2]) << i;
    }
    EXPECT_EQ(drawn[3].x, Place(2)->data->position[0]);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_IsIdle(slot), 1);
}

TEST_F(SLGArtifactDrawTest, FastForwardRunsTheSceneAnimationsFourTimesAsFast)
{
    MakeReady();
    CReanderSet& turning = *Owner().scene.Objects()[0];
    const float before = turning.offset.rotation.y;
    Frame();
    const float normal = turning.offset.rotation.y - before;
    Frame(true);
    // Subtracting the start and the normal step leaves the turn of the fast frame alone. If a
    // normal frame adds 0.5, the fast one has to add 2.
    const float fast = turning.offset.rotation.y - before - normal;
    // Without this an object that does not turn would pass, as 0 equals 4 * 0.
    ASSERT_GT(normal, 0);
    EXPECT_NEAR(fast, 4 * normal, 1e-3);
}

TEST_F(SLGArtifactDrawTest, ASlowBuildStaysInvisibleForTheFirstPhaseThenRisesForThreeSeconds)
{
    MakeReady();
    // Set after loading, so the building's task comes from the control call and plays its
    // appearance.
    Build(1, 2);
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, Place(1)), S_OK);
    CWork_DrawArtifact* const building = Building(1);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->appearMode, SLG_APPEAR_SLOW);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_IsIdle(slot), 0);
    int invisibleMs = 0;
    // The time limit ends the loop if the alpha never leaves 0; the checks below then fail.
    while (building->alphaRamp.value == 0 && invisibleMs < 3000) {
        Frame();
        invisibleMs += static_cast<int>(kStep);
    }
    EXPECT_GE(invisibleMs, 1200);
    // Time is counted in whole frames, so the phase may overrun 1200 ms by up to three steps.
    EXPECT_LE(invisibleMs, 1200 + 3 * static_cast<int>(kStep));
    int risingMs = 0;
    // The building starts below its place with a negative offset and has arrived once the offset
    // reaches 0.
    while (building->offsetY.value < 0 && risingMs < 6000) {
        Frame();
        risingMs += static_cast<int>(kStep);
    }
    EXPECT_NEAR(risingMs, 3000, 2 * kStep);
    // The display counts as idle again only when the effect has ended, so the test waits for that
    // before asking.
    for (int i = 0; i < 100 && building->effectTask; ++i)
        Frame();
    EXPECT_EQ(building->effectTask, nullptr);
    EXPECT_EQ(TCtrlChild_ArtifactDraw_IsIdle(slot), 1);
    EXPECT_TRUE(NoFatalError());
}

TEST_F(SLGArtifactDrawTest, TheKindChoosesTheAppearAndTheDeleteShowsItsFlashGroupsInTurn)
{
    MakeReady();
    Build(2, 8);
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, Place(2)), S_OK);
    EXPECT_EQ(Building(2)->appearMode, SLG_APPEAR_FAST);
    // This kind starts 400 above its place, while the slow appearance comes up from below.
    EXPECT_EQ(Building(2)->offsetY.value, 400);
    // The appearance has to end first, so that the effect seen later belongs to the removal.
    for (int i = 0; i < 300 && Building(2)->effectTask; ++i)
        Frame();
    ASSERT_EQ(Building(2)->effectTask, nullptr);

    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot, Place(2)), S_OK);
    Frame();
    ASSERT_NE(Building(2)->effectTask, nullptr);
    std::vector<int> counts;
    while (Building(2)->effectTask && counts.size() < 200) {
        Frame();
        // The effect can end during the frame just run, so its pointer is read again before its
        // group count is taken.
        if (const CTaskInfo* const effect = Building(2)->effectTask)
            counts.push_back(static_cast<CWork_DrawArtifactEffect*>(effect->Work())->groupCount);
    }
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), 1);
    EXPECT_EQ(counts.back(), 3);
    // Groups are added and not taken away, as in 1, 1, 2, 3, up to all three.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    // After the effect the building is invisible but its task remains; the delete call is what
    // removes it.
    EXPECT_EQ(Building(2)->alphaRamp.value, 0);
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDelete(slot, Place(2)), S_OK);
    EXPECT_EQ(Building(2), nullptr);
    EXPECT_TRUE(DrawnPositions().empty());
}

TEST_F(SLGArtifactDrawTest, TheEffectListHasVideoTexturesOnlyWhileAnEffectRuns)
{
    // The list is started before it is loaded, and even then it holds no video textures until an
    // effect begins.
    ASSERT_EQ(SLGArtifactEffectTextureStartup(), S_OK);
    ASSERT_EQ(SLGArtifactEffectTextureLoad(TRUE), S_OK);
    MakeReady();
    Build(0, 10);
    Build(1, 11);
    EXPECT_EQ(EffectTexturesMade(), 0u);
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, Place(0)), S_OK);
    // The textures exist as soon as the call returns, before another frame runs.
    EXPECT_EQ(EffectTexturesMade(), SLG_ARTIFACT_EFFECT_TEXTURES);
    // The frame between the two calls makes the second effect start later than the first.
    Frame();
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, Place(1)), S_OK);
    for (int i = 0; i < 300 && Building(0)->effectTask; ++i)
        Frame();
    // The second effect still draws its pictures.
    ASSERT_NE(Building(1)->effectTask, nullptr);
    EXPECT_EQ(EffectTexturesMade(), SLG_ARTIFACT_EFFECT_TEXTURES);
    for (int i = 0; i < 300 && Building(1)->effectTask; ++i)
        Frame();
    // The textures are shared, so they go with the last running effect and not with the first one
    // to end.
    EXPECT_EQ(EffectTexturesMade(), 0u);
    // Removing a building needs the pictures as well, so they are made a second time.
    ASSERT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(slot, Place(0)), S_OK);
    Frame();
    EXPECT_EQ(EffectTexturesMade(), SLG_ARTIFACT_EFFECT_TEXTURES);
    EXPECT_TRUE(NoFatalError());
}

TEST_F(SLGArtifactDrawTest, AnInvalidPlaceOrBuildingIsRefusedAndTooFewObjectsStopTheGame)
{
    MakeReady();
    // A place outside the place array is refused, and so are an empty place, kind 13 and a null
    // slot.
    CSLGPlace stray;
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, &stray), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, Place(0)), E_INVALIDARG);
    Build(0, 13);
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactDraw(slot, Place(0)), E_INVALIDARG);
    EXPECT_EQ(TCtrlChild_PlaceDraw_ArtifactBrakeDraw(nullptr, Place(0)), E_INVALIDARG);
    EXPECT_GE(reports.Count("指定された拠点情報が不正です。"), 3u);
    EXPECT_EQ(Building(0), nullptr);

    // One object fewer than the fixture's usual 15, picked up by a second owner made on the new
    // archive.
    WriteScene(14);
    ASSERT_EQ(TMakeArtifactDraw(parent, &other), S_OK);
    // The fatal error ends the frame.
    Controller().Run();
    Controller().Run();
    EXPECT_EQ(reports.Count("建築物用のオブジェクトの個数が足りない。"), 1u);
    EXPECT_FALSE(NoFatalError());
}

TEST(SLGLoadSLGSETest, AMissingContentFailsAndOneThatDoesNotDecodeStaysSilentWithAWarning)
{
    GameDataGlobals globals;
    ReportRecorder reports;
    // The archive holds a single entry whose 64 equal bytes are not a sound, so one name is found
    // but cannot be decoded and the others are missing.
    BuildZpak({{SLGSoundEffectName(SLG_SE_ARTIFACT_BUILD), std::vector<BYTE>(64, 7)}})
        .main.Write(globals.data.Host("SSE.arc"));
    COVlist list;
    EXPECT_TRUE(FAILED(SLGLoadSLGSE(&list, 3, SLG_SE_ARTIFACT_DROP)));
    EXPECT_EQ(reports.Count("File Open Error."), 1u);
    // Content that does not decode counts as success: the list stays empty and only a warning is
    // reported.
    EXPECT_EQ(SLGLoadSLGSE(&list, 3, SLG_SE_ARTIFACT_BUILD), S_OK);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(reports.Count("does not decode", REPORT_WARNING), 1u);
    // The number of effects is one past the last valid index.
    EXPECT_EQ(SLGLoadSLGSE(&list, 3, SLG_SOUND_EFFECTS), E_INVALIDARG);
    EXPECT_EQ(std::string(SLGSoundEffectName(11)), "map_01_Window.ogg");
    EXPECT_EQ(std::string(SLGSoundEffectName(14)), "map_02_MR_Runk.ogg");
}

}  // namespace
