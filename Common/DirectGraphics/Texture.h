#pragma once
// Holders of square Direct3D textures: CTexture owns one texture and its
// description, CSTexture lives in system memory (made and filled on any
// thread), CVTexture in video memory under the graphics object. A video
// texture may take its content from a linked system-memory texture of the same
// edge length and format; the link is mutual.

#include "Common/DirectGraphics/DeviceObject.h"
#include "Common/DirectGraphics/VideoMemory.h"
#include "Platform/D3D9/D3D9.h"

class CGraphics;
class CVTexture;

class CTexture : public CDeviceObject<IDirect3DTexture9> {
public:
    CTexture();
    ~CTexture() override;

    // Releases what the object held first.
    HRESULT Create(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    void Release() override;

    HRESULT LockRect(UINT level, const RECT* rect, DWORD flags, void** bits, INT* pitch);
    HRESULT UnlockRect(UINT level);
    // Every texel of every level; channels from 0.0 to 1.0.
    HRESULT FillFloatColor(float red, float green, float blue, float alpha);
    HRESULT FillColor(D3DCOLOR argb);
    HRESULT FillColorRef(COLORREF color, BYTE alpha);

    IDirect3DTexture9* GetTexture() const { return DeviceObject(); }
    UINT GetEdge() const { return m_edge; }
    D3DFORMAT GetFormat() const { return m_format; }
    UINT GetLevels() const { return m_levels; }
    DWORD GetUsage() const { return m_usage; }

protected:
    // The description follows the default or back-buffer format after a reset.
    void SetDescFormat(D3DFORMAT format) { m_format = format; }

private:
    HRESULT MakeObject(IDirect3DDevice9* device, IDirect3DTexture9** texture) override;
    HRESULT DescribeObject(IDirect3DTexture9& texture, D3DSURFACE_DESC* desc) override;
    void ForgetDescription() override;
    void TakeDescription(const D3DSURFACE_DESC& desc) override;

    UINT m_edge = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    UINT m_levels = 0;
    DWORD m_usage = 0;
};

class CSTexture : public CTexture {
public:
    ~CSTexture() override;

    // One level; format 0 is the default texture format of the graphics object.
    HRESULT Create(CGraphics* graphics, UINT edge, D3DFORMAT format);
    void Release() override;
    // An area the linked video texture's next Update takes, besides the areas locked.
    HRESULT AddDirtyRect(const RECT& rect);

    CVTexture* GetLinkedVideoTexture() const { return m_linkedVideo; }

private:
    friend class CVTexture;
    CVTexture* m_linkedVideo = nullptr;
};

class CVTexture : public CVideoMemory<CTexture> {
public:
    ~CVTexture() override;

    // Format 0 is the default texture format, -1 the back-buffer format, both
    // resolved again at every reset. Levels other than 1 generate mipmaps unless
    // the boot settings switch them off.
    HRESULT Create(CGraphics* graphics, UINT edge, UINT levels, D3DFORMAT format, bool renderTarget);
    void Release() override;

    HRESULT SetSourceTexture(CSTexture* source);
    void DetachSourceTexture();
    // Uploads the source's dirty area (all of it with markDirty) on the device's
    // thread; S_FALSE when there is nothing to upload from.
    HRESULT Update(bool markDirty);

    // The release itself happens after the frame's draw pass; S_FALSE when already released.
    HRESULT RequestTempRelease();
    HRESULT EndTempRelease();

    CSTexture* GetSourceTexture() const { return m_source; }

private:
    HRESULT Restore();
    D3DFORMAT ResolveFormat(D3DFORMAT requested) const override;
    // Comes back with the source's content, or cleared without one.
    bool RestoreAfterReset() override;

    CSTexture* m_source = nullptr;
};
