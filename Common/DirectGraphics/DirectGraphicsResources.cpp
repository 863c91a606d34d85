// The lists of video-memory textures and surfaces, their creation and release,
// the deferred temporary releases and the copies of the back buffer.
#include <algorithm>
#include <memory>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

LPCSTR YesNo(bool value)
{
    return value ? "yes" : "no";
}

}  // namespace

// A new member of the list, registered after the others.
template <class T>
HRESULT CGraphics::NewListedResource(ResourceList<T>& list, const void* out, T** made)
{
    // The address for the result is checked before anything is allocated, so a null one leaves the
    // list and the registrations untouched.
    if (!out)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Without a device no object is made, and a failed allocation gives null too, so both cases
    // end in the E_FAIL below.
    std::unique_ptr<T> resource(m_device ? new (std::nothrow) T : nullptr);
    // The object's own address is its key in the list, so two living members cannot share one. If
    // the insertion fails, the unique_ptr deletes the object on return.
    if (!resource || !list.Insert(reinterpret_cast<uintptr_t>(resource.get()), resource.get()))
        return ReportError(SRC_LOC, E_FAIL);
    m_registrations.push_back(resource.get());
    *made = resource.release();
    return S_OK;
}

// The lists own their members: a member leaves its list only to be deleted.
template <class T>
bool CGraphics::ReleaseListed(ResourceList<T>& list, T* resource)
{
    // CreateTexture and CreateSurface come here with m_lock already held when a creation fails, so
    // the lock has to admit its owner thread again.
    const CResourceLockGuard guard(m_lock);
    for (auto* node = list.First(); node != list.End(); node = node->Next()) {
        if (node->Value() == resource) {
            // The registration goes while the pointer is still valid; deleting first would leave a
            // dangling entry in m_registrations.
            UnregisterResource(resource);
            delete resource;
            // The loop ends right after the node is recycled, because stepping on would read
            // Next() from a node that has left the list.
            list.Recycle(node);
            return true;
        }
    }
    return ReportError(SRC_LOC, false);
}

// Takes the first node again on each turn instead of walking on, since Recycle removes the node
// just handled. It takes no lock of its own: DestroyDevice holds m_lock around both calls.
template <class T>
void CGraphics::DeleteAll(ResourceList<T>& list)
{
    while (list.First() != list.End()) {
        auto* const node = list.First();
        UnregisterResource(node->Value());
        delete node->Value();
        list.Recycle(node);
    }
}

// Gives up what depends on the device before the device itself: the state block, then surfaces and
// textures, then the device reference. Direct3D 9 resources hold references to their device, so
// the device could not go away while they live.
void CGraphics::DestroyDevice()
{
    const CResourceLockGuard guard(m_lock);
    ReleaseStateBlock();
    DeleteAll(m_surfaces);
    DeleteAll(m_textures);
    m_registrations.clear();
    if (m_device)
        m_device->Release();
    // The null pointer is what NewListedResource and LoadBackBufferToSurface test to refuse work
    // once the device is gone.
    m_device = nullptr;
    m_ownerThread = CResourceLock::kNoOwner;
    m_window = nullptr;
    m_lock.Close();
}

// Lists an empty CVTexture first and creates its Direct3D texture second. The caller's pointer is
// written only after both succeed, so on failure it keeps its old value.
HRESULT CGraphics::CreateTexture(CVTexture** texture, UINT size, UINT levels, D3DFORMAT format, bool renderTarget,
                                 LPCSTR name)
{
    const CResourceLockGuard guard(m_lock);
    CVTexture* listed = nullptr;
    HRESULT hr = NewListedResource(m_textures, texture, &listed);
    if (FAILED(hr))
        return hr;
    hr = listed->Create(this, size, levels, format, renderTarget);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        if (hr == D3DERR_OUTOFVIDEOMEMORY)
            ReportMessage(SRC_LOC, REPORT_ERROR,
                          "Param : left=%ubyte, size=%u, levels=%u, format=%u, render=%s, name=\"%s\"",
                          m_device->GetAvailableTextureMem(), size, levels, static_cast<UINT>(format),
                          YesNo(renderTarget), name ? name : "");
        // The object is already listed and registered at this point, so it has to be withdrawn
        // through the list; a plain delete would leave both entries dangling.
        ReleaseTexture(listed);
        return hr;
    }
    *texture = listed;
    return S_OK;
}

// Follows the same two stages as CreateTexture, with separate width and height and the lockable
// choice. On failure the listed object is withdrawn again and *surface is not written.
HRESULT CGraphics::CreateSurface(CVSurface** surface, UINT width, UINT height, D3DFORMAT format, bool renderTarget,
                                 bool lockable, LPCSTR name)
{
    const CResourceLockGuard guard(m_lock);
    CVSurface* listed = nullptr;
    HRESULT hr = NewListedResource(m_surfaces, surface, &listed);
    if (FAILED(hr))
        return hr;
    hr = listed->Create(this, width, height, format, renderTarget, lockable);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        if (hr == D3DERR_OUTOFVIDEOMEMORY)
            ReportMessage(SRC_LOC, REPORT_ERROR,
                          "Param : left=%ubyte, width=%u, height=%u, format=%u, render=%s, lockable=%s, name=\"%s\"",
                          m_device->GetAvailableTextureMem(), width, height, static_cast<UINT>(format),
                          YesNo(renderTarget), YesNo(lockable), name ? name : "");
        ReleaseSurface(listed);
        return hr;
    }
    *surface = listed;
    return S_OK;
}

// Null returns false without a report, while a pointer that is not in the list is reported by
// ReleaseListed.
bool CGraphics::ReleaseTexture(CVTexture* texture)
{
    return texture != nullptr && ReleaseListed(m_textures, texture);
}

