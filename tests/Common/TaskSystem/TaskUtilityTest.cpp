/*
 * Calls the task helpers one by one and compares their results, flags, notifications and logged
 * reports. The fixture clears two static counters before each of its tests, so that calls of a
 * release function can be told from deletions of a work. A task that was not registered is freed
 * by hand with ReleaseTask, while a registered one is released by the controller during a frame.
 * That is why several tests end a task, look at it, and then run frames to see the rest happen.
 * The last two suites check plain functions and need no tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Lib/app/MosaicAreaEs.h"
#include "support/TaskTreeTest.h"

namespace {

using Events = std::vector<std::string>;

// Counts its own destruction, whether through a release function or by a delete in a test.
class CountedWork : public ITaskWork {
public:
    ~CountedWork() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

// A second class, for asking a task for the wrong kind of work.
class OtherWork : public ITaskWork {};

const CTaskWorkAlloc<CountedWork> g_countedAlloc;
const CTaskWorkAlloc<OtherWork> g_otherAlloc;

int g_releaseCalls = 0;

// Counts the call and then really deletes the work, so calls and deletions should stay equal in
// tests that use it.
int* CountRelease(int* result, CTaskInfo* task)
{
    ++g_releaseCalls;
    return DeleteTaskWork(result, task);
}

// Stands for a capture texture: the controller only keeps and compares it.
CSTexture* FakeTexture(int& storage)
{
    // The pointer is not a real texture and must not be dereferenced. Different ints give
    // different addresses and so count as different textures.
    return reinterpret_cast<CSTexture*>(&storage);
}

class TaskUtilityTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        CountedWork::s_deleted = 0;
        g_releaseCalls = 0;
    }
};

TEST_F(TaskUtilityTest, CreateTaskInfoAtReusesTheTaskInTheSlot)
{
    CTaskInfo* slots[3] = {};
    CTaskInfo* const task = CreateTaskInfoAt(SRC_LOC, slots, 2, "first");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(slots[2], task);
    EXPECT_FALSE(task->IsActive());
    // The occupied slot yields the same task under the new name, not a second one.
    EXPECT_EQ(CreateTaskInfoAt(SRC_LOC, slots, 2, "second"), task);
    EXPECT_STREQ(task->Name(), "second");

    CTaskInfo* const loose = CreateTaskInfo(SRC_LOC, nullptr, nullptr);
    // Name keeps the null, while NameText turns it into an empty string that can be printed.
    EXPECT_EQ(loose->Name(), nullptr);
    EXPECT_STREQ(loose->NameText(), "");

    // Deleting a task clears the owner's variable.
    ReleaseTask(task, SRC_LOC);
    ReleaseTask(loose, SRC_LOC);
    EXPECT_EQ(slots[2], nullptr);
}

TEST_F(TaskUtilityTest, EndTaskNowReleasesTheWorkOnce)
{
    CTaskInfo* owner = nullptr;
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, &owner, "now");
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    ASSERT_NE(CreateTaskWork(task, CountRelease, &g_countedAlloc, "CountedWork"), nullptr);
    AddTask(nullptr, task);
    RunFrames();

    EndTaskNow(task);
    // The owner's variable is cleared at once, but the task stays registered until the next frame.
    // The checks below may therefore still read it through the local pointer.
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(task->Work(), nullptr);
    EXPECT_EQ(g_releaseCalls, 1);
    EXPECT_EQ(CountedWork::s_deleted, 1);
    EXPECT_EQ(task->Function(), IdleTaskFunction);
    RunFrames();
    // The frame that removes the task must not release the work a second time.
    EXPECT_EQ(g_releaseCalls, 1);
    EXPECT_EQ(CountedWork::s_deleted, 1);
    // The list is circular, so a root that is its own successor means no other task is left.
    EXPECT_EQ(Root()->Next(), Root());
}

TEST_F(TaskUtilityTest, VisibilityAndActivityWithTheirNotifications)
{
    CTaskInfo* const parent = MakeTask("P", 0, 0);
    CTaskInfo* const task = MakeLooseTask("T", 0, 0);
    AddTask(parent, task);
    recordNotifications = true;

    events.clear();
    SetTaskVisible(task, true);
    EXPECT_TRUE(task->IsActive());
    EXPECT_TRUE(task->IsVisible());
    SetTaskVisible(task, false);
    EXPECT_TRUE(task->IsActive());
    EXPECT_FALSE(task->IsVisible());
    // The task is told first and its parent second. Hiding clears the visible flag but leaves the
    // task active.
    EXPECT_EQ(events, (Events{"notify T 2 1", "notify P 5 T", "notify T 2 0", "notify P 5 T"}));

    events.clear();
    // Extra flags are set by hand to show that deactivating clears them as well, not just the
    // active one.
    task->SetFlags(task->Flags() | TASK_FLAG_VISIBLE | TASK_FLAG_PAUSED);
    SetTaskActive(task, false);
    EXPECT_EQ(task->Flags(), 0u);
    EXPECT_FALSE(IsTaskActive(task));
    SetTaskActive(task, true);
    EXPECT_TRUE(IsTaskActive(task));
    EXPECT_EQ(events, (Events{"notify T 1 0", "notify P 4 T", "notify T 1 1", "notify P 4 T"}));

    // The null task is ignored everywhere.
    EndTask(nullptr);
    EndTaskDetach(nullptr);
    EndTaskNow(nullptr);
    ShowTask(nullptr);
    HideTask(nullptr);
    SetTaskActive(nullptr, true);
    EXPECT_FALSE(IsTaskActive(nullptr));
    EXPECT_FALSE(ReleaseTaskWork(nullptr));
    EXPECT_FALSE(AddTask(nullptr, nullptr));
}

TEST_F(TaskUtilityTest, WorksAreMadeOnceAndCheckedByClass)
{
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, nullptr, "work");
    ITaskWork* const work = CreateTaskWork(task, CountRelease, &g_countedAlloc, "CountedWork");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(task->ReleaseFunc(), CountRelease);
    // The second request returns the existing work and ignores the release function passed with
    // it.
    EXPECT_EQ(CreateTaskWork(task, DeleteTaskWork, &g_countedAlloc, "CountedWork"), work);
    EXPECT_EQ(task->ReleaseFunc(), CountRelease);
    // The task already holds a work of another class, so the request fails and the old work stays.
    EXPECT_EQ(CreateTaskWork(task, DeleteTaskWork, &g_otherAlloc, "OtherWork"), nullptr);

    CountedWork* counted = nullptr;
    EXPECT_EQ(GetTaskWorkAs(task, &counted), S_OK);
    EXPECT_EQ(counted, work);
    OtherWork* other = nullptr;
    EXPECT_EQ(GetTaskWorkAs(task, &other), E_BAD_CAST);
    EXPECT_EQ(reports.Count("bad cast : from \""), 1u);
    EXPECT_EQ(GetTaskWorkAs<OtherWork>(task, nullptr), E_INVALIDARG);
    EXPECT_FALSE(g_otherAlloc.IsWorkOfType(nullptr));
    EXPECT_EQ(reports.Count("error : hr=0x80004003"), 1u);
    EXPECT_EQ(reports.Count("error : hr=0x80040204"), 1u);

    // Released now; the idle release function leaves nothing to do later.
    EXPECT_TRUE(ReleaseTaskWork(task));
    EXPECT_EQ(CountedWork::s_deleted, 1);
    EXPECT_EQ(task->ReleaseFunc(), IdleTaskFunction);
    // No work at all gives a different error from a work of the wrong class.
    EXPECT_EQ(GetTaskWorkAs(task, &counted), E_OBJECT_MISSING);

    // A release function that leaves the work attached.
    ASSERT_NE(CreateTaskWork(task, ClearTaskWork, &g_otherAlloc, "OtherWork"), nullptr);
    ITaskWork* const kept = task->Work();
    // With the idle function nobody deletes the work, so ReleaseTaskWork has to return false.
    task->SetReleaseFunc(IdleTaskFunction);
    EXPECT_FALSE(ReleaseTaskWork(task));
    // Detached before the delete, so the task doesn't keep a pointer to freed memory.
    task->SetWork(nullptr);
    delete kept;
    ReleaseTask(task, SRC_LOC);
}

TEST_F(TaskUtilityTest, DeleteTaskWorkWithoutATaskIsFatal)
{
    // Starts as the opposite of the expected value, so a function that wrote nothing would fail
    // the check.
    int result = TaskContinue;
    EXPECT_EQ(*DeleteTaskWork(&result, nullptr), TaskError);
    ShowExitError(nullptr);
    EXPECT_EQ(exitBoxes.size(), 1u);
}

TEST_F(TaskUtilityTest, StockFunctionsAndFollowUps)
{
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, nullptr, "chain");
    task->SetMoveFunc(GotoNextMoveFunc, IdleTaskFunction);
    int result = TaskError;
    // The follow-up moves into the place of the current function, and its own slot is emptied.
    EXPECT_EQ(*task->CallTaskFunction(&result, nullptr), TaskContinue);
    EXPECT_EQ(task->Function(), IdleTaskFunction);
    EXPECT_EQ(task->FollowUp(), nullptr);

    // A null function installs the stored follow-up.
    task->SetMoveFunc(IdleTaskFunction, GotoNextMoveFunc);
    task->SetMoveFunc(nullptr, nullptr);
    EXPECT_EQ(task->Function(), GotoNextMoveFunc);

    // A draw node without a function logs and yields the error code.
    EXPECT_EQ(task->Draw(), TaskError);
    EXPECT_EQ(reports.Count("null ptr : prio=0x00000000"), 1u);
    ReleaseTask(task, SRC_LOC);
}

TEST_F(TaskUtilityTest, ReleaseTaskDeletesOnlyUnregisteredTasks)
{
    CTaskInfo* const loose = MakeLooseTask("loose", 0, 0);
    events.clear();
    ReleaseTask(loose, SRC_LOC);
    // For an unregistered task the release function runs inside ReleaseTask, without waiting for a
    // frame.
    EXPECT_EQ(events, (Events{"release loose"}));
    EXPECT_EQ(reports.Count("ワークメモリが開放されていないようです。"), 0u);

    CTaskInfo* const leaky = CreateTaskInfo(SRC_LOC, nullptr, "leaky");
    CreateTaskWork(leaky, IdleTaskFunction, &g_countedAlloc, "CountedWork");
    // The idle release function leaves the work behind. The pointer is saved here because the task
    // is gone afterwards and the test has to delete the work itself.
    ITaskWork* const work = leaky->Work();
    ReleaseTask(leaky, SRC_LOC);
    EXPECT_EQ(reports.Count("ワークメモリが開放されていないようです。"), 1u);
    delete work;

    CTaskInfo* owner = nullptr;
    CTaskInfo* const registered = MakeTask("kept", 0, 0, nullptr, &owner);
    events.clear();
    // A registered task is not deleted on the spot. The call logs an error, ends the task and
    // clears the owner, and the release itself follows in the next frame.
    ReleaseTask(registered, SRC_LOC);
    EXPECT_EQ(reports.Count("動作登録済みのタスク \"kept\" を不正に開放しようとしています。"), 1u);
    EXPECT_FALSE(registered->IsActive());
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(RunFrames(), (Events{"release kept"}));
}

TEST_F(TaskUtilityTest, ControllerReportsAWorkLeftAttached)
{
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, nullptr, "left");
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    // The same leftover as in the test above, but found by the controller when it releases the
    // ended task.
    CreateTaskWork(task, IdleTaskFunction, &g_countedAlloc, "CountedWork");
    ITaskWork* const work = task->Work();
    AddTask(nullptr, task);
    EndTask(task);
    RunFrames();
    EXPECT_EQ(reports.Count("タスクワークが開放されていないようです。 : Addr="), 1u);
    EXPECT_EQ(reports.Count("Name=\"left\" Work="), 1u);
    EXPECT_EQ(Root()->Next(), Root());
    delete work;
}

TEST_F(TaskUtilityTest, ScreenCapturesAreOneShotRequests)
{
    int storage[2] = {};
    CSTexture* const texture = FakeTexture(storage[0]);
    EXPECT_EQ(RequestScreenCapture(nullptr), E_INVALIDARG);
    EXPECT_EQ(RequestScreenCapture(texture), S_OK);
    // A repeated request doesn't pile up: one cancel removes it, and the second cancel finds
    // nothing.
    EXPECT_EQ(RequestScreenCapture(texture), S_OK);
    EXPECT_EQ(CancelScreenCapture(texture), S_OK);
    EXPECT_EQ(CancelScreenCapture(texture), S_FALSE);
    EXPECT_EQ(CancelScreenCapture(nullptr), S_FALSE);

    EXPECT_EQ(RequestScreenCapture(FakeTexture(storage[1])), S_OK);
    RunFrames();
    // The frame has used up the request, so there is nothing left to cancel.
    EXPECT_EQ(CancelScreenCapture(FakeTexture(storage[1])), S_FALSE);
    EXPECT_EQ(GetTaskMosaicArea(), Controller().FrameMosaicArea());
    EXPECT_TRUE(GetTaskMosaicArea()->IsCreated());
}

TEST_F(TaskUtilityTest, WiringIsRefusedOffTheMainThread)
{
    CTaskInfo* const task = MakeTask("T", 0, 0);
    CTaskInfo* const loose = MakeLooseTask("L", 0, 0);
    int storage = 0;
    std::thread([&] {
        EXPECT_EQ(CreateTaskInfo(SRC_LOC, nullptr, "other"), nullptr);
        EXPECT_FALSE(AddTask(nullptr, loose));
        EXPECT_FALSE(SetTaskDrPrio(task, 5));
        EXPECT_EQ(PushRootTask(loose), nullptr);
        // Must leave the task alone, since the main thread still uses it and frees it at the end.
        ReleaseTask(loose, SRC_LOC);
        EXPECT_EQ(RequestScreenCapture(FakeTexture(storage)), E_WRONG_THREAD);
        EXPECT_EQ(CancelScreenCapture(FakeTexture(storage)), E_WRONG_THREAD);
        EXPECT_EQ(GetTaskMosaicArea(), nullptr);
    }).join();
    // One report for each of the eight calls above. The thread has been joined, so the checks
    // don't race with it.
    EXPECT_EQ(reports.Count("error"), 8u);
    EXPECT_EQ(Controller().PendingRoot(), nullptr);
    EXPECT_EQ(task->DrPrio(), 0u);
    EXPECT_FALSE(Controller().IsRegistered(loose));
    ReleaseTask(loose, SRC_LOC);
}

TEST(RoundUpPowerOfTwo, Table)
{
    // Zero gives 1, and a power of two gives itself. 600 lies above 512 and so gives 1024. Beyond
    // 0x80000000 no power of two fits in a DWORD, and the result is the largest value instead.
    const struct {
        DWORD n;
        DWORD expected;
    } cases[] = {{0, 1},          {1, 1},          {2, 2},           {3, 4},           {600, 1024},
                 {1024, 1024},    {0x80000000u, 0x80000000u},        {0x80000001u, 0xFFFFFFFFu},
                 {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundUpPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(SetPartLevel, AcceptsZeroToSeven)
{
    for (UINT level = 0; level <= 7; ++level)
        EXPECT_TRUE(SetPartLevel(level));
    // The level is unsigned, so the upper end is the one limit to test.
    EXPECT_FALSE(SetPartLevel(8));
}

}  // namespace
