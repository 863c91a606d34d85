/*
 * Owns a row of textures made by one CGraphics and pairs them by index with the pictures of a
 * CSkinImageList. Create makes the textures, Attach sets their sources and Upload then updates
 * them; SuspendAll and ResumeAll bracket a temporary release. Release hands the textures back to
 * the CGraphics that made them, so that object must still exist at that point.
 */
#include "Common/WindowControl/SkinVTextureList.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/WindowControl/SkinImageList.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace AdvWindow {

CSkinVTextureList::~CSkinVTextureList()
{
    Release();
}

HRESULT CSkinVTextureList::Create(CGraphics* graphics, UINT count, const UINT* sizes)
{
    if (!graphics || count == 0 || !sizes)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    try {
        // Null slots let Release skip the textures not yet made when creation stops midway.
        m_textures.assign(count, nullptr);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // Set before the loop because Release needs it to give back textures after a failure.
    m_graphics = graphics;
    for (UINT i = 0; i < count; ++i) {
        const HRESULT hr = graphics->CreateTexture(&m_textures[i], sizes[i], 1, kFormatDefault, false, "");
        if (FAILED(hr)) {
            Release();
            return ReportErrorHResult(SRC_LOC, hr);
        }
    }
    return S_OK;
}

HRESULT CSkinVTextureList::Attach(const CSkinImageList* images)
{
    // Fewer pictures than textures is allowed: with 3 pictures and 5 textures, textures 3 and 4
    // end up without a source.
    if (!images || images->GetCount() > GetCount())
        return ReportError(SRC_LOC, E_INVALIDARG);
    DetachAll();
    for (UINT i = 0; i < images->GetCount(); ++i) {
        CSTexture* picture = nullptr;
        HRESULT hr = images->GetImage(i, &picture);
        if (SUCCEEDED(hr))
            hr = m_textures[i] ? m_textures[i]->SetSourceTexture(picture) : E_FAIL;
        if (FAILED(hr)) {
            DetachAll();
            return ReportErrorHResult(SRC_LOC, hr);
        }
    }
    return S_OK;
}

// Stops at the first failing texture; those before it keep the effect of the call.
template <class Call>
HRESULT CSkinVTextureList::ForEach(Call call)
{
    for (CVTexture* const texture : m_textures) {
        if (!texture)
            continue;
        if (const HRESULT hr = call(*texture); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CSkinVTextureList::Upload(bool markAllDirty)
{
    return ForEach([markAllDirty](CVTexture& texture) { return texture.Update(markAllDirty); });
}

HRESULT CSkinVTextureList::SuspendAll()
{
    return ForEach([](CVTexture& texture) { return texture.RequestTempRelease(); });
}

HRESULT CSkinVTextureList::ResumeAll()
{
    return ForEach([](CVTexture& texture) { return texture.EndTempRelease(); });
}

HRESULT CSkinVTextureList::GetTexture(UINT index, CVTexture** texture) const
{
    if (!texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_textures.empty()) {
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    }
    // An empty list is reported apart from an index past the end, hence the order of the checks.
    if (index >= GetCount())
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    if (!m_textures[index]) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    *texture = m_textures[index];
    return S_OK;
}

void CSkinVTextureList::DetachAll()
{
    for (CVTexture* const texture : m_textures)
        if (texture)
            texture->DetachSourceTexture();
}

void CSkinVTextureList::Release()
{
    for (CVTexture* const texture : m_textures)
        if (texture)
            m_graphics->ReleaseTexture(texture);
    m_textures.clear();
    m_graphics = nullptr;
}

}  // namespace AdvWindow
