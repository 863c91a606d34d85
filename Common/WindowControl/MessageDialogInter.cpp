/*
 * Shows a message dialog as a modal task and reports the outcome to the caller. The factory
 * refuses or skips early, then makes a task whose work copies the text; the modal steps later call
 * OpenDialog, wait, and call Finish. The dialog writes its result and check value into this work,
 * and Finish passes them on, so the caller's result changes only at the end.
 */
#include "Common/WindowControl/MessageDialogInter.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/WindowControl/MessageDialog.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kGlyphPageEdge = 512;
constexpr WORD kTextItemId = 121;
constexpr WORD kRootItemId = 120;
constexpr DWORD kDialogPriority = 10;

}  // namespace

HRESULT CreateMessageDialogInter(CTaskInfo** slot, BYTE* result, LPCSTR text, UINT confirmationType)
{
    if (!text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    // With the confirmation switched off no task is made, and neither the slot nor the result is
    // written here. S_FALSE still passes SUCCEEDED, so a caller must compare for it.
    if (!g_SystemInf.IsConfirmEnabled(confirmationType))
        return S_FALSE;
    return CreateModalDialogTask<CTWork_MessageDialogInter>(
        slot, modal_dialog::BackgroundStep<CTWork_MessageDialogInter>, nullptr,
        [=](CTWork_MessageDialogInter& work) { return work.Init(text, confirmationType, result); });
}

CTWork_MessageDialogInter::~CTWork_MessageDialogInter()
{
    // The field was added to the pages in OpenDialog, so it is released before them.
    m_textField.Release();
    m_pages.Release();
}

HRESULT CTWork_MessageDialogInter::Init(LPCSTR text, UINT confirmationType, BYTE* callerResult)
{
    try {
        // The dialog opens in a later step, so the text is copied here and the caller's buffer is
        // not needed after this.
        m_text = text;
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    m_type = confirmationType;
    m_callerResult = callerResult;
    return S_OK;
}

HRESULT CTWork_MessageDialogInter::OpenDialog(CTaskInfo* task)
{
    const UINT pageSizes[] = {kGlyphPageEdge};
    GsUIF::CControl* const control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    // The steps are chained so that the first failure skips the rest. The pages must exist before
    // the field can be added to them.
    HRESULT hr = m_pages.Create(&g_Graphics, 1, pageSizes);
    if (SUCCEEDED(hr))
        hr = m_textField.Init(&g_Graphics, control, nullptr, kTextItemId);
    if (SUCCEEDED(hr))
        hr = m_pages.AddTextField(&m_textField);
    MessageDialogParams params{};
    if (SUCCEEDED(hr))
        hr = InitMessageDialogParams(&params);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    params.textField = &m_textField;
    // The horizontal middle of the back buffer goes with alignment 1: a width of 800 gives x = 400
    // as the dialog's centre.
    params.x = static_cast<LONG>(g_Graphics.GetBackBufferWidth() >> 1);
    params.y = static_cast<LONG>(g_Graphics.GetBackBufferHeight() >> 1);
    params.alignment = 1;
    params.text = m_text.c_str();
    // A type outside the known range gets no check box, so m_checkValue stays 0 and Finish passes
    // false.
    params.checkValue = m_type < CONFIRM_TYPE_COUNT ? &m_checkValue : nullptr;
    params.result = &m_result;
    params.mvPrio = kDialogPriority;
    params.drPrio = kDialogPriority;
    params.rootId = kRootItemId;
    return CreateMessageDialog(&m_dialog, task, &params);
}

void CTWork_MessageDialogInter::Finish()
{
    SuppressConfirmation(m_type, m_checkValue != 0);
    if (m_callerResult)
        *m_callerResult = m_result;
}
