/*
 * Holds one square texture and one back-buffer-sized surface on the graphics object, shared by the
 * transitions through a global manager. Init creates both before it stores either, so a failed
 * creation leaves the manager empty, and Release hands both back to the device that made them.
 * GetTexture links the shared texture to the requested capture and uploads it, so the picture in
 * it lasts until a different capture is requested.
 */
#include "Common/EffectControl/Transition/TransManager.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"

CTransManager g_TransManager;

namespace {

constexpr DWORD kNoPowerOfTwo = 0xFFFFFFFFu;

}  // namespace

CTransManager::~CTransManager()
{
    Release();
}

HRESULT CTransManager::Init(CGraphics* graphics)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const DWORD width = RoundUpPowerOfTwo(graphics->GetBackBufferWidth());
    const DWORD height = RoundUpPowerOfTwo(graphics->GetBackBufferHeight());
    if (width == kNoPowerOfTwo || height == kNoPowerOfTwo)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The texture is square, so the larger rounded side counts: a back buffer of 1280 by 720
    // rounds to 2048 by 1024 and gives a side of 2048.
    const DWORD side = std::max(width, height);
    if (m_texture && m_texture->GetEdge() >= side)
        return S_OK;
    Release();
    CVTexture* texture = nullptr;
    HRESULT hr = graphics->CreateTexture(&texture, side, 1, kFormatDefault, false, "");
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CVSurface* surface = nullptr;
    hr = graphics->CreateSurface(&surface, graphics->GetBackBufferWidth(), graphics->GetBackBufferHeight(),
                                 kFormatBackBuffer, true, true, "");
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        // The texture is known to the local pointer alone at this point, so Release could not find
        // it later.
        graphics->ReleaseTexture(texture);
        return hr;
    }
    m_texture = texture;
    m_surface = surface;
    m_device = graphics;
    m_current = nullptr;
    return S_FALSE;
}

void CTransManager::Release()
{
    if (!m_device)
        return;
    m_device->ReleaseTexture(m_texture);
    m_device->ReleaseSurface(m_surface);
    m_texture = nullptr;
    m_surface = nullptr;
    m_device = nullptr;
}

CVTexture* CTransManager::GetTexture(CSTexture* capture)
{
    if (!capture || !m_texture)
        return ReportError(SRC_LOC, nullptr);
    if (m_texture->GetSourceTexture() != capture) {
        if (const HRESULT hr = m_texture->SetSourceTexture(capture); FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    }
    // A failed link or upload is reported but the texture is still returned, so a non-null answer
    // does not prove that the upload worked.
    if (const HRESULT hr = m_texture->Update(false); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return m_texture;
}

HRESULT InitTransManager()
{
    const HRESULT hr = g_TransManager.Init(&g_Graphics);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

void ReleaseTransManager()
{
    g_TransManager.Release();
}
