/*
 * Checks how the MakeTask template turns a TaskPlan into a live task with a MadeWork attached. The
 * fixture's Make fills one slot and passes two optional set-up steps, one run before the task
 * joins the tree and one after. Where a step fails decides the clean-up: before the join, task and
 * work are released at once; after it, the task is only ended and goes with the frame.
 */
#include "Common/TaskSystem/TaskMaker.h"

#include <gtest/gtest.h>

#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "support/TaskTreeTest.h"

namespace {

class MadeWork : public ITaskWork {
public:
    ~MadeWork() override { ++s_deleted; }
    int value = 0;
    // Shared by all works, so a deletion can be counted after the object is gone; SetUp sets it
    // back to 0 for each test.
    static inline int s_deleted = 0;
};

int* NamedMove(int* result, CTaskInfo*)
{
    return TaskAnswer(result, TaskContinue);
}

int* NamedDraw(int* result, CTaskInfo*)
{
    return TaskAnswer(result, TaskContinue);
}

HRESULT Fails(MadeWork&, CTaskInfo*)
{
    return E_OUTOFMEMORY;
}

class TaskMakerTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        MadeWork::s_deleted = 0;
    }

    HRESULT Make(const TaskPlan& plan, const TaskWorkSetupOf<MadeWork>& before = {},
                 const TaskWorkSetupOf<MadeWork>& after = {})
    {
        return ::MakeTask<MadeWork>(SRC_LOC, &slot, nullptr, "MadeWork", plan, before, after);
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(TaskMakerTest, PlanLandsOnTheTaskAndTheTaskJoinsTheDrawOrder)
{
    const auto setup = [](MadeWork& work, CTaskInfo* task) {
        // The set-up sees the task before its steps are set.
        EXPECT_FALSE(task->IsActive());
        work.value = 7;
        return S_OK;
    };
    ASSERT_EQ(Make({.name = "made", .move = NamedMove, .draw = NamedDraw, .mvPrio = 30, .drPrio = 40, .show = true},
                   setup),
              S_OK);
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->Name(), "made");
    EXPECT_EQ(slot->MvPrio(), 30u);
    EXPECT_EQ(slot->DrPrio(), 40u);
    EXPECT_TRUE(slot->IsVisible());
    EXPECT_TRUE(slot->DrawNode().IsLinked());
    EXPECT_EQ(FindTaskWork<MadeWork>(slot)->value, 7);
}

TEST_F(TaskMakerTest, TaskTakenAgainKeepsWhatThePlanLeavesOut)
{
    ASSERT_EQ(Make({.draw = NamedDraw, .mvPrio = 30, .drPrio = 40}), S_OK);
    CTaskInfo* const first = slot;
    // No frame runs after this, so the ended task is still in the slot and the next Make takes the
    // same one again.
    EndTask(first);
    ASSERT_EQ(Make({.mvPrio = 50}), S_OK);
    EXPECT_EQ(slot, first);
    EXPECT_EQ(slot->MvPrio(), 50u);
    // The second plan names only the move priority, which goes from 30 to 50; the draw priority
    // and draw function stay from the first.
    EXPECT_EQ(slot->DrPrio(), 40u);
    EXPECT_TRUE(slot->HasDrawFunc());
    EXPECT_FALSE(slot->IsVisible());
}

TEST_F(TaskMakerTest, FailedSetUpBeforeTheJoinReleasesTaskAndWork)
{
    const struct {
        TaskSetupReport report;
        size_t withCode;
    } cases[] = {{TaskSetupReport::WithCode, 1}, {TaskSetupReport::Plain, 0}};
    for (const auto& c : cases) {
        MadeWork::s_deleted = 0;
        // Reports add up over the cases, so only the difference is compared.
        const size_t before = reports.Count("error : hr=");
        EXPECT_EQ(Make({.setupReport = c.report}, Fails), E_OUTOFMEMORY);
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(MadeWork::s_deleted, 1);
        EXPECT_EQ(reports.Count("error : hr=") - before, c.withCode);
    }
}

TEST_F(TaskMakerTest, FailedSetUpAfterTheJoinEndsTheTask)
{
    EXPECT_EQ(Make({}, {}, Fails), E_OUTOFMEMORY);
    // The task had already joined, so it stays in the slot, inactive, until the end of the next
    // frame releases it and clears the slot.
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->IsActive());
    EXPECT_EQ(reports.Count("error : hr="), 1u);
    RunFrames();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(MadeWork::s_deleted, 1);
}

TEST_F(TaskMakerTest, ARefusedJoinReleasesTheTaskAndFails)
{
    g_TaskController.reset();
    // The set-up is empty, so the missing controller alone causes the failure.
    EXPECT_EQ(Make({}), E_FAIL);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(MadeWork::s_deleted, 1);
}

TEST_F(TaskMakerTest, PendingRootIsPushedNotAdded)
{
    ASSERT_EQ(Make({.join = TaskJoin::PendingRoot}), S_OK);
    EXPECT_EQ(Controller().PendingRoot(), slot);
    // A pending root waits outside the tree and therefore has no parent.
    EXPECT_EQ(slot->Parent(), nullptr);
}

}  // namespace
