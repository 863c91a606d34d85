#pragma once
// What every state of the adventure task shares: the verified work, and a
// failure recorded as the run's exit error.

#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/Report.h"

namespace AdvPart {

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

// An interface fade lasts `ms`, or nothing with interface animation off or fast-forward held.
inline DWORD InterfaceFadeMs(const DWORD ms)
{
    return g_SystemInf.IsInterfaceAnimationEnabled() && !IsFastForwardHeld() ? ms : 0;
}

// The program's UI items take input only while their root is shown.
inline void ShowUiRoot(const bool show)
{
    if (GsUIF::CItem* const root = g_UIControl.RootItem())
        root->Show(show);
}

}  // namespace AdvPart
