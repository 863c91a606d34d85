#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"

HRESULT MakeScreenEffectTask(CTaskInfo** ownerSlot, CTaskInfo* parent, const ITaskWorkAlloc* allocator,
                             const char* typeName, const ScreenEffectSetup& setup,
                             const ScreenEffectFunctions& functions, DWORD mvPrio, DWORD drPrio)
{
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, ownerSlot, "");
    if (!task)
        return ReportError(SRC_LOC, E_FAIL);
    ITaskWork* const work = CreateTaskWork(task, DeleteTaskWork, allocator, typeName);
    const HRESULT hr = work ? setup(work, task) : E_FAIL;
    if (FAILED(hr)) {
        ReportError(SRC_LOC, hr);
        ReleaseTask(task, SRC_LOC);
        return hr;
    }
    task->SetMvPrio(mvPrio);
    task->SetDrPrio(drPrio);
    task->SetMoveFunc(functions.move, functions.moveFollowUp);
    task->SetDrawFunc(functions.draw, nullptr);
    ShowTask(task);
    if (!AddTask(parent, task)) {
        ReleaseTask(task, SRC_LOC);
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

void RecordScreenEffectFailure(int* result, HRESULT hr)
{
    SetExitErrorHr(SRC_LOC, hr);
    TaskAnswer(result, TaskError);
}

bool IsScreenEffectHidden(bool hideFlag)
{
    return hideFlag && !g_SystemInf.IsScreenEffectEnabled(false);
}

bool BeginScreenEffectScene()
{
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetScreenViewport();
    return SUCCEEDED(g_Graphics.BeginScene());
}

void EndScreenEffectScene()
{
    g_Graphics.EndScene();
}

void SetScreenCopyStates()
{
    g_Graphics.SetScreenViewport();
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetConfiguredFiltering(0);
}

HRESULT CaptureScreen(CTexture* texture, const RECT* area)
{
    SetScreenCopyStates();
    const HRESULT hr = g_Graphics.CopyBackBufferToTexture(texture, area);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}
