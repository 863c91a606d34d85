#pragma once
// The pixels of one surface or texture level. System-memory images keep them in
// memory that any thread may lock; video-memory images keep them in an OpenGL
// texture that only the device's thread touches, made at its first use. Writes
// from other threads wait in a queue until that thread next uses the image.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/GlApi.h"
#include "Platform/D3D9/PixelFormat.h"

class Device;

// The OpenGL texture behind a video-memory resource, all its levels.
class GlTexture {
public:
    // With `generatesMips` the texture holds a full chain of which only level 0 is written.
    GlTexture(Device& device, const PixelFormat& format, UINT width, UINT height, UINT levels, bool generatesMips);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Changes with every change of the content, never to a value it had before (or that
    // another texture had): what the texture held at one moment. Any thread.
    uint64_t Serial() const { return m_serial; }
    // Content is about to change (a write queued from another thread). Any thread.
    void NewContent();

    // Device thread only from here on.
    // The texture's name; the first call makes it with every level cleared to zero.
    GLuint Name();
    void LevelChanged(UINT level);
    // Before sampling with a mip filter: the chain follows level 0.
    void UpdateMips();

private:
    Device& m_device;
    const PixelFormat& m_format;
    const UINT m_width;
    const UINT m_height;
    const UINT m_levels;
    const bool m_generatesMips;
    GLuint m_name = 0;
    bool m_mipsStale = false;
    std::atomic<uint64_t> m_serial;
};

class Image {
public:
    // `gl` null: a system-memory image.
    Image(Device& device, const PixelFormat& format, UINT width, UINT height, GlTexture* gl, UINT level);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    const PixelFormat& Format() const { return m_format; }
    bool InVideoMemory() const { return m_gl != nullptr; }
    RECT Bounds() const { return RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)}; }
    bool Contains(const RECT& rect) const;

    // A null rectangle locks the whole image. Video-memory images lock on the device's thread only.
    HRESULT Lock(const RECT* rect, DWORD flags, D3DLOCKED_RECT* locked);
    HRESULT Unlock();

    // Copies a rectangle out of or into the image; `pitch` is the caller's row step.
    HRESULT Read(const RECT& rect, BYTE* pixels, UINT pitch);
    HRESULT Write(const RECT& rect, const BYTE* pixels, UINT pitch);
    // From a system-memory image: the rectangle written into the other image straight from this one's rows.
    HRESULT CopyTo(const RECT& rect, Image& destination);

    // Device thread: the OpenGL texture and level, current with every queued write.
    GlTexture& Prepare();
    // Whether writes from other threads wait for the next Prepare.
    bool HasQueuedWrites();
    UINT Level() const { return m_level; }

private:
    void Upload(const RECT& rect, const BYTE* pixels, UINT pitch);
    void Download(const RECT& rect, BYTE* pixels, UINT pitch);

    struct PendingWrite {
        RECT rect;
        std::vector<BYTE> pixels;
    };

    Device& m_device;
    const PixelFormat& m_format;
    const UINT m_width;
    const UINT m_height;
    GlTexture* const m_gl;
    const UINT m_level;

    std::mutex m_mutex;
    std::vector<BYTE> m_memory;
    UINT m_pitch = 0;
    std::vector<PendingWrite> m_pending;

    bool m_locked = false;
    RECT m_lockRect{};
    DWORD m_lockFlags = 0;
    std::vector<BYTE> m_staging;
};

// An edge of a mip level (never below one), and the levels of a full chain.
UINT MipLevelSize(UINT size, UINT level);
UINT FullMipChain(UINT width, UINT height);

// The width and height of a rectangle.
inline UINT RectWidth(const RECT& rect) { return static_cast<UINT>(rect.right - rect.left); }
inline UINT RectHeight(const RECT& rect) { return static_cast<UINT>(rect.bottom - rect.top); }
