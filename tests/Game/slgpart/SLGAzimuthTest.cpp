/*
 * Runs the map compass as a task and checks when it shows, fades and ends, and how its parts turn
 * with the camera. A show request goes through the compass settings, and each frame then moves the
 * fade and the wobble and draws the parts with their own world matrices. The settings and the
 * camera angles are globals, so setup chooses the settings and teardown resets the map control.
 * Setup also runs one frame before the test body starts.
 */
#include "Game/slgpart/SLGAzimuth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "support/MapEffectTest.h"

namespace {

// Vertex format that picks the compass parts out of a frame's recorded draws.
constexpr DWORD kCompassFvf = 0x252;
// 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;

class SLGAzimuthTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        ASSERT_EQ(AttachStateCache(&g_Graphics.GetDeviceCaps(), g_Graphics.GetDevice()), S_OK);
        // The default for these tests is a compass that is switched on and stays; tests that need
        // another mode change it themselves.
        g_SystemInf.SetCompassShown(true);
        g_SystemInf.SetCompassOnlyWhenRotated(false);
        ASSERT_EQ(TMakeAzimuth(parent, &slot), S_OK);
        Frame();
    }
    void TearDown() override
    {
        // One test writes camera angles into this global, so they are cleared for the next.
        g_SLGCtrl.Reset();
        MapEffectTest::TearDown();
        ReleaseSceneStateBlock();
    }
    CWork_SLGAzimuth& Compass() const { return *static_cast<CWork_SLGAzimuth*>(slot->Work()); }
    // The ramp is fixed point with 16 fraction bits: 0x00FF0000 shifted down gives 255.
    int Visibility() const { return Compass().visibility.value >> 16; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The world transform of each compass draw of a frame.
    std::vector<D3DMATRIX> DrawnWorlds()
    {
        D3D9RecordCalls(Device(), true);
        Frame();
        std::vector<D3DMATRIX> worlds;
        D3DMATRIX world{};
        for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
            // Each draw is paired with the last world matrix set before it. The frame run here
            // also moves the fade and the wobble on by a step.
            if (call.kind == D3D9CallKind::SetTransform && call.state == D3DTS_WORLD)
                world = call.matrix;
            if (call.kind == D3D9CallKind::Draw && call.fvf == kCompassFvf)
                worlds.push_back(world);
        }
        D3D9RecordCalls(Device(), false);
        return worlds;
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGAzimuthTest, SwitchedOffInTheSettingsItStaysHidden)
{
    g_SystemInf.SetCompassShown(false);
    // A compass that is switched off still answers a show request with success; it just does not
    // appear.
    EXPECT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    Frames(5);
    EXPECT_FALSE(slot->IsVisible());
    EXPECT_TRUE(DrawnWorlds().empty());
    EXPECT_EQ(TCtrlChild_Azimuth_Show(nullptr), E_FAIL);
    CTaskInfo* other = nullptr;
    EXPECT_EQ(TMakeAzimuth(nullptr, &other), E_INVALIDARG);
}

TEST_F(SLGAzimuthTest, WithoutOnlyWhenTurningItStaysOnceShown)
{
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    Frames(200);
    EXPECT_TRUE(slot->IsVisible());
    EXPECT_EQ(Visibility(), 255);
    // Five draws make up the compass: three for the dial and two for the needle.
    EXPECT_EQ(DrawnWorlds().size(), 5u);
}

TEST_F(SLGAzimuthTest, OnlyWhenTurningItFadesOutTwoSecondsAfterTheLastShow)
{
    g_SystemInf.SetCompassOnlyWhenRotated(true);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    // Just under the two seconds. The division rounds down, so the frames never add up to more
    // than 1900 ms.
    Frames(1900 / static_cast<int>(kStep));
    EXPECT_EQ(Visibility(), 255);
    // A second show restarts the wait. Without that the compass would be gone after the next 1900
    // ms, about 3800 ms from the first show.
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    Frames(1900 / static_cast<int>(kStep));
    EXPECT_TRUE(slot->IsVisible());
    EXPECT_EQ(Visibility(), 255);
    // About 2300 ms after the last show, which leaves room for the two seconds and the whole fade.
    Frames(400 / static_cast<int>(kStep));
    EXPECT_FALSE(slot->IsVisible());
    EXPECT_EQ(Visibility(), 0);
}

