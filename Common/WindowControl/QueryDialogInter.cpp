/*
 * Asks a question in a modal dialog with its own text fields and glyph page.
 * CreateQueryDialogInter rejects bad arguments, a pending root task and switched-off confirmations
 * in that order, then starts the modal task with the stored request. OpenDialog builds the drawing
 * resources and opens the dialog on them, and Finish applies the suppression and ends it.
 */
#include "Common/WindowControl/QueryDialogInter.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kGlyphPageEdge = 512;
constexpr DWORD kDialogDrPrio = 10;

}  // namespace

HRESULT CreateQueryDialogInter(CTaskInfo**, DWORD* answer, BYTE* clickByte, LPCSTR question, LPCSTR yesCaption,
                               LPCSTR noCaption, DWORD options, UINT confirmationType)
{
    if (!answer || !question || !IsKnownConfirmationType(confirmationType))
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    if (!g_SystemInf.IsConfirmEnabled(confirmationType))
        return S_FALSE;
    return CreateModalDialogTask<CTaskWork_QueryDialogInter>(
        nullptr, modal_dialog::BackgroundStep<CTaskWork_QueryDialogInter>, IdleTaskFunction, [=](CTaskWork_QueryDialogInter& work) {
            return work.Request().Init(answer, clickByte, question, yesCaption, noCaption, options,
                                       confirmationType);
        });
}

CTaskWork_QueryDialogInter::~CTaskWork_QueryDialogInter()
{
    // The fields go before the pages they were added to. This also runs after OpenDialog stopped
    // half-way, so Release can meet a field that never had Init.
    for (CTextField& field : m_fields)
        field.Release();
    m_pages.Release();
}

HRESULT CTaskWork_QueryDialogInter::OpenDialog(CTaskInfo* task)
{
    // The count passed to Create has to match the length of this array.
    const UINT pageSizes[] = {kGlyphPageEdge};
    HRESULT hr = m_pages.Create(&g_Graphics, 1, pageSizes);
    // The loop condition carries hr, so the first failure skips the remaining fields and
    // MakeParams and is reported once below.
    for (UINT i = 0; SUCCEEDED(hr) && i < 3; ++i) {
        hr = m_fields[i].Init(&g_Graphics, nullptr, nullptr, 0);
        if (SUCCEEDED(hr))
            hr = m_pages.AddTextField(&m_fields[i]);
    }
    QueryDialogParams params{};
    if (SUCCEEDED(hr))
        hr = m_request.MakeParams(&params);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    params.questionField = &m_fields[0];
    params.yesField = &m_fields[1];
    params.noField = &m_fields[2];
    params.drPrio = kDialogDrPrio;
    return CreateQueryDialog(&m_dialog, task, &params);
}

void CTaskWork_QueryDialogInter::Finish()
{
    m_request.Suppress();
    EndTask(m_dialog);
}
