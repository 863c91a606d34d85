/*
 * Drives the wed scene object through its control functions on a real task tree, worker thread and
 * Direct3D 9 device, then checks its state, its scene camera and the colour at the screen centre.
 * A small archive written before each test holds the scenes, their pictures and the motions, each
 * entry built for one case. Tests create the object into a shared slot, wait for the worker to
 * deliver the textures and then run frames of a fixed 33 ms, so that motion times and blended
 * colours can be worked out by hand. The global controller, timer, worker and graphics are shared
 * by the whole process, so the fixture sets them up and takes them down around each test.
 */
#include "Game/AdvPart/AdvWedObject.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/BootDevice.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/slgpart/BloomTexture.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/DefFileCompiler.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/WallScene.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/PictureLoadTest.h"
#include "support/TaskTreeTest.h"

using namespace AdvPart;

namespace {

// The fog is pure blue (240) and the wall pure green (200), so each colour channel of a pixel
// tells how much of one of them arrived there.
constexpr D3DCOLOR kFogColour = 0xFF0000F0;
constexpr BYTE kWallGreen = 200;
// Size of the back buffer as the pixel lookup in Centre() assumes it; 800 / 600 is also the aspect
// of 1.3333334 checked on the camera.
constexpr LONG kWidth = 800;
constexpr LONG kHeight = 600;
// Pi / 180: the state keeps its field of view in degrees, the scene camera in radians.
constexpr float kDegree = 0.017453289f;

// INFO with the fog 700..4000 and the bloom values 3, 200, 10.
ChunkData Info(bool fogOn, bool bloomOn)
{
    // The block starts zeroed, so what is not stored below stays 0. The writes go to fixed byte
    // offsets: the three camera floats at 0, the fog at 28 to 43 and the bloom at 48 to 57.
    ChunkData projection(176, 0);
    // Differ on purpose from the 45, 50 and 40000 the first test expects, so the test would notice
    // if these values reached the state.
    const float camera[] = {30, 5, 9000};
    std::memcpy(projection.data(), camera, sizeof camera);
    StoreLe32(projection.data() + 28, fogOn ? 1 : 0);
    StoreLe32(projection.data() + 32, kFogColour);
    const float fog[] = {700, 4000};
    std::memcpy(projection.data() + 36, fog, sizeof fog);
    StoreLe32(projection.data() + 48, bloomOn ? 1 : 0);
    StoreLe16(projection.data() + 52, 3);
    StoreLe16(projection.data() + 54, 200);
    StoreLe16(projection.data() + 56, 10);
    return ChunkBytes("INFO", ChunkBytes("PROJ", projection));
}

// With info the scene switches both fog and bloom on; without it the chunk is absent altogether,
// which is how the fallback defaults are reached.
std::vector<BYTE> SceneBytes(bool info)
{
    return info ? WallSceneBytes({Info(true, true)}) : WallSceneBytes();
}

std::vector<BYTE> Text(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

std::vector<ZpakContent> Contents()
{
    // Each picture set is built with the name of its scene and holds one 8 x 8 picture of plain
    // green, so the wall has the same colour wherever it is sampled.
    const auto wall = [](const char* scene) {
        return ScenePictureSet(scene, {PngPicture(SolidTestPng(8, 8, 0, kWallGreen, 0))}).bytes;
    };
    // Each broken or odd entry fails in one way: 64 bytes of 0x5A are no picture set, "fog" ends
    // its range below its start, "bad" names an unknown interpolation, and "still" has a lone key
    // at 0, so it loads but cannot be played. "both" exists compiled and as text with blur 1 and
    // 2, which shows which one was taken. "clamp" gets its length from the second key at 500.
    return {
        {"room.wed", SceneBytes(true)},
        {"room0000.4ag", wall("room.wed")},
        {"plain.wed", SceneBytes(false)},
        {"plain0000.4ag", wall("plain.wed")},
        {"broken.wed", SceneBytes(false)},
        {"broken0000.4ag", std::vector<BYTE>(64, 0x5A)},
        {"anim\\fog.def", Text("KeyFrame 0 { FogRange 3000 1000 none; } KeyFrame 100 { FogRange 3000 1000 none; }")},
        {"anim\\fade.dta", CompileDefinitionText("KeyFrame 0 { FadeColor 255 0 0 128 none; }\n"
                                                 "KeyFrame 100 { FadeColor 255 0 0 128 none; }")},
        {"anim\\clamp.def", Text("KeyFrame 0 { CamFov 20000 none; CamRange 100 70000 none; BloomBlur 20 none;\n"
                                 "  BloomPower 300 none; BloomShade -4 none; BgColor 1 2 3 4 none;\n"
                                 "  FogColor 10 20 30 none; FogRange 0 90000 none; }\n"
                                 "KeyFrame 500 { BloomBlur 20 none; }")},
        {"anim\\move.def", Text("KeyFrame 0 { CamPosition 0 0 1000 linear; CamLookAt 0 0 0 linear; }\n"
                                "KeyFrame 1000 { CamPosition 100 200 3000 linear; CamLookAt 10 20 30 linear; }")},
        {"anim\\both.dta", CompileDefinitionText("KeyFrame 0 { BloomBlur 1 none; } KeyFrame 100 { BloomBlur 1 none; }")},
        {"anim\\both.def", Text("KeyFrame 0 { BloomBlur 2 none; } KeyFrame 100 { BloomBlur 2 none; }")},
        {"anim\\still.def", Text("KeyFrame 0 { CamFov 6000 none; }")},
        {"anim\\bad.def", Text("KeyFrame 0 { CamFov 6000 cubic; }")},
    };
}

class AdvWedObjectTest : public TaskTreeTest {
protected:
    // The order matters: the textures need the device, the controller is given the graphics, and
    // the archive must be on disk before a test calls Make(). The parent task comes last because
    // it needs the running controller.
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        device = std::make_unique<GraphicsTestDevice>(GraphicsTestOptions{}, &g_Graphics);
        ASSERT_EQ(device->Create(), S_OK);
        // The bloom pass draws into them as into the first task's pair.
        ASSERT_EQ(CreateBloomTextures(&g_Graphics, &bloomSource, &bloomWork), S_OK);
        // As start-up does: a lost device is broadcast to the tasks.
        g_Graphics.SetResetCallbacks(OnDeviceLost, OnDeviceReset, nullptr);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        BuildZpak(Contents()).main.Write(data.Host("o3d.arc"));
        adventure = MakeTask("adventure", 0, 0);
    }
    void TearDown() override
    {
        // The tasks go first, while the worker, the bloom textures and the device they were given
        // still exist. The device goes after the textures made on it.
        g_TaskController.reset();
        g_ThreadWorker.Stop();
        g_Graphics.SetResetCallbacks(nullptr, nullptr, nullptr);
        for (CVTexture* texture : {bloomSource, bloomWork})
            if (texture)
                g_Graphics.ReleaseTexture(texture);
        device.reset();
        TaskTreeTest::TearDown();
    }

    // Creates the object into the member slot below the parent task. Without a saved state the
    // object starts from its defaults and the values of the scene. The slot's address is handed
    // over, so the pointer is cleared when the task is gone, as the missing scene test shows.
    HRESULT Make(const char* scene, const WedObjectState* saved = nullptr)
    {
        WedObjectCreateParam param;
        param.sceneName = scene;
        param.mvPrio = 0;
        param.drPrio = 0x04000010;
        param.bloomSource = bloomSource;
        param.bloomWork = bloomWork;
        param.savedState = saved;
        return TMakeAdvWedObject(&slot, adventure, &param);
    }
    // Looks the work object up anew on each call, because the slot may hold another task after a
    // second Make() or be empty after the task has ended.
    CTWork_AdvWedObject* Work() const
    {
        CTWork_AdvWedObject* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(slot, &work), S_OK);
        return work;
    }
    bool Step()
    {
        // Set again before each run so that no real clock time gets in: 10 frames are exactly 330
        // ms of motion.
        g_FrameTimer.timeStep = 33;
        return Controller().Run();
    }
    // Frames until the textures are in.
    void WaitReady()
    {
        // Waiting for the worker before each frame keeps the result independent of decoding speed.
        // The limit of 10 frames turns a load that never completes into a failed test instead of
        // an endless loop.
        for (int frame = 0; frame < 10 && !Work()->IsReady(); ++frame) {
            ASSERT_EQ(g_ThreadWorker.WaitJob(0xFFFFFFFFu), TWR_OK);
            ASSERT_TRUE(Step());
        }
        ASSERT_TRUE(Work()->IsReady());
    }
    // A shown object on a drawn frame.
    void Ready(const char* scene)
    {
        ASSERT_EQ(Make(scene), S_OK);
        ASSERT_EQ(TCtrlWedObject_SetVisible(slot, true), S_OK);
        WaitReady();
        // One more frame after the textures are in, so the back buffer holds the drawn scene when
        // the caller samples it.
        ASSERT_TRUE(Step());
    }
    static DWORD Centre()
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(g_Graphics.GetDevice(), pixels), D3D_OK);
        // Pixel (400, 300), at index 300 * 800 + 400 = 240400, with its alpha masked off. A failed
        // read gives 0, the same as black, but has already been recorded as a failure.
        return pixels.empty() ? 0 : pixels[(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFF;
    }
    // The shifts are 16 for red, 8 for green and 0 for blue.
    static int Channel(DWORD pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

    std::unique_ptr<GraphicsTestDevice> device;
    DataFolder data;
    CTaskInfo* adventure = nullptr;
    CTaskInfo* slot = nullptr;
    CVTexture* bloomSource = nullptr;
    CVTexture* bloomWork = nullptr;
};

TEST_F(AdvWedObjectTest, TheObjectIsCreatedHiddenLoadsItsTexturesAndBecomesReady)
{
    // Holding the worker keeps the load pending for as long as the test needs. Without it the
    // textures might be in before the checks for the loading state run.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    ASSERT_EQ(Make("room"), S_OK);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsActive());
    EXPECT_FALSE(slot->IsVisible());
    EXPECT_EQ(slot->Parent(), adventure);
    EXPECT_EQ(slot->DrPrio(), 0x04000010u);
    EXPECT_EQ(TCtrlWedObject_IsLoading(slot), 1);
    EXPECT_EQ(TCtrlWedObject_YieldLoad(slot), S_OK);
    // Frames go on while the load is pending: they succeed, but do not make the object ready.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Work()->IsReady());
    EXPECT_EQ(TCtrlWedObject_IsLoading(slot), 1);
    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    WaitReady();
    EXPECT_EQ(TCtrlWedObject_IsLoading(slot), 0);

    // The defaults, with the scene's fog and bloom.
    const WedObjectState& state = Work()->State();
    EXPECT_EQ(state.camPosition[2], 1000.0f);
    EXPECT_EQ(state.fieldOfView, 45.0f);
    EXPECT_EQ(state.nearPlane, 50.0f);
    EXPECT_EQ(state.farPlane, 40000.0f);
    EXPECT_EQ(state.fogColour, kFogColour);
    EXPECT_EQ(state.fogDistanceA, 700.0f);
    EXPECT_EQ(state.fogDistanceB, 4000.0f);
    EXPECT_EQ(state.bloomBlur, 3);
    EXPECT_EQ(state.bloomPower, 200);
    EXPECT_EQ(state.bloomShade, 10);
    EXPECT_TRUE(Work()->IsFogOn());
    EXPECT_TRUE(Work()->IsBloomOn());
    const SceneCameraBlock& camera = Work()->Scene().Camera();
    EXPECT_FLOAT_EQ(camera.fieldOfView, 45 * kDegree);
    EXPECT_EQ(camera.aspect, 1.3333334f);
    EXPECT_EQ(camera.farPlane, 40000.0f);
    EXPECT_EQ(camera.eye.z, 1000.0f);
}

TEST_F(AdvWedObjectTest, ASceneWithoutInfoKeepsFogAndBloomOffWithTheirDefaults)
{
    // No frame is run and no texture awaited: the state is filled in during creation.
    ASSERT_EQ(Make("plain"), S_OK);
    const WedObjectState& state = Work()->State();
    EXPECT_FALSE(Work()->IsFogOn());
    EXPECT_FALSE(Work()->IsBloomOn());
    EXPECT_EQ(state.fogColour, 0xFFFFFFFFu);
    EXPECT_EQ(state.fogDistanceA, 500.0f);
    EXPECT_EQ(state.fogDistanceB, 2500.0f);
    EXPECT_EQ(state.bloomBlur, 4);
    EXPECT_EQ(state.bloomPower, 255);
    EXPECT_EQ(state.bloomShade, 0);
}

TEST_F(AdvWedObjectTest, AHiddenObjectGoesOnMovingAndShowsTheAdvancedState)
{
    Ready("plain");
    const DWORD wall = Centre();
    EXPECT_EQ(Channel(wall, 8), kWallGreen);
    EXPECT_EQ(Channel(wall, 16) + Channel(wall, 0), 0);

    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "move", false), S_OK);
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    ASSERT_EQ(TCtrlWedObject_SetVisible(slot, false), S_OK);
    EXPECT_TRUE(slot->IsActive());
    // 10 frames of 33 ms take the motion to 330 of 1000 ms, so z should be 1000 + 2000 * 0.33 =
    // 1660, even though nothing is drawn and the centre stays black.
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_TRUE(Step());
    EXPECT_EQ(Centre(), 0u);
    const float z = Work()->State().camPosition[2];
    EXPECT_NEAR(z, 1000 + 2000 * 0.33f, 1.0f);
    ASSERT_EQ(TCtrlWedObject_SetVisible(slot, true), S_OK);
    ASSERT_TRUE(Step());
    // The motion continues from where it got to while hidden instead of starting over, and the
    // scene camera has caught up with the state.
    EXPECT_GT(Work()->State().camPosition[2], z);
    EXPECT_EQ(Work()->Scene().Camera().eye.z, Work()->State().camPosition[2]);
    EXPECT_EQ(Channel(Centre(), 8), kWallGreen);
}

