/*
 * Checks the wipe, which sweeps a soft band over the screen at a chosen angle, with the new
 * picture behind it and the old one ahead. Start works out an origin, a direction, a cross vector
 * and a length; Step then moves the position along that length and ends the task when it is
 * reached. Geometry and position are tested on a work alone, the blending on the drawn screen.
 */
#include "Common/EffectControl/Transition/Wipe.h"

#include <cmath>
#include <numbers>

#include "TransitionTestTree.h"

namespace {

class WipeTest : public TransitionTreeTest {
protected:
    void Run(float angle, DWORD width, DWORD ms)
    {
        StartAndRun([=, this] { return TMakeTrans_Wipe(&slot, nullptr, 1000, angle, width, 100); }, ms);
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(WipeTest, GeometryFollowsTheAngleAndTheWidth)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // Half the screen's extent along and across a diagonal sweep.
    const float diagonal = 1400 / (2 * std::numbers::sqrt2_v<float>);
    struct Case {
        const char* what;
        float angle;
        DWORD width;
        // The length is the screen's extent along the sweep plus the edge width, and the origin
        // lies back by that width, so the band starts off screen: 800 + 100 = 900 from x = -100.
        // For the diagonal, the extent is 1400 / sqrt(2) = 989.95; half of it back from the centre
        // (400, 300) is (50, -50), and half the cross vector (-700, 700) back from there is (400,
        // -400).
        float originX, originY, crossX, crossY, length, span, edge;
    } const cases[] = {
        {"angle 0, width 100", 0, 100, -100, 0, 0, 600, 900, 600, 100},
        {"angle 0, width 0", 0, 0, 0, 0, 0, 600, 800, 600, 0},
        {"width above 1000", 0, 1500, -1000, 0, 0, 600, 1800, 600, 1000},
        {"a quarter turn sweeps down", kPi / 2, 50, 800, -50, -800, 0, 650, 800, 50},
        {"diagonal", kPi / 4, 0, 400, -400, -700, 700, 2 * diagonal, 2 * diagonal, 0},
    };
    for (const Case& c : cases) {
        CTWork_Trans_Wipe work;
        work.Start(1000, c.angle, c.width);
        EXPECT_NEAR(work.OriginX(), c.originX, 1e-3) << c.what;
        EXPECT_NEAR(work.OriginY(), c.originY, 1e-3) << c.what;
        EXPECT_NEAR(work.DirectionX(), std::cos(c.angle), 1e-6) << c.what;
        EXPECT_NEAR(work.DirectionY(), std::sin(c.angle), 1e-6) << c.what;
        EXPECT_NEAR(work.CrossX(), c.crossX, 1e-3) << c.what;
        EXPECT_NEAR(work.CrossY(), c.crossY, 1e-3) << c.what;
        EXPECT_NEAR(work.Length(), c.length, 1e-3) << c.what;
        EXPECT_NEAR(work.Span(), c.span, 1e-3) << c.what;
        EXPECT_EQ(work.EdgeWidth(), c.edge) << c.what;
        EXPECT_EQ(work.Position(), 0) << c.what;
    }
    EXPECT_NEAR(diagonal, 494.97f, 0.01f);
}

TEST_F(WipeTest, PositionRunsOverTheLengthAndEndsTheTask)
{
    CTaskInfo task;
    task.Activate();
    CTWork_Trans_Wipe work;
    work.Start(1000, 0, 100);
    work.Step(&task, 500);
    EXPECT_EQ(work.Position(), 450);
    EXPECT_TRUE(task.IsActive());
    // The total of 1100 ms exceeds the duration; the position must stop at the length of 900
    // instead of running on to 990.
    work.Step(&task, 600);
    EXPECT_EQ(work.Position(), 900);
    EXPECT_FALSE(task.IsActive());
}

TEST_F(WipeTest, AtHalfTimeTheSoftBandLiesBetween350And450)
{
    // The position is 450 and the origin -100, so the band's rear edge is at 350 and its front 100
    // further on.
    Run(0, 100, 500);
    const std::vector<DWORD> screen = Screen();
    // Outside the band: the new picture behind it, the old one ahead, exactly.
    EXPECT_EQ(Mismatches(
                  screen,
                  [&screen](LONG x, LONG y) {
                      // Inside the band the screen is compared with itself, which leaves those
                      // pixels out of the count.
                      return x <= 349 ? kPictureB.At(x, y) : x >= 451 ? kPictureA.At(x, y) : screen[y * kWidth + x];
                  },
                  0),
              0);
    // Column 400 is the middle of the band, where both pictures weigh the same; the tolerance of 2
    // allows for rounding in the blend.
    const auto half = Mixed(kPictureA, kPictureB, [](int a, int b) { return (a + b) / 2; });
    EXPECT_EQ(Mismatches(
                  screen, [&](LONG x, LONG y) { return x == 400 ? half(x, y) : screen[y * kWidth + x]; }, 2),
              0);
    // Ten frames finish the remaining 500 ms and two are spare.
    for (int frame = 0; frame < 12; ++frame)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

TEST_F(WipeTest, WithoutTheCaptureTheWipeIsFatal)
{
    Run(0, 100, 0);
    ReleaseTransManager();
    EXPECT_FALSE(Frame());
}

}  // namespace
