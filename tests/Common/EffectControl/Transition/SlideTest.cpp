/*
 * Checks slides in eight directions: sliding in moves the new picture over the old one, sliding
 * out moves the old one off the new. The direction wraps at 8, and the diagonal ones move along
 * both axes at once. Positions come from a 16.16 fraction of the elapsed time, which the stepping
 * test follows up to the end.
 */
#include "Common/EffectControl/Transition/Slide.h"

#include <functional>

#include "TransitionTestTree.h"

namespace {

class SlideTest : public TransitionTreeTest {
protected:
    using Maker = HRESULT (*)(CTaskInfo**, CTaskInfo*, DWORD, DWORD, DWORD);

    void Run(Maker make, DWORD direction, DWORD ms)
    {
        StartAndRun([=, this] { return make(&slot, nullptr, 1000, direction, 100); }, ms);
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(SlideTest, PicturesAtHalfTime)
{
    struct Case {
        const char* what;
        Maker make;
        DWORD direction;
        std::function<DWORD(LONG, LONG)> expected;
    } const cases[] = {
        {"in from the right", TMakeTrans_SlideIn, 2,
         [](LONG x, LONG y) { return x < 400 ? kPictureA.At(x, y) : kPictureB.At(x - 400, y); }},
        {"in from the upper right (9 is 1)", TMakeTrans_SlideIn, 9,
         [](LONG x, LONG y) { return x >= 400 && y < 300 ? kPictureB.At(x - 400, y + 300) : kPictureA.At(x, y); }},
        {"out to the lower right", TMakeTrans_SlideOut, 3,
         [](LONG x, LONG y) { return x >= 400 && y >= 300 ? kPictureA.At(x - 400, y - 300) : kPictureB.At(x, y); }},
        {"out to the left", TMakeTrans_SlideOut, 6,
         [](LONG x, LONG y) { return x < 400 ? kPictureA.At(x + 400, y) : kPictureB.At(x, y); }},
    };
    for (const Case& c : cases) {
        slot = nullptr;
        // The previous case left the scene on picture B; without this the next capture would hold
        // the new picture instead of the old one.
        picture = &kPictureA;
        Run(c.make, c.direction, 500);
        EXPECT_EQ(Mismatches(Screen(), c.expected, 0), 0) << c.what;
        // Ten frames of 50 ms cover the second half of the 1000 ms.
        for (int frame = 0; frame < 10; ++frame)
            ASSERT_TRUE(Frame());
        EXPECT_EQ(slot, nullptr) << c.what;
        EXPECT_EQ(Mismatches(Screen(), kPictureB), 0) << c.what;
    }
}

TEST_F(SlideTest, TheLastStepReachesTheWholeScreen)
{
    CTaskInfo task;
    task.Activate();
    CTWork_Trans_Slide work;
    work.Start(1000, 5);
    EXPECT_EQ(work.EndX(), -800);
    EXPECT_EQ(work.EndY(), 600);
    // f = 65: -800 * 65 >> 16 rounds toward minus infinity, 600 * 65 >> 16 toward zero.
    work.Advance(&task, 1);
    EXPECT_EQ(work.CurrentX(), -1);
    EXPECT_EQ(work.CurrentY(), 0);
    work.Advance(&task, 998);
    EXPECT_TRUE(task.IsActive());
    // At 999 ms f is 65470, and 600 * 65470 >> 16 is 599. X would already read -800 here, as it
    // rounds downward, so Y is the one to show that the slide has not arrived.
    EXPECT_EQ(work.CurrentY(), 599);
    work.Advance(&task, 1);
    EXPECT_FALSE(task.IsActive());
    EXPECT_EQ(work.CurrentX(), -800);
    EXPECT_EQ(work.CurrentY(), 600);
}

TEST_F(SlideTest, WithoutTheCaptureTheSlideIsFatal)
{
    Run(TMakeTrans_SlideOut, 0, 0);
    // Unlike the scroll, a slide that loses the manager makes the whole frame fail.
    ReleaseTransManager();
    EXPECT_FALSE(Frame());
}

}  // namespace
