/*
 * Checks an interpolator that is set up with a duration, two values and a mode, then stepped by
 * time until it returns 0.
 */
#include "Game/sazamiutility/Interpolator.h"

#include <gtest/gtest.h>

namespace {

TEST(InterpolatorTest, ValuesAlongTheThreeModes)
{
    struct Case {
        float duration;
        float start;
        float end;
        int mode;
        float step;
        float value;
        int running;
    };
    // With t as time over duration, mode 0 is linear, mode 1 follows t squared and mode -1 is 1 -
    // (1 - t) squared. For t = 0.25 the last gives 1 - 0.5625 = 0.4375, hence 4.375 of 10. Past
    // the duration the value stays at the end.
    const Case cases[] = {
        // No time: the end at once, and the first step ends.
        {0, 3, 7, 0, 0.1f, 7, 0},
        {2, 0, 10, 0, 1, 5, 1},
        {2, 0, 10, 1, 1, 2.5f, 1},
        {2, 0, 10, -1, 1, 7.5f, 1},
        {2, 0, 10, -1, 0.5f, 4.375f, 1},
        {2, 0, 10, 1, 2.5f, 10, 0},
        // No distance: the end at once.
        {2, 4, 4, 1, 0.5f, 4, 0},
    };
    for (const Case& c : cases) {
        SceneInterpolator interpolator{};
        SetupInterpolator(interpolator, c.duration, c.start, c.end, c.mode);
        EXPECT_EQ(StepInterpolator(interpolator, c.step), c.running) << c.mode << " " << c.step;
        EXPECT_FLOAT_EQ(interpolator.value, c.value) << c.mode << " " << c.step;
    }
}

TEST(InterpolatorTest, TheTimeKeepsItsOvershoot)
{
    SceneInterpolator interpolator{};
    SetupInterpolator(interpolator, 1, 0, 1, 0);
    EXPECT_EQ(StepInterpolator(interpolator, 0.25f), 1);
    EXPECT_FLOAT_EQ(interpolator.previous, 0);
    // The time runs on to 0.25 + 1.0 = 1.25 past the duration of 1, and previous holds the time
    // before the step.
    EXPECT_EQ(StepInterpolator(interpolator, 1.0f), 0);
    EXPECT_FLOAT_EQ(interpolator.previous, 0.25f);
    EXPECT_FLOAT_EQ(interpolator.time, 1.25f);
    ClearInterpolator(interpolator);
    EXPECT_FLOAT_EQ(interpolator.time, 0);
}

}  // namespace
