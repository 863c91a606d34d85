#pragma once
// What the adventure task's states share: one state's step on the task's
// work, the move to the next state, and the program's UI root.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/Report.h"

namespace AdvPart {

// The action that holds the text's fast-forward.
constexpr DWORD ADV_FAST_FORWARD_ACTION = 0x1000;

// Runs one state's step on the task's work: a failure is the run's exit error.
template <class Step>
int* RunState(int* result, CTaskInfo* const task, Step step)
{
    CTWork_Adventure* work = nullptr;
    HRESULT hr = GetAdventureWorkOfTask(task, &work);
    if (SUCCEEDED(hr))
        hr = step(*work);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

inline HRESULT Next(CTaskInfo* const task, const TaskFunction state)
{
    task->SetMoveFunc(state, nullptr);
    return S_OK;
}

// While it is hidden no UI item takes input.
void ShowUiRoot(bool show);

}  // namespace AdvPart
