/*
 * Checks the scroll transition, in which the captured old picture moves out while the new one
 * follows directly behind it. Limits are read from a work started directly; positions are compared
 * pixel by pixel without tolerance.
 */
#include "Common/EffectControl/Transition/Scroll.h"

#include "TransitionTestTree.h"

namespace {

class ScrollTest : public TransitionTreeTest {
protected:
    void Run(DWORD direction, DWORD distance, DWORD ms)
    {
        StartAndRun([=, this] { return TMakeTrans_Scroll(&slot, nullptr, 1000, direction, distance, 100); }, ms);
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(ScrollTest, DirectionAndDistanceAreLimited)
{
    // The direction wraps at 4, so 5 becomes 1. The limit on the distance depends on the wrapped
    // direction: 800 for the sideways 1 and 3, 600 for the upright 0 and 2.
    struct Case {
        DWORD direction, distance, wantDirection, wantDistance;
    } const cases[] = {{5, 0xFFFFFFFF, 1, 800}, {2, 700, 2, 600}, {1, 300, 1, 300}, {4, 601, 0, 600}};
    for (const Case& c : cases) {
        CTWork_Trans_Scroll work;
        work.Start(100, c.direction, c.distance);
        EXPECT_EQ(work.Direction(), c.wantDirection) << c.direction;
        EXPECT_EQ(work.Distance(), c.wantDistance) << c.direction;
    }
}

TEST_F(ScrollTest, HalfWayLeftTheNewPictureStandsAtTheMiddle)
{
    Run(3, 800, 500);
    EXPECT_EQ(Mismatches(Screen(),
                         [](LONG x, LONG y) { return x < 400 ? kPictureA.At(x + 400, y) : kPictureB.At(x - 400, y); },
                         0),
              0);
}

TEST_F(ScrollTest, AShortDistanceStopsShortThenTheNewPictureJumpsInPlace)
{
    Run(4, 300, 950);  // direction 4 is 0: up
    // d = ((950 * 65536 / 1000) * 300) >> 16 = 284
    EXPECT_EQ(Mismatches(Screen(),
                         [](LONG x, LONG y) { return y < 316 ? kPictureA.At(x, y + 284) : kPictureB.At(x, y - 316); },
                         0),
              0);
    // This frame completes the 1000 ms. The task is gone, so the scene's picture shows unshifted
    // although the scroll covered just 300 of 600 rows.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

TEST_F(ScrollTest, WithoutTheCaptureTheScrollOnlyLogs)
{
    // The manager is released after the capture was taken; the frame must still succeed and leave
    // an error in the log.
    Run(3, 800, 0);
    ReleaseTransManager();
    EXPECT_TRUE(Frame());
    EXPECT_NE(reports.Count("error"), 0u);
}

}  // namespace
