/*
 * Runs a question dialog as a child task while its parent keeps going. CreateQueryDialogEs checks
 * the arguments and the settings, then makes a task whose work object stores the request; the
 * first move step opens the dialog, and the later steps poll it until it is over. The work object
 * holds the request and the dialog's task pointer, which both move functions reach through the
 * task.
 */
#include "Common/WindowControl/QueryDialogEs.h"

#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kGlyphPageEdge = 256;

int* EsWaitDialog(int* result, CTaskInfo* task)
{
    CTWork_QueryDialogEs* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Finish comes before End so that the suppression is done by the time the owner sees the task
    // end.
    if (work->IsDialogOver()) {
        work->Finish();
        task->End();
    }
    return TaskAnswer(result, TaskContinue);
}

int* EsOpenDialog(int* result, CTaskInfo* task)
{
    CTWork_QueryDialogEs* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->OpenDialog(task);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Swapping the move function is what makes the opening happen once; EsWaitDialog takes the
    // following steps.
    task->SetMoveFunc(EsWaitDialog, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT CreateQueryDialogEs(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, DWORD* answer,
                            BYTE* clickByte, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption, DWORD options,
                            UINT confirmationType)
{
    if (!answer || !IsKnownConfirmationType(confirmationType))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // S_FALSE passes SUCCEEDED, so a caller has to compare for it before expecting a task or an
    // answer.
    if (!g_SystemInf.IsConfirmEnabled(confirmationType))
        return S_FALSE;
    // The capture copies the pointers, not what they point to.
    const auto init = [=](CTWork_QueryDialogEs& work, CTaskInfo*) {
        return work.Init(answer, clickByte, question, yesCaption, noCaption, options, confirmationType, drPrio);
    };
    return MakeTask<CTWork_QueryDialogEs>(SRC_LOC, slot, parent, "CTWork_QueryDialogEs",
                                          {.move = EsOpenDialog,
                                           .mvPrio = mvPrio,
                                           .drPrio = drPrio,
                                           .workReport = TaskSetupReport::WithCode},
                                          init);
}

CTWork_QueryDialogEs::~CTWork_QueryDialogEs()
{
    EndTaskDetach(m_dialog);
}

HRESULT CTWork_QueryDialogEs::Init(DWORD* answer, BYTE* clickByte, LPCSTR question, LPCSTR yesCaption,
                                   LPCSTR noCaption, DWORD options, UINT confirmationType, DWORD drPrio)
{
    m_drPrio = drPrio;
    return m_request.Init(answer, clickByte, question, yesCaption, noCaption, options, confirmationType);
}

HRESULT CTWork_QueryDialogEs::OpenDialog(CTaskInfo* task)
{
    QueryDialogParams params{};
    if (const HRESULT hr = m_request.MakeParams(&params); FAILED(hr))
        return hr;
    params.glyphPageSize = kGlyphPageEdge;
    params.drPrio = m_drPrio;
    return CreateQueryDialog(&m_dialog, task, &params);
}

bool CTWork_QueryDialogEs::IsDialogOver() const
{
    // A null dialog pointer counts as over, so the wait can't hang on it.
    return !m_dialog || !m_dialog->IsActive();
}
