/*
 * Moves pixels between callers, system memory and OpenGL textures. When a texture holds the
 * pixels, Lock reads the area into a staging buffer and Unlock writes it back, through the same
 * Read and Write that callers use. Off the device's thread, Write only queues a copy; Prepare
 * uploads the queue in order, and Read and Write call it before they touch the texture. Each
 * upload gives the GlTexture a new serial and may mark its mips stale until UpdateMips. The
 * image's mutex is not recursive and Prepare takes it, so no caller may hold it there.
 */
#include "Platform/D3D9/Image.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GlRenderer.h"

namespace {

// Counts up from 1 across all textures, so 0 stays free for StageTextures to mean a stage without
// a texture. The atomic increment gives two threads different values.
uint64_t NextSerial()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void CopyRows(BYTE* destination, UINT destinationPitch, const BYTE* source, UINT sourcePitch, UINT rowBytes,
              UINT rows)
{
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(destination + row * destinationPitch, source + row * sourcePitch, rowBytes);
}

}  // namespace

UINT MipLevelSize(UINT size, UINT level)
{
    return std::max(1u, size >> level);
}

UINT FullMipChain(UINT width, UINT height)
{
    UINT levels = 1;
    // Runs until both edges have shifted to zero, so the longer one decides: 5 by 3 gives 5x3, 2x1
    // and 1x1, three levels.
    while ((width >> levels) || (height >> levels))
        ++levels;
    return levels;
}

GlTexture::GlTexture(Device& device, const PixelFormat& format, UINT width, UINT height, UINT levels,
                     bool generatesMips)
    : m_device(device), m_format(format), m_width(width), m_height(height), m_levels(levels),
      m_generatesMips(generatesMips), m_serial(NextSerial())
{
}

GlTexture::~GlTexture()
{
    if (m_name)
        m_device.DiscardGlTexture(m_name);
}

