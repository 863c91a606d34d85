/*
 * Forwards each call on a picture target to the one object it wraps, a surface or else a texture,
 * so a loader need not know which it fills. Apart from IsNull, the members use the texture without
 * a null test when there is no surface, so callers check IsNull first. Create must come before
 * GetDesc and Lock unless the wrapped object already holds pixels.
 */
#include "Common/Utilitys/PictureTarget.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

HRESULT CheckPictureExtent(UINT width, UINT height)
{
    const D3DCAPS9& caps = g_Graphics.GetDeviceCaps();
    if (!g_Graphics.GetDevice() || (width <= caps.MaxTextureWidth && height <= caps.MaxTextureHeight))
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : %ux%u is above %ux%u", width, height, caps.MaxTextureWidth,
                  caps.MaxTextureHeight);
    return E_INVALID_DATA;
}

HRESULT CPictureTarget::Create(UINT width, UINT height, D3DFORMAT format)
{
    if (m_surface) {
        if (const HRESULT hr = CheckPictureExtent(width, height); FAILED(hr))
            return hr;
        return m_surface->Create(&g_Graphics, width, height, format);
    }
    // The limit is checked on the edge, not on the picture: 300x200 takes the larger side, 300,
    // and asks for a 512x512 texture.
    const DWORD edge = RoundUpPowerOfTwo(std::max(width, height));
    if (const HRESULT hr = CheckPictureExtent(edge, edge); FAILED(hr))
        return hr;
    return m_texture->Create(&g_Graphics, edge, format);
}

HRESULT CPictureTarget::GetDesc(UINT* width, UINT* height, D3DFORMAT* format)
{
    D3DSURFACE_DESC desc{};
    const HRESULT hr = m_surface ? m_surface->GetDesc(&desc) : m_texture->GetDesc(&desc);
    if (FAILED(hr))
        return hr;
    *width = desc.Width;
    *height = desc.Height;
    *format = desc.Format;
    return S_OK;
}

HRESULT CPictureTarget::Lock(const RECT* rect, DWORD flags, void** bits, INT* pitch)
{
    // Level 0 is the texture's full-size image; Unlock must name the same level.
    return m_surface ? m_surface->LockRect(rect, flags, bits, pitch) : m_texture->LockRect(0, rect, flags, bits, pitch);
}

HRESULT CPictureTarget::Unlock()
{
    return m_surface ? m_surface->UnlockRect() : m_texture->UnlockRect(0);
}

void CPictureTarget::Release()
{
    if (m_surface)
        m_surface->Release();
    else
        m_texture->Release();
}
