#pragma once
// IDirect3DTexture9: a 2D texture with its levels, in system or video memory.
// A system-memory texture keeps the dirty rectangles of level 0 for UpdateTexture.

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/Image.h"
#include "Platform/D3D9/Surface.h"

class Device;

class Texture final : public ComObject<IDirect3DTexture9> {
public:
    // `levels` is the number of levels to make (already resolved from 0).
    Texture(Device& device, const PixelFormat& format, UINT width, UINT height, UINT levels, DWORD usage,
            D3DPOOL pool);
    ~Texture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override;

    const PixelFormat& Format() const { return m_format; }
    D3DPOOL Pool() const { return m_pool; }
    Image& Level(UINT level) { return *m_levels[level]; }
    // Device thread: the OpenGL texture with every level current.
    GlTexture& Prepare();
    // Video memory only: whether a level waits for writes from other threads.
    bool HasQueuedWrites();

    // Takes the dirty rectangles of level 0, leaving none.
    std::vector<RECT> TakeDirtyRects();

    // Bytes the texture takes with all its levels.
    static ULONGLONG ByteSize(const PixelFormat& format, UINT width, UINT height, UINT levels);

private:
    void AddDirty(const RECT& rect);

    HeldReference m_deviceReference;
    Device& m_device;
    const PixelFormat& m_format;
    const DWORD m_usage;
    const D3DPOOL m_pool;
    const ULONGLONG m_bytes;
    std::unique_ptr<GlTexture> m_gl;
    std::vector<std::unique_ptr<Image>> m_levels;
    std::vector<std::unique_ptr<Surface>> m_surfaces;

    std::mutex m_dirtyMutex;
    std::vector<RECT> m_dirty;
};

// Our texture behind an interface pointer, or null for a foreign one.
Texture* AsTexture(IDirect3DBaseTexture9* texture);
