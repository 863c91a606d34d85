#pragma once
// The task functions the character menu screens share: the move runs the
// work's current state function (a failure is the run's fatal error), the
// draw runs its current draw function inside a scene of its own.

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/main.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"

// The frame's elapsed milliseconds, as the screens' counters take them.
inline LONG ExclFrameMs()
{
    return static_cast<LONG>(g_FrameTimer.timeStep);
}

template <class Work>
int* ExclScreenMove(int* result, CTaskInfo* const task)
{
    Work* work = nullptr;
    if (FAILED(GetTaskWorkAs(task, &work)))
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    Work& self = *work;
    if (self.stateFunction)
        if (const HRESULT hr = (self.*self.stateFunction)(); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

template <class Work>
int* ExclScreenDraw(int* result, CTaskInfo* const task)
{
    Work* work = nullptr;
    if (FAILED(GetTaskWorkAs(task, &work)) || !work->drawFunction)
        return TaskAnswer(result, TaskContinue);
    Work& self = *work;
    if (SUCCEEDED(g_Graphics.BeginScreenScene())) {
        (self.*self.drawFunction)();
        g_Graphics.EndScene();
    }
    return TaskAnswer(result, TaskContinue);
}

// The task's work as Work, or null.
template <class Work>
Work* ExclWorkOf(CTaskInfo* const task)
{
    Work* work = nullptr;
    return task && SUCCEEDED(GetTaskWorkAs(task, &work)) ? work : nullptr;
}

// Release function: the work's resources, then the work.
template <class Work>
int* ExclScreenRelease(int* result, CTaskInfo* const task)
{
    if (Work* const work = ExclWorkOf<Work>(task))
        work->ReleaseAll();
    return DeleteTaskWork(result, task);
}
