/*
 * Copies the back buffer into a texture, and turns drawing to a surface or a texture's top level.
 * Each surface fetched here carries a reference that is released on every path. A successful
 * switch leaves the device inside a scene on the new target; the old target is not remembered, so
 * a caller that wants it back must keep it.
 */
#include "Game/slgpart/SLGRenderTarget.h"

#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/Report.h"

namespace {

constexpr LONG kScreenWidth = 800;
constexpr LONG kScreenHeight = 600;

HRESULT Failed(const SourceLocation& where, const char* text)
{
    ReportMessage(where, REPORT_ERROR, "%s", text);
    return E_FAIL;
}

}  // namespace

HRESULT CopyBackBuffer(IDirect3DDevice9* const device, CTexture* const texture, const UINT size)
{
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return Failed(SRC_LOC, "GetBackBuffer() Error.");
    IDirect3DSurface9* level = nullptr;
    if (!texture->GetTexture() || FAILED(texture->GetTexture()->GetSurfaceLevel(0, &level))) {
        // The back buffer's reference is already held at this point, so this early return has to
        // give it back.
        back->Release();
        return Failed(SRC_LOC, "GetSurfaceLevel() Error.");
    }
    const RECT from{0, 0, kScreenWidth, kScreenHeight};
    const RECT to{0, 0, static_cast<LONG>(size), static_cast<LONG>(size)};
    const HRESULT hr = device->StretchRect(back, &from, level, &to, D3DTEXF_NONE);
    level->Release();
    back->Release();
    return FAILED(hr) ? Failed(SRC_LOC, "StretchRect() Error.") : S_OK;
}

HRESULT SetRenderTargetForSurface(const BOOL endSceneFirst, const UINT width, const UINT height,
                                  IDirect3DDevice9* const device, IDirect3DSurface9* const surface)
{
    // BeginScene below fails while a scene is open, so a caller already inside one must ask for
    // this.
    if (endSceneFirst && FAILED(device->EndScene()))
        return Failed(SRC_LOC, "EndScene() Error.");
    if (FAILED(device->SetRenderTarget(0, surface)))
        return Failed(SRC_LOC, "SetRenderTarget() Error.");
    // SetRenderTarget resets the viewport to the whole new target, so the size has to be set after
    // it; set earlier, it would be lost.
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    viewport.Width = width;
    viewport.Height = height;
    if (FAILED(device->SetViewport(&viewport)))
        return Failed(SRC_LOC, "SetViewport() Error.");
    return device->BeginScene();
}

HRESULT SetRenderTargetForTexture(CTexture* const texture, const UINT size, IDirect3DDevice9* const device,
                                  const BOOL endSceneFirst)
{
    IDirect3DSurface9* level = nullptr;
    if (!texture->GetTexture() || FAILED(texture->GetTexture()->GetSurfaceLevel(0, &level)))
        return Failed(SRC_LOC, "GetSurfaceLevel() Error.");
    const HRESULT hr = SetRenderTargetForSurface(endSceneFirst, size, size, device, level);
    // The device holds its own reference to its render target, so the surface stays alive after
    // this.
    level->Release();
    return FAILED(hr) ? Failed(SRC_LOC, "SetRenderTargetForSurface() Error.") : S_OK;
}