TEST_F(SLGAzimuthTest, ShowingDuringTheFadeOutFadesBackInFromTheAlphaReached)
{
    g_SystemInf.SetCompassOnlyWhenRotated(true);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    // A few frames past the two seconds land inside the fade, and the checks on the reached alpha
    // make sure of it.
    Frames(2000 / static_cast<int>(kStep) + 5);
    ASSERT_EQ(Compass().fadingOut, 1);
    const int reached = Visibility();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 255);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    EXPECT_EQ(Compass().fadingOut, 0);
    // The request only turns the fade round. The alpha keeps its value until the next frame raises
    // it, so nothing jumps.
    EXPECT_EQ(Visibility(), reached);
    Frame();
    EXPECT_GT(Visibility(), reached);
    Frames(15);
    EXPECT_EQ(Visibility(), 255);
    EXPECT_TRUE(slot->IsVisible());
}

TEST_F(SLGAzimuthTest, TheNeedleFollowsTheCameraAzimuthAndTheDialItsElevation)
{
    // The first angle is the elevation and the second the azimuth.
    g_SLGCtrl.cameraAngles[0] = 30.0f;
    g_SLGCtrl.cameraAngles[1] = 270.0f;
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    Frames(3);
    const std::vector<D3DMATRIX> worlds = DrawnWorlds();
    ASSERT_EQ(worlds.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        // The dial tilts about x by 90 minus the elevation: 90 - 30 = 60 degrees.
        EXPECT_NEAR(std::atan2(worlds[i]._23, worlds[i]._22) * kDegreesPerRadian, 60.0, 1e-3) << i;
        EXPECT_NEAR(worlds[i]._41, 0.425f, 1e-5);
    }
    const double cosTilt = std::cos(60.0 / kDegreesPerRadian);
    for (int i = 3; i < 5; ++i) {
        // The needle turns first and is then tilted with the dial, which shrinks _12 by the cosine
        // of the tilt. At 270 degrees _12 is about -0.5; divided by 0.5 it is -1, and with _11
        // near 0 the angle is -90.
        const double turn = std::atan2(worlds[i]._12 / cosTilt, worlds[i]._11) * kDegreesPerRadian;
        // The wobble adds at most two degrees either way.
        EXPECT_NEAR(turn, -90.0, 2.0) << i;
    }
    // Both parts of the needle must share one wobble value.
    EXPECT_NEAR(worlds[3]._11, worlds[4]._11, 1e-6);
}

TEST_F(SLGAzimuthTest, TheWobbleSwingsTheNeedleBothWays)
{
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    // Both extremes start at 0, so each one moves only if the wobble really goes to that side.
    float lowest = 0;
    float highest = 0;
    for (int i = 0; i < 300; ++i) {
        Frame();
        lowest = std::min(lowest, Compass().wobble.value);
        highest = std::max(highest, Compass().wobble.value);
        ASSERT_LE(std::fabs(Compass().wobble.value), 2.0f);
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);
}

TEST_F(SLGAzimuthTest, AKillEndsTheTask)
{
    // Killing a compass that does not exist counts as success.
    EXPECT_EQ(TCtrlChild_Azimuth_Kill(nullptr), S_OK);
    ASSERT_EQ(TCtrlChild_Azimuth_Show(slot), S_OK);
    ASSERT_EQ(TCtrlChild_Azimuth_Kill(slot), S_OK);
    Frames(2);
    // The slot is cleared when the task goes, so Compass must not be used after this.
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(RequestsOf(SLG_REQUEST_WORK_RELEASED), 1u);
}

}  // namespace
