/*
 * Builds textures in pairs: a system-memory texture takes the decoded or copied pixels, and a
 * video texture of the same edge is filled from it for drawing. Archive contents are opened,
 * decoded as PNG and then uploaded, while CreateFromRects copies pieces of an existing picture
 * into slots of their own. A slot owns its system texture but returns its video texture to the
 * graphics object, and the link between the two must be cut before either goes. Failures are
 * reported where they occur and passed on as result codes.
 */
#include "Game/tsubomiutility/TsuTexture.h"

#include <algorithm>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

namespace {

// Textures are square, so the longer side decides: 100 x 30 gives an edge of 128.
UINT EdgeFor(UINT width, UINT height)
{
    return RoundUpPowerOfTwo(std::max(width, height));
}

HRESULT Failed(const SourceLocation& where, HRESULT hr)
{
    return ReportHResult(hr, where, REPORT_ERROR, "error");
}

// Cut to the texture's edge; empty when nothing of it lies inside.
RECT CutToEdge(const RECT& rect, UINT edge)
{
    const LONG limit = static_cast<LONG>(edge);
    RECT cut{std::clamp<LONG>(rect.left, 0, limit), std::clamp<LONG>(rect.top, 0, limit),
             std::clamp<LONG>(rect.right, 0, limit), std::clamp<LONG>(rect.bottom, 0, limit)};
    // With an edge of 256, a span of 200 to 300 becomes 200 to 256, but 300 to 400 collapses to
    // 256 to 256. Such a rectangle is zeroed, so CutSlot sees no width or height.
    if (cut.right <= cut.left || cut.bottom <= cut.top)
        cut = RECT{};
    return cut;
}

}  // namespace

TsuTextureSlot::TsuTextureSlot() = default;

TsuTextureSlot::~TsuTextureSlot()
{
    TsuReleaseTextureSlot(*this);
}

