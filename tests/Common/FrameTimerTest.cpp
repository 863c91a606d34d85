/*
 * Feeds made-up clock values to the frame timer and the frame rate counter and checks the steps,
 * totals and rates. A Tick reports the length of the frame before it, so a length given to Frame
 * shows up one call later.
 */
#include <gtest/gtest.h>

#include "Common/FrameTimer.h"

namespace {

// Runs one frame that starts at `start` and ends (after its sleep) `length` ms later.
void Frame(FrameTimer& timer, DWORD start, DWORD length)
{
    timer.Tick(start);
    timer.previousEnd = start + length;
}

TEST(FrameTimerTest, StepIsThePreviousFrameLimitedTo100AndZeroWhenDiscarded)
{
    FrameTimer timer;
    Frame(timer, 1000, 250);
    EXPECT_EQ(timer.timeStep, 0u);  // the first tick has no previous frame
    EXPECT_EQ(timer.totalRaw, 0u);

    Frame(timer, 1250, 33);
    EXPECT_EQ(timer.rawStep, 250u);
    EXPECT_EQ(timer.timeStep, 100u);
    EXPECT_EQ(timer.totalRaw, 250u);
    EXPECT_EQ(timer.totalTime, 100u);

    // The flag holds for one Tick, which clears it. The raw total still grows to 533 while
    // totalTime stays at 100.
    timer.discardNextStep = true;
    Frame(timer, 1283, 250);
    EXPECT_EQ(timer.rawStep, 33u);
    EXPECT_EQ(timer.timeStep, 0u);
    EXPECT_FALSE(timer.discardNextStep);

    timer.discardNextStep = true;
    Frame(timer, 1533, 33);
    EXPECT_EQ(timer.rawStep, 250u);
    EXPECT_EQ(timer.timeStep, 0u);
    EXPECT_EQ(timer.totalRaw, 250u + 33u + 250u);
    EXPECT_EQ(timer.totalTime, 100u);
}

TEST(FrameTimerTest, StepLimitIsUnsignedAcrossTheClocksWrap)
{
    FrameTimer timer;
    // 0xFFFFFFF0 + 0x20 wraps to 0x10, and the unsigned difference is still 0x20.
    Frame(timer, 0xFFFFFFF0u, 0x20);
    Frame(timer, 0x10, 33);
    EXPECT_EQ(timer.rawStep, 0x20u);
    EXPECT_EQ(timer.timeStep, 0x20u);
}

TEST(FrameRateCounterTest, MeasuresOnceASecond)
{
    FrameRateCounter counter;
    counter.measuredAt = 5000;
    // 25 ticks from 5040 to 6000; the last completes the second.
    for (DWORD t = 5000; t < 6000; t += 40)
        counter.Tick(t + 40);
    EXPECT_EQ(counter.framesPerSecond, 25u);
    EXPECT_EQ(counter.measuredAt, 6000u);
    counter.Tick(6500);
    EXPECT_EQ(counter.framesPerSecond, 25u);  // not a second yet
    counter.Tick(7000);
    EXPECT_EQ(counter.framesPerSecond, 2u);
}

}  // namespace
