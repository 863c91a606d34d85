/*
 * Tests the rules that effects share for their task slots, with the shake and the flash as
 * examples. Creating through a slot that already runs the same kind restarts that task in place; a
 * slot with another kind loses its task and the call fails.
 */
#include <gtest/gtest.h>

#include "Common/EffectControl/ScreenEffect/Flash.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "ScreenEffectTestTree.h"

namespace {

class ScreenEffectTest : public ScreenEffectTreeTest {
protected:
    size_t TopLevelTasks() const
    {
        size_t count = 0;
        // The tasks form a ring through the root, so the walk ends on coming back to it; an empty
        // tree counts 0.
        const CChain* const root = g_TaskController->Root();
        for (const CChain* node = root->Next(); node != root; node = node->Next())
            ++count;
        return count;
    }
};

TEST_F(ScreenEffectTest, CreatingThroughABusySlotReinitialisesTheRunningEffect)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam first{10, 0, 200, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &first, 5, 5, 0), S_OK);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Step());
    CTaskInfo* const running = slot;
    CTaskWork_Shake* work = nullptr;
    ASSERT_EQ(GetTaskWorkAs(running, &work), S_OK);
    // The first of the five frames only draws, so 132 ms have passed. The count must be above 0
    // here for the reset below to show.
    ASSERT_EQ(work->HalfSwingsDone(), 1u);

    const ShakeParam second{20, 0, 200, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &second, 5, 9, 0), S_OK);
    EXPECT_EQ(slot, running);
    CTaskWork_Shake* again = nullptr;
    ASSERT_EQ(GetTaskWorkAs(slot, &again), S_OK);
    EXPECT_EQ(again, work);
    EXPECT_EQ(again->HalfSwingsDone(), 0u);
    EXPECT_EQ(slot->DrPrio(), 9u);
    Arrive();
    ASSERT_TRUE(Step());
    // More than the first record's 10, so the second is in use.
    EXPECT_EQ(again->OffsetX(), 13);
    EXPECT_EQ(TopLevelTasks(), 1u);
}

TEST_F(ScreenEffectTest, ASlotHoldingAnotherKindEndsItAndFails)
{
    CTaskInfo* slot = nullptr;
    // The hold of 1000 ms keeps the flash from ending by itself during the test.
    ASSERT_EQ(TMakeFlash(&slot, nullptr, 0, 255, 0, 0, 1000, 0, 1, 5, 5), S_OK);
    ASSERT_TRUE(Step());
    const ShakeParam param{10, 0, 200, 2, 0, 0};
    EXPECT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), E_FAIL);
    ASSERT_TRUE(Step());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TopLevelTasks(), 0u);
}

TEST_F(ScreenEffectTest, AFailedWorkLookupInAnEffectFunctionIsFatal)
{
    CTaskInfo* slot = nullptr;
    const ShakeParam param{10, 0, 200, 2, 0, 0};
    ASSERT_EQ(TMakeShake(&slot, nullptr, &param, 5, 5, 0), S_OK);
    // The task stays in the tree without its work, so its next function call fails the lookup and
    // stops the run.
    ReleaseTaskWork(slot);
    EXPECT_FALSE(Step());
    EXPECT_GE(reports.Count("error"), 1u);
}

}  // namespace