TEST_F(AdvWedObjectTest, FogDistancesTheOtherWayRoundFogFromTheSmallerToTheLarger)
{
    // A FogRange key must not end below its start; a state may hold them either way.
    ASSERT_EQ(Make("room"), S_OK);
    EXPECT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "fog", false), E_DAMAGED_DATA);
    // A copy, not a reference, since the object it comes from is ended before the state is used
    // again.
    WedObjectState state = Work()->State();
    // At 2000 from the wall the fog from 1000 to 3000 is at (2000 - 1000) / (3000 - 1000) = 0.5,
    // which gives green 100 and blue 120 below.
    state.camPosition[2] = 2000;
    state.fogDistanceA = 3000;
    state.fogDistanceB = 1000;
    // The bloom pass at zero alphas leaves the fogged frame as it is.
    state.bloomPower = 0;
    state.bloomShade = 0;
    EndTaskDetach(slot);
    // The ended task leaves the tree in this frame, so the next Make() starts with an empty slot.
    ASSERT_TRUE(Step());

    ASSERT_EQ(Make("room", &state), S_OK);
    ASSERT_EQ(TCtrlWedObject_SetVisible(slot, true), S_OK);
    WaitReady();
    ASSERT_TRUE(Step());
    // The state keeps A = 3000 and B = 1000; the two are put in order on the way to the scene.
    EXPECT_EQ(Work()->Scene().Fog().start, 1000.0f);
    EXPECT_EQ(Work()->Scene().Fog().end, 3000.0f);
    EXPECT_EQ(Work()->Scene().Fog().colour, kFogColour);
    // Half way into the fog: half the wall's green, half the fog's blue.
    const DWORD pixel = Centre();
    EXPECT_NEAR(Channel(pixel, 8), kWallGreen / 2, 3);
    EXPECT_NEAR(Channel(pixel, 0), 0xF0 / 2, 3);
    EXPECT_EQ(Channel(pixel, 16), 0);
}

