/*
 * Implements surfaces with three ways of counting references. A texture level forwards its count
 * and locks to its texture, the back buffer passes each reference on to the device, and other
 * surfaces delete themselves at zero. Pixels are reached through m_image, which is either owned or
 * borrowed from the texture.
 */
#include "Platform/D3D9/Surface.h"

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Texture.h"

Surface::Surface(Device& device, Kind kind, const PixelFormat& format, UINT width, UINT height, D3DPOOL pool,
                 bool lockable)
    : m_deviceReference(device, kind != Kind::BackBuffer), m_device(device), m_kind(kind),
      m_usage(kind == Kind::Plain ? 0 : D3DUSAGE_RENDERTARGET), m_pool(pool), m_lockable(lockable),
      m_refs(kind == Kind::BackBuffer ? 0 : 1)
{
    // Outside the default pool m_gl stays null, and the image is made without an OpenGL texture.
    if (pool == D3DPOOL_DEFAULT)
        m_gl = std::make_unique<GlTexture>(device, format, width, height, 1, false);
    m_ownImage = std::make_unique<Image>(device, format, width, height, m_gl.get(), 0);
    m_image = m_ownImage.get();
}

Surface::Surface(Device& device, IDirect3DTexture9& container, Image& image, UINT level, DWORD usage, D3DPOOL pool)
    : m_deviceReference(device, false), m_device(device), m_kind(Kind::TextureLevel), m_container(&container),
      m_level(level), m_image(&image), m_usage(usage), m_pool(pool), m_lockable(false), m_refs(0)
{
}

Surface::~Surface()
{
    // Level memory is returned by the texture as a whole, and the back buffer is left out here.
    if (m_kind != Kind::TextureLevel && m_kind != Kind::BackBuffer && m_pool == D3DPOOL_DEFAULT)
        m_device.ReleaseVideoMemory(Texture::ByteSize(m_image->Format(), m_image->Width(), m_image->Height(), 1));
}

ULONG Surface::AddRef()
{
    if (m_container)
        return m_container->AddRef();
    // The back buffer is never deleted from Release, so its count may fall to zero and rise again.
    if (m_kind == Kind::BackBuffer)
        m_device.AddRef();
    return ++m_refs;
}

ULONG Surface::Release()
{
    if (m_container)
        return m_container->Release();
    // Kept in a local because the object may be gone by the return.
    const ULONG left = --m_refs;
    if (m_kind == Kind::BackBuffer)
        m_device.Release();
    else if (left == 0)
        delete this;
    return left;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device)
{
    return HandOut<IDirect3DDevice9>(&m_device, device);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_image->Format().format, D3DRTYPE_SURFACE, m_usage, m_pool, D3DMULTISAMPLE_NONE,
                            0, m_image->Width(), m_image->Height()};
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // The texture keeps the dirty rectangles and the lock rules of its levels.
    if (m_container)
        return m_container->LockRect(m_level, locked, rect, flags);
    // Fixed at creation; texture levels never get here, as their texture decides.
    if (!m_lockable)
        return D3DERR_INVALIDCALL;
    return m_image->Lock(rect, flags, locked);
}

HRESULT Surface::UnlockRect()
{
    return m_container ? m_container->UnlockRect(m_level) : m_image->Unlock();
}

Surface* AsSurface(IDirect3DSurface9* surface)
{
    return dynamic_cast<Surface*>(surface);
}
