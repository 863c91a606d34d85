/*
 * Checks a two-part transition: the new picture is first added onto the old one, then the old one
 * is withdrawn from the sum. Start brings the task over the frames that count no time, after which
 * the screen is compared at the middle of each half and at the end. Short and odd durations are
 * tested on a bare task and work by calling Advance directly.
 */
#include "Common/EffectControl/Transition/Dissolve.h"

#include <algorithm>

#include "TransitionTestTree.h"

namespace {

class DissolveTest : public TransitionTreeTest {
protected:
    CTWork_Trans_Dissolve* Dissolve() const
    {
        CTWork_Trans_Dissolve* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(slot, &work), S_OK);
        return work;
    }
    // Started over picture A, then B below it, up to the first frame that counts time.
    void Start(DWORD duration)
    {
        ASSERT_EQ(TMakeTrans_Dissolve(&slot, nullptr, duration, 100), S_OK);
        ASSERT_TRUE(Frame());
        picture = &kPictureB;
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(DissolveTest, AddsTheNewPictureOnThenTakesTheOldOneAway)
{
    Start(1000);
    EXPECT_EQ(Mismatches(Screen(), kPictureA), 0) << "the first half starts at weight 0";
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(Frame());
    // 250 ms is the middle of the first half of 500, where the level is 127.5 rounded up to 128.
    EXPECT_TRUE(Dissolve()->IsFirstHalf());
    EXPECT_EQ(Dissolve()->Level(), 128u);
    // Sums are cut off at 255: a base of 200 with 200 added at half weight makes 300 and shows as
    // 255.
    const auto addHalf = [](int base, int added) { return std::min(255, base + (added * 128 + 127) / 255); };
    EXPECT_EQ(Mismatches(Screen(), Mixed(kPictureA, kPictureB, addHalf)), 0);

    for (int frame = 0; frame < 10; ++frame)
        ASSERT_TRUE(Frame());
    // At 750 ms the level is 128 again, now on its way down. The roles are swapped: the new
    // picture is the base and the old one the fading addition.
    EXPECT_FALSE(Dissolve()->IsFirstHalf());
    EXPECT_EQ(Dissolve()->Level(), 128u);
    EXPECT_EQ(Mismatches(Screen(), Mixed(kPictureB, kPictureA, addHalf)), 0);

    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
    EXPECT_EQ(reports.Count("error"), 0u) << "the work texture takes the back-buffer copy";
}

TEST_F(DissolveTest, HalvesOfShortAndOddDurations)
{
    // 5 ms splits into 2 and 3. One step reaches half of the first part, the second opens the
    // other part at 255, and the rest fall by a third each: 170, 85, 0. A duration of 1 leaves the
    // first part empty, so the single step ends in the second.
    struct Case {
        DWORD duration;
        std::vector<std::pair<bool, DWORD>> levels;  // after each 1 ms step: first half, level
    } const cases[] = {
        {1, {{false, 0}}},
        {5, {{true, 128}, {false, 255}, {false, 170}, {false, 85}, {false, 0}}},
    };
    for (const Case& c : cases) {
        CTaskInfo task;
        // Advance ends the task it is given, so the task has to be active beforehand or the loop
        // would not run.
        task.Activate();
        CTWork_Trans_Dissolve work;
        work.Start(c.duration);
        std::vector<std::pair<bool, DWORD>> seen;
        while (task.IsActive() && seen.size() < 10) {
            work.Advance(&task, 1);
            // Read after Advance, so the step that ends the task is recorded too, with its level
            // of 0.
            seen.emplace_back(work.IsFirstHalf(), work.Level());
        }
        EXPECT_EQ(seen, c.levels) << c.duration << " ms";
    }
}

}  // namespace
