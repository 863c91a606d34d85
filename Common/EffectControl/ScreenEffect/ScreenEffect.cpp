#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"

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
    return SUCCEEDED(g_Graphics.BeginScreenScene());
}

void EndScreenEffectScene()
{
    g_Graphics.EndScene();
}

HRESULT CaptureScreen(CTexture* texture)
{
    g_Graphics.SetScreenViewport();
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetConfiguredFiltering(0);
    const HRESULT hr = g_Graphics.CopyBackBufferToTexture(texture);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}
