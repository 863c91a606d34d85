/*
 * Holds helpers for drawing, input and messages. SLGSetDefaultFilter puts the device into its
 * standard state, and SLGDrawBloom builds a glow by passing a small copy of the frame back and
 * forth between two textures before laying it over the screen. The input helpers turn a pad level
 * into a strength while keeping a held bit in the caller's word. The remaining two forward a
 * request to a parent task and open a question dialog.
 */
#include "Game/slgpart/SLGUtils.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGRenderTarget.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr BYTE kFirmPress = 32;
constexpr UINT kMapConfirmation = 17;
constexpr LONG kBloomEdge = 256;
constexpr LONG kBloomScreenWidth = 800;
constexpr LONG kBloomScreenHeight = 600;
constexpr D3DCOLOR kBloomClear = 0xFF404040;
constexpr BYTE kBloomNearAlpha = 64;
constexpr BYTE kBloomFarAlpha = 32;

// The saved render target goes with the failure.
HRESULT BloomFailed(const SourceLocation& where, const char* text, IDirect3DSurface9* const target)
{
    ReportMessage(where, REPORT_ERROR, "%s", text);
    if (target)
        target->Release();
    return E_FAIL;
}

// The whole texture at its own size, offset by (x, y), in white at that alpha.
void DrawBloomQuad(QuadDrawer& plane, const CTexture* const texture, const int x, const int y, const BYTE alpha)
{
    SetQuadColor(plane, 0xFFFFFF);
    SetQuadAlpha(plane, alpha);
    DrawQuad(plane, static_cast<float>(x), static_cast<float>(y), texture, RECT{0, 0, kBloomEdge, kBloomEdge}, 1.0f,
             1.0f, 0);
}

}  // namespace

