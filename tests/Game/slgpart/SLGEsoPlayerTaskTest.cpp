#include "Game/slgpart/SLGEsoPlayer.h"

#include <gtest/gtest.h>

#include <array>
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
        ResetEsoCameraDefault();
        ASSERT_EQ(SLGEsoPlayerCreate(), S_OK);
        // Three frames at 30 a second.
        EsoSourceFile file;
        file.compositions = {EsoComposition("出力", {}, 0.1f)};
        data.WriteBytes("SEso/DamageEf.eso", BuildEso(file));
        Work(parent)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            const auto& request = *reinterpret_cast<const TaskRequest*>(parameter);
            if (message == TASK_NOTIFY_REQUEST && request.kind == SLG_REQUEST_ESO_CAMERA) {
                const auto* eye = static_cast<const float*>(request.argument);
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
    DWORD PlayerFrame() const { return SLGEsoPlayer()->GetFrame(); }

    DataFolder data;
    CTaskInfo* slot = nullptr;
    std::vector<std::array<float, 6>> cameras;
};

TEST_F(SLGEsoPlayerTaskTest, ALoopingEffectRewindsUntilStoppedAndAOnceEffectEndsItself)
{
    ASSERT_EQ(TMakeSlgEsoPlayer(parent, &slot, 1, ESLGESO_Damage), S_OK);
    for (int i = 0; i < 12; ++i)
        Frame();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(TCtrlChild_EsoPlayer_IsActive(slot), 1);
    EXPECT_LT(PlayerFrame(), 6u);
    ASSERT_EQ(TCtrlChild_EsoPlayer_Stop(slot), S_OK);
    Frame();
    Frame();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TCtrlChild_EsoPlayer_IsActive(nullptr), 0);

    ASSERT_EQ(TMakeSlgEsoPlayer(parent, &slot, 0, ESLGESO_Damage), S_OK);
    for (int i = 0; i < 12 && slot; ++i)
        Frame();
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGEsoPlayerTaskTest, AHiddenEffectWaitsForItsStartAndTheReportCarriesTheCamera)
{
    ASSERT_EQ(TMakeSlgEsoPlayer(parent, &slot, 1, "DamageEf.eso", "出力", 1, 1), S_OK);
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
    CTaskInfo* missing = nullptr;
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &missing, 0, "none.eso", "出力", 0, 0), E_FAIL);
    CTaskInfo* unnamed = nullptr;
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &unnamed, 0, "DamageEf.eso", "other", 0, 0), E_FAIL);
    SLGEsoPlayerDestroy();
    EXPECT_EQ(TMakeSlgEsoPlayer(parent, &slot, 0, ESLGESO_Damage), E_FAIL);
    // A task whose effect did not open ends by itself.
    Frame();
    Frame();
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
