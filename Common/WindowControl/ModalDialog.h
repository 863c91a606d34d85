#pragma once
// The task of a modal screen: made as the pending root (the running tree is
// suspended behind it) with a capture of the last frame. The dialogs' steps
// draw that frame as the background, open the dialog, wait for it to close,
// let the work take the result and end, so that the suspended tree resumes;
// their works offer Capture, MakeBackground, OpenDialog, IsDialogOver and Finish.

#include "Common/Initial.h"
#include "Common/Tasks/InterruptBg.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

// A move function that ends its own task.
int* EndSelfState(int* result, CTaskInfo* task);

// What every modal screen's work holds: the capture of the frame behind it
// and the screen's own task once it is open.
class CModalDialogWork : public ITaskWork {
public:
    HRESULT MakeBackground(CTaskInfo* task) { return m_capture.MakeBackground(task); }
    bool IsDialogOver() const { return !m_dialog || !m_dialog->IsActive(); }
    CInterruptCapture& Capture() { return m_capture; }
    CTaskInfo* Dialog() const { return m_dialog; }

protected:
    CInterruptCapture m_capture;
    CTaskInfo* m_dialog = nullptr;
};

namespace modal_dialog {

template <class Work>
int* FinishStep(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    work->Finish();
    task->SetMoveFunc(GotoNextMoveFunc, EndSelfState);
    return TaskAnswer(result, TaskContinue);
}

template <class Work>
int* WaitStep(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->IsDialogOver())
        task->SetMoveFunc(FinishStep<Work>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

template <class Work>
int* OpenStep(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->OpenDialog(task);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(GotoNextMoveFunc, WaitStep<Work>);
    return TaskAnswer(result, TaskContinue);
}

template <class Work>
int* BackgroundStep(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->MakeBackground(task);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(OpenStep<Work>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace modal_dialog

// The root task with its work filled by `init` (an HRESULT of the work),
// pushed as the pending root, the capture of the next presented frame
// requested; `first` is its move function (BackgroundStep for the dialogs).
template <class Work, class Init>
HRESULT CreateModalDialogTask(CTaskInfo** slot, TaskFunction first, TaskFunction draw, Init init)
{
    Work* made = nullptr;
    const auto setup = [&made, &init](Work& work, CTaskInfo*) {
        made = &work;
        return init(work);
    };
    const HRESULT hr = MakeTask<Work>(SRC_LOC, slot, nullptr, "",
                                      {.move = first,
                                       .draw = draw,
                                       .mvPrio = 0,
                                       .drPrio = 0,
                                       .join = TaskJoin::PendingRoot,
                                       .workReport = TaskSetupReport::WithCode},
                                      setup);
    if (FAILED(hr))
        return hr;
    return made->Capture().Request();
}
