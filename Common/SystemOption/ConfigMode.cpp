/*
 * Runs the configuration screen as the child of a modal root task. TMakeConfigInter makes the root
 * once the capture request is accepted; the root's first move, ConfigInterStart, builds the
 * background and then the child, and hands over to ConfigInterRun, which checks the child on each
 * move and ends the root once the child is inactive. The work object holds the child and the mouse
 * byte whose address the child is given.
 */
#include "Common/SystemOption/ConfigMode.h"

#include "Common/main.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kScreenPrio = 10;

class CTWork_ConfigInter : public CModalDialogWork {
public:
    // The child was given the address of the mouse byte in this object, so it is ended while the
    // object still exists.
    ~CTWork_ConfigInter() override { EndTaskDetach(m_child); }

    HRESULT Open(CTaskInfo* task)
    {
        HRESULT hr = MakeBackground(task);
        if (SUCCEEDED(hr))
            hr = TMakeConfigMode(&m_child, task, kScreenPrio, kScreenPrio, &mouse);
        return hr;
    }
    // A null child counts as over, so the root ends instead of waiting.
    bool IsScreenOver() const { return !m_child || !m_child->IsActive(); }

    BYTE mouse = 0;

private:
    CTaskInfo* m_child = nullptr;
};

int* ConfigInterRun(int* result, CTaskInfo* task)
{
    CTWork_ConfigInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->IsScreenOver())
        task->SetMoveFunc(GotoNextMoveFunc, EndSelfState);
    return TaskAnswer(result, TaskContinue);
}

int* ConfigInterStart(int* result, CTaskInfo* task)
{
    CTWork_ConfigInter* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->Open(task);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(ConfigInterRun, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeConfigInter(const BYTE* const openedByMouse)
{
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    // The capture is asked for before the push, so a refused one pushes nothing.
    const auto setup = [openedByMouse](CTWork_ConfigInter& work, CTaskInfo*) {
        // A null pointer gives 0, and any nonzero byte, say 5, becomes 1.
        work.mouse = openedByMouse && *openedByMouse ? 1 : 0;
        const HRESULT hr = work.Capture().Request();
        if (SUCCEEDED(hr))
            g_FrameTimer.discardNextStep = true;
        return hr;
    };
    return MakeTask<CTWork_ConfigInter>(SRC_LOC, nullptr, nullptr, "CTWork_ConfigInter",
                                        {.move = ConfigInterStart,
                                         .draw = IdleTaskFunction,
                                         .mvPrio = 0,
                                         .drPrio = 0,
                                         .join = TaskJoin::PendingRoot},
                                        setup);
}
