/*
 * Runs the interlude over a running task and checks that the task below stands still until an
 * input is newly pressed, a held one not counting, and then resumes.
 */
#include "Game/StaffRole/StaffRole.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Lib/app/GameResult.h"
#include "support/DialogTaskTest.h"

namespace {

using namespace uif_test;

class StaffRoleTest : public DialogTaskTest {
protected:
    bool AdventureMoved() const { return std::find(events.begin(), events.end(), "move adventure") != events.end(); }
};

TEST_F(StaffRoleTest, SuspendsTheTreeUntilAnInputIsPressedWhileItRuns)
{
    MakeTask("adventure", 1, 1);
    Frame(kDecide);
    ASSERT_EQ(TMakeStaffRoleInter(3), S_OK);
    // Only one new root can be pending, so a second request in the same frame is refused.
    EXPECT_EQ(TMakeStaffRoleInter(3), E_ROOT_PENDING);
    // The interlude becomes the root at the end of this frame.
    Frame(kDecide);
    EXPECT_TRUE(AdventureMoved());
    // Held from before: the screen stays.
    for (int i = 0; i < 5; ++i) {
        Frame(kDecide);
        EXPECT_FALSE(AdventureMoved()) << i;
        EXPECT_EQ(GetRootTaskDepth(), 1u);
    }
    Frame();
    EXPECT_FALSE(AdventureMoved());
    Frame(kCancel);
    bool resumed = false;
    // Resuming may take a few frames, so the task's first move is looked for in up to four.
    for (int i = 0; i < 4 && !resumed; ++i) {
        Frame();
        resumed = AdventureMoved();
    }
    EXPECT_TRUE(resumed);
    EXPECT_EQ(GetRootTaskDepth(), 0u);
    EXPECT_TRUE(exitBoxes.empty());
}

}  // namespace
