/*
 * Packs character image sets into texture pages and draws queued characters from them.
 * CTextFieldCharTextureBuffer::Update rewinds the shelves, has the registered fields update
 * themselves and then uploads the pages; PlaceImageSet picks a page and returns the position at
 * which the set was written. That page's texture and position go to CTextFieldCharRender::Queue,
 * which turns a character into coloured quads, and Render draws them. Init must succeed before
 * Queue accepts anything, and Reset empties the queue between uses. The pages hold only white and
 * coverage, so colour and opacity come from the vertices.
 */
#include "Common/TextControl/TextFieldCharRender.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/TextControl/TextField.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

// Exclusive limit. Batches keep vertex offsets in a WORD, and 2047 characters of 18 vertices end
// at 36846, which still fits.
constexpr UINT kCharLimit = 2048;
constexpr UINT kVerticesPerQuad = 6;
constexpr float kPixelCentre = 0.5f;

// An 8-bit value in a channel of the mask.
DWORD Channel(BYTE value, DWORD mask, UINT bytesPerPixel)
{
    BYTE shift = 0;
    BYTE position = 0;
    AnalyzeChannelMask(mask, bytesPerPixel, &shift, &position, nullptr);
    // The shift drops the low bits the channel has no room for. With mask 0xF800, shift 3 and
    // position 11, the value 0xFF becomes 0xF800.
    return mask == 0 ? 0 : (static_cast<DWORD>(value >> shift) << position) & mask;
}

// A page texel of the format: white in the colour channels, a coverage value in alpha.
struct CoverageTexel {
    UINT bytes;
    DWORD white;
    DWORD alphaMask;
    BYTE alphaShift;
    BYTE alphaPosition;

    DWORD Of(BYTE coverage) const
    {
        // With a 4-bit alpha at mask 0xF000 (shift 4, position 12), coverage 0x80 gives 0x8000,
        // which is joined to the white bits.
        return white | ((static_cast<DWORD>(coverage >> alphaShift) << alphaPosition) & alphaMask);
    }
};

// False for a format the pages cannot take (neither 16 nor 32 bits a texel).
bool DescribeCoverageTexel(D3DFORMAT format, CoverageTexel* texel)
{
    PixelFormatInfo info{};
    if (!GetPixelFormatInfo(format, &info) || (info.bytesPerPixel != 2 && info.bytesPerPixel != 4))
        return false;
    const UINT bytes = info.bytesPerPixel;
    *texel = CoverageTexel{bytes,
                           Channel(0xFF, info.redMask, bytes) | Channel(0xFF, info.greenMask, bytes) |
                               Channel(0xFF, info.blueMask, bytes),
                           info.alphaMask, 0, 0};
    AnalyzeChannelMask(info.alphaMask, bytes, &texel->alphaShift, &texel->alphaPosition, nullptr);
    return true;
}

// The texel size is a template argument, so it is chosen once for a plane and not for each texel.
template <UINT Bytes>
void WriteCoverageRows(const CAlphaSurface& plane, BYTE* bits, INT pitch, const CoverageTexel& texel)
{
    const UINT width = plane.GetWidth();
    for (UINT row = 0; row < plane.GetHeight(); ++row) {
        const BYTE* const in = plane.GetBits() + static_cast<ptrdiff_t>(row) * plane.GetPitch();
        BYTE* const out = bits + static_cast<ptrdiff_t>(row) * pitch;
        for (UINT column = 0; column < width; ++column)
            StoreLeN(out + static_cast<size_t>(column) * Bytes, Bytes, texel.Of(in[column]));
    }
}

// The plane's coverage as texels from `bits` on, rows `pitch` bytes apart.
void WriteCoverage(const CAlphaSurface& plane, BYTE* bits, INT pitch, const CoverageTexel& texel)
{
    if (texel.bytes == 4)
        WriteCoverageRows<4>(plane, bits, pitch, texel);
    else
        WriteCoverageRows<2>(plane, bits, pitch, texel);
}

// Whether the set's planes side by side stay inside its size.
bool PlanesFit(const SCharImageSet& set)
{
    // Checked before the loop, because planeCount bounds the index into the fixed planes array.
    if (set.width < 0 || set.height < 0 || set.planeCount < 0 ||
        set.planeCount > static_cast<LONG>(std::size(set.planes)))
        return false;
    // WriteSet locks only the set's own rectangle but writes each plane in full, so an excess here
    // would run past the locked area. Planes 10 and 12 wide need a set width of at least 22.
    LONG width = 0;
    for (LONG n = 0; n < set.planeCount; ++n) {
        width += static_cast<LONG>(set.planes[n]->GetWidth());
        if (static_cast<LONG>(set.planes[n]->GetHeight()) > set.height)
            return false;
    }
    return width <= set.width;
}