TEST_F(AdvWedObjectTest, AFadeColourKeyFillsTheScreenOverTheScene)
{
    Ready("room");
    const DWORD frame = Centre();
    // Without a fade track the state's fade colour is not drawn.
    WedObjectState state = Work()->State();
    state.fadeColour = 0xFFFFFF;
    state.fadeAlpha = 255;
    Work()->SetState(state);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Centre(), frame);

    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "fade", false), S_OK);
    EXPECT_TRUE(Work()->IsCompiledMotion());
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    ASSERT_TRUE(Step());
    // The state holds red in the lowest byte, the reverse of the back buffer, where red is at
    // shift 16.
    EXPECT_EQ(Work()->State().fadeColour, 0x0000FFu);
    EXPECT_EQ(Work()->State().fadeAlpha, 128);
    const DWORD pixel = Centre();
    // Ordinary alpha blending at 128 of 255: red gains 255 * 128 / 255 = 128 on top of 127 / 255
    // of the old frame, while green and blue merely drop to 127 / 255.
    EXPECT_NEAR(Channel(pixel, 16), (255 * 128 + Channel(frame, 16) * 127) / 255, 2);
    EXPECT_NEAR(Channel(pixel, 8), Channel(frame, 8) * 127 / 255, 2);
    EXPECT_NEAR(Channel(pixel, 0), Channel(frame, 0) * 127 / 255, 2);
}

