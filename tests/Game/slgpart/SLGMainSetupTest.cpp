#include <gtest/gtest.h>

#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Platform/Window/Cursor.h"
#include "fixtures/SceneWriter.h"
#include "support/SlgMainSetupTest.h"

namespace {

using SLGMainSetupTest = SlgMainSetupTest;

// A flat square mesh of that name over -x..x, -z..z at height y.
ChunkData AreaMesh(const char* name, float x, float y, float z)
{
    SceneMeshDesc mesh;
    mesh.name = name;
    for (const float cx : {-x, x})
        for (const float cz : {-z, z}) {
            const ChunkData corner = FloatBytes({cx, y, cz});
            mesh.vertices.insert(mesh.vertices.end(), corner.begin(), corner.end());
        }
    mesh.subsets = {{"", {0, 1, 2, 1, 3, 2}, {}}};
    return MeshChunk(mesh);
}

TEST_F(SLGMainSetupTest, TheChainRunsInOrderAndWaitsForTheAdventureAfterOpeningTheScene)
{
    Install(MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2));
    g_SLGCtrl.baseManaRate = 7;
    g_SLGCtrl.manaRate = 99;
    ASSERT_EQ(MakeMain(), S_OK);
    ASSERT_NE(mainSlot, nullptr);
    EXPECT_EQ(TCtrlChild_StartLoadWait(mainSlot), E_FAIL) << "the scene is not open yet";
    EXPECT_EQ(StepUntil(TMvSlgMain_LoadWait, 10), (std::vector<TaskFunction>{TMvSlgMain_Setup, TMvSlgMain_LoadWait}));
    EXPECT_EQ(SlgTaskTable.waits[SLG_SLOT_MAIN], 1u) << "the wait display shows";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(mainSlot->Function(), TMvSlgMain_LoadWait) << "until the adventure moves it on";
    EXPECT_EQ(Main()->loadedSeLists, SLG_MAP_SE_LISTS) << "without sound every list counts";

    ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
    const std::vector<TaskFunction> steps = StepUntil(TMvSlgMain_FilterWait, 3000);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), TMvSlgMain_FilterWait) << Errors();
    EXPECT_EQ(SlgTaskTable.waits[SLG_SLOT_MAIN], 0u);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW], nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_UNIT_DRAW], nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_ARTIFACT_DRAW], nullptr);
    ASSERT_NE(SlgTaskTable.tasks[SLG_SLOT_BLOOM], nullptr);
    EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_BLOOM]->MvPrio(), 7006u);
    EXPECT_EQ(SLGGetMapCamera(), &Main()->scene.Scene().Camera());
    EXPECT_EQ(g_SLGCtrl.manaRate, 7) << "the first view recomputes the rate from the buildings owned";
}

TEST_F(SLGMainSetupTest, TheFirstViewKeepsTheLookAtPointInsideTheSceneLockArea)
{
    const MapDesc map = MapDesc::WithPlaces(2).Link(0, 1);
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {ElementsChunk(2, {AreaMesh("LockAT", 100, 0, 50), AreaMesh("LockPos", 2000, 2000, 2000)}),
                  MapSceneChunk(map)};
    Install(map, SceneFileBytes(recipe));
    g_SLGCtrl.lookAt[0] = 500.0f;
    g_SLGCtrl.lookAt[2] = -500.0f;
    g_SLGCtrl.cameraAngles[0] = 60.0f;
    g_SLGCtrl.cameraDistance = 800.0f;
    ASSERT_EQ(MakeMain(), S_OK);
    StepUntil(TMvSlgMain_LoadWait, 10);
    ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
    ASSERT_EQ(StepUntil(TMvSlgMain_FilterWait, 3000).back(), TMvSlgMain_FilterWait);
    EXPECT_EQ(Main()->lookAtLock, 0);
    EXPECT_EQ(Main()->positionLock, 1);
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], 100.0f);
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[2], -50.0f);
    const SceneCameraBlock& camera = Main()->scene.Scene().Camera();
    EXPECT_FLOAT_EQ(camera.target.x, 100.0f);
    EXPECT_NEAR(camera.distance, 800.0f, 1.0f);
}

TEST_F(SLGMainSetupTest, HoveringAPlaceOpensItsInformationAndLeavingItClosesThem)
{
    MapDesc map = MapDesc::WithPlaces(2).Link(0, 1);
    map.points[1].position[0] = 100.0f;
    Install(map);
    // The information window is a control of the interface root.
    ASSERT_TRUE(control.InitRoot());
    g_SLGCtrl.cameraAngles[0] = 60.0f;
    g_SLGCtrl.cameraDistance = 300.0f;
    ASSERT_EQ(MakeMain(), S_OK);
    StepUntil(TMvSlgMain_LoadWait, 10);
    ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
    ASSERT_EQ(StepUntil(TMvSlgMain_FilterWait, 3000).back(), TMvSlgMain_FilterWait);
    CWork_SlgMain& work = *Main();
    const SLGPlaceScreen& screen = g_SLGPlaceCtrl.GetPlaceArray()[1].screen;
    ASSERT_TRUE(screen.onScreen);
    SetCursorPos(screen.x + 3, screen.y - 3);
    ASSERT_EQ(SlgReadCursor(work), S_OK);
    ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK) << Errors();
    EXPECT_EQ(work.selectedPlace, &g_SLGPlaceCtrl.GetPlaceArray()[1]);
    CTaskInfo* const info = SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO];
    EXPECT_NE(info, nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND], nullptr);
    ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK);
    EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO], info) << "the same place opens nothing new";

    SetCursorPos(2, 2);
    ASSERT_EQ(SlgReadCursor(work), S_OK);
    ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK);
    EXPECT_EQ(work.selectedPlace, nullptr);
    EXPECT_EQ(info->Function(), SLGEndStep) << "the information ends";
}

TEST_F(SLGMainSetupTest, AMissingSceneOrRoutineFileIsFatal)
{
    Install(MapDesc::WithPlaces(2), {}, false);
    ASSERT_EQ(MakeMain(), S_OK);
    Step();
    Step();
    EXPECT_EQ(reports.Count("SetupEnemyAI() の実行に失敗。"), 1u);
}

TEST_F(SLGMainSetupTest, ReleaseEmptiesTheTableAndLeavesNoSceneBehind)
{
    Install(MapDesc::WithPlaces(2).Link(0, 1));
    const int scenes = CSLGScene::LiveCount();
    ASSERT_EQ(MakeMain(), S_OK);
    StepUntil(TMvSlgMain_LoadWait, 10);
    ASSERT_TRUE(Main()->scene.Scene().IsOpen());
    EndTask(mainSlot);
    Step();
    Step();
    EXPECT_EQ(mainSlot, nullptr);
    for (CTaskInfo* const task : SlgTaskTable.tasks)
        EXPECT_EQ(task, nullptr);
    EXPECT_EQ(CSLGScene::LiveCount(), scenes);
    EXPECT_EQ(SLGCommonTextures().GetTexture(0), nullptr);
}

}  // namespace
