/*
 * Pins down the controller's frame: tasks move in tree order, draw in a separate ring sorted by
 * draw priority, and ended tasks are released when the frame closes. Most tests build a small
 * tree, hook single tasks through Work(), run frames and compare the recorded event strings.
 * Others cover modal roots, broadcasts, captures and save requests. Fatal cases call Run()
 * directly, expect false, and then let ShowExitError turn the stored error into an entry of
 * exitBoxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "support/TaskTreeTest.h"

namespace {

using Events = std::vector<std::string>;

// Keeps the events that begin with kind, in their order. rfind with position 0 can match only at
// the start, so a kind appearing later in the text does not count.
Events Only(const Events& events, const std::string& kind)
{
    Events kept;
    std::copy_if(events.begin(), events.end(), std::back_inserter(kept),
                 [&kind](const std::string& event) { return event.rfind(kind, 0) == 0; });
    return kept;
}

class TaskControlerTest : public TaskTreeTest {};

TEST_F(TaskControlerTest, EqualPrioritiesKeepTheirOrderAndNewTasksWaitAFrame)
{
    CTaskInfo* const first = MakeTask("A", 5, 0);
    MakeTask("B", 5, 0);
    CTaskInfo* const child = MakeTask("A1", 9, 0, first);
    MakeTask("A2", 1, 0, first);
    // A fresh task is drawn in its first frame but not moved. The draw priorities are all 0 here,
    // so the order is the order of making.
    EXPECT_EQ(RunFrames(), (Events{"draw A", "draw B", "draw A1", "draw A2"}));

    // Added during the frame, one before everything and one after the
    // current position, a child too: none of them runs before the next frame.
    Work(first)->onMove = [this](CTaskInfo*) {
        MakeTask("C", 3, 0);
        MakeTask("D", 9, 0);
        return TaskContinue;
    };
    Work(child)->onMove = [this, child](CTaskInfo*) {
        MakeTask("A1a", 0, 0, child);
        return TaskContinue;
    };
    // Children move right after their parent and before its next sibling. Among themselves they
    // keep the order they were added in: A1 with priority 9 still goes before A2 with 1.
    EXPECT_EQ(Only(RunFrames(), "move"), (Events{"move A", "move A1", "move A2", "move B"}));

    // Without this, each further frame would make another C, D and A1a.
    Work(first)->onMove = nullptr;
    Work(child)->onMove = nullptr;
    // At the top level the move priority decides: C with 3, then A and B with 5 in their old
    // order, then D with 9.
    EXPECT_EQ(Only(RunFrames(), "move"),
              (Events{"move C", "move A", "move A1", "move A1a", "move A2", "move B", "move D"}));
}

TEST_F(TaskControlerTest, DrawRingFollowsDrPrioAndSkipsHiddenAndPaused)
{
    CTaskInfo* const a = MakeTask("A", 0, 30);
    CTaskInfo* const b = MakeTask("B", 0, 10, a);
    MakeTask("C", 0, 20);
    MakeTask("D", 0, 10);
    CTaskInfo* const e = MakeTask("E", 0, 40, b);
    RunFrames();

    // The ring ignores parentage and sorts by draw priority alone: B and D at 10 in order of
    // making, C at 20, A at 30, E at 40.
    EXPECT_EQ(Only(RunFrames(), "draw"), (Events{"draw B", "draw D", "draw C", "draw A", "draw E"}));
    // A changed priority queues behind its equals, so E at 10 lands after D. Hiding B does not
    // hide E, its child.
    EXPECT_TRUE(SetTaskDrPrio(e, 10));
    HideTask(b);
    EXPECT_EQ(Only(RunFrames(), "draw"), (Events{"draw D", "draw E", "draw C", "draw A"}));

    // A paused task neither moves nor draws; its children still do.
    a->SetFlags(a->Flags() | TASK_FLAG_PAUSED);
    // The hidden B still moves: hiding stops only the drawing, while pausing stops both.
    EXPECT_EQ(RunFrames(), (Events{"move B", "move E", "move C", "move D", "draw D", "draw E", "draw C"}));
}

TEST_F(TaskControlerTest, RepeatRunsAgainUntilAnotherCode)
{
    CTaskInfo* const task = MakeTask("A", 0, 0);
    RunFrames();
    int calls = 0;
    // Three repeats and a final continue give four calls, all within one frame.
    Work(task)->onMove = [&calls](CTaskInfo*) { return ++calls < 4 ? TaskRepeat : TaskContinue; };
    RunFrames();
    EXPECT_EQ(calls, 4);

    // Pausing or ending itself while asking for a repeat stops the repeats.
    for (const bool end : {false, true}) {
        calls = 0;
        Work(task)->onMove = [&calls, end](CTaskInfo* self) {
            ++calls;
            if (end)
                EndTask(self);
            else
                self->SetFlags(self->Flags() | TASK_FLAG_PAUSED);
            return TaskRepeat;
        };
        RunFrames();
        EXPECT_EQ(calls, 1);
        // The second round needs the task running again. After the ending round it must not be
        // touched, as the frame has released it.
        if (!end)
            task->SetFlags(task->Flags() & ~TASK_FLAG_PAUSED);
    }
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(TaskControlerTest, TheThreeThousandthRepeatIsFatal)
{
    MakeTask("first", 0, 0);
    CTaskInfo* const task = MakeTask("spinner", 1, 0);
    RunFrames();
    int calls = 0;
    Work(task)->onMove = [&calls](CTaskInfo*) {
        ++calls;
        return TaskRepeat;
    };
    // The limit counts calls within one frame: the 3000th answer of TaskRepeat makes Run give up,
    // and the report names the task.
    EXPECT_FALSE(Controller().Run());
    EXPECT_EQ(calls, 3000);
    EXPECT_EQ(reports.Count("過剰な繰り返し実行が発生しました。\nCount=2\nName=\"spinner\"\nContinue=3000\n"), 1u);
    ShowExitError(nullptr);
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_EQ(exitBoxes[0].rfind("エラーが発生しました。 [ 00000000 ]", 0), 0u);
}

TEST_F(TaskControlerTest, ControlCodesEndTheFrame)
{
    const struct {
        int code;
        // TaskEnd stops Run quietly, while TaskError and an unknown code such as 7 also leave an
        // error to show.
        bool fatal;
    } cases[] = {{TaskEnd, false}, {TaskError, true}, {7, true}};
    for (const auto& c : cases) {
        g_TaskController->Init(&control, nullptr);
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        CTaskInfo* const task = MakeTask("A", 0, 0);
        MakeTask("B", 1, 0);
        RunFrames();
        Work(task)->onMove = [&c](CTaskInfo*) { return c.code; };
        events.clear();
        EXPECT_FALSE(Controller().Run());
        // B would move next and both would then draw, so the single event shows that the rest of
        // the frame is dropped.
        EXPECT_EQ(events, (Events{"move A"})) << c.code;
        exitBoxes.clear();
        ShowExitError(nullptr);
        EXPECT_EQ(exitBoxes.size(), c.fatal ? 1u : 0u) << c.code;
    }
}

TEST_F(TaskControlerTest, MissingFunctionsAndFailingDrawsAreFatal)
{
    CTaskInfo* const task = MakeTask("A", 3, 4);
    RunFrames();
    task->SetMoveFunc(nullptr, nullptr);
    EXPECT_FALSE(Controller().Run());
    EXPECT_EQ(reports.Count("null ptr : Name=\"A\", MvPrio=3, DrPrio=4"), 1u);
    ShowExitError(nullptr);
    ASSERT_EQ(exitBoxes.size(), 1u);
    // 80004005 is E_FAIL.
    EXPECT_NE(exitBoxes[0].find("[ hr80004005 ]"), std::string::npos);

    exitBoxes.clear();
    // The move function is put back so that the second failure can come only from the draw.
    // TaskRepeat is no valid answer there, unlike in a move.
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    Work(task)->onDraw = [](CTaskInfo*) { return TaskRepeat; };
    EXPECT_FALSE(Controller().Run());
    ShowExitError(nullptr);
    EXPECT_EQ(exitBoxes.size(), 1u);
}

TEST_F(TaskControlerTest, EndedTaskLeavesTheDrawRingAtOnceAndGoesAtTheEndOfTheFrame)
{
    CTaskInfo* owner = nullptr;
    // The maker keeps the address of owner, and the variable is set to null when the task is
    // released.
    CTaskInfo* const parent = MakeTask("P", 0, 5, nullptr, &owner);
    CTaskInfo* const child = MakeTask("P1", 0, 5, parent);
    MakeTask("P1a", 0, 5, child);
    CTaskInfo* const watcher = MakeTask("W", 1, 9);
    RunFrames();

    bool drawNodeLinked = true;
    bool childActive = true;
    Work(parent)->onMove = [](CTaskInfo* self) {
        EndTask(self);
        return TaskContinue;
    };
    // W has the higher move priority number, so it runs after P in the same frame and sees what
    // EndTask did at once, before anything is released.
    Work(watcher)->onMove = [&](CTaskInfo*) {
        drawNodeLinked = parent->DrawNode().IsLinked();
        childActive = child->IsActive();
        return TaskContinue;
    };
    recordNotifications = true;
    const Events frame = RunFrames();
    EXPECT_FALSE(drawNodeLinked);
    EXPECT_FALSE(childActive);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(Only(frame, "move"), (Events{"move P", "move W"}));
    EXPECT_EQ(Only(frame, "draw"), (Events{"draw W"}));
    // Releases go from the deepest child upwards, so a task's children are gone before it is.
    EXPECT_EQ(Only(frame, "release"), (Events{"release P1a", "release P1", "release P"}));
    // P1 hears of its own end first and then twice about its child P1a. The trailing space in the
    // filter keeps P1a's own notifications out.
    EXPECT_EQ(Only(frame, "notify P1 "), (Events{"notify P1 1 0", "notify P1 4 P1a", "notify P1 3 P1a"}));

    recordNotifications = false;
    Work(watcher)->onMove = nullptr;
    EXPECT_EQ(RunFrames(), (Events{"move W", "draw W"}));
}

TEST_F(TaskControlerTest, AChildThatMovesAwayWhenEndedLeavesItsSiblingsEnded)
{
    CTaskInfo* const parent = MakeTask("P", 0, 5);
    CTaskInfo* const first = MakeTask("P1", 0, 5, parent);
    MakeTask("P2", 1, 5, parent);
    CTaskInfo* const keeper = MakeTask("K", 1, 9);
    RunFrames();

    Work(parent)->onMove = [](CTaskInfo* self) {
        EndTask(self);
        return TaskContinue;
    };
    // Ended with its parent, the first child moves itself under another task.
    Work(first)->onNotify = [&](CTaskInfo* self, UINT message, LPARAM parameter) {
        if (message == TASK_NOTIFY_ACTIVE && parameter == 0)
            AddTask(keeper, self);
        return 0;
    };
    const Events frame = RunFrames();
    EXPECT_EQ(Only(frame, "release"), (Events{"release P2", "release P"}));
    EXPECT_EQ(first->Parent(), keeper);
    EXPECT_TRUE(first->IsActive());
    // The handler holds this test's locals by reference, so it must not stay behind when the test
    // returns.
    Work(first)->onNotify = nullptr;
    EXPECT_EQ(Only(RunFrames(), "move"), (Events{"move K", "move P1"}));
}

TEST_F(TaskControlerTest, ModalRootSuspendsTheTreeAndBringsItBack)
{
    CTaskInfo* const sound = MakeTask("S", 1, 0);
    // The persistent flag lets this task keep running while a modal root suspends the others.
    sound->SetFlags(sound->Flags() | TASK_FLAG_PERSISTENT);
    CTaskInfo* const a = MakeTask("A", 2, 1);
    CTaskInfo* const b = MakeTask("B", 2, 2);
    MakeTask("A1", 0, 3, a);
    MakeTask("C", 2, 4);
    RunFrames();

    CTaskInfo* const modal = MakeLooseTask("M", 7, 7);
    // The push happens in the middle of a frame but takes effect only after it: A1, B and C still
    // move, and everything still draws.
    Work(a)->onMove = [modal](CTaskInfo*) {
        EXPECT_EQ(PushRootTask(modal), nullptr);
        return TaskContinue;
    };
    EXPECT_EQ(RunFrames(), (Events{"move S", "move A", "move A1", "move B", "move C", "draw S", "draw A", "draw B", "draw A1",
                      "draw C"}));
    Work(a)->onMove = nullptr;
    EXPECT_EQ(Controller().Root(), modal);
    EXPECT_EQ(GetRootTaskDepth(), 1u);
    EXPECT_EQ(control.CurrentGroup(), 1);
    EXPECT_TRUE(g_FrameTimer.discardNextStep);
    // Made with priority 7, but becoming the root resets it to 0.
    EXPECT_EQ(modal->MvPrio(), 0u);

    // Only the modal root and the sound task run; B ends while suspended.
    MakeTask("M1", 0, 0, modal);
    Work(modal)->onMove = [b](CTaskInfo*) {
        EndTask(b);
        return TaskContinue;
    };
    // M1 is new, so it is drawn but does not move yet.
    EXPECT_EQ(RunFrames(), (Events{"move M", "move S", "draw S", "draw M1"}));
    // Ending a modal root returns to the tree below it, whereas ending the base root ends Run.
    Work(modal)->onMove = [](CTaskInfo* self) {
        EndTask(self);
        return TaskContinue;
    };
    // Lowered by hand, so the check after the pop proves that returning raises it again.
    g_FrameTimer.discardNextStep = false;
    const Events popping = RunFrames();
    // B was ended while suspended, but its release waits until its tree is back, hence its place
    // after the modal tasks.
    EXPECT_EQ(Only(popping, "release"), (Events{"release M1", "release M", "release B"}));
    EXPECT_EQ(Controller().Root(), Controller().BaseRoot());
    EXPECT_EQ(GetRootTaskDepth(), 0u);
    EXPECT_EQ(control.CurrentGroup(), 0);
    EXPECT_TRUE(g_FrameTimer.discardNextStep);

    // The suspended tasks keep their order among equal priorities.
    EXPECT_EQ(RunFrames(), (Events{"move S", "move A", "move A1", "move C", "draw S", "draw A", "draw A1", "draw C"}));
}

TEST_F(TaskControlerTest, BaseRootEndingEndsRunWithoutAnError)
{
    MakeTask("A", 0, 0);
    RunFrames();
    EndTask(Root());
    events.clear();
    EXPECT_FALSE(Controller().Run());
    // Run stops without releasing A or the root in this frame.
    EXPECT_EQ(Only(events, "release"), (Events{}));
    ShowExitError(nullptr);
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(TaskControlerTest, FrameMosaicAreasStartEmptyInEveryPass)
{
    CTaskInfo* const task = MakeTask("A", 0, 0);
    // Starts at 1 so that the 0 expected below must have been written by a draw.
    size_t seen = 1;
    Work(task)->onDraw = [&seen](CTaskInfo*) {
        CEsMosaicArea* const frame = GetTaskMosaicArea();
        seen = frame->Count();
        const EsMosaicAreaRecord area{0, 400, 300, 50, 50, 0.0f};
        frame->Add(&area);
        return TaskContinue;
    };
    RunFrames(2);
    EXPECT_EQ(seen, 0u);
    // Each draw adds one area and removes none. The second pass saw 0, yet one remains now, so the
    // list is emptied when a pass begins and not when it ends.
    EXPECT_EQ(GetTaskMosaicArea()->Count(), 1u);
}

TEST_F(TaskControlerTest, SurfaceCapturesGetAnExtraPassOnce)
{
    CTaskInfo* const task = MakeTask("A", 0, 0);
    std::vector<UINT> modes;
    Work(task)->onDraw = [&modes](CTaskInfo*) {
        modes.push_back(GetDrawPassMode());
        return TaskContinue;
    };
    int storage[2] = {};
    CSSurface* const surface = reinterpret_cast<CSSurface*>(&storage[0]);
    EXPECT_EQ(Controller().AddSurfaceCapture(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(Controller().AddSurfaceCapture(surface, nullptr), S_OK);
    EXPECT_EQ(Controller().AddSurfaceCapture(surface, nullptr), S_OK);
    RunFrames(2);
    // Two requests for the same surface share one extra pass. The first frame draws for the
    // capture and then normally; the second frame has only the ordinary pass, since requests are
    // used up.
    EXPECT_EQ(modes, (std::vector<UINT>{TASK_DRAW_PASS_SURFACE_CAPTURE, TASK_DRAW_PASS_ORDINARY,
                                        TASK_DRAW_PASS_ORDINARY}));
    EXPECT_EQ(GetDrawPassMode(), TASK_DRAW_PASS_ORDINARY);
}

TEST_F(TaskControlerTest, RunWithoutARootIsFatal)
{
    CTaskController bare;
    // Never initialised, so it has no root: Run refuses with an error instead of ending quietly.
    EXPECT_FALSE(bare.Run());
    ShowExitError(nullptr);
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_NE(exitBoxes[0].find("[ hr80040203 ]"), std::string::npos);
}

TEST_F(TaskControlerTest, BroadcastsVisitTheWholeTreeInTheirOrders)
{
    // Root children R1 (with R1a); top level A (with A1, A2 (with A2a)) and B.
    CTaskInfo* const r1 = MakeTask("R1", 0, 0, Root());
    MakeTask("R1a", 0, 0, r1);
    CTaskInfo* const a = MakeTask("A", 1, 0);
    MakeTask("A1", 0, 0, a);
    CTaskInfo* const a2 = MakeTask("A2", 0, 0, a);
    MakeTask("A2a", 0, 0, a2);
    MakeTask("B", 2, 0);
    RunFrames();

    recordNotifications = true;
    events.clear();
    EXPECT_EQ(Controller().Broadcast(TASK_NOTIFY_SETTINGS_CHANGED, 0), S_OK);
    // Children are told before their parent and siblings in tree order, with the tasks under the
    // base root ahead of the top level.
    EXPECT_EQ(events, (Events{"notify R1a 7 0", "notify R1 7 0", "notify A1 7 0", "notify A2a 7 0", "notify A2 7 0",
                              "notify A 7 0", "notify B 7 0"}));

    // A negative answer is returned at once.
    Work(a2)->onNotify = [](CTaskInfo*, UINT, LPARAM) { return static_cast<int>(E_FAIL); };
    events.clear();
    EXPECT_EQ(Controller().Broadcast(TASK_NOTIFY_SHUTDOWN, 0), E_FAIL);
    // A2 fails, so its parent A and the later B are not asked.
    EXPECT_EQ(events, (Events{"notify R1a 6 0", "notify R1 6 0", "notify A1 6 0", "notify A2a 6 0", "notify A2 6 0"}));

    CTaskController bare;
    EXPECT_EQ(bare.Broadcast(TASK_NOTIFY_SHUTDOWN, 0), S_FALSE);
}

// Global because the handler below is a plain function without captures; the test clears it before
// each lost-device broadcast.
std::vector<std::string> g_deviceCalls;

bool RecordDeviceCall(CTaskInfo* task)
{
    g_deviceCalls.emplace_back(task->NameText());
    return std::string(task->NameText()) != "fails";
}

TEST_F(TaskControlerTest, DeviceBroadcastsReachRunningPendingAndSuspendedTasks)
{
    CTaskInfo* const a = MakeTask("A", 1, 0);
    MakeTask("A1", 0, 0, a);
    CTaskInfo* const modal = MakeLooseTask("M", 0, 0);
    PushRootTask(modal);
    // This frame makes M the running root and suspends A. P is pushed after it and no further
    // frame runs, so P stays pending.
    RunFrames();
    MakeTask("M1", 0, 0, modal);
    CTaskInfo* const pending = MakeLooseTask("P", 0, 0);
    PushRootTask(pending);

    for (CTaskInfo* task : {Controller().BaseRoot(), a, modal, pending})
        task->SetDeviceLostFunc(RecordDeviceCall);
    CTaskInfo::FromNode(a->ChildList().Next())->SetDeviceLostFunc(RecordDeviceCall);
    CTaskInfo::FromNode(modal->ChildList().Next())->SetDeviceLostFunc(RecordDeviceCall);
    Controller().BaseRoot()->SetName("Base");

    g_deviceCalls.clear();
    EXPECT_TRUE(Controller().BroadcastDeviceLost());
    // The running tree comes first, then the pending root, then the suspended tasks, with the base
    // root last.
    EXPECT_EQ(g_deviceCalls, (Events{"M", "M1", "P", "A", "A1", "Base"}));

    modal->SetName("fails");
    g_deviceCalls.clear();
    EXPECT_FALSE(Controller().BroadcastDeviceLost());
    EXPECT_EQ(g_deviceCalls, (Events{"fails"}));
    EXPECT_TRUE(Controller().BroadcastDeviceReset());
    // P never became a root, so it is withdrawn from the controller before being released by hand;
    // otherwise the controller would keep a pointer to a freed task.
    PushRootTask(nullptr);
    ReleaseTask(pending, SRC_LOC);
}

// Accepts only a request of kind 0 with no task and a non-null argument. Any other shape gives an
// error code, which would show up in WriteSaveData's result.
int AnswerSaveRequest(CTaskInfo*, UINT message, LPARAM parameter)
{
    const auto* const request = reinterpret_cast<const TaskRequest*>(parameter);
    if (message != TASK_NOTIFY_REQUEST || request->task || request->kind != 0)
        return E_UNEXPECTED;
    return request->argument ? 0 : E_POINTER;
}

TEST_F(TaskControlerTest, WriteSaveDataAsksTheBaseRoot)
{
    CRWFile file;
    EXPECT_EQ(Controller().WriteSaveData(nullptr), E_INVALIDARG);
    EXPECT_EQ(Controller().WriteSaveData(&file), S_OK);
    Controller().BaseRoot()->SetNotifyFunc(AnswerSaveRequest);
    EXPECT_EQ(Controller().WriteSaveData(&file), S_OK);
    Controller().BaseRoot()->SetNotifyFunc([](CTaskInfo*, UINT, LPARAM) { return static_cast<int>(E_ACCESSDENIED); });
    // A negative answer from the base root is passed on unchanged.
    EXPECT_EQ(Controller().WriteSaveData(&file), E_ACCESSDENIED);

    CTaskController bare;
    EXPECT_EQ(bare.WriteSaveData(&file), E_OBJECT_MISSING);
}

}  // namespace