TEST_F(AdvWedObjectTest, TrackValuesAreHeldToWhatTheSceneTakes)
{
    Ready("plain");
    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "clamp", true), S_OK);
    // Playing applies the first keys at once, so the values can be checked without running a
    // frame.
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    const WedObjectState& state = Work()->State();
    // Out of range keys are held at the nearest limit instead of being refused: blur 20 becomes 8,
    // power 300 becomes 255, shade -4 becomes 0, and the distances 70000 and 90000 become 60000.
    // The near plane of 100 is in range and passes unchanged.
    EXPECT_EQ(state.fieldOfView, 180.0f);
    EXPECT_EQ(state.nearPlane, 100.0f);
    EXPECT_EQ(state.farPlane, 60000.0f);
    EXPECT_EQ(state.bloomBlur, 8);
    EXPECT_EQ(state.bloomPower, 255);
    EXPECT_EQ(state.bloomShade, 0);
    // The fourth number of BgColor goes into the top byte. FogColor has three numbers, 10 20 30,
    // which become 0A 14 1E below a full top byte.
    EXPECT_EQ(state.bgColour, 0x04010203u);
    EXPECT_EQ(state.fogColour, 0xFF0A141Eu);
    EXPECT_EQ(state.fogDistanceB, 60000.0f);
    EXPECT_FLOAT_EQ(Work()->Scene().Camera().fieldOfView, 180 * kDegree);
    EXPECT_EQ(Work()->Scene().Camera().farPlane, 60000.0f);
    EXPECT_TRUE(TCtrlWedObject_IsSubAnimationLooping(slot));
    // A projection the device cannot take keeps the last one and the frame goes on.
    EXPECT_TRUE(Step());
}

