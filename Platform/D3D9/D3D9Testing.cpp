/*
 * Free functions unwrap a Direct3D interface pointer to the platform's own device and forward to
 * its test hooks, so tests need only the public interfaces. A pointer that isn't such a device
 * makes setters do nothing and getters answer zero, empty or null. The picture store at the end is
 * shared between the device, which puts pictures, and readers that may be on other threads; one
 * mutex guards its flag, picture and watcher.
 */
#include "Platform/D3D9/D3D9Testing.h"

#include "Platform/D3D9/Device.h"

namespace {

Device* AsDevice(IDirect3DDevice9* device)
{
    // A null pointer casts to null as well, so callers need one test for both null and a foreign
    // device.
    return dynamic_cast<Device*>(device);
}

}  // namespace

void D3D9LoseDevice(IDirect3DDevice9* device)
{
    if (Device* ours = AsDevice(device))
        ours->Lose();
}

void D3D9AllowReset(IDirect3DDevice9* device)
{
    if (Device* ours = AsDevice(device))
        ours->AllowReset();
}

void D3D9FailNextResets(IDirect3DDevice9* device, UINT count, HRESULT hr)
{
    if (Device* ours = AsDevice(device))
        ours->FailNextResets(count, hr);
}

UINT D3D9ResetCallCount(IDirect3DDevice9* device)
{
    Device* ours = AsDevice(device);
    return ours ? ours->ResetCalls() : 0;
}

void D3D9SetVideoMemory(IDirect3DDevice9* device, ULONGLONG bytes)
{
    if (Device* ours = AsDevice(device))
        ours->SetVideoMemory(bytes);
}

void D3D9RecordCalls(IDirect3DDevice9* device, bool on)
{
    if (Device* ours = AsDevice(device))
        ours->RecordCalls(on);
}

std::vector<D3D9Call> D3D9TakeRecordedCalls(IDirect3DDevice9* device)
{
    Device* ours = AsDevice(device);
    return ours ? ours->TakeRecordedCalls() : std::vector<D3D9Call>{};
}

void D3D9KeepTextureUploads(IDirect3DDevice9* device, bool on)
{
    if (Device* ours = AsDevice(device))
        ours->KeepTextureUploads(on);
}

std::vector<D3D9TextureUpload> D3D9TakeTextureUploads(IDirect3DDevice9* device)
{
    Device* ours = AsDevice(device);
    return ours ? ours->TakeTextureUploads() : std::vector<D3D9TextureUpload>{};
}

HRESULT D3D9ReadSurface(IDirect3DSurface9* surface, std::vector<DWORD>& argb)
{
    Surface* ours = AsSurface(surface);
    if (!ours)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice9* device = nullptr;
    ours->GetDevice(&device);
    const HRESULT hr = AsDevice(device)->ReadImage(ours->GetImage(), argb);
    // GetDevice added a reference, which is given back only after the read has finished with the
    // device.
    device->Release();
    return hr;
}

HRESULT D3D9ReadBackBuffer(IDirect3DDevice9* device, std::vector<DWORD>& argb)
{
    // The call below goes straight through the interface, without the cast that would catch null.
    if (!device)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr))
        return hr;
    hr = D3D9ReadSurface(backBuffer, argb);
    backBuffer->Release();
    return hr;
}

void D3D9KeepWindowPictures(IDirect3DDevice9* device, bool on)
{
    if (Device* ours = AsDevice(device))
        ours->KeepWindowPictures(on);
}

D3D9WindowPicture D3D9LastWindowPicture(IDirect3DDevice9* device)
{
    Device* ours = AsDevice(device);
    return ours ? ours->WindowPictures()->Last() : D3D9WindowPicture{};
}

std::shared_ptr<const D3D9WindowPictureStore> D3D9WindowPictures(IDirect3DDevice9* device)
{
    Device* ours = AsDevice(device);
    // Shares ownership instead of copying, so the store can outlive the device; the const type
    // leaves a reader only Keeping and Last.
    return ours ? ours->WindowPictures() : nullptr;
}

void D3D9WatchWindowPictures(IDirect3DDevice9* device, std::function<void(const D3D9WindowPicture&)> watcher)
{
    if (Device* ours = AsDevice(device))
        ours->WindowPictures()->Watch(std::move(watcher));
}

void D3D9WindowPictureStore::Keep(const bool on)
{
    std::lock_guard lock(m_mutex);
    m_keeping = on;
    // Cleared on stopping too, so Last must be read before that. After two pictures `shown` is 2,
    // and Keep(true) again restarts it at 0.
    m_picture = D3D9WindowPicture{};
}

bool D3D9WindowPictureStore::Keeping() const
{
    std::lock_guard lock(m_mutex);
    return m_keeping;
}

void D3D9WindowPictureStore::Put(const int width, const int height, const std::vector<DWORD>& pixels)
{
    std::lock_guard lock(m_mutex);
    // Without keeping, the watcher isn't called either.
    if (!m_keeping)
        return;
    m_picture.pixels = pixels;
    m_picture.width = width;
    m_picture.height = height;
    ++m_picture.shown;
    if (m_watcher)
        m_watcher(m_picture);
}

D3D9WindowPicture D3D9WindowPictureStore::Last() const
{
    std::lock_guard lock(m_mutex);
    return m_picture;
}

void D3D9WindowPictureStore::Watch(std::function<void(const D3D9WindowPicture&)> watcher)
{
    // Waits for a running watcher to finish before replacing it.
    std::lock_guard lock(m_mutex);
    m_watcher = std::move(watcher);
}

UINT D3D9GlDrawCount(IDirect3DDevice9* device)
{
    Device* ours = AsDevice(device);
    return ours ? ours->GlDrawCount() : 0;
}