// Unlike ReleaseTexture, this reports a null pointer as an error.
bool CGraphics::ReleaseSurface(CVSurface* surface)
{
    if (!surface)
        return ReportError(SRC_LOC, false);
    return ReleaseListed(m_surfaces, surface);
}

// Erases each entry equal to the pointer; an object that is not registered changes nothing.
void CGraphics::UnregisterResource(const CDebugHierarchy* object)
{
    const CResourceLockGuard guard(m_lock);
    std::erase(m_registrations, object);
}

// Only sets or clears the flag; the releasing itself is done by FlushTempReleases. A call from a
// thread that is not the owner leaves m_state as it was.
void CGraphics::SetTempReleasePending(bool on)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return;
    if (on)
        m_state |= STATE_TEMP_RELEASE_PENDING;
    else
        m_state &= ~STATE_TEMP_RELEASE_PENDING;
}

// Goes through textures, then surfaces, and stops at the first failure. The pending flag is
// cleared only after both lists are done, so a failure leaves it set.
HRESULT CGraphics::FlushTempReleases()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    for (auto* node = m_textures.First(); node != m_textures.End(); node = node->Next()) {
        if (!node->Value()->IsReleasePending())
            continue;
        const HRESULT hr = node->Value()->TempRelease();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    for (auto* node = m_surfaces.First(); node != m_surfaces.End(); node = node->Next()) {
        if (!node->Value()->IsReleasePending())
            continue;
        const HRESULT hr = node->Value()->TempRelease();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    m_state &= ~STATE_TEMP_RELEASE_PENDING;
    return S_OK;
}

// Copies with StretchRect where the device allows it and otherwise through D3DX in
// LoadBackBufferToSurface.
HRESULT CGraphics::CopyBackBufferToSurface(IDirect3DSurface9* destination, const RECT* area)
{
    const CResourceLockGuard guard(m_lock);
    if (!destination)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_caps.DeviceType != D3DDEVTYPE_HAL || !(m_caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES))
        return LoadBackBufferToSurface(destination, area);
    D3DSURFACE_DESC desc{};
    HRESULT hr = destination->GetDesc(&desc);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The formats are checked before the back buffer is fetched, so a refused conversion has no
    // reference to give back.
    if (!CanConvertBackBufferTo(desc.Format))
        return ReportError(SRC_LOC, E_INVALID_DATA);
    IDirect3DSurface9* backBuffer = nullptr;
    hr = m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const RECT rect = BackBufferArea(area);
    // The same rectangle serves as source and target, so pixels keep their coordinates and nothing
    // is scaled. The destination must therefore reach as far as the rectangle does.
    hr = m_device->StretchRect(backBuffer, &rect, destination, &rect, D3DTEXF_NONE);
    // GetBackBuffer added a reference; it is released before hr is examined, so success and
    // failure both balance it.
    backBuffer->Release();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

// Null means the whole back buffer; otherwise each edge is clamped on its own. With 640 by 480,
// {-10, 20, 700, 500} becomes {0, 20, 640, 480}, and an area wholly to the right, {700, 0, 800,
// 100}, shrinks to the empty {640, 0, 640, 100}.
RECT CGraphics::BackBufferArea(const RECT* area) const
{
    const RECT whole{0, 0, static_cast<LONG>(GetBackBufferWidth()), static_cast<LONG>(GetBackBufferHeight())};
    if (!area)
        return whole;
    return RECT{std::clamp(area->left, whole.left, whole.right), std::clamp(area->top, whole.top, whole.bottom),
                std::clamp(area->right, whole.left, whole.right), std::clamp(area->bottom, whole.top, whole.bottom)};
}

// StretchRect converts only where the device says it can; X8R8G8B8 into A8R8G8B8 gains an opaque alpha.
bool CGraphics::CanConvertBackBufferTo(D3DFORMAT format) const
{
    if (format == GetBackBufferFormat())
        return true;
    IDirect3D9* direct3d = nullptr;
    // A device that cannot name its Direct3D object counts as unable to convert.
    if (FAILED(m_device->GetDirect3D(&direct3d)))
        return false;
    const HRESULT hr =
        direct3d->CheckDeviceFormatConversion(m_adapter, m_caps.DeviceType, GetBackBufferFormat(), format);
    direct3d->Release();
    return SUCCEEDED(hr);
}

// Fills level 0 of the texture by handing that level's surface to CopyBackBufferToSurface, which
// takes m_lock a second time on this thread.
HRESULT CGraphics::CopyBackBufferToTexture(CTexture* texture, const RECT* area)
{
    const CResourceLockGuard guard(m_lock);
    if (!texture || !texture->GetTexture())
        return ReportError(SRC_LOC, E_INVALIDARG);
    IDirect3DSurface9* level = nullptr;
    HRESULT hr = texture->GetTexture()->GetSurfaceLevel(0, &level);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = CopyBackBufferToSurface(level, area);
    // GetSurfaceLevel added a reference, which is returned whether or not the copy worked.
    level->Release();
    return hr;
}

HRESULT CGraphics::LoadBackBufferToSurface(IDirect3DSurface9* destination, const RECT* area)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_OBJECT_MISSING;
    if (!destination)
        return ReportError(SRC_LOC, E_INVALIDARG);
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT hr = m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const RECT cut = BackBufferArea(area);
    // Without an area D3DX gets null rectangles, which stand for the entire surfaces; with one,
    // source and target use the same clamped cut. D3DX_FILTER_NONE keeps the pixels unscaled, and
    // the final 0 turns colour keying off.
    const RECT* const rect = area ? &cut : nullptr;
    hr = D3DXLoadSurfaceFromSurface(destination, nullptr, rect, backBuffer, nullptr, rect, D3DX_FILTER_NONE, 0);
    backBuffer->Release();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}
