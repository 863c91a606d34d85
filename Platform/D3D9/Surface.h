#pragma once
// IDirect3DSurface9: a surface of its own (offscreen plain, render target, the
// implicit back buffer) or one level of a texture, counted with its texture.

#include <memory>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/Image.h"

class Device;

class Surface final : public IDirect3DSurface9 {
public:
    enum class Kind { Plain, RenderTarget, BackBuffer, TextureLevel };

    // A surface of its own; a video-memory one gets an OpenGL texture of one level.
    Surface(Device& device, Kind kind, const PixelFormat& format, UINT width, UINT height, D3DPOOL pool,
            bool lockable);
    // Level `level` of `container`, whose image it shows.
    Surface(Device& device, IDirect3DTexture9& container, Image& image, UINT level, DWORD usage, D3DPOOL pool);
    ~Surface() override;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Image& GetImage() { return *m_image; }
    D3DPOOL Pool() const { return m_pool; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    // References the game holds on the implicit back buffer (a reset needs none).
    ULONG OutsideReferences() const { return m_refs; }

private:
    HeldReference m_deviceReference;
    Device& m_device;
    const Kind m_kind;
    IDirect3DTexture9* const m_container = nullptr;
    const UINT m_level = 0;
    std::unique_ptr<GlTexture> m_gl;
    std::unique_ptr<Image> m_ownImage;
    Image* m_image;
    const DWORD m_usage;
    const D3DPOOL m_pool;
    const bool m_lockable;
    std::atomic<ULONG> m_refs;
};

// Our surface behind an interface pointer, or null for a foreign one.
Surface* AsSurface(IDirect3DSurface9* surface);
