/*
 * Plays small effect files through the shared map effect player and watches the tasks frame by
 * frame. The fixture writes a file of 0.2 seconds, which is six frames at 30 a second, and one of
 * ten seconds that outlasts its test. The parent's notify function collects the camera reports.
 * The player has to exist before a task is made, and it is destroyed after the base teardown.
 */
#include "Game/slgpart/SLGEsoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlayer.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "fixtures/EsoWriter.h"
#include "support/DataFolder.h"
#include "support/EsoPlayerTest.h"
#include "support/MapEffectTest.h"

namespace {

class SLGEsoPlayerTaskTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        // The default camera is global, so it is reset both before and after each test.
        ResetEsoCameraDefault();
        ASSERT_EQ(SLGEsoPlayerCreate(), S_OK);
        StoreEso("DamageEf.eso", 0.2f);
        StoreEso("Long.eso", 10.0f);
        Work(parent)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            const auto& request = *reinterpret_cast<const TaskRequest*>(parameter);
            // The message is checked first, because the parameter points to a request only for
            // this one.
            if (message == TASK_NOTIFY_REQUEST && request.kind == SLG_REQUEST_ESO_CAMERA) {
                const auto* eye = static_cast<const float*>(request.argument);
                // The request has one pointer field, so the second vector travels as an address
                // inside an integer. All six floats are copied at once, which leaves the list
                // independent of the sender's memory.
                const auto* target = reinterpret_cast<const float*>(request.second);
                cameras.push_back({eye[0], eye[1], eye[2], target[0], target[1], target[2]});
            }
            return 0;
        };
    }
    void TearDown() override
    {
        MapEffectTest::TearDown();
        SLGEsoPlayerDestroy();
        ResetEsoCameraDefault();
    }
    // One object shown and fading for the whole composition, `seconds` long at 30 frames a second.
    void StoreEso(const std::string& name, float seconds) const
    {
        using namespace EsoCommands;
        EsoSourceFile file;
        file.compositions = {EsoComposition("出力",
                                            {ObjectSetup(0, 0, 0, EsoSetup()), Visibility(0, 0, 0, true),
                                             ScalarKeys(7, 0, 0, seconds, 0, 60)},
                                            seconds)};
        std::filesystem::create_directories(data.Host("SEso"));
        data.WriteBytes("SEso/" + name, BuildEso(file));
    }
    // The composition's own frame, 0 again at its end.
    DWORD PlayerFrame() const { return SLGEsoPlayer()->GetSingleFile().frameCounter; }

    DataFolder data;
    CTaskInfo* slot = nullptr;
    std::vector<std::array<float, 6>> cameras;
};

TEST_F(SLGEsoPlayerTaskTest, ALoopingEffectRewindsUntilStoppedAndAOnceEffectEndsItself)
{
    ASSERT_EQ(TMakeSlgEsoPlayer(parent, &slot, 1, ESLGESO_Damage), S_OK);
    std::vector<DWORD> frames;
    for (int i = 0; i < 20; ++i) {
        Frame();
        frames.push_back(PlayerFrame());
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(TCtrlChild_EsoPlayer_IsActive(slot), 1);
    // The first frame does not move the new task; then six frames and from the start again, twice over.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0u), 3);
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 6u);
    // The stop is only a request; the task needs further frames to end and to empty the slot.
    ASSERT_EQ(TCtrlChild_EsoPlayer_Stop(slot), S_OK);
    Frame();
    Frame();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TCtrlChild_EsoPlayer_IsActive(nullptr), 0);

    ASSERT_EQ(TMakeSlgEsoPlayer(parent, &slot, 0, ESLGESO_Damage), S_OK);
    // Twelve frames are twice the length of the effect. The loop ends early once the finished task
    // has cleared its slot.
    for (int i = 0; i < 12 && slot; ++i)
        Frame();
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGEsoPlayerTaskTest, AHiddenEffectWaitsForItsStartAndTheReportCarriesTheCamera)
{
    ASSERT_EQ(TMakeSlgEsoPlayer(parent, &slot, 1, "Long.eso", "出力", 1, 1), S_OK);
    // The test compares with the counter right after opening, so it does not depend on which frame
    // an opened effect starts with.
    const DWORD opened = PlayerFrame();
    Frame();
    Frame();
    EXPECT_EQ(PlayerFrame(), opened);
    EXPECT_FALSE(slot->IsVisible());
    EXPECT_TRUE(cameras.empty());
    ASSERT_EQ(TCtrlChild_EsoPlayer_Start(slot), S_OK);
    Frame();
    Frame();
    EXPECT_NE(PlayerFrame(), opened);
    // One report for each of the two frames since the start; the hidden frames before sent none.
    ASSERT_EQ(cameras.size(), 2u);
    const std::array<float, 6> expected = {g_EsoCamera.eye.x,    g_EsoCamera.eye.y,    g_EsoCamera.eye.z,
                                           g_EsoCamera.target.x, g_EsoCamera.target.y, g_EsoCamera.target.z};
    EXPECT_EQ(cameras.back(), expected);
    EXPECT_EQ(TCtrlChild_EsoPlayer_Start(nullptr), E_INVALIDARG);
}

TEST_F(SLGEsoPlayerTaskTest, CreationFailsWithoutThePlayerAMissingFileOrAnUnknownEffect)
{
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &slot, 0, 1), E_INVALIDARG);
    EXPECT_EQ(TMakeSlgEsoPlayer(nullptr, &slot, 0, ESLGESO_Damage), E_INVALIDARG);
    // A failed opening still leaves a task behind, which clears its slot when it ends. Each
    // failure therefore has its own variable, alive until the frames below have run.
    CTaskInfo* missing = nullptr;
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &missing, 0, "none.eso", "出力", 0, 0), E_FAIL);
    CTaskInfo* unnamed = nullptr;
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &unnamed, 0, "DamageEf.eso", "other", 0, 0), E_FAIL);
    // TearDown destroys the player once more, so a second call has to be harmless.
    SLGEsoPlayerDestroy();
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &slot, 0, ESLGESO_Damage), E_FAIL);
    // A task whose effect did not open ends by itself.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
