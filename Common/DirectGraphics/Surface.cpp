#include "Common/DirectGraphics/Surface.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

CSharedSection& SurfaceSection()
{
    static CSharedSection section;
    return section;
}

}  // namespace

CSurface::CSurface() : m_lock(SurfaceSection()) {}

CSurface::~CSurface()
{
    CSurface::Release();
}

HRESULT CSurface::Create(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                         bool renderTarget, bool lockable)
{
    if (!device) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    Release();
    const CResourceLockGuard guard(m_lock);
    HRESULT hr = m_lock.Open();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = MakeSurface(device, width, height, format, pool, renderTarget, lockable);
    if (FAILED(hr))
        return hr;
    D3DSURFACE_DESC desc{};
    hr = m_surface->GetDesc(&desc);
    if (FAILED(hr)) {
        ReleaseSurfaceObject();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    m_width = desc.Width;
    m_height = desc.Height;
    m_format = desc.Format;
    m_pool = pool;
    m_renderTarget = renderTarget;
    m_lockable = lockable;
    return S_OK;
}

HRESULT CSurface::MakeSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                              bool renderTarget, bool lockable)
{
    HRESULT hr;
    if (renderTarget) {
        if (pool != D3DPOOL_DEFAULT) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error");
            return E_INVALIDARG;
        }
        hr = device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0, lockable ? TRUE : FALSE,
                                        &m_surface, nullptr);
    } else {
        hr = device->CreateOffscreenPlainSurface(width, height, format, pool, &m_surface, nullptr);
    }
    if (FAILED(hr)) {
        m_surface = nullptr;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

void CSurface::ReleaseSurfaceObject()
{
    if (m_surface)
        m_surface->Release();
    m_surface = nullptr;
}

void CSurface::Release()
{
    const CResourceLockGuard guard(m_lock);
    ReleaseSurfaceObject();
    m_width = 0;
    m_height = 0;
    m_format = D3DFMT_UNKNOWN;
    m_pool = D3DPOOL_DEFAULT;
    m_renderTarget = false;
    m_lockable = false;
    m_lock.Close();
}

bool CSurface::ReleaseDeviceObject(IDirect3DDevice9*)
{
    if (m_width != 0 && m_pool == D3DPOOL_DEFAULT)
        ReleaseSurfaceObject();
    return true;
}

bool CSurface::CreateDeviceObject(IDirect3DDevice9* device)
{
    if (m_width == 0 || m_surface)
        return true;
    if (!device) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    return SUCCEEDED(MakeSurface(device, m_width, m_height, m_format, m_pool, m_renderTarget, m_lockable));
}

HRESULT CSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    const CResourceLockGuard guard(m_lock);
    if (!desc)
        return E_INVALIDARG;
    if (!m_surface)
        return E_INVALID_DATA;
    return m_surface->GetDesc(desc);
}

HRESULT CSurface::LockRect(const RECT* rect, DWORD flags, void** bits, INT* pitch)
{
    const CResourceLockGuard guard(m_lock);
    if (!m_surface) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    if (!bits || !pitch) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    D3DLOCKED_RECT locked{};
    const HRESULT hr = m_surface->LockRect(&locked, rect, flags);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    return S_OK;
}

HRESULT CSurface::UnlockRect()
{
    const CResourceLockGuard guard(m_lock);
    if (!m_surface) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    const HRESULT hr = m_surface->UnlockRect();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CSurface::FillColor(D3DCOLOR argb)
{
    const CResourceLockGuard guard(m_lock);
    if (!m_surface) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    if (m_pool != D3DPOOL_DEFAULT)
        return FillByLock(argb);
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = m_surface->GetDevice(&device);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = device->ColorFill(m_surface, nullptr, argb);
    device->Release();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CSurface::FillByLock(D3DCOLOR argb)
{
    PixelFormatInfo info{};
    if (!GetPixelFormatInfo(m_format, &info) || (info.bytesPerPixel != 2 && info.bytesPerPixel != 4)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_WRONG_THREAD;
    }
    const DWORD pixel = ArgbToPixel(m_format, argb);
    D3DLOCKED_RECT locked{};
    const HRESULT hr = m_surface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BYTE* const bits = static_cast<BYTE*>(locked.pBits);
    if (info.bytesPerPixel == 2)
        FillRows16(bits, locked.Pitch, pixel, m_width, m_height);
    else
        FillRows32(bits, locked.Pitch, pixel, m_width, m_height);
    m_surface->UnlockRect();
    return S_OK;
}

HRESULT CSurface::FillColorRef(COLORREF color, BYTE alpha)
{
    const DWORD red = color & 0xFF;
    const DWORD green = (color >> 8) & 0xFF;
    const DWORD blue = (color >> 16) & 0xFF;
    return FillColor(static_cast<DWORD>(alpha) << 24 | red << 16 | green << 8 | blue);
}

HRESULT CSSurface::Create(CGraphics* graphics, UINT width, UINT height, D3DFORMAT format)
{
    if (!graphics) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    return CSurface::Create(graphics->GetDevice(), width, height, graphics->ResolveSurfaceFormat(format),
                            D3DPOOL_SYSTEMMEM, false, false);
}

CVSurface::~CVSurface()
{
    CVSurface::Release();
}

HRESULT CVSurface::Create(CGraphics* graphics, UINT width, UINT height, D3DFORMAT format, bool renderTarget,
                          bool lockable)
{
    if (!graphics) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr = CSurface::Create(graphics->GetDevice(), width, height, graphics->ResolveSurfaceFormat(format),
                                        D3DPOOL_DEFAULT, renderTarget, lockable);
    m_graphics = graphics;
    m_requestedFormat = format;
    m_tempReleased = false;
    m_releasePending = false;
    return hr;
}

void CVSurface::Forget()
{
    m_graphics = nullptr;
    m_tempReleased = false;
    m_releasePending = false;
    m_requestedFormat = D3DFMT_UNKNOWN;
}

void CVSurface::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    Forget();
    CSurface::Release();
}

bool CVSurface::OnDeviceLost()
{
    if (m_graphics && !m_tempReleased)
        ReleaseDeviceObject(m_graphics->GetDevice());
    return true;
}

bool CVSurface::OnDeviceReset()
{
    if (!m_graphics)
        return true;
    SetDescFormat(m_graphics->ResolveSurfaceFormat(m_requestedFormat));
    if (m_tempReleased)
        return true;
    if (!CreateDeviceObject(m_graphics->GetDevice())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    if (GetSurface())
        FillColor(0);
    return true;
}

HRESULT CVSurface::TempRelease()
{
    const CResourceLockGuard guard(ResourceLock());
    if (!m_tempReleased) {
        ReleaseSurfaceObject();
        m_tempReleased = true;
        m_releasePending = false;
    }
    return S_OK;
}
