/*
 * Sets eye, target, zoom, angles, shake and moves on one global camera and checks the final points
 * and matrices. The setters and the two Step functions change only the camera's inputs;
 * UpdateEsoCameraPosition turns them into the final eye and target, the view and the billboard
 * matrix, so it has to be called before those are read.
 */
#include "Game/battlepart/EsoCamera.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Platform/Kernel/Kernel.h"
#include "support/ReportRecorder.h"

namespace {

class EsoCameraTest : public ::testing::Test {
protected:
    // The camera is global, so it is reset on both sides of each test, and no zoom, mirror or
    // shake carries over.
    void SetUp() override { ResetEsoCameraDefault(); }
    void TearDown() override { ResetEsoCameraDefault(); }

    static float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
};

TEST_F(EsoCameraTest, DefaultViewZoomAndMirror)
{
    UpdateEsoCameraPosition();
    const EsoCamera& c = g_EsoCamera;
    EXPECT_NEAR(c.finalEye.x, 0, 1e-3);
    EXPECT_NEAR(c.finalEye.y, 206.6, 1e-2);
    EXPECT_NEAR(c.finalEye.z, -720.9, 1e-2);
    // A point at the target is at the centre of the screen.
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &c.view, &c.projection);
    D3DXVECTOR3 origin{0, 0, 0}, clip;
    D3DXVec3TransformCoord(&clip, &origin, &viewProjection);
    EXPECT_NEAR(clip.x, 0, 1e-5);
    EXPECT_NEAR(clip.y, 0, 1e-5);
    // The vertical scale is the cotangent of half the view angle, and the horizontal one is that
    // divided by the 4:3 aspect.
    EXPECT_FLOAT_EQ(c.projection.m[1][1], static_cast<float>(1 / std::tan(0.37986842)));
    EXPECT_FLOAT_EQ(c.projection.m[0][0], c.projection.m[1][1] / 1.3333334f);
    EXPECT_FLOAT_EQ(c.projection.m[3][2], -10.0025f);
    // With 1 here and 0 in m[3][3], w becomes the depth in view space, as in a left-handed
    // perspective.
    EXPECT_FLOAT_EQ(c.projection.m[2][3], 1);
    EXPECT_FLOAT_EQ(c.projection.m[3][3], 0);
    // The billboard is the transpose of the view's rotation, which is its inverse, so a flat
    // picture turned by it faces the camera.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(c.billboard.m[r][k], c.view.m[k][r]);

    // The final distance is the eye-target distance x 750 / reference.
    const float normal = Distance(c.finalEye, c.finalTarget);
    // A larger reference brings the eye closer: 750 / 1500 halves the distance, and 750 / 375
    // doubles it.
    SetEsoCameraZoom(1500);
    UpdateEsoCameraPosition();
    EXPECT_NEAR(Distance(c.finalEye, c.finalTarget), normal / 2, 1e-2);
    SetEsoCameraZoom(375);
    UpdateEsoCameraPosition();
    EXPECT_NEAR(Distance(c.finalEye, c.finalTarget), normal * 2, 2e-2);

    // Back to the neutral zoom, so that the eye stays exactly 100 from the target in the mirror
    // check.
    SetEsoCameraZoom(750);
    SetEsoCameraTarget(10, 0, 0);
    SetEsoCameraEye(110, 0, 0);  // looking along -x
    g_EsoCamera.mirror = true;
    UpdateEsoCameraPosition();
    EXPECT_FLOAT_EQ(c.finalTarget.x, -10);
    EXPECT_NEAR(c.finalEye.x, -110, 1e-3);  // the mirrored eye is on the other side
    EXPECT_NEAR(c.finalEye.z, 0, 1e-3);
}

TEST_F(EsoCameraTest, AnglesOrbitTheTargetAndAnEyeAtTheTargetKeepsTheView)
{
    SetEsoCameraAngleOffsets(0, 0, 90);  // roll: up becomes +x
    UpdateEsoCameraPosition();
    EXPECT_NEAR(g_EsoCamera.up.x, 1, 1e-6);
    EXPECT_NEAR(g_EsoCamera.up.y, 0, 1e-6);
    SetEsoCameraAngleOffsets(0, 0, 0);
    SetEsoCameraEye(0, 0, -100);
    g_EsoCamera.angles[1] = 90;  // yaw from -90 to 0 degrees: the eye moves to +x
    UpdateEsoCameraPosition();
    EXPECT_NEAR(g_EsoCamera.finalEye.x, 100, 1e-3);
    EXPECT_NEAR(g_EsoCamera.finalEye.z, 0, 1e-3);
    // With eye and target in one place there is no direction to look in. The previous view must
    // stay, without the NaNs that normalising a zero vector would give.
    const D3DXMATRIX before = g_EsoCamera.view;
    SetEsoCameraEye(0, 0, 0);
    UpdateEsoCameraPosition();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            EXPECT_FALSE(std::isnan(g_EsoCamera.view.m[r][k]));
            EXPECT_EQ(g_EsoCamera.view.m[r][k], before.m[r][k]);
        }
}

TEST_F(EsoCameraTest, CommandScaleMultipliesPoints)
{
    g_EsoCamera.commandScale = 2;
    SetEsoCameraEye(1, 2, 3);
    SetEsoCameraTarget(4, 5, 6);
    EXPECT_FLOAT_EQ(g_EsoCamera.eye.z, 6);
    EXPECT_FLOAT_EQ(g_EsoCamera.target.x, 8);
    EXPECT_TRUE(g_EsoCamera.eyeChanged);
    EXPECT_TRUE(g_EsoCamera.targetChanged);
}