GLuint GlTexture::Name()
{
    if (m_name)
        return m_name;
    glGenTextures(1, &m_name);
    m_device.Renderer().BindForUpload(m_name);
    // Level 0 is the largest, so one zeroed buffer of its size serves every level. RowPitch pads
    // its rows to 4 bytes, which the unpack alignment of 4 matches.
    std::vector<BYTE> zeros(static_cast<size_t>(RowPitch(m_format, m_width)) * m_height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (UINT level = 0; level < m_levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(m_format.glInternalFormat),
                     static_cast<GLsizei>(MipLevelSize(m_width, level)), static_cast<GLsizei>(MipLevelSize(m_height, level)),
                     0, m_format.glFormat, m_format.glType, zeros.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit OpenGL expects a chain down to 1x1, and a shorter one would be incomplete
    // when sampled with a mip filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels - 1));
    return m_name;
}

void GlTexture::NewContent()
{
    m_serial = NextSerial();
}

void GlTexture::LevelChanged(UINT level)
{
    NewContent();
    if (m_generatesMips && level == 0)
        m_mipsStale = true;
}

void GlTexture::UpdateMips()
{
    // Only LevelChanged sets the flag, after an upload, so queued writes must go through Prepare
    // before this call. The serial stays as it is, since the mips follow from level 0.
    if (!m_mipsStale)
        return;
    m_device.Renderer().BindForUpload(Name());
    glGenerateMipmap(GL_TEXTURE_2D);
    m_mipsStale = false;
}

Image::Image(Device& device, const PixelFormat& format, UINT width, UINT height, GlTexture* gl, UINT level)
    : m_device(device), m_format(format), m_width(width), m_height(height), m_gl(gl), m_level(level)
{
    if (!gl) {
        m_pitch = RowPitch(format, width);
        m_memory.resize(static_cast<size_t>(m_pitch) * height);
    }
}

bool Image::Contains(const RECT& rect) const
{
    // Empty and reversed rectangles fail here. The signs are checked first, so the casts to
    // unsigned cannot turn a negative edge into a large one.
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= m_width && static_cast<UINT>(rect.bottom) <= m_height;
}

HRESULT Image::Lock(const RECT* rect, DWORD flags, D3DLOCKED_RECT* locked)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    const RECT area = rect ? *rect : Bounds();
    if (!Contains(area))
        return D3DERR_INVALIDCALL;
    std::unique_lock lock(m_mutex);
    if (m_locked)
        return D3DERR_INVALIDCALL;
    if (!m_gl) {
        locked->Pitch = static_cast<INT>(m_pitch);
        locked->pBits = m_memory.data() + static_cast<size_t>(area.top) * m_pitch + area.left * m_format.bytesPerPixel;
    } else {
        if (!m_device.OnDeviceThread())
            return D3DERR_INVALIDCALL;
        const UINT pitch = RowPitch(m_format, RectWidth(area));
        // Zero-filled, so a lock with D3DLOCK_DISCARD, which skips the read, hands out zeros
        // rather than old pixels.
        m_staging.assign(static_cast<size_t>(pitch) * RectHeight(area), 0);
        // Read reaches Prepare, which takes this same mutex; holding it here would deadlock.
        lock.unlock();
        if (!(flags & D3DLOCK_DISCARD))
            Read(area, m_staging.data(), pitch);
        lock.lock();
        locked->Pitch = static_cast<INT>(pitch);
        locked->pBits = m_staging.data();
    }
    m_locked = true;
    m_lockRect = area;
    m_lockFlags = flags;
    return D3D_OK;
}

HRESULT Image::Unlock()
{
    std::unique_lock lock(m_mutex);
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    if (m_gl && !(m_lockFlags & D3DLOCK_READONLY)) {
        // The staging pixels move to a local so that Write, which takes the mutex itself, can run
        // after it is released. A read-only lock drops its copy instead.
        std::vector<BYTE> staging = std::move(m_staging);
        lock.unlock();
        return Write(m_lockRect, staging.data(), RowPitch(m_format, RectWidth(m_lockRect)));
    }
    m_staging.clear();
    return D3D_OK;
}

HRESULT Image::Read(const RECT& rect, BYTE* pixels, UINT pitch)
{
    if (!Contains(rect))
        return D3DERR_INVALIDCALL;
    const UINT rowBytes = RectWidth(rect) * m_format.bytesPerPixel;
    if (!m_gl) {
        std::lock_guard lock(m_mutex);
        CopyRows(pixels, pitch, m_memory.data() + static_cast<size_t>(rect.top) * m_pitch +
                                    rect.left * m_format.bytesPerPixel,
                 m_pitch, rowBytes, RectHeight(rect));
        return D3D_OK;
    }
    if (!m_device.OnDeviceThread())
        return D3DERR_INVALIDCALL;
    m_device.SettleDraws();
    m_device.MakeCurrent();
    Prepare();
    Download(rect, pixels, pitch);
    return D3D_OK;
}

HRESULT Image::Write(const RECT& rect, const BYTE* pixels, UINT pitch)
{
    if (!Contains(rect))
        return D3DERR_INVALIDCALL;
    const UINT rowBytes = RectWidth(rect) * m_format.bytesPerPixel;
    if (!m_gl) {
        std::lock_guard lock(m_mutex);
        CopyRows(m_memory.data() + static_cast<size_t>(rect.top) * m_pitch + rect.left * m_format.bytesPerPixel,
                 m_pitch, pixels, pitch, rowBytes, RectHeight(rect));
        return D3D_OK;
    }
    if (!m_device.OnDeviceThread()) {
        // The caller may reuse its memory after the return, so the pixels are copied, packed
        // without row padding, which is the pitch Prepare uploads them with.
        PendingWrite write{rect, std::vector<BYTE>(static_cast<size_t>(rowBytes) * RectHeight(rect))};
        CopyRows(write.pixels.data(), rowBytes, pixels, pitch, rowBytes, RectHeight(rect));
        std::lock_guard lock(m_mutex);
        // Before the write can be seen: a draw that finds it hashes the new serial.
        m_gl->NewContent();
        m_pending.push_back(std::move(write));
        return D3D_OK;
    }
    // Draws waiting to be drawn see the image as it was.
    m_device.BeforeImageWrite(*this);
    m_device.MakeCurrent();
    Prepare();
    Upload(rect, pixels, pitch);
    return D3D_OK;
}

HRESULT Image::CopyTo(const RECT& rect, Image& destination)
{
    if (m_gl || !Contains(rect))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    // The rectangle gives the place in both images. This image's mutex is held throughout, so the
    // destination must be another image.
    return destination.Write(rect, m_memory.data() + static_cast<size_t>(rect.top) * m_pitch +
                                       rect.left * m_format.bytesPerPixel,
                             m_pitch);
}

bool Image::HasQueuedWrites()
{
    std::lock_guard lock(m_mutex);
    return !m_pending.empty();
}

GlTexture& Image::Prepare()
{
    std::vector<PendingWrite> pending;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_pending);
    }
    m_gl->Name();
    for (const PendingWrite& write : pending)
        Upload(write.rect, write.pixels.data(), RectWidth(write.rect) * m_format.bytesPerPixel);
    return *m_gl;
}

void Image::Upload(const RECT& rect, const BYTE* pixels, UINT pitch)
{
    m_device.Renderer().BindForUpload(m_gl->Name());
    // Rows may be packed: three 16-bit pixels take 6 bytes, and an alignment of 4 would step 8.
    // The row length counts pixels, so the pitch must be a whole number of them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / m_format.bytesPerPixel));
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(m_level), rect.left, rect.top,
                    static_cast<GLsizei>(RectWidth(rect)), static_cast<GLsizei>(RectHeight(rect)), m_format.glFormat,
                    m_format.glType, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_gl->LevelChanged(m_level);
}

void Image::Download(const RECT& rect, BYTE* pixels, UINT pitch)
{
    m_device.Renderer().BindReadTarget(m_gl->Name(), m_level);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / m_format.bytesPerPixel));
    // Upload puts the image's top row at texel row 0, so the rows come back top down without a
    // flip.
    glReadPixels(rect.left, rect.top, static_cast<GLsizei>(RectWidth(rect)), static_cast<GLsizei>(RectHeight(rect)),
                 m_format.glFormat, m_format.glType, pixels);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}
