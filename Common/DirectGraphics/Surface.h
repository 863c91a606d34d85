#pragma once
// Holders of Direct3D surfaces: CSurface owns one surface and its description,
// CSSurface lives in system memory, CVSurface in video memory under the
// graphics object, which releases it before a device reset and restores it
// (cleared) afterwards.

#include "Common/DirectGraphics/DeviceObject.h"
#include "Common/DirectGraphics/VideoMemory.h"
#include "Platform/D3D9/D3D9.h"

class CGraphics;

class CSurface : public CDeviceObject<IDirect3DSurface9> {
public:
    CSurface();
    ~CSurface() override;

    // Releases what the object held first. A render target must be in D3DPOOL_DEFAULT.
    HRESULT Create(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                   bool renderTarget, bool lockable);
    void Release() override;

    HRESULT LockRect(const RECT* rect, DWORD flags, void** bits, INT* pitch);
    HRESULT UnlockRect();
    // A video-memory surface is filled by the device, any other through a lock.
    HRESULT FillColor(D3DCOLOR argb);
    HRESULT FillColorRef(COLORREF color, BYTE alpha);

    IDirect3DSurface9* GetSurface() const { return DeviceObject(); }
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    D3DFORMAT GetFormat() const { return m_format; }
    bool IsRenderTarget() const { return m_renderTarget; }
    bool IsLockable() const { return m_lockable; }

protected:
    // The description follows the back-buffer format after a reset.
    void SetDescFormat(D3DFORMAT format) { m_format = format; }

private:
    HRESULT MakeObject(IDirect3DDevice9* device, IDirect3DSurface9** surface) override;
    HRESULT DescribeObject(IDirect3DSurface9& surface, D3DSURFACE_DESC* desc) override;
    void ForgetDescription() override;
    void TakeDescription(const D3DSURFACE_DESC& desc) override;
    HRESULT FillByLock(IDirect3DSurface9& surface, D3DCOLOR argb);

    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    bool m_renderTarget = false;
    bool m_lockable = false;
};

class CSSurface : public CSurface {
public:
    // Format 0 or -1: the back-buffer format of the graphics object.
    HRESULT Create(CGraphics* graphics, UINT width, UINT height, D3DFORMAT format);
};

class CVSurface : public CVideoMemory<CSurface> {
public:
    ~CVSurface() override;

    // Format 0 or -1 follows the back-buffer format, also across resets.
    HRESULT Create(CGraphics* graphics, UINT width, UINT height, D3DFORMAT format, bool renderTarget, bool lockable);
    void Release() override;

private:
    D3DFORMAT ResolveFormat(D3DFORMAT requested) const override;
    // Comes back cleared.
    bool RestoreAfterReset() override;
};
