/*
 * Follows a cross fade from the frame that starts it to the frame that frees it, comparing the
 * whole screen with two known pictures or their mixture. The tests switch the picture pointer from
 * A to B once the start frame has been drawn, so the old picture must come from the capture. Two
 * further frames count no time, whatever their length; only then does the duration run.
 */
#include "Common/EffectControl/Transition/CrossFade.h"

#include "TransitionTestTree.h"

namespace {

class CrossFadeTest : public TransitionTreeTest {
protected:
    // Looks the work up anew for each call, so a test holds no pointer across frames. It must not
    // be used after the end, when slot is null.
    CTWork_Trans_CrossFade* Fade() const
    {
        CTWork_Trans_CrossFade* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(slot, &work), S_OK);
        return work;
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(CrossFadeTest, FadesTheCapturedOldPictureOutOverTheNewOne)
{
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 1000, 100), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Mismatches(Screen(), kPictureA), 0) << "the start frame shows the old picture as drawn";
    picture = &kPictureB;
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Fade()->Elapsed(), 0u) << "frame " << frame;
        // Captured opaque: nothing of the new picture shows through.
        EXPECT_EQ(Mismatches(Screen(), kPictureA), 0) << "frame " << frame;
    }
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(Frame());
    // Five counted frames of 50 ms each, a quarter of the duration.
    EXPECT_EQ(Fade()->Elapsed(), 250u);
    EXPECT_EQ(Fade()->Level(), 64u);
    // A quarter of the way through, the old picture weighs 192 and the new one 63. Adding 127
    // rounds the division to the nearest value.
    EXPECT_EQ(Mismatches(Screen(), Mixed(kPictureA, kPictureB,
                                         [](int a, int b) { return (a * 192 + b * (255 - 192) + 127) / 255; })),
              0);

    for (int frame = 0; frame < 14; ++frame)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(slot->IsActive());
    EXPECT_EQ(Fade()->Level(), 243u);
    // This is the twentieth counted frame, which brings the time to 1000 ms.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(slot, nullptr) << "ended and freed";
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
    EXPECT_EQ(reports.Count("error"), 0u);
}

TEST_F(CrossFadeTest, OneMillisecondShowsTheOldPictureUntilTimeCounts)
{
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 0, 100), S_OK);
    ASSERT_TRUE(Frame());
    picture = &kPictureB;
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Mismatches(Screen(), kPictureA), 0);
    // A duration of 0 is raised to 1 ms, so the shortest counted frame is enough to end it.
    ASSERT_TRUE(Frame(1));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

TEST_F(CrossFadeTest, DurationsAreClampedIntoTheirRange)
{
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 40000, 100), S_OK);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(Frame());
    // 30000 ms: 100 ms frames for 300 frames.
    for (int frame = 0; frame < 299; ++frame)
        ASSERT_TRUE(Frame(100));
    EXPECT_TRUE(slot->IsActive());
    // The level already reads 255 at 29900 ms, yet the task lives on: time ends the fade, not the
    // level.
    EXPECT_EQ(Fade()->Level(), 255u);
    ASSERT_TRUE(Frame(100));
    EXPECT_EQ(slot, nullptr);
}

TEST_F(CrossFadeTest, ANullSlotIsRefused)
{
    EXPECT_EQ(TMakeTrans_CrossFade(nullptr, nullptr, 100, 100), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 1u);
}

}  // namespace