TEST_F(AdvWedObjectTest, StoppingOrEndingRestsOnTheLastKeysAndTheCameraFunctionsApplyAtOnce)
{
    Ready("plain");
    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "move", false), S_OK);
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    // 15 frames reach 495 of 1000 ms, so the motion is still under way.
    for (int frame = 0; frame < 15; ++frame)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(TCtrlWedObject_IsSubAnimationPlaying(slot));
    // No CamFov track: the script's field of view holds, at once and later.
    ASSERT_EQ(TCtrlWedObject_SetCamFov(slot, 60), S_OK);
    EXPECT_FLOAT_EQ(Work()->Scene().Camera().fieldOfView, 60 * kDegree);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Work()->State().fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(Work()->Scene().Camera().fieldOfView, 60 * kDegree);

    // Stopping jumps to the last keys. Holding the reached position instead would leave z at about
    // 1000 + 2000 * 0.495 = 1990, not 3000.
    ASSERT_EQ(TCtrlWedObject_StopSubAnimation(slot), S_OK);
    EXPECT_FALSE(TCtrlWedObject_IsSubAnimationPlaying(slot));
    // A reference into the work object, so it also shows the result of the second run further
    // down.
    const WedObjectState& state = Work()->State();
    EXPECT_EQ(std::vector<float>(state.camPosition, state.camPosition + 3), (std::vector<float>{100, 200, 3000}));
    EXPECT_EQ(std::vector<float>(state.camLookAt, state.camLookAt + 3), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(Work()->Scene().Camera().eye.y, 200.0f);
    EXPECT_EQ(Work()->Scene().Camera().target.z, 30.0f);

    ASSERT_EQ(TCtrlWedObject_SetCamPosition(slot, 1, 2, 900), S_OK);
    ASSERT_EQ(TCtrlWedObject_SetCamLookAt(slot, 4, 5, 6), S_OK);
    EXPECT_EQ(Work()->Scene().Camera().eye.z, 900.0f);
    EXPECT_EQ(Work()->Scene().Camera().target.x, 4.0f);

    // Played out: it rests on its last keys and stops by itself.
    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "move", false), S_OK);
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    // 40 frames are 1320 ms, well past the last key at 1000, and the reported time is held at that
    // key.
    for (int frame = 0; frame < 40; ++frame)
        ASSERT_TRUE(Step());
    EXPECT_FALSE(TCtrlWedObject_IsSubAnimationPlaying(slot));
    EXPECT_EQ(state.camPosition[2], 3000.0f);
    EXPECT_EQ(Work()->SubAnimationTime(), 1000);
}