// Offsets are drawn as rand % range - offset: 10 and 5 give -5 to 4 across, 6 and 3 give -3 to 2
// in depth. An interval of 2 draws on even frames and holds the value on odd ones, and the 40th
// step ends the shake at zero.
TEST_F(EsoCameraTest, ShakeDrawsWithinTheRangeAtItsIntervalAndEnds)
{
    CrtSrand(61);
    StartEsoCameraShake(2, 5, 10, 3, 6, 0, 40);
    bool sawLow = false;
    bool sawHigh = false;
    D3DXVECTOR3 held{};
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_EQ(StepEsoCameraShake(), frame + 1);
        const D3DXVECTOR3 o = g_EsoCamera.shakeOffset;
        if (frame == 39) {
            EXPECT_EQ(o.x, 0);
            EXPECT_EQ(o.z, 0);
            break;
        }
        EXPECT_GE(o.x, -5);
        EXPECT_LE(o.x, 4);
        EXPECT_GE(o.y, -5);
        EXPECT_LE(o.y, 4);
        EXPECT_GE(o.z, -3);
        EXPECT_LE(o.z, 2);
        sawLow = sawLow || o.x == -5;
        sawHigh = sawHigh || o.x == 4;
        if (frame % 2 == 1) {
            EXPECT_EQ(o.x, held.x);
            EXPECT_EQ(o.z, held.z);
        }
        held = o;
    }
    EXPECT_TRUE(sawLow || sawHigh);

    // The same seed gives the same offsets; the shake moves the target it looks at.
    CrtSrand(61);
    StartEsoCameraShake(2, 5, 10, 3, 6, 0, 40);
    StepEsoCameraShake();
    const D3DXVECTOR3 first = g_EsoCamera.shakeOffset;
    CrtSrand(61);
    // The first number drawn after seeding is the x offset, so it can be recomputed here.
    const float x = static_cast<float>(CrtRand() % 10 - 5);
    EXPECT_EQ(first.x, x);
    UpdateEsoCameraPosition();
    EXPECT_FLOAT_EQ(g_EsoCamera.finalTarget.x, first.x);
}

TEST_F(EsoCameraTest, ShakeWithoutIntervalOrWithNegativeAmplitudes)
{
    // Interval 0 is raised to 1 and negative amplitudes lose their sign, so -4 and -8 give -4 to
    // 3. A range of 0 gives no depth offset.
    StartEsoCameraShake(0, -4, -8, 0, 0, 0, 3);
    EXPECT_EQ(g_EsoCamera.shake.interval, 1);
    EXPECT_EQ(g_EsoCamera.shake.horizontalOffset, 4);
    StepEsoCameraShake();
    EXPECT_GE(g_EsoCamera.shakeOffset.x, -4);
    EXPECT_LE(g_EsoCamera.shakeOffset.x, 3);
    EXPECT_EQ(g_EsoCamera.shakeOffset.z, 0);

    // The lowest int, as an effect file may hold it, shakes as far as the highest.
    StartEsoCameraShake(1, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 3);
    // INT_MIN has no positive counterpart in an int, so it becomes INT_MAX. A remainder below
    // INT_MAX minus INT_MAX is then negative, as checked below.
    EXPECT_EQ(g_EsoCamera.shake.horizontalRange, INT_MAX);
    EXPECT_EQ(g_EsoCamera.shake.depthOffset, INT_MAX);
    StepEsoCameraShake();
    EXPECT_LT(g_EsoCamera.shakeOffset.x, 0);
    EXPECT_LT(g_EsoCamera.shakeOffset.z, 0);
}

// A move of 4 frames takes five steps, with t from 0 to 1, and the fifth clears its state. It ends
// with the eye 750 from the target and 16 degrees above it. Halfway, target x is 20 and eye z
// about -410.5.
TEST_F(EsoCameraTest, MoveFollowsItsPathAndAZeroFrameMoveSnaps)
{
    SetEsoCameraTarget(0, 0, 0);
    SetEsoCameraEye(0, 0, -100);
    StartEsoCameraMove(40, 0, 0, 750, 4);
    const float ey = 750 * static_cast<float>(std::sin(0.2792526803190927));
    const float ez = -750 * static_cast<float>(std::cos(0.2792526803190927));
    for (int counter = 0; counter <= 4; ++counter) {
        ASSERT_TRUE(g_EsoCamera.move.active);
        StepEsoCameraMove();
        const float t = counter / 4.0f;
        EXPECT_FLOAT_EQ(g_EsoCamera.target.x, 40 * t);
        EXPECT_FLOAT_EQ(g_EsoCamera.eye.x, 40 * t);
        EXPECT_NEAR(g_EsoCamera.eye.y, ey * t, 1e-3);
        EXPECT_NEAR(g_EsoCamera.eye.z, -100 + (ez + 100) * t, 1e-3);
    }
    EXPECT_FALSE(g_EsoCamera.move.active);
    EXPECT_EQ(g_EsoCamera.move.counter, 0);

    const ReportRecorder reports;
    // Zero frames would mean dividing by zero: the move is reported as an error and its end is set
    // at once. With distance 0 the eye lands on the target, so its z is 2, and a later step
    // changes nothing.
    StartEsoCameraMove(-5, 1, 2, 0, 0);
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_FALSE(g_EsoCamera.move.active);
    EXPECT_FLOAT_EQ(g_EsoCamera.target.x, -5);
    EXPECT_FLOAT_EQ(g_EsoCamera.eye.z, 2);
    StepEsoCameraMove();
    EXPECT_FLOAT_EQ(g_EsoCamera.target.x, -5);
}

}  // namespace