HRESULT SLGSetDefaultFilter(CRenderScene* scene)
{
    g_Graphics.SetScreenViewport();
    // The default block comes first, so the mipmap and filter settings below are laid over it.
    g_Graphics.ApplyDefaultStateBlock();
    HRESULT hr = S_OK;
    // The loop stops at the first stage that fails, and the scene is then not attached.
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

HRESULT SLGDrawBloom(IDirect3DDevice9* const device, CTexture* const source, CTexture* const work, const INT radius,
                     const INT glowAlpha, const INT imageAlpha)
{
    if (!device || !source || !work) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "E_INVALIDARG.");
        return E_INVALIDARG;
    }
    SLGSetLinerFiler(device, FALSE, FALSE);
    if (FAILED(CopyBackBuffer(device, source, kBloomEdge)))
        return BloomFailed(SRC_LOC, "CopyBackBuffer() Error.", nullptr);
    // Direct3D 9 resets the viewport when the render target changes, so its size is kept here for
    // the way back.
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    IDirect3DSurface9* target = nullptr;
    // GetRenderTarget adds a reference to the surface. From here on each exit has to release it:
    // BloomFailed does so on failure, the end of the function on success.
    if (FAILED(device->GetRenderTarget(0, &target)))
        return BloomFailed(SRC_LOC, "GetRenderTarget() Error.", nullptr);
    QuadDrawer plane;
    PlaneCtrlStartup(plane, device);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);

    // The frame times itself in the work texture, then back into the copy.
    if (FAILED(SetRenderTargetForTexture(work, kBloomEdge, device, FALSE)))
        return BloomFailed(SRC_LOC, "SetRenderTargetForTexture() 001 Error.", target);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBloomClear, 1.0f, 0);
    SetPlaneNormalBlend(plane);
    DrawBloomQuad(plane, source, 0, 0, 0xFF);
    // Multiplying the frame by itself darkens the middle tones and keeps the bright ones: 255
    // stays 255, while 128 falls to about 64. What remains bright feeds the glow.
    SetPlaneMultiplyBlend(plane);
    DrawBloomQuad(plane, source, 0, 0, 0xFF);
    if (FAILED(SetRenderTargetForTexture(source, kBloomEdge, device, TRUE)))
        return BloomFailed(SRC_LOC, "SetRenderTargetForTexture() 002 Error.", target);
    SetPlaneNormalBlend(plane);
    DrawBloomQuad(plane, work, 0, 0, 0xFF);

    // Blurred across, then down.
    const int passes = radius + 1;
    if (FAILED(SetRenderTargetForTexture(work, kBloomEdge, device, TRUE)))
        return BloomFailed(SRC_LOC, "SetRenderTargetForTexture() 003 Error.", target);
    // The work texture still holds the squared frame, and the shifted copies are blended onto it.
    // The farthest go first, so the nearest are covered least and weigh most. A radius of 2 draws
    // at 3, 2 and 1 texels; a radius of 0 still draws at 1.
    for (int k = passes; k >= 1; --k) {
        DrawBloomQuad(plane, source, -k, 0, kBloomNearAlpha);
        DrawBloomQuad(plane, source, k, 0, kBloomFarAlpha);
    }
    if (FAILED(SetRenderTargetForTexture(source, kBloomEdge, device, TRUE)))
        return BloomFailed(SRC_LOC, "SetRenderTargetForTexture() 004 Error.", target);
    // The source now receives the result of the first blur, shifted up and down, over the squared
    // frame it already held.
    for (int k = passes; k >= 1; --k) {
        DrawBloomQuad(plane, work, 0, -k, kBloomNearAlpha);
        DrawBloomQuad(plane, work, 0, k, kBloomFarAlpha);
    }
    if (FAILED(SetRenderTargetForTexture(work, kBloomEdge, device, TRUE)))
        return BloomFailed(SRC_LOC, "SetRenderTargetForTexture() 004 Error.", target);
    // Linear filtering returns before the 256-texel textures are stretched to 800 by 600.
    SLGSetLinerFiler(device, TRUE, TRUE);
    DrawBloomQuad(plane, source, 0, 0, 0xFF);
    // Adding the same picture once more doubles its brightness: 100 becomes 200. The work texture
    // ends as the doubled glow, the source as the plain blurred picture.
    SetPlaneAddBlend(plane);
    DrawBloomQuad(plane, source, 0, 0, 0xFF);

    if (FAILED(SetRenderTargetForSurface(TRUE, viewport.Width, viewport.Height, device, target)))
        return BloomFailed(SRC_LOC, "SetRenderTargetForSurface() 001 Error.", target);
    const RECT screen{0, 0, kBloomScreenWidth, kBloomScreenHeight};
    // Only the low byte counts, so 256 draws nothing. At 255 the blurred picture replaces the
    // frame under it.
    if (const BYTE alpha = static_cast<BYTE>(imageAlpha)) {
        SetPlaneNormalBlend(plane);
        SetQuadAlpha(plane, alpha);
        const RECT whole{0, 0, kBloomEdge, kBloomEdge};
        BltStretch(plane, screen, source, &whole, 1.0f, 1.0f, 0);
    }
    if (const BYTE alpha = static_cast<BYTE>(glowAlpha)) {
        SetPlaneAddBlend(plane);
        // Scaled slightly down: 255 becomes 254, 128 becomes 127 and 1 becomes 0.
        SetQuadAlpha(plane, (alpha * 255) >> 8);
        const RECT inner{2, 2, kBloomEdge, kBloomEdge};
        BltStretch(plane, screen, work, &inner, 1.0f, 1.0f, 0);
    }
    target->Release();
    device->EndScene();
    // A success code other than S_OK, so callers must test it with SUCCEEDED or FAILED and not
    // compare it with S_OK.
    return 1;
}

int SendParentTaskMessage(CTaskInfo* const task, const DWORD id, const LPARAM first, const LPARAM second)
{
    if (!task)
        return 0;
    // The request lives on this stack frame, so the parent may use the pointer only during the
    // call.
    TaskRequest request{task, id, reinterpret_cast<void*>(first), second};
    return task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
}

float SLGInputStrengthOfLevel(const BYTE level, DWORD* const held, const DWORD mask)
{
    // A level of 32 answers about 0.13 and sets the bits; 31 answers 0 and clears them. If 128 is
    // followed by 0, the answers are about 0.5 and then 1.0, which repeats at level 0 until the
    // bits are cleared. The held pointer must not be null.
    if (level >= kFirmPress) {
        *held |= mask;
        return static_cast<float>(level) / 255.0f;
    }
    if (level > 0) {
        *held &= ~mask;
        return 0.0f;
    }
    return (*held & mask) ? 1.0f : 0.0f;
}

float SLGGetInputStrength(DWORD* const held, const DWORD mask)
{
    return SLGInputStrengthOfLevel(g_InputPlus.GetCommandLevel(mask), held, mask);
}

HRESULT SLGCreateQueryDialog(DWORD* const answer, BYTE* const clickByte, CTaskInfo* const parent,
                             CTaskInfo** const slot, const DWORD mvPrio, const LPCSTR question,
                             const LPCSTR yesCaption, const LPCSTR noCaption, const DWORD options)
{
    return CreateQueryDialogEs(slot, parent, mvPrio, mvPrio, answer, clickByte, question, yesCaption, noCaption,
                               options, kMapConfirmation);
}
