/*
 * Creates, fills, locks and releases Direct3D 9 surfaces. Create stores the wanted description in
 * the fields, MakeObject reads those fields to make the surface, and TakeDescription writes back
 * what Direct3D reports. The video-memory variant also remembers its graphics object and the
 * unresolved format, so that a reset can make the surface again without the caller. Release takes
 * the object's recursive lock, which lets the derived version call the base one while holding it.
 */
#include "Common/DirectGraphics/Surface.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

// A function-local static is built on first use, so a surface that is itself a global can be
// constructed at any point of start-up; the section, finished before that surface, is also
// destroyed after it.
CSharedSection& SurfaceSection()
{
    static CSharedSection section;
    return section;
}

}  // namespace

CSurface::CSurface() : CDeviceObject(SurfaceSection()) {}

// Overrides of derived classes are out of reach here, so a derived class with state of its own to
// undo must release in its own destructor, as CVSurface does. Release then runs twice, the second
// time on an emptied object.
CSurface::~CSurface()
{
    CSurface::Release();
}

HRESULT CSurface::Create(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                         bool renderTarget, bool lockable)
{
    return CreateDescribed(SRC_LOC, device, pool, [&] {
        m_width = width;
        m_height = height;
        m_format = format;
        m_renderTarget = renderTarget;
        m_lockable = lockable;
    });
}

// The render-target and lockable flags keep the values asked for.
void CSurface::TakeDescription(const D3DSURFACE_DESC& desc)
{
    m_width = desc.Width;
    m_height = desc.Height;
    m_format = desc.Format;
}

HRESULT CSurface::MakeObject(IDirect3DDevice9* device, IDirect3DSurface9** surface)
{
    HRESULT hr;
    if (m_renderTarget) {
        // CreateRenderTarget has no pool parameter and places its surface in the default pool, so
        // another pool cannot be honoured.
        if (GetPool() != D3DPOOL_DEFAULT)
            return ReportError(SRC_LOC, E_INVALIDARG);
        hr = device->CreateRenderTarget(m_width, m_height, m_format, D3DMULTISAMPLE_NONE, 0, m_lockable ? TRUE : FALSE,
                                        surface, nullptr);
    } else {
        hr = device->CreateOffscreenPlainSurface(m_width, m_height, m_format, GetPool(), surface, nullptr);
    }
    if (FAILED(hr)) {
        *surface = nullptr;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CSurface::DescribeObject(IDirect3DSurface9& surface, D3DSURFACE_DESC* desc)
{
    return surface.GetDesc(desc);
}

void CSurface::ForgetDescription()
{
    m_width = 0;
    m_height = 0;
    m_format = D3DFMT_UNKNOWN;
    m_renderTarget = false;
    m_lockable = false;
}

void CSurface::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    ReleaseDescribed();
}

HRESULT CSurface::LockRect(const RECT* rect, DWORD flags, void** bits, INT* pitch)
{
    return LockBits([&](IDirect3DSurface9& surface, D3DLOCKED_RECT* locked) {
        return surface.LockRect(locked, rect, flags);
    }, bits, pitch);
}

HRESULT CSurface::UnlockRect()
{
    return CallObject([](IDirect3DSurface9& surface) { return surface.UnlockRect(); });
}

HRESULT CSurface::FillColor(D3DCOLOR argb)
{
    const CResourceLockGuard guard(ResourceLock());
    IDirect3DSurface9* const surface = GetSurface();
    if (!surface)
        return ReportError(SRC_LOC, E_FAIL);
    if (GetPool() != D3DPOOL_DEFAULT)
        return FillByLock(*surface, argb);
    // GetDevice adds a reference to the device, which must be given back whether or not the fill
    // succeeds.
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = surface->GetDevice(&device);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = device->ColorFill(surface, nullptr, argb);
    device->Release();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CSurface::FillByLock(IDirect3DSurface9& surface, D3DCOLOR argb)
{
    PixelFormatInfo info{};
    if (!GetPixelFormatInfo(m_format, &info) || (info.bytesPerPixel != 2 && info.bytesPerPixel != 4))
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    const DWORD pixel = ArgbToPixel(m_format, argb);
    D3DLOCKED_RECT locked{};
    const HRESULT hr = surface.LockRect(&locked, nullptr, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Rows are stepped by the pitch, which the driver may make larger than width times bytes per
    // pixel.
    BYTE* const bits = static_cast<BYTE*>(locked.pBits);
    if (info.bytesPerPixel == 2)
        FillRows16(bits, locked.Pitch, pixel, m_width, m_height);
    else
        FillRows32(bits, locked.Pitch, pixel, m_width, m_height);
    surface.UnlockRect();
    return S_OK;
}

// COLORREF keeps red in the lowest byte, D3DCOLOR keeps blue there, so the two swap: 0x00102030
// with alpha 0xFF becomes 0xFF302010. Alpha is widened to DWORD first because shifting it by 24 as
// an int could reach the sign bit.
HRESULT CSurface::FillColorRef(COLORREF color, BYTE alpha)
{
    const DWORD red = color & 0xFF;
    const DWORD green = (color >> 8) & 0xFF;
    const DWORD blue = (color >> 16) & 0xFF;
    return FillColor(static_cast<DWORD>(alpha) << 24 | red << 16 | green << 8 | blue);
}

HRESULT CSSurface::Create(CGraphics* graphics, UINT width, UINT height, D3DFORMAT format)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The lockable flag reaches CreateRenderTarget alone, so false here does not keep an
    // off-screen surface from being locked.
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
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = CSurface::Create(graphics->GetDevice(), width, height, graphics->ResolveSurfaceFormat(format),
                                        D3DPOOL_DEFAULT, renderTarget, lockable);
    // Keeps the format as asked for, not the resolved one, so that a reset can resolve it anew.
    Adopt(graphics, format);
    return hr;
}

void CVSurface::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    // Without a graphics object the device-lost and device-reset handlers leave this surface
    // alone.
    Adopt(nullptr, D3DFMT_UNKNOWN);
    CSurface::Release();
}

D3DFORMAT CVSurface::ResolveFormat(const D3DFORMAT requested) const
{
    return GetGraphics()->ResolveSurfaceFormat(requested);
}

bool CVSurface::RestoreAfterReset()
{
    if (!CreateDeviceObject(GetGraphics()->GetDevice()))
        return ReportError(SRC_LOC, false);
    // A new video-memory surface has undefined content. The test avoids the error FillColor
    // reports when there is no surface.
    if (GetSurface())
        FillColor(0);
    return true;
}