TEST_F(AdvWedObjectTest, ASavedStateComesBackWhileFogAndBloomFollowTheScene)
{
    ASSERT_EQ(Make("room"), S_OK);
    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "clamp", false), S_OK);
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    // "clamp" has no position track, so this position stands beside the values the motion has set,
    // and the saved state holds both.
    ASSERT_EQ(TCtrlWedObject_SetCamPosition(slot, -5, 6, 700), S_OK);
    WedObjectState saved;
    ASSERT_EQ(TCtrlWedObject_GetState(slot, &saved), S_OK);
    // Set by hand because "clamp" has no fade track; distinct values show that these fields also
    // survive the file.
    saved.fadeColour = 0x123456;
    saved.fadeAlpha = 77;
    {
        CRWFile file;
        ASSERT_EQ(file.Open(data.Game("slot").c_str(), true, true, true), S_OK);
        ASSERT_EQ(SaveWedObjectState(&file, &saved), S_OK);
    }
    WedObjectState loaded;
    {
        CRWFile file;
        ASSERT_EQ(file.Open(data.Game("slot").c_str(), true, false, false), S_OK);
        ASSERT_EQ(LoadWedObjectState(&file, &loaded), S_OK);
    }
    EndTaskDetach(slot);
    ASSERT_TRUE(Step());

    ASSERT_EQ(Make("plain", &loaded), S_OK);
    const WedObjectState& state = Work()->State();
    // Compares up to the first byte of fadeAlpha and no further, so that padding behind it cannot
    // fail the test. A field added after fadeAlpha would not be covered.
    EXPECT_EQ(std::memcmp(&state, &saved, offsetof(WedObjectState, fadeAlpha) + 1), 0);
    // The state was saved with "room", where both are on. "plain" has no INFO, and the saved
    // values do not switch them on.
    EXPECT_FALSE(Work()->IsFogOn());
    EXPECT_FALSE(Work()->IsBloomOn());
    EXPECT_EQ(Work()->Scene().Camera().eye.z, 700.0f);
    EXPECT_FLOAT_EQ(Work()->Scene().Camera().fieldOfView, 180 * kDegree);

    // The slot's task is taken again for another scene, which loads anew.
    ASSERT_EQ(Make("room", &loaded), S_OK);
    EXPECT_TRUE(Work()->IsFogOn());
    // The fog is on because of the scene, but its colour is the saved 0xFF0A141E from "clamp", not
    // the scene's own 0xFF0000F0.
    EXPECT_EQ(Work()->State().fogColour, saved.fogColour);
    WaitReady();
}

TEST_F(AdvWedObjectTest, ALostDeviceAndTheSurrenderedTexturesComeBackWithoutDecoding)
{
    Ready("plain");
    const DWORD wall = Centre();
    ASSERT_EQ(Channel(wall, 8), kWallGreen);
    // The pictures are not read again: the archive may be gone.
    std::filesystem::remove(data.Host("o3d.arc"));

    device->LoseDevice();
    // Two frames are given for the loss to be noticed and the device to be brought back; after
    // them the lost flag must be clear and the wall drawn in the same colour.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_EQ(g_Graphics.GetStateFlags() & CGraphics::STATE_LOST, 0u);
    EXPECT_EQ(Centre(), wall);

    // The same recovery on request, without a lost device: a frame runs with the textures
    // surrendered and must still succeed.
    ASSERT_EQ(TCtrlWedObject_ReleaseTextures(slot), S_OK);
    ASSERT_TRUE(Step());
    ASSERT_EQ(TCtrlWedObject_RestoreTextures(slot), S_OK);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Centre(), wall);
}

