#include "Game/slgpart/SLGUtils.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Lib/app/Report.h"

HRESULT SLGSetDefaultFilter(CRenderScene* scene)
{
    g_Graphics.SetScreenViewport();
    g_Graphics.ApplyDefaultStateBlock();
    HRESULT hr = S_OK;
    for (DWORD stage = 0; stage < 2 && SUCCEEDED(hr); ++stage) {
        hr = g_Graphics.SetMipmapEnable(stage, true);
        if (FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "g_Graphics.SetMipmapEnable() の実行に失敗。");
            SetExitErrorHr(SRC_LOC, hr);
        } else {
            hr = g_Graphics.SetConfiguredFiltering(stage);
        }
    }
    if (SUCCEEDED(hr) && scene)
        hr = scene->AttachDevice(&g_Graphics.GetDeviceCaps(), g_Graphics.GetDevice());
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SLGSetDefaultFilter() の実行に失敗。");
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT SLGDrawBloom(IDirect3DDevice9* device, CTexture* source, CTexture* work, INT, INT, INT)
{
    if (!device || !source || !work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "E_INVALIDARG.");
        return E_INVALIDARG;
    }
    return 1;
}

int SendParentTaskMessage(CTaskInfo* const task, const DWORD id, const LPARAM first, const LPARAM second)
{
    if (!task)
        return 0;
    SLGParentMessage message{task, id, first, second};
    return task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&message));
}
