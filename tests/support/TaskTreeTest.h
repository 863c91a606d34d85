#pragma once
// A test with a fresh task controller on the test's thread, the exit-error
// record emptied, the reports and exit boxes collected, and tasks that write
// what the controller does with them into one event list.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"
#include "support/ReportRecorder.h"

// The work of a recording task: what its functions do besides recording.
class RecordingWork : public ITaskWork {
public:
    std::function<int(CTaskInfo*)> onMove;
    std::function<int(CTaskInfo*)> onDraw;
    std::function<int(CTaskInfo*, UINT, LPARAM)> onNotify;
};

// The work of the first child of `parent` whose work is a `Work`; null when none is.
template <class Work>
Work* ChildWork(const CTaskInfo* const parent)
{
    const CChain& children = parent->ChildList();
    for (const CChain* node = children.Next(); node != &children; node = node->Next())
        if (auto* const work = dynamic_cast<Work*>(CTaskInfo::FromNode(node)->Work()))
            return work;
    return nullptr;
}

class TaskTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_current = this;
        InitLog();
        SetMainThreadId(GetCurrentThreadId());
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            exitBoxes.push_back(request.text);
            return IDOK;
        });
        ShowExitError(nullptr);
        exitBoxes.clear();
        g_FrameTimer = FrameTimer{};
        g_TaskController = std::make_unique<CTaskController>();
        ASSERT_TRUE(g_TaskController->Init(&control, nullptr));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
    }
    void TearDown() override
    {
        g_TaskController.reset();
        ShowExitError(nullptr);
        SetMessageBoxHook({});
        EndLog();
        s_current = nullptr;
    }

    CTaskController& Controller() { return *g_TaskController; }
    CTaskInfo* Root() { return Controller().Root(); }

    // A shown task with a recording work, move and draw functions, added under the parent (null: top level).
    CTaskInfo* MakeTask(const char* name, DWORD mvPrio, DWORD drPrio, CTaskInfo* parent = nullptr,
                        CTaskInfo** owner = nullptr)
    {
        CTaskInfo* const task = MakeLooseTask(name, mvPrio, drPrio, owner);
        AddTask(parent, task);
        ShowTask(task);
        return task;
    }
    // The same, not registered.
    CTaskInfo* MakeLooseTask(const char* name, DWORD mvPrio, DWORD drPrio, CTaskInfo** owner = nullptr)
    {
        static const CTaskWorkAlloc<RecordingWork> allocator;
        CTaskInfo* const task = CreateTaskInfo(SRC_LOC, owner, name);
        task->SetMvPrio(mvPrio);
        task->SetDrPrio(drPrio);
        task->SetMoveFunc(RecordMove, nullptr);
        task->SetDrawFunc(RecordDraw, nullptr);
        task->SetNotifyFunc(RecordNotify);
        CreateTaskWork(task, RecordRelease, &allocator, "RecordingWork");
        return task;
    }
    static RecordingWork* Work(CTaskInfo* task)
    {
        RecordingWork* work = nullptr;
        GetTaskWorkAs(task, &work);
        return work;
    }

    // Runs frames and answers the events they wrote.
    std::vector<std::string> RunFrames(int count = 1)
    {
        events.clear();
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(Controller().Run());
        return events;
    }

    // Events: "move X", "draw X", "release X", "notify X m p" (p is a task name or a number).
    std::vector<std::string> events;
    bool recordNotifications = false;
    std::vector<std::string> exitBoxes;
    GsUIF::CControl control;
    ReportRecorder reports;

private:
    static void Record(const std::string& event) { s_current->events.push_back(event); }
    static int* RecordMove(int* result, CTaskInfo* task)
    {
        Record(std::string("move ") + task->NameText());
        RecordingWork* const work = Work(task);
        *result = work && work->onMove ? work->onMove(task) : TaskContinue;
        return result;
    }
    static int* RecordDraw(int* result, CTaskInfo* task)
    {
        Record(std::string("draw ") + task->NameText());
        RecordingWork* const work = Work(task);
        *result = work && work->onDraw ? work->onDraw(task) : TaskContinue;
        return result;
    }
    static int* RecordRelease(int* result, CTaskInfo* task)
    {
        Record(std::string("release ") + task->NameText());
        return DeleteTaskWork(result, task);
    }
    static int RecordNotify(CTaskInfo* task, UINT message, LPARAM parameter)
    {
        if (s_current->recordNotifications) {
            const bool aboutChild = message >= TASK_NOTIFY_CHILD_RELEASED && message <= TASK_NOTIFY_CHILD_VISIBLE;
            const std::string value = aboutChild ? reinterpret_cast<CTaskInfo*>(parameter)->NameText()
                                                 : std::to_string(parameter);
            Record("notify " + std::string(task->NameText()) + " " + std::to_string(message) + " " + value);
        }
        RecordingWork* const work = task->Work() ? dynamic_cast<RecordingWork*>(task->Work()) : nullptr;
        return work && work->onNotify ? work->onNotify(task, message, parameter) : 0;
    }


    static inline TaskTreeTest* s_current = nullptr;
};
