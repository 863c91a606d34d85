/*
 * Wraps the global graphics object and the system settings in the small steps that the move and
 * draw templates and the effects' own Draw functions call.
 */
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
    // The option is looked up only for an effect that carries the flag; one without it is drawn
    // whatever the option says.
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