bool Empty(const RECT& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

RECT Union(const RECT& a, const RECT& b)
{
    // An empty rectangle has to be skipped, or its zero corner would stretch the result to the
    // page origin. Only the first argument is tested; Place passes a second one that is not empty.
    if (Empty(a))
        return b;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

DWORD Rgb(DWORD colour)
{
    // Swaps the lowest and third bytes, so 0x112233 becomes 0x332211. The top byte is dropped,
    // which leaves it free for the alpha that AddQuad adds.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

}  // namespace

// ---- one page ----

CTextFieldCharTexture::~CTextFieldCharTexture()
{
    // The video texture goes first, since it has the system texture as its source.
    if (m_video && m_graphics)
        m_graphics->ReleaseTexture(m_video);
    m_video = nullptr;
    m_system.Release();
}

HRESULT CTextFieldCharTexture::Create(CGraphics* graphics, UINT size)
{
    if (!graphics || size == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_graphics = graphics;
    // The format is left open here, and the video texture below is then created with whatever
    // format the system texture got, so the two match.
    HRESULT hr = m_system.Create(graphics, size, D3DFMT_UNKNOWN);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (FAILED(hr = graphics->CreateTexture(&m_video, size, 1, m_system.GetFormat(), false, "")))
        return ReportErrorHResult(SRC_LOC, hr);
    if (FAILED(hr = m_video->SetSourceTexture(&m_system)))
        return ReportErrorHResult(SRC_LOC, hr);
    ResetShelves();
    return S_OK;
}

HRESULT CTextFieldCharTexture::Upload()
{
    if (!m_video)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // Place marks a shelf only when it leaves it, so the last shelf is still unmarked at this
    // point and would be missing from the update.
    const HRESULT hr = MarkWritten();
    if (FAILED(hr))
        return hr;
    return m_video->Update(false);
}

// What was written and not yet marked stays for the next mark.
void CTextFieldCharTexture::ResetShelves()
{
    m_cursorX = m_shelfTop = m_shelfBottom = 0;
}

bool CTextFieldCharTexture::FitsShelf(LONG width, LONG height) const
{
    const LONG size = static_cast<LONG>(GetSize());
    // The height is measured from the shelf's top and not from its present bottom, so a set taller
    // than its neighbours can still join and deepen the shelf.
    return width <= size - m_cursorX && height <= size - m_shelfTop;
}

bool CTextFieldCharTexture::FitsNewShelf(LONG width, LONG height) const
{
    const LONG size = static_cast<LONG>(GetSize());
    // True only when the width is what fails on the current shelf. If the height fails there, a
    // new shelf, which starts no higher, has no room either. In a 256 page with the cursor at 250,
    // a set 10 wide needs a new shelf.
    return width > size - m_cursorX && width <= size && height <= size - m_shelfBottom;
}

HRESULT CTextFieldCharTexture::Place(const SCharImageSet& set, POINT* position)
{
    if (!PlanesFit(set))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Only the current shelf is tested here. The caller must have asked FitsShelf or FitsNewShelf
    // first, as PlaceImageSet does, because room on a new shelf is not checked again.
    if (!FitsShelf(set.width, set.height)) {
        // Marked before the shelf changes, so that the collected area does not grow across several
        // shelves. On failure the cursor has not moved.
        const HRESULT hr = MarkWritten();
        if (FAILED(hr))
            return hr;
        m_cursorX = 0;
        m_shelfTop = m_shelfBottom;
    }
    *position = POINT{m_cursorX, m_shelfTop};
    const RECT area{m_cursorX, m_shelfTop, m_cursorX + set.width, m_shelfTop + set.height};
    // A set without area, such as one with width but no height, writes nothing yet still gets a
    // position and advances the cursor by its width.
    if (!Empty(area)) {
        const HRESULT hr = WriteSet(set, area);
        if (FAILED(hr))
            return hr;
        m_unmarked = Union(m_unmarked, area);
    }
    m_cursorX = area.right;
    // The tallest set decides where the next shelf starts: sets 20 and 30 high on a shelf at 0 put
    // the next one at 30.
    m_shelfBottom = std::max(m_shelfBottom, area.bottom);
    return S_OK;
}

// The planes side by side from the area's left, under one lock that leaves the dirty
// region to MarkWritten: a shelf of sets is uploaded as one rectangle.
HRESULT CTextFieldCharTexture::WriteSet(const SCharImageSet& set, const RECT& area)
{
    CoverageTexel texel{};
    if (!DescribeCoverageTexel(m_system.GetFormat(), &texel))
        return ReportError(SRC_LOC, E_FAIL);
    void* bits = nullptr;
    INT pitch = 0;
    // The lock covers just this area, so the returned pointer is already its top left texel.
    HRESULT hr = m_system.LockRect(0, &area, D3DLOCK_NO_DIRTY_UPDATE, &bits, &pitch);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BYTE* out = static_cast<BYTE*>(bits);
    for (LONG n = 0; n < set.planeCount; ++n) {
        WriteCoverage(*set.planes[n], out, pitch, texel);
        // Steps right to the next plane's first column; a plane 12 wide at 4 bytes a texel moves
        // it 48 bytes.
        out += static_cast<size_t>(set.planes[n]->GetWidth()) * texel.bytes;
    }
    if (FAILED(hr = m_system.UnlockRect(0)))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTextFieldCharTexture::MarkWritten()
{
    if (Empty(m_unmarked))
        return S_OK;
    const HRESULT hr = m_system.AddDirtyRect(m_unmarked);
    // Cleared only on success, so an area that could not be marked is tried again at the next
    // call.
    if (SUCCEEDED(hr))
        m_unmarked = RECT{0, 0, 0, 0};
    return hr;
}

// ---- the page set ----

CTextFieldCharTextureBuffer::~CTextFieldCharTextureBuffer()
{
    Release();
}

HRESULT CTextFieldCharTextureBuffer::Create(CGraphics* graphics, UINT pageCount, const UINT* pageSizes)
{
    if (!graphics || pageCount == 0 || !pageSizes)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // This also unregisters the fields of the previous page set; they have to be added again.
    Release();
    try {
        // All page objects are allocated before the first texture is created, so running out of
        // memory here leaves an empty set.
        for (UINT n = 0; n < pageCount; ++n)
            m_pages.push_back(std::make_unique<CTextFieldCharTexture>());
    } catch (const std::bad_alloc&) {
        m_pages.clear();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    for (UINT n = 0; n < pageCount; ++n) {
        const HRESULT hr = m_pages[n]->Create(graphics, pageSizes[n]);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    m_currentPage = 0;
    m_dirty = true;
    m_updating = false;
    return S_OK;
}

void CTextFieldCharTextureBuffer::Release()
{
    m_dirty = true;
    // The fields point back at this set, and the destructor comes through here too, so the links
    // are cut before the list is dropped.
    for (CTextField* field : m_fields)
        field->m_pages = nullptr;
    m_fields.clear();
    m_pages.clear();
    m_currentPage = 0;
}

HRESULT CTextFieldCharTextureBuffer::AddTextField(CTextField* field)
{
    if (!field)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (field->m_pages && field->m_pages != this)
        return ReportError(SRC_LOC, E_FAIL);
    if (field->m_pages == this)
        return S_FALSE;
    // The list holds plain pointers that Update calls through, so a field must be removed before
    // it is destroyed. Adding to the list comes first: if that throws, the field is not left
    // linked.
    m_fields.push_back(field);
    field->m_pages = this;
    m_dirty = true;
    return S_OK;
}

HRESULT CTextFieldCharTextureBuffer::RemoveTextField(CTextField* field)
{
    // A field that belongs to no set counts as already removed.
    if (!field || !field->m_pages)
        return S_OK;
    if (field->m_pages != this)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_fields.erase(std::remove(m_fields.begin(), m_fields.end(), field), m_fields.end());
    field->m_pages = nullptr;
    m_dirty = true;
    return S_OK;
}

CVTexture* CTextFieldCharTextureBuffer::GetPageTexture(UINT index) const
{
    if (index >= m_pages.size())
        return ReportError(SRC_LOC, nullptr);
    return m_pages[index]->GetVideoTexture();
}

HRESULT CTextFieldCharTextureBuffer::PlaceImageSet(const SCharImageSet* set, UINT* page, POINT* position)
{
    if (!set || !page || !position)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Once a set has gone to a later page, smaller sets no longer fill gaps on the earlier ones
    // until Update starts over at page 0.
    for (UINT n = m_currentPage; n < m_pages.size(); ++n) {
        CTextFieldCharTexture& candidate = *m_pages[n];
        if (!candidate.FitsShelf(set->width, set->height) && !candidate.FitsNewShelf(set->width, set->height))
            continue;
        const HRESULT hr = candidate.Place(*set, position);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Moves on only after the set was written, so a failed placement leaves the current page
        // as it was.
        m_currentPage = n;
        *page = n;
        return S_OK;
    }
    return ReportErrorHResult(SRC_LOC, E_NO_MORE_ITEMS);
}

HRESULT CTextFieldCharTextureBuffer::Update()
{
    // A call made while the fields are updating returns here; otherwise it would rewind the
    // shelves under sets already placed in this pass.
    if (m_updating)
        return S_OK;
    if (!m_dirty)
        return S_FALSE;
    for (const std::unique_ptr<CTextFieldCharTexture>& page : m_pages)
        page->ResetShelves();
    m_currentPage = 0;
    m_updating = true;
    HRESULT hr = S_OK;
    for (CTextField* field : m_fields)
        if (FAILED(hr = field->Update(true)))
            break;
    // Uploading waits until every field has updated, and is skipped entirely if one of them
    // failed.
    for (size_t n = 0; SUCCEEDED(hr) && n < m_pages.size(); ++n)
        hr = m_pages[n]->Upload();
    // Cleared before the result is checked, so a failure does not block later calls. The dirty
    // flag stays set in that case and the next call rebuilds again.
    m_updating = false;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_dirty = false;
    return S_OK;
}

HRESULT CTextFieldCharTextureBuffer::ForEachVideoTexture(HRESULT (CVTexture::*operation)())
{
    if (m_pages.empty())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    for (const std::unique_ptr<CTextFieldCharTexture>& page : m_pages) {
        // Stops at the first failure, which leaves the operation done on the earlier pages and not
        // on the later ones.
        const HRESULT hr = (page->GetVideoTexture()->*operation)();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CTextFieldCharTextureBuffer::TempRelease()
{
    return ForEachVideoTexture(&CVTexture::TempRelease);
}

HRESULT CTextFieldCharTextureBuffer::EndTempRelease()
{
    return ForEachVideoTexture(&CVTexture::EndTempRelease);
}

HRESULT CTextFieldCharTextureBuffer::RequestTempRelease()
{
    return ForEachVideoTexture(&CVTexture::RequestTempRelease);
}

// ---- the renderer ----

HRESULT CTextFieldCharRender::Init(UINT characters, UINT batches)
{
    if (characters == 0 || characters >= kCharLimit || batches == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Free();
    // A character opens at most one batch, so more batches than characters could not be used.
    batches = std::min(batches, characters);
    // The non-throwing form returns null on failure, which the check below relies on.
    m_vertices.reset(new (std::nothrow) GsSpriteVertex[characters * TEXT_VERTICES_PER_CHAR]);
    m_batches.reset(new (std::nothrow) Batch[batches]);
    if (!m_vertices || !m_batches) {
        Free();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // Set only once both arrays exist. After a failed Init the capacities are zero and Queue
    // refuses every character.
    m_charCapacity = characters;
    m_batchCapacity = batches;
    return S_OK;
}

void CTextFieldCharRender::Reset()
{
    m_queued = 0;
    m_vertexCount = 0;
    m_batchCount = 0;
}

void CTextFieldCharRender::Free()
{
    m_vertices.reset();
    m_batches.reset();
    m_charCapacity = m_batchCapacity = 0;
    Reset();
}

HRESULT CTextFieldCharRender::Queue(LONG x, LONG y, const CTextCharaImage* character, const SCharImageSet* set,
                                    CVTexture* texture, LONG pageX, LONG pageY, UINT alpha)
{
    if (!character || !set || !texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Each character adds at most 18 vertices, so this check also keeps AddQuad inside the vertex
    // array.
    if (m_queued >= m_charCapacity)
        return ReportError(SRC_LOC, E_FAIL);
    // Only neighbours in the queue share a batch: textures A, A, B, A make three batches. Queueing
    // characters page by page keeps the number low.
    if (m_batchCount == 0 || m_batches[m_batchCount - 1].texture != texture) {
        if (m_batchCount >= m_batchCapacity)
            return ReportError(SRC_LOC, E_FAIL);
        // Starts empty, with both ends at the current vertex; AddQuad moves the end on.
        m_batches[m_batchCount++] = Batch{static_cast<WORD>(m_vertexCount), static_cast<WORD>(m_vertexCount), texture};
    }
    const UINT size = texture->GetEdge();
    const STextCharAttr& attribute = character->Attribute();
    // Vertices are drawn in this order, so the outline covers the shadow and the glyph covers
    // both. The glyph has no alpha of its own and takes only the draw alpha.
    AddQuad(x, y, set->shadow, size, pageX, pageY, attribute.shadowColour, attribute.shadowAlpha, alpha);
    AddQuad(x, y, set->outline, size, pageX, pageY, attribute.outlineColour, attribute.outlineAlpha, alpha);
    AddQuad(x, y, set->glyph, size, pageX, pageY, attribute.colour, 0xFF, alpha);
    ++m_queued;
    return S_OK;
}

void CTextFieldCharRender::AddQuad(LONG x, LONG y, const SCharImageQuad& quad, UINT pageSize, LONG pageX, LONG pageY,
                                   DWORD colour, UINT partAlpha, UINT drawAlpha)
{
    // A part the character does not have adds no vertices, so a character may yield fewer than 18.
    if (quad.width <= 0)
        return;
    // Direct3D 9 has pixel centres at whole coordinates, so the half pixel lines texels up with
    // pixels. A quad at 10 and 8 wide runs from 9.5 to 17.5 and covers pixels 10 to 17.
    const float left = static_cast<float>(x + quad.x) - kPixelCentre;
    const float top = static_cast<float>(y + quad.y) - kPixelCentre;
    const float right = left + static_cast<float>(quad.width);
    const float bottom = top + static_cast<float>(quad.height);
    const float size = static_cast<float>(pageSize);
    // Page position plus place in the set, as a fraction of the page edge: 64 in a 256 page gives
    // 0.25.
    const float u0 = static_cast<float>(pageX + quad.setX) / size;
    const float u1 = static_cast<float>(pageX + quad.setX + quad.width) / size;
    const float v0 = static_cast<float>(pageY + quad.setY) / size;
    const float v1 = static_cast<float>(pageY + quad.setY + quad.height) / size;
    // Both alphas are capped at 255, so the product cannot overflow and the result fits the top
    // byte. Two values of 128 give 64.
    const DWORD alpha = std::min(partAlpha, 255u) * std::min(drawAlpha, 255u) / 255;
    const D3DCOLOR diffuse = (alpha << 24) | Rgb(colour);
    // Two triangles with the same winding that share the diagonal from top right to bottom left.
    // The positions are already in screen space, with depth 0 and reciprocal w 1.
    const GsSpriteVertex corners[kVerticesPerQuad] = {
        {left, top, 0, 1, diffuse, u0, v0},     {right, top, 0, 1, diffuse, u1, v0},
        {left, bottom, 0, 1, diffuse, u0, v1},  {right, top, 0, 1, diffuse, u1, v0},
        {right, bottom, 0, 1, diffuse, u1, v1}, {left, bottom, 0, 1, diffuse, u0, v1},
    };
    std::copy(std::begin(corners), std::end(corners), m_vertices.get() + m_vertexCount);
    m_vertexCount += kVerticesPerQuad;
    m_batches[m_batchCount - 1].end = static_cast<WORD>(m_vertexCount);
}

HRESULT CTextFieldCharRender::Render(CGraphics* graphics, const RECT* viewport)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    IDirect3DDevice9* const device = graphics->GetDevice();
    if (!device)
        return ReportError(SRC_LOC, E_FAIL);
    // The vertices are already transformed, so drawing goes through the fixed pipeline with no
    // vertex shader set.
    device->SetVertexShader(nullptr);
    device->SetFVF(GS_SPRITE_FVF);
    GsBlendFunc::Normal::SetRenderStates(device, 0);
    GsBlendFunc::Normal::SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    // Without a rectangle the device keeps its present viewport.
    if (viewport) {
        const HRESULT hr = SetViewportRect(device, *viewport);
        if (FAILED(hr))
            return hr;
    }
    // The queue is left as it is, so the same characters can be drawn again until Reset.
    for (UINT n = 0; n < m_batchCount; ++n) {
        const Batch& batch = m_batches[n];
        // Happens when the batch's characters had no visible part; a draw call needs at least one
        // triangle.
        if (batch.end == batch.first)
            continue;
        device->SetTexture(0, batch.texture->GetTexture());
        // Batches hold whole quads, so the division leaves no remainder: two characters with all
        // three parts are 36 vertices, or 12 triangles.
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (batch.end - batch.first) / 3u, m_vertices.get() + batch.first,
                                sizeof(GsSpriteVertex));
    }
    // The device holds a reference to a bound texture, so the last page is unbound here.
    device->SetTexture(0, nullptr);
    return S_OK;
}
