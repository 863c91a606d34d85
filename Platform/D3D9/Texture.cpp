/*
 * Holds a texture as one Image per level, each with a Surface that shares it, plus one OpenGL
 * texture for the default pool. Locks go to the level's image. Writes to system memory also record
 * dirty rectangles, kept in level 0 coordinates under a mutex until TakeDirtyRects hands them
 * over.
 */
#include "Platform/D3D9/Texture.h"

#include <algorithm>

#include "Platform/D3D9/Device.h"

namespace {

// Past this many rectangles the dirty region becomes their bounding box.
constexpr size_t kMaxDirtyRects = 64;

// The smallest rectangle around both, gaps included: (0,0,2,2) and (6,6,8,8) give (0,0,8,8).
RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

Texture::Texture(Device& device, const PixelFormat& format, UINT width, UINT height, UINT levels, DWORD usage,
                 D3DPOOL pool)
    : m_deviceReference(device, true), m_device(device), m_format(format), m_usage(usage), m_pool(pool),
      m_bytes(pool == D3DPOOL_DEFAULT ? ByteSize(format, width, height,
                                                 (usage & D3DUSAGE_AUTOGENMIPMAP) ? FullMipChain(width, height)
                                                                                  : levels)
                                      : 0)
{
    // With generated mipmaps the OpenGL texture gets the full chain, while m_levels below holds
    // only the levels asked for. The byte count in m_bytes follows the same choice.
    if (pool == D3DPOOL_DEFAULT) {
        const bool generates = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
        m_gl = std::make_unique<GlTexture>(device, format, width, height,
                                           generates ? FullMipChain(width, height) : levels, generates);
    }
    // Surfaces borrow the images, and images point at m_gl. The members are declared so that they
    // are destroyed in the reverse order, users first.
    for (UINT level = 0; level < levels; ++level) {
        m_levels.push_back(std::make_unique<Image>(device, format, MipLevelSize(width, level), MipLevelSize(height, level),
                                                   m_gl.get(), level));
        m_surfaces.push_back(std::make_unique<Surface>(device, *this, *m_levels.back(), level, usage, pool));
    }
    // A new texture starts wholly dirty, so the first take covers all of level 0.
    m_dirty.push_back(m_levels[0]->Bounds());
}

Texture::~Texture()
{
    if (m_pool == D3DPOOL_DEFAULT)
        m_device.ReleaseVideoMemory(m_bytes);
}

ULONGLONG Texture::ByteSize(const PixelFormat& format, UINT width, UINT height, UINT levels)
{
    ULONGLONG bytes = 0;
    // The cast makes the product 64 bits wide, so a large level cannot overflow it.
    for (UINT level = 0; level < levels; ++level)
        bytes += static_cast<ULONGLONG>(RowPitch(format, MipLevelSize(width, level))) * MipLevelSize(height, level);
    return bytes;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** device)
{
    return HandOut<IDirect3DDevice9>(&m_device, device);
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_surfaces[level]->GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(m_surfaces[level].get(), surface);
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    // Video-memory textures lock only when made dynamic, as on Direct3D 9.
    if (m_pool == D3DPOOL_DEFAULT && !(m_usage & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    const HRESULT hr = m_levels[level]->Lock(rect, flags, locked);
    // Failed, read-only and NO_DIRTY_UPDATE locks leave the dirty region alone.
    if (SUCCEEDED(hr) && m_pool == D3DPOOL_SYSTEMMEM && !(flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE))) {
        // Dirty regions live on level 0; a sublevel marks the area it covers there.
        const RECT area = rect ? *rect : m_levels[level]->Bounds();
        const RECT top = m_levels[0]->Bounds();
        // Each level halves the size, so shifting by the level scales back up. The clamp is needed
        // because a side stops shrinking at 1: in an 8x1 texture, level 2 is 2x1 and maps to
        // (0,0,8,4), cut to (0,0,8,1).
        AddDirty(RECT{area.left << level, area.top << level, std::min(area.right << level, top.right),
                      std::min(area.bottom << level, top.bottom)});
    }
    return hr;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->Unlock();
}

HRESULT Texture::AddDirtyRect(const RECT* rect)
{
    // Null marks the whole level; a rectangle outside it is refused and nothing is recorded.
    if (rect && !m_levels[0]->Contains(*rect))
        return D3DERR_INVALIDCALL;
    AddDirty(rect ? *rect : m_levels[0]->Bounds());
    return D3D_OK;
}

void Texture::AddDirty(const RECT& rect)
{
    std::lock_guard lock(m_dirtyMutex);
    if (m_dirty.size() < kMaxDirtyRects) {
        m_dirty.push_back(rect);
        return;
    }
    // When the list is full, everything collapses into one box and the list grows again from
    // there. No dirty pixel is lost, but clean ones between may be included.
    RECT bounds = rect;
    for (const RECT& dirty : m_dirty)
        bounds = Union(bounds, dirty);
    m_dirty.assign(1, bounds);
}

std::vector<RECT> Texture::TakeDirtyRects()
{
    std::lock_guard lock(m_dirtyMutex);
    std::vector<RECT> dirty;
    // Swapping under the lock empties the list in one step; a rectangle added later waits for the
    // next take.
    dirty.swap(m_dirty);
    return dirty;
}

// Needs a default-pool texture, since m_gl is null in the others.
GlTexture& Texture::Prepare()
{
    for (auto& level : m_levels)
        level->Prepare();
    return *m_gl;
}

bool Texture::HasQueuedWrites()
{
    return std::any_of(m_levels.begin(), m_levels.end(), [](const auto& level) { return level->HasQueuedWrites(); });
}

Texture* AsTexture(IDirect3DBaseTexture9* texture)
{
    return dynamic_cast<Texture*>(texture);
}