HRESULT TsuCreateVideoTexture(CVTexture** texture, UINT width, UINT height, D3DFORMAT format, LPCSTR name)
{
    const HRESULT hr = g_Graphics.CreateTexture(texture, EdgeFor(width, height), 1, format, false, name);
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

HRESULT TsuCreateSystemTexture(CSTexture* texture, UINT width, UINT height, D3DFORMAT format)
{
    const HRESULT hr = texture->Create(&g_Graphics, EdgeFor(width, height), format);
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

HRESULT TsuUploadTexture(CVTexture* video, CSTexture* system)
{
    // The source has to be set before Update, which fills the video texture from it. The video
    // texture stays tied to the system texture afterwards, hence the detach in
    // TsuReleaseTextureSlot.
    HRESULT hr = video->SetSourceTexture(system);
    if (SUCCEEDED(hr))
        hr = video->Update(true);
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

HRESULT TsuCreateTextureCopy(CVTexture** video, CSTexture* system, D3DFORMAT format, LPCSTR name)
{
    // The edge is already a power of two, so rounding it again changes nothing and both textures
    // match. If the upload fails, the new video texture stays in the caller's pointer and is the
    // caller's to release.
    const UINT edge = system->GetEdge();
    if (const HRESULT hr = TsuCreateVideoTexture(video, edge, edge, format, name); FAILED(hr))
        return hr;
    return TsuUploadTexture(*video, system);
}

HRESULT TsuReadPngFromHandle(CSTexture* texture, HANDLE file, LPCSTR name, SIZE* size)
{
    const HRESULT hr = LoadPngToTexture(texture, size, file, name, D3DFMT_UNKNOWN, true, nullptr, nullptr);
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

HRESULT TsuReadZpakTexture(CSTexture* texture, LPCSTR archivePath, DWORD contentNumber, SIZE* size)
{
    CPartialFile content;
    if (const HRESULT hr = OpenArchiveContentByIndex(&content, archivePath, contentNumber, nullptr); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s : %u", archivePath, contentNumber);
    // The handle belongs to content, which therefore has to live until the decoding has returned.
    return TsuReadPngFromHandle(texture, content.GetHandle(), archivePath, size);
}

HRESULT TsuLoadTextureFromZpak(CVTexture** video, CSTexture* system, LPCSTR archivePath, DWORD contentNumber,
                               LPCSTR contentName, SIZE* size)
{
    CPartialFile content;
    // A name takes precedence, and the number is then ignored.
    HRESULT hr = contentName ? OpenArchiveContent(&content, archivePath, contentName, nullptr)
                             : OpenArchiveContentByIndex(&content, archivePath, contentNumber, nullptr);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s : %s", archivePath, contentName ? contentName : "");
    hr = TsuReadPngFromHandle(system, content.GetHandle(), contentName ? contentName : archivePath, size);
    content.Close();
    if (FAILED(hr))
        return hr;
    // The format is known once the picture has been decoded, so the copy has to come after the
    // read.
    return TsuCreateTextureCopy(video, system, system->GetFormat(), "TsuLoadTextureFromZpak");
}

// Expects an empty slot: the system texture is replaced here, while giving back a video texture is
// the work of TsuReleaseTextureSlot.
HRESULT TsuLoadTextureSlotFromZpak(TsuTextureSlot& slot, LPCSTR archivePath, DWORD contentNumber)
{
    slot.systemTexture.reset(new (std::nothrow) CSTexture);
    if (!slot.systemTexture)
        return Failed(SRC_LOC, E_OUTOFMEMORY);
    return TsuLoadTextureFromZpak(&slot.videoTexture, slot.systemTexture.get(), archivePath, contentNumber, nullptr,
                                  &slot.pictureSize);
}

void TsuReleaseTextureSlot(TsuTextureSlot& slot)
{
    if (slot.videoTexture) {
        // The video texture refers to the system texture as its source, so it is detached and
        // released before that one is destroyed. Clearing the fields below lets the destructor run
        // after an explicit release without freeing anything twice.
        slot.videoTexture->DetachSourceTexture();
        g_Graphics.ReleaseTexture(slot.videoTexture);
    }
    if (slot.systemTexture)
        slot.systemTexture->Release();
    slot.videoTexture = nullptr;
    slot.systemTexture.reset();
    slot.source = RECT{};
    slot.pictureSize = SIZE{};
}

CTsuTexture::~CTsuTexture()
{
    Release();
}

HRESULT CTsuTexture::Allocate(UINT count)
{
    Release();
    m_slots.reset(new (std::nothrow) TsuTextureSlot[count]);
    if (!m_slots)
        return Failed(SRC_LOC, E_OUTOFMEMORY);
    // Set after the allocation has succeeded, so a failure leaves a count of 0 and Slot returns
    // null for any index.
    m_count = count;
    return S_OK;
}

HRESULT CTsuTexture::CreateFromRects(CTexture* picture, UINT count, const RECT* rects)
{
    // Checked before Allocate, so bad arguments leave the existing slots untouched. The picture
    // must not come from this object's own slots, as Allocate frees them.
    if (!picture || !picture->GetTexture() || (count && !rects))
        return Failed(SRC_LOC, E_INVALIDARG);
    if (const HRESULT hr = Allocate(count); FAILED(hr))
        return hr;
    for (UINT i = 0; i < count; ++i)
        if (const HRESULT hr = CutSlot(m_slots[i], *picture, CutToEdge(rects[i], picture->GetEdge())); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT CTsuTexture::CutSlot(TsuTextureSlot& slot, CTexture& picture, const RECT& rect)
{
    slot.source = rect;
    const UINT width = static_cast<UINT>(rect.right - rect.left);
    const UINT height = static_cast<UINT>(rect.bottom - rect.top);
    // An empty rectangle still uses up its slot, which keeps slot numbers in step with rectangle
    // numbers.
    if (!width || !height)
        return S_OK;
    slot.systemTexture.reset(new (std::nothrow) CSTexture);
    if (!slot.systemTexture) {
        // This destroys the array that slot lives in, so slot must not be touched afterwards and
        // the loop in CreateFromRects has to stop, as it does on a failure.
        Release();
        return Failed(SRC_LOC, E_OUTOFMEMORY);
    }
    // Both textures are made from the same width and height and so share an edge. A piece of 50 x
    // 20 lands at the top left of a texture with an edge of 64.
    HRESULT hr = TsuCreateSystemTexture(slot.systemTexture.get(), width, height, D3DFMT_UNKNOWN);
    if (SUCCEEDED(hr))
        hr = GsCopyTexture(slot.systemTexture->GetTexture(), 0, 0, picture.GetTexture(), &rect);
    if (SUCCEEDED(hr))
        hr = TsuCreateVideoTexture(&slot.videoTexture, width, height, D3DFMT_UNKNOWN, "UnKnown");
    if (SUCCEEDED(hr))
        hr = TsuUploadTexture(slot.videoTexture, slot.systemTexture.get());
    return FAILED(hr) ? Failed(SRC_LOC, hr) : S_OK;
}

void CTsuTexture::Release()
{
    m_slots.reset();
    m_count = 0;
}
