/*
 * Takes the map's main task from its creation through set-up, loading and the fade from black to
 * its release. The task opens the scene and then holds in TMvSlgMain_LoadWait until
 * TCtrlChild_StartLoadWait is called, after which it creates its child tasks and passes
 * TMvSlgMain_OpenMap into TMvSlgMain_FilterWait. It takes its opening view and music from
 * g_SLGCtrl, so the tests fill that in before MakeMain, and read the results from the work,
 * SlgTaskTable and the back buffer. The later fixtures add a row of places seen from close by and
 * then sound.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Initial.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/KeyState.h"
#include "fixtures/SceneWriter.h"
#include "support/FailingNew.h"
#include "support/OpenDescriptors.h"
#include "support/ScreenTest.h"
#include "support/SlgMainSetupTest.h"
#include "support/SlgMainSound.h"

namespace {

using SLGMainSetupTest = SlgMainSetupTest;

// A flat square mesh of that name over -x..x, -z..z at height y.
ChunkData AreaMesh(const char* name, float x, float y, float z)
{
    SceneMeshDesc mesh;
    mesh.name = name;
    // The corners come out as (-x,-z), (-x,z), (x,-z), (x,z), so the triangles 0 1 2 and 1 3 2
    // share the diagonal from 1 to 2 and cover the square.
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
    // A wrong value planted on purpose: the 7 found at the end is the base rate alone and can only
    // come from a recalculation.
    g_SLGCtrl.manaRate = 99;
    ASSERT_EQ(MakeMain(), S_OK);
    ASSERT_NE(mainSlot, nullptr);
    // The task exists but has not run a step, so a go-ahead given this early is refused and not
    // remembered.
    EXPECT_EQ(TCtrlChild_StartLoadWait(mainSlot), E_FAIL) << "the scene is not open yet";
    EXPECT_EQ(StepUntil(TMvSlgMain_LoadWait, 10), (std::vector<TaskFunction>{TMvSlgMain_Setup, TMvSlgMain_LoadWait}));
    EXPECT_EQ(SlgTaskTable.waits[SLG_SLOT_MAIN], 1u) << "the wait display shows";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(mainSlot->Function(), TMvSlgMain_LoadWait) << "until the adventure moves it on";
    EXPECT_EQ(Main()->loadedSeLists, SLG_MAP_SE_LISTS) << "without sound every list counts";

    ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
    // 3000 only bounds the loop; the stepping ends at the first frame that reaches the fade.
    const std::vector<TaskFunction> steps = StepUntil(TMvSlgMain_FilterWait, 3000);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), TMvSlgMain_FilterWait) << Errors();
    EXPECT_EQ(SlgTaskTable.waits[SLG_SLOT_MAIN], 0u);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW], nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_UNIT_DRAW], nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_ARTIFACT_DRAW], nullptr);
    // An assertion and not an expectation, since the slot is dereferenced in the next check.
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
    // LockAT spans -100..100 by -50..50, so the look-at point (500, -500) must be pulled to (100,
    // -50). LockPos reaches 2000 each way and leaves the camera its distance of 800.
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
    // The locks hold the index of the mesh within the scene's elements: LockAT was written first
    // and LockPos second.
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
    ReachFilterWait();
    // An assertion that fails inside ReachFilterWait leaves only that function, so the test has to
    // stop itself before it uses the work.
    ASSERT_FALSE(HasFatalFailure());
    CWork_SlgMain& work = *Main();
    const SLGPlaceScreen& screen = g_SLGPlaceCtrl.GetPlaceArray()[1].screen;
    ASSERT_TRUE(screen.onScreen);
    // The place's screen position comes from the view already drawn; a few pixels beside it must
    // still hit the place.
    SetCursorPos(screen.x + 3, screen.y - 3);
    // The hover check works on the cursor stored in the work, so the cursor has to be read again
    // after each move.
    ASSERT_EQ(SlgReadCursor(work), S_OK);
    ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK) << Errors();
    EXPECT_EQ(work.selectedPlace, &g_SLGPlaceCtrl.GetPlaceArray()[1]);
    // Kept to show below that a second check on the same place leaves this very task in its slot.
    CTaskInfo* const info = SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO];
    EXPECT_NE(info, nullptr);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND], nullptr);
    ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK);
    EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO], info) << "the same place opens nothing new";

    SetCursorPos(2, 2);
    ASSERT_EQ(SlgReadCursor(work), S_OK);
    ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK);
    EXPECT_EQ(work.selectedPlace, nullptr);
    // No frame has run since the cursor left, so the task still exists and the pointer is valid;
    // it has only been switched to its ending step.
    EXPECT_EQ(info->Function(), SLGEndStep) << "the information ends";
}

TEST_F(SLGMainSetupTest, AMissingSceneOrRoutineFileIsFatal)
{
    Install(MapDesc::WithPlaces(2), {}, false);
    // Creating the task succeeds even so, because the files are not needed until its first steps
    // run.
    ASSERT_EQ(MakeMain(), S_OK);
    Step();
    Step();
    // The text reports that SetupEnemyAI() failed. Two steps give one report, so the failed set-up
    // is not tried again.
    EXPECT_EQ(reports.Count("SetupEnemyAI() の実行に失敗。"), 1u);
}

TEST_F(SLGMainSetupTest, ReleaseEmptiesTheTableAndLeavesNoSceneBehind)
{
    Install(MapDesc::WithPlaces(2).Link(0, 1));
    // Compared with the count at the start and not with 0, so that a scene owned by something else
    // would not disturb the test.
    const int scenes = CSLGScene::LiveCount();
    ASSERT_EQ(MakeMain(), S_OK);
    StepUntil(TMvSlgMain_LoadWait, 10);
    ASSERT_TRUE(Main()->scene.Scene().IsOpen());
    // The ending is only requested here; the frames that follow carry out the release and clear
    // mainSlot.
    EndTask(mainSlot);
    Step();
    Step();
    EXPECT_EQ(mainSlot, nullptr);
    for (CTaskInfo* const task : SlgTaskTable.tasks)
        EXPECT_EQ(task, nullptr);
    EXPECT_EQ(CSLGScene::LiveCount(), scenes);
    EXPECT_EQ(SLGCommonTextures().GetTexture(0), nullptr);
}

// Pixels of the back buffer as the screen tests read them.
screen_test::Picture Screen(const GraphicsTestDevice& device)
{
    return screen_test::Picture{800, 600, device.BackBuffer()};
}

bool NearColour(const screen_test::Picture& picture, const screen_test::Box& region, D3DCOLOR colour, double tolerance)
{
    // The shifts pick red, green and blue in turn and leave alpha out: 0xFF2050A0 is compared as
    // 32, 80 and 160. The mean of the region is what counts, so single pixels may differ from the
    // colour.
    for (const int shift : {16, 8, 0})
        if (std::fabs(picture.Mean(region, shift) - static_cast<double>((colour >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The map's scene with its camera information: the clear colour, and limits that let the camera come close.
std::vector<BYTE> SceneWithInfo(const MapDesc& map, const D3DCOLOR clearColour)
{
    SceneProjectionDesc projection;
    projection.clearColour = clearColour;
    projection.limits[2] = 100.0f;
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {SceneInfoChunk(projection), MapSceneChunk(map)};
    return SceneFileBytes(recipe);
}

class SLGMainOpenTest : public SlgMainSetupTest {
protected:
    // Set-up through the adventure's go-ahead to the fade from black.
    void Open()
    {
        ASSERT_EQ(MakeMain(), S_OK);
        // The go-ahead fails before the scene is open, so the task must have reached its wait
        // first.
        StepUntil(TMvSlgMain_LoadWait, 10);
        ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
        ASSERT_EQ(StepUntil(TMvSlgMain_FilterWait, 3000).back(), TMvSlgMain_FilterWait) << Errors();
    }
    // Three places in a row across the view, seen from close by, the scene cleared in that colour.
    void InstallRow(const D3DCOLOR clearColour = 0xFF000000)
    {
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2);
        map.points[0].position[0] = -120.0f;
        map.points[2].position[0] = 120.0f;
        // The view is taken from g_SLGCtrl when the map opens, so it has to be set before the main
        // task runs.
        g_SLGCtrl.cameraAngles[0] = 60.0f;
        g_SLGCtrl.cameraDistance = 300.0f;
        Install(map, SceneWithInfo(map, clearColour));
    }
};

TEST_F(SLGMainOpenTest, TheMapFadesInOverItsClearColourWithTheIconsAtTheirPlaces)
{
    constexpr D3DCOLOR kClear = 0xFF2050A0;
    InstallRow(kClear);
    CSLGUnit* enemy = nullptr;
    // The enemy is made before the map task, so it already stands on its place when the map is
    // first drawn.
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("e", true, &g_SLGPlaceCtrl.GetPlaceArray()[2], nullptr, 0, 0, 0, nullptr, nullptr,
                                     nullptr, 0, &enemy),
              S_OK);
    ASSERT_EQ(MakeMain(), S_OK);
    StepUntil(TMvSlgMain_LoadWait, 10);
    ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
    // Stops one stage earlier than Open() does, because the black frame belongs to
    // TMvSlgMain_OpenMap.
    ASSERT_EQ(StepUntil(TMvSlgMain_OpenMap, 3000).back(), TMvSlgMain_OpenMap) << Errors();
    EXPECT_TRUE(NearColour(Screen(*device), screen_test::Box{0, 0, 800, 600}, 0xFF000000, 0.5))
        << "the first frame of the map is black";
    ASSERT_EQ(StepUntil(TMvSlgMain_FilterWait, 3).back(), TMvSlgMain_FilterWait);
    EXPECT_EQ(Main()->limits.clearColour, kClear);
    EXPECT_EQ(SlgPlaySE(*Main(), SLG_SE_POINT), E_FAIL) << "without a sound device the map is silent";
    const screen_test::Box corner{0, 0, 40, 40};
    // 600 of the 1200 ms. The clear colour's blue is 160, so about 80 is due; the limits of 20 and
    // 140 leave room for the exact start of the fade.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Step(100));
    const double halfway = Screen(*device).Mean(corner, 0);
    EXPECT_GT(halfway, 20.0);
    EXPECT_LT(halfway, 140.0);
    // Together with the six steps before, this makes 1300 ms, just past the end of the fade.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(Step(100));
    EXPECT_NE(mainSlot->Function(), TMvSlgMain_FilterWait) << "the fade lasts 1200 ms";
    const screen_test::Picture shown = Screen(*device);
    EXPECT_TRUE(NearColour(shown, corner, kClear, 2.0));
    ASSERT_TRUE(enemy->IsOnScreen());
    // A strip 10 wide and 20 high inside the icon, kept off its edges where the background could
    // show.
    const screen_test::Box icon{enemy->ScreenX() + 6, enemy->ScreenY() + 6, enemy->ScreenX() + 16,
                                enemy->ScreenY() + 26};
    // The wide tolerance asks for a clear difference: at least one channel must be more than 24
    // away from the background.
    EXPECT_FALSE(NearColour(shown, icon, kClear, 24.0)) << "the icon at " << enemy->ScreenX() << ", " << enemy->ScreenY();
}

TEST_F(SLGMainOpenTest, ReleaseLeavesNoTaskTextureOrOpenFileBehind)
{
    InstallRow();
    IDirect3DDevice9* const d3d = g_Graphics.GetDevice();
    // Every texture holds the device.
    const auto references = [d3d] {
        // Release returns the count that remains, so the pair reads the current number of
        // references without changing it.
        d3d->AddRef();
        return d3d->Release();
    };
    // Taken after the installation and before the map, so the difference is what the map alone
    // holds.
    const ULONG before = references();
    const size_t files = OpenDescriptorCount();
    Open();
    // Shows that the map did take references; without this the equality at the end would prove
    // nothing.
    EXPECT_GT(references(), before);
    EndTask(mainSlot);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(mainSlot, nullptr);
    for (CTaskInfo* const task : SlgTaskTable.tasks)
        EXPECT_EQ(task, nullptr);
    // A loading job still under way could hold a file or a texture, so the counts are read only
    // when none is left.
    g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
    EXPECT_EQ(references(), before);
    EXPECT_EQ(OpenDescriptorCount(), files);
}

TEST_F(SLGMainOpenTest, FastModeDoublesTheZoomKeys)
{
    InstallRow();
    Open();
    g_InputPlus.AssignKeyCode(SLG_ACTION_ZOOM_OUT, 0, 'Z');
    for (const bool fast : {false, true}) {
        // Read anew in each round, because the first round leaves the camera 60 farther away.
        const float distance = g_SLGCtrl.cameraDistance;
        SetKeyState('Z', 0, true);
        ASSERT_TRUE(Step(500, fast));
        // The map is still in its fade, so the zoom is called directly with the frame time and
        // mode that Step has just set.
        ASSERT_EQ(CameraDistance(mainSlot, *Main()), S_OK);
        // Half a second of the key moves the camera by 60, which is 0.12 per millisecond, and by
        // twice that in fast mode.
        EXPECT_FLOAT_EQ(g_SLGCtrl.cameraDistance - distance, fast ? 120.0f : 60.0f) << "fast " << fast;
    }
    // The key state is global and would otherwise stay down for the next test.
    SetKeyState('Z', 0, false);
}

using SLGMainSoundTest = SlgMainSound<SLGMainOpenTest>;

TEST_F(SLGMainSoundTest, OneSoundListLoadsAFrameAndTheMusicStartsWithTheMap)
{
    InstallRow();
    g_SLGCtrl.bgm = 3;
    ASSERT_EQ(MakeMain(), S_OK);
    StepUntil(TMvSlgMain_LoadWait, 10);
    // Some lists are already loaded when the wait is reached, so the count goes on from here.
    const int first = Main()->loadedSeLists;
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(Step());
        EXPECT_EQ(Main()->loadedSeLists, first + frame);
    }
    EXPECT_EQ(Main()->seLists[0].Count(), SLG_MAP_SE_VOICES);
    ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
    ASSERT_EQ(StepUntil(TMvSlgMain_FilterWait, 3000).back(), TMvSlgMain_FilterWait) << Errors();
    // Lists still missing at the go-ahead are loaded before the map opens, so none is absent in
    // play.
    EXPECT_EQ(Main()->loadedSeLists, SLG_MAP_SE_LISTS);
    EXPECT_TRUE(IsBgmPlaying(3));
}

TEST_F(SLGMainSoundTest, HoveringAPlaceSoundsItsEffectOnce)
{
    InstallRow();
    ASSERT_TRUE(control.InitRoot());
    Open();
    CWork_SlgMain& work = *Main();
    const SLGPlaceScreen& at = g_SLGPlaceCtrl.GetPlaceArray()[2].screen;
    SetCursorPos(at.x, at.y - 2);
    ASSERT_EQ(SlgReadCursor(work), S_OK);
    // The second check finds the place already selected; if it sounded again, a second voice would
    // be counted below.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK);
    EXPECT_EQ(work.selectedPlace, &g_SLGPlaceCtrl.GetPlaceArray()[2]);
    EXPECT_NE(SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND], nullptr);
    EXPECT_EQ(Playing(work.seLists[SLG_SE_POINT]), 1);
    for (int list = 0; list < SLG_MAP_SE_LISTS; ++list) {
        if (list != static_cast<int>(SLG_SE_POINT)) {
            EXPECT_EQ(Playing(work.seLists[list]), 0) << list;
        }
    }
}

TEST_F(SLGMainSoundTest, AMusicStopThatFailsAtTheBattleEntryEndsTheRun)
{
    InstallRow();
    g_SLGCtrl.bgm = 3;
    Open();
    ASSERT_TRUE(IsBgmPlaying(3));
    // The step is set by hand, so no battle has to be played to get here.
    mainSlot->SetMoveFunc(TMvSlgMain_BattleEntryEnd, nullptr);
    // The music's fade is the step's first allocation.
    FailNothrowNew(1);
    const bool ran = Frame();
    // Switched off before the checks, whose own allocations must succeed.
    FailNothrowNew(0);
    EXPECT_FALSE(ran);
    // The text says that the music could not be stopped as a whole.
    EXPECT_NE(Errors().find("ＢＧＭの全停止することが出来ませんでした。"), std::string::npos) << Errors();
    ShowExitError(nullptr);
    EXPECT_FALSE(exitBoxes.empty()) << "the exit report";
}

}  // namespace
