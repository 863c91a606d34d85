#pragma once
// Task functions that hand the call to the task's work of one class: the move
// step as an HRESULT (a failure is recorded as the fatal error and ends the
// frame), the draw, and the notification of a changed active or visible flag;
// and the quiet lookup of such a work.

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"

// Null for a null task or a work of another class; nothing is reported.
template <class Work>
Work* FindTaskWork(CTaskInfo* task)
{
    Work* work = nullptr;
    return task && CheckedCast(task->Work(), &work) == S_OK ? work : nullptr;
}

template <class Work, HRESULT (Work::*Step)()>
int* WorkMoveFunction(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = (work->*Step)();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

template <class Work, void (Work::*Paint)()>
int* WorkDrawFunction(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    if (GetTaskWorkAs(task, &work) == S_OK)
        (work->*Paint)();
    return TaskAnswer(result, TaskContinue);
}

// Answers 0; a task without such a work is passed over quietly.
template <class Work, void (Work::*OnFlags)()>
int WorkFlagsNotify(CTaskInfo* task, UINT message, LPARAM)
{
    if (message == TASK_NOTIFY_ACTIVE || message == TASK_NOTIFY_VISIBLE)
        if (Work* const work = FindTaskWork<Work>(task))
            (work->*OnFlags)();
    return 0;
}
