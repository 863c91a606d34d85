/*
 * Drives a scene camera through command lists and checks the eye, target, angles and matrices that
 * result. SetCameraMotion gives a channel its commands and StepCameraMotion advances them by a
 * time in seconds, updating the shared camera block. The last test works on a block alone: the
 * direction is updated from eye and target first, then ApplySceneCamera sets the matrices.
 */
#include "Game/sazamiutility/SceneCameraMotion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

SceneCommand Command(DWORD number, DWORD duration, float p1 = 0, float p2 = 0, float p3 = 0)
{
    // Only the first three of the six parameters are used by these tests; the rest stay zero.
    return SceneCommand{number, duration, 0, 0, {p1, p2, p3, 0, 0, 0}};
}

void ExpectVector(const D3DXVECTOR3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-3);
    EXPECT_NEAR(v.y, y, 1e-3);
    EXPECT_NEAR(v.z, z, 1e-3);
}

class SceneCameraMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The matrices come first, since the target is then worked out from the block they belong
        // to.
        InitCameraMatrices(camera.block);
        UpdateSceneCameraTarget(camera);
    }
    SceneCameraState camera;
};

TEST_F(SceneCameraMotionTest, AMoveCarriesTheTargetAlongWithTheEye)
{
    const SceneCommand commands[] = {Command(1, 1000, 0, 0, 100), Command(0, 5000)};
    ASSERT_EQ(SetCameraMotion(camera, 0, 2, commands), 1);
    // Durations are in milliseconds and steps in seconds: 0.5 of a 1000 ms move by 100 puts the
    // eye at 50, and the target stays 100 ahead at 150.
    StepCameraMotion(camera, 0.5f);
    ExpectVector(camera.block.eye, 0, 0, 50);
    ExpectVector(camera.block.target, 0, 0, 150);
    EXPECT_NEAR(camera.block.distance, 100, 1e-3);
    // The direction points from the target back to the eye, hence -1 while the camera looks along
    // +z.
    ExpectVector(camera.block.direction, 0, 0, -1);
    StepCameraMotion(camera, 0.5f);
    ExpectVector(camera.block.eye, 0, 0, 100);
    // The view was set from the moved eye: the eye's point is the view's origin.
    EXPECT_NEAR(camera.block.view._43, -100, 1e-3);
}

TEST_F(SceneCameraMotionTest, ARotateOfAQuarterTurnOfYawLooksAlongX)
{
    const SceneCommand commands[] = {Command(2, 1000, 0, 90, 0), Command(0, 5000)};
    SetCameraMotion(camera, 1, 2, commands);
    StepCameraMotion(camera, 1.0f);
    EXPECT_FLOAT_EQ(camera.yaw, 90);
    // The eye stays at the origin and the target keeps its distance of 100, swung from the z axis
    // to the x axis.
    ExpectVector(camera.block.target, 100, 0, 0);
}

TEST_F(SceneCameraMotionTest, TwoDefaultsFinishInTheSameStep)
{
    camera.defaultEye = D3DXVECTOR3(10, 20, 30);
    camera.defaultAngles = D3DXVECTOR3(0, 180, 5);
    // Commands without a duration use up no time, so both defaults apply and the full 0.25 s
    // reaches the wait.
    const SceneCommand commands[] = {Command(3, 0), Command(4, 0), Command(0, 1000)};
    SetCameraMotion(camera, 0, 3, commands);
    StepCameraMotion(camera, 0.25f);
    ExpectVector(camera.block.eye, 10, 20, 30);
    // A yaw of 180 looks along -z: 30 - 100 = -70.
    ExpectVector(camera.block.target, 10, 20, -70);
    EXPECT_FLOAT_EQ(camera.block.roll, 5);
    // The wait took the whole step.
    EXPECT_EQ(camera.channels[0].current, 2u);
    EXPECT_NEAR(camera.channels[0].timer.time, 0.25f, 1e-6);
}

TEST_F(SceneCameraMotionTest, OnlyTwoChannelsAndAnEmptyListClears)
{
    const SceneCommand wait = Command(0, 100);
    // Channels 0 and 1 exist; index 2 is refused with 0.
    EXPECT_EQ(SetCameraMotion(camera, 2, 1, &wait), 0);
    SetCameraMotion(camera, 0, 1, &wait);
    SetCameraMotion(camera, 0, 0, &wait);
    EXPECT_TRUE(camera.channels[0].commands.empty());
}

TEST(SceneCameraBlockTest, AnEyeAtTheTargetKeepsTheViewAndABadProjectionIsNotSet)
{
    SceneCameraBlock block;
    InitCameraMatrices(block);
    block.eye = D3DXVECTOR3(0, 0, -10);
    UpdateSceneCameraDirection(block);
    ASSERT_EQ(ApplySceneCamera(block), S_OK);
    const D3DXMATRIX view = block.view;
    const D3DXMATRIX projection = block.projection;

    block.eye = block.target;
    UpdateSceneCameraDirection(block);
    EXPECT_EQ(block.distance, 0);
    ExpectVector(block.direction, 0, 0, 0);
    // Each row breaks one rule: a zero angle, an angle above pi, a near plane at 0, and near equal
    // to far. ApplySceneCamera still answers S_OK and leaves both matrices as they were, byte for
    // byte.
    for (const auto& [fov, nearPlane, farPlane] :
         {std::tuple{0.0f, 1.0f, 10.0f}, {3.2f, 1.0f, 10.0f}, {1.0f, 0.0f, 10.0f}, {1.0f, 5.0f, 5.0f}}) {
        block.fieldOfView = fov;
        block.nearPlane = nearPlane;
        block.farPlane = farPlane;
        EXPECT_EQ(ApplySceneCamera(block), S_OK);
        EXPECT_EQ(std::memcmp(&block.projection, &projection, sizeof projection), 0) << fov << " " << nearPlane;
        EXPECT_EQ(std::memcmp(&block.view, &view, sizeof view), 0);
    }
}

}  // namespace