TEST_F(AdvWedObjectTest, MissingAndDamagedDataFailWithTheirMessages)
{
    EXPECT_TRUE(FAILED(Make("missing")));
    EXPECT_GE(reports.Count("アーカイブファイル [o3d.arc] が見つからなかったか、コンテンツ [missing.wed]"), 1u);
    // A failed creation leaves an inactive task in the slot, which the next frame removes,
    // clearing the pointer.
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->IsActive());
    ShowExitError(nullptr);
    EXPECT_EQ(exitBoxes.size(), 1u);
    ASSERT_TRUE(Step());
    EXPECT_EQ(slot, nullptr);

    // A picture set that cannot be decoded ends the load wait with its failure.
    ASSERT_EQ(Make("broken"), S_OK);
    ASSERT_EQ(g_ThreadWorker.WaitJob(0xFFFFFFFFu), TWR_OK);
    // Asked by hand so that the finished job's failure is taken over before a frame runs;
    // IsLoading then returns the error code instead of 1 or 0.
    Work()->Scene().Textures().IsLoadingFinished(nullptr);
    EXPECT_EQ(TCtrlWedObject_IsLoading(slot), E_DAMAGED_DATA);
    // The frame it arrives in does not move it; the next fails with the load.
    ASSERT_TRUE(Step());
    EXPECT_FALSE(Step());
    EndTaskDetach(slot);
    ShowExitError(nullptr);

    ASSERT_EQ(Make("plain"), S_OK);
    EXPECT_TRUE(FAILED(TCtrlWedObject_LoadSubAnimation(slot, "nothing", false)));
    EXPECT_GE(reports.Count("anim\\nothing.def"), 1u);
    EXPECT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "bad", false), E_DAMAGED_DATA);
    // After a failed load there is nothing to play, and the same code comes back for "still",
    // whose single key gives no stretch of time.
    EXPECT_EQ(TCtrlWedObject_PlaySubAnimation(slot), E_ABORT);
    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "still", false), S_OK);
    EXPECT_EQ(TCtrlWedObject_PlaySubAnimation(slot), E_ABORT);
    // 260 characters do not fit the path buffer once the folder and extension are added; the call
    // reports this instead of cutting the name short.
    EXPECT_EQ(TCtrlWedObject_LoadSubAnimation(slot, std::string(260, 'a').c_str(), false),
              STRSAFE_E_INSUFFICIENT_BUFFER);

    // The compiled motion is looked up first.
    ASSERT_EQ(TCtrlWedObject_LoadSubAnimation(slot, "both", false), S_OK);
    EXPECT_TRUE(Work()->IsCompiledMotion());
    ASSERT_EQ(TCtrlWedObject_PlaySubAnimation(slot), S_OK);
    // Blur 1 comes from both.dta; both.def would have given 2.
    EXPECT_EQ(Work()->State().bloomBlur, 1);
    ASSERT_EQ(TCtrlWedObject_ClearSubAnimation(slot), S_OK);
    EXPECT_EQ(Work()->SubAnimation().Length(), 0u);
}

TEST_F(AdvWedObjectTest, ControlFunctionsRefuseWhatIsNotTheObject)
{
    CTaskInfo* const bare = CreateTaskInfo(SRC_LOC, nullptr, "bare");
    struct Case {
        CTaskInfo* task;
        // The three ways a task can be wrong each have their own code: no task at all, a task that
        // is not this object, and a task without an object.
        HRESULT expected;
    } const cases[] = {{nullptr, E_INVALIDARG}, {adventure, E_BAD_CAST}, {bare, E_OBJECT_MISSING}};
    for (const Case& c : cases) {
        WedObjectState state;
        EXPECT_EQ(TCtrlWedObject_IsLoading(c.task), c.expected);
        EXPECT_EQ(TCtrlWedObject_GetState(c.task, &state), c.expected);
        EXPECT_EQ(TCtrlWedObject_SetCamFov(c.task, 60), c.expected);
        EXPECT_EQ(TCtrlWedObject_LoadSubAnimation(c.task, "move", false), c.expected);
        EXPECT_EQ(TCtrlWedObject_StopSubAnimation(c.task), c.expected);
        // These calls accept a wrong task and report success, whereas the ones above pass the
        // error on. The two queries below answer false.
        EXPECT_EQ(TCtrlWedObject_SetVisible(c.task, true), S_OK);
        EXPECT_EQ(TCtrlWedObject_YieldLoad(c.task), S_OK);
        EXPECT_EQ(TCtrlWedObject_ReleaseTextures(c.task), S_OK);
        EXPECT_FALSE(TCtrlWedObject_IsSubAnimationPlaying(c.task));
        EXPECT_FALSE(TCtrlWedObject_IsSubAnimationLooping(c.task));
    }
    // The accepted SetVisible had no effect on the task without an object.
    EXPECT_FALSE(bare->IsVisible());
    ReleaseTask(bare, SRC_LOC);
    EXPECT_EQ(TMakeAdvWedObject(&slot, adventure, nullptr), E_INVALIDARG);
}

}  // namespace
