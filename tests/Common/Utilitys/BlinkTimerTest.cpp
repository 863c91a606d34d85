/*
 * Feeds elapsed times to BlinkTimer::Step and compares the flag bits that come back. Start takes
 * the off time, then the on time, then the number of blinks, and a run begins and ends with an on
 * phase. The tests also pin the idle timer, which answers ENDED alone, and EndNow, which cuts a
 * run short.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Common/Utilitys/BlinkTimer.h"

namespace {

TEST(BlinkTimer, SixBlinksAreSixOnAndFiveOffPhases)
{
    BlinkTimer timer;
    ASSERT_TRUE(timer.Start(50, 50, 6));
    int on = 1;  // the first phase
    int off = 0;
    int steps = 0;
    DWORD flags = 0;
    // Ten steps pass through the loop body and the eleventh returns ENDED, hence steps + 1 below.
    // The limit of 100 keeps a timer that never ends from hanging the test.
    while (((flags = timer.Step(50)) & BlinkTimer::ENDED) == 0 && steps < 100) {
        ++steps;
        ASSERT_NE(flags & BlinkTimer::PHASE_ENDED, 0u);
        ((flags & BlinkTimer::ON) != 0 ? on : off) += 1;
    }
    EXPECT_EQ(steps + 1, 11);
    EXPECT_EQ(flags, BlinkTimer::ENDED | BlinkTimer::PHASE_ENDED);
    EXPECT_EQ(on, 6);
    EXPECT_EQ(off, 5);
    EXPECT_EQ(timer.Step(50), BlinkTimer::ENDED);
}

TEST(BlinkTimer, EachPhaseStartsWithItsFullTime)
{
    BlinkTimer timer;
    ASSERT_TRUE(timer.Start(100, 30, 2));
    const struct {
        LONG elapsed;
        DWORD flags;
    } steps[] = {
        {29, BlinkTimer::ON},
        {45, BlinkTimer::PHASE_ENDED},  // 44 ms past the end are not carried
        {99, 0},
        {1, BlinkTimer::PHASE_ENDED | BlinkTimer::ON},
        {1000, BlinkTimer::ENDED | BlinkTimer::PHASE_ENDED},  // one phase per step
    };
    for (const auto& step : steps)
        EXPECT_EQ(timer.Step(step.elapsed), step.flags) << step.elapsed;
}

TEST(BlinkTimer, NoBlinksLeaveItIdle)
{
    BlinkTimer timer;
    EXPECT_EQ(timer.Step(10), BlinkTimer::ENDED);
    EXPECT_FALSE(timer.Start(50, 50, 0));
    EXPECT_EQ(timer.Step(10), BlinkTimer::ENDED);
    ASSERT_TRUE(timer.Start(50, 50, 1));
    EXPECT_EQ(timer.Step(50), BlinkTimer::ENDED | BlinkTimer::PHASE_ENDED);
}

TEST(BlinkTimer, EndingNowEndsAtTheNextStep)
{
    BlinkTimer timer;
    ASSERT_TRUE(timer.Start(50, 50, 6));
    EXPECT_EQ(timer.Step(10), BlinkTimer::ON);
    timer.EndNow();
    // ENDED comes without PHASE_ENDED here, unlike a run whose last phase has run out.
    EXPECT_EQ(timer.Step(0), BlinkTimer::ENDED);
}

}  // namespace
