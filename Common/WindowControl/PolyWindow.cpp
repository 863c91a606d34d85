/*
 * Draws a stretchable frame from nine parts of one texture: four corners, four edges and a centre.
 * SetSkin checks and completes the skin, and the setters store a value and mark what changed.
 * Nothing is computed until Draw calls Rebuild, which sizes the buffers for the largest allowed
 * frame if needed and then writes the quads for the current size. Counting and building share the
 * same axis split and tile count, so that the buffers fit what is written.
 */
#include "Common/WindowControl/PolyWindow.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

constexpr LONG kScreenWidth = 800;
constexpr LONG kScreenHeight = 600;
// The horizontal mode sits in bits 0 and 1 and the vertical one in bits 4 and 5. Mode 2 across
// with mode 1 down is therefore 0x12.
constexpr DWORD kHorizontalMask = 0x03;
constexpr DWORD kVerticalMask = 0x30;
constexpr UINT kVerticesPerQuad = 4;
constexpr UINT kIndicesPerQuad = 6;
// 16-bit indices reach this many quads.
constexpr ULONGLONG kMaxQuads = 0x10000 / kVerticesPerQuad;
// Direct3D 9 puts pixel centres on whole coordinates, so quads move back by half a pixel to map
// texels exactly onto pixels.
constexpr float kPixelCentre = 0.5f;
// The largest extent a frame may have, so that positions plus extents stay in range.
constexpr LONG kMaxExtent = 0x4000000;

// Column (or row) of the frame: first (left, top), centre, last (right, bottom).
enum Band : UINT { kFirst = 0, kMiddle = 1, kLast = 2 };

struct PartPlace {
    Band column;
    Band row;
};
// Indexed by the part number, so the order must match that of the parts in the skin: the four
// corners, top, bottom, left, right, centre.
constexpr PartPlace kPartPlaces[POLY_PART_COUNT] = {
    {kFirst, kFirst}, {kLast, kFirst},   {kFirst, kLast},  {kLast, kLast},     {kMiddle, kFirst},
    {kMiddle, kLast}, {kFirst, kMiddle}, {kLast, kMiddle}, {kMiddle, kMiddle},
};

// One axis of the frame: where its three bands start and how wide they are.
struct AxisSplit {
    LONG start[3];
    LONG extent[3];
    // The band's size in the texture, which stays the same when the band on screen shrinks.
    LONG source[3];
};

// The outer bands keep their size and the middle takes the rest: origin 100, extent 50 and outer
// bands of 16 give starts 100, 116 and 134 with a middle of 18. If the outer bands do not fit,
// they share the extent and the middle vanishes.
AxisSplit SplitAxis(LONG origin, LONG extent, LONG first, LONG last, LONG middleSource)
{
    AxisSplit split{};
    // The sum is taken in 64 bits, since two large LONG sizes could overflow.
    if (extent < static_cast<LONGLONG>(first) + last) {
        split.extent[kFirst] = extent / 2;
        // The odd pixel goes to the last band: an extent of 21 splits into 10 and 11, with no gap.
        split.extent[kLast] = extent - extent / 2;
        split.extent[kMiddle] = 0;
    } else {
        split.extent[kFirst] = first;
        split.extent[kLast] = last;
        split.extent[kMiddle] = extent - first - last;
    }
    split.start[kFirst] = origin;
    split.start[kMiddle] = origin + split.extent[kFirst];
    split.start[kLast] = split.start[kMiddle] + split.extent[kMiddle];
    split.source[kFirst] = first;
    split.source[kMiddle] = middleSource;
    split.source[kLast] = last;
    return split;
}

AxisSplit SplitColumns(const PolyWindowSkin& skin, LONG x, LONG width)
{
    return SplitAxis(x, width, skin.sourceSizes[POLY_LEFT_WIDTH], skin.sourceSizes[POLY_RIGHT_WIDTH],
                     skin.sourceSizes[POLY_CENTER_WIDTH]);
}

AxisSplit SplitRows(const PolyWindowSkin& skin, LONG y, LONG height)
{
    return SplitAxis(y, height, skin.sourceSizes[POLY_TOP_HEIGHT], skin.sourceSizes[POLY_BOTTOM_HEIGHT],
                     skin.sourceSizes[POLY_CENTER_HEIGHT]);
}

// The axis mode as a horizontal one: 0 Fixed, 1 Stretch, 2 Wrap, 3 none.
DWORD HorizontalMode(DWORD mode)
{
    return mode & kHorizontalMask;
}

DWORD VerticalMode(DWORD mode)
{
    // Shifting down makes the vertical bits comparable with the same POLY_H constants as the
    // horizontal ones.
    return (mode & kVerticalMask) >> 4;
}

ULONGLONG TileCount(DWORD axisMode, LONG area, LONG source)
{
    switch (axisMode) {
    case POLY_H_FIXED:
    case POLY_H_STRETCH:
        return 1;
    case POLY_H_WRAP:
        // Rounds up so that a cut tile covers the remainder: an area of 100 with a source of 32
        // needs 4 tiles. The source must be above zero here; PartQuads checks that before it
        // calls.
        return (static_cast<ULONGLONG>(area) + static_cast<ULONGLONG>(source) - 1) / static_cast<ULONGLONG>(source);
    default:
        return 0;
    }
}

// Tiles of one part along both axes; 0 for a part that adds nothing.
ULONGLONG PartQuads(const PolyWindowPart& part, const AxisSplit& columns, const AxisSplit& rows, UINT index)
{
    const PartPlace place = kPartPlaces[index];
    const LONG width = columns.extent[place.column];
    const LONG height = rows.extent[place.row];
    const LONG sourceWidth = columns.source[place.column];
    const LONG sourceHeight = rows.source[place.row];
    // An empty band, or one without texture, adds no quads, which also keeps the division in
    // TileCount away from zero.
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    return TileCount(HorizontalMode(part.mode), width, sourceWidth) *
           TileCount(VerticalMode(part.mode), height, sourceHeight);
}

// The quads the frame needs at its largest size.
ULONGLONG CountQuads(const PolyWindowSkin& skin)
{
    // Measured on the full maximum size, without subtracting the insets and without regard to
    // POLY_PART_LEAVE_OUT. BuildVertices still compares with the real capacity.
    const AxisSplit columns = SplitColumns(skin, 0, skin.maxSize.cx);
    const AxisSplit rows = SplitRows(skin, 0, skin.maxSize.cy);
    ULONGLONG quads = 0;
    for (UINT i = 0; i < POLY_PART_COUNT; ++i)
        quads += PartQuads(skin.parts[i], columns, rows, i);
    // At least one quad keeps the vertex buffer from being empty, which BuildVertices treats as
    // missing.
    return std::max<ULONGLONG>(quads, 1);
}

// One tile along an axis: screen span and texture span in texels.
struct Tile {
    LONG from;
    LONG to;
    LONG sourceFrom;
    LONG sourceTo;
};

// A tile that passes the area's end is cut there; it loses the cut from the
// end of its source, or in the last band of the frame from its start.
Tile MakeTile(DWORD axisMode, ULONGLONG k, LONG areaStart, LONG area, LONG sourceStart, LONG source, bool lastBand)
{
    // A stretched part is one tile over the whole area, so the tile number plays no role.
    if (axisMode == POLY_H_STRETCH)
        return Tile{areaStart, areaStart + area, sourceStart, sourceStart + source};
    // Fixed and wrapped tiles keep the texture's size. A fixed part larger than its source
    // therefore fills only the start of its area.
    Tile tile{areaStart + static_cast<LONG>(k) * source, 0, sourceStart, sourceStart + source};
    tile.to = tile.from + source;
    const LONG areaEnd = areaStart + area;
    if (tile.to > areaEnd) {
        // With an area of 100 and a source of 32, tile 3 spans 96 to 128 and loses 28, so it shows
        // texels 0 to 4. In the last band it shows 28 to 32 instead, so that the right or bottom
        // rim survives the cut.
        const LONG lost = tile.to - areaEnd;
        tile.to = areaEnd;
        if (lastBand)
            tile.sourceFrom += lost;
        else
            tile.sourceTo -= lost;
    }
    return tile;
}

}  // namespace

HRESULT CPolyWindow::SetSkin(const PolyWindowSkin* skin)
{
    if (!skin || !skin->texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (const LONG size : skin->sourceSizes)
        if (size < 0)
            return ReportError(SRC_LOC, E_INVALIDARG);
    for (const PolyWindowPart& part : skin->parts)
        if (part.x < 0 || part.y < 0)
            return ReportError(SRC_LOC, E_INVALIDARG);
    // Defaults and limits are worked out on a copy, so the checks that fail below leave the
    // current skin in place.
    PolyWindowSkin copy = *skin;
    // The natural size is the sum of the three bands, taken in 64 bits so that it can be checked
    // before it is narrowed to LONG.
    const LONGLONG naturalWidth = static_cast<LONGLONG>(copy.sourceSizes[POLY_LEFT_WIDTH]) +
                                  copy.sourceSizes[POLY_RIGHT_WIDTH] + copy.sourceSizes[POLY_CENTER_WIDTH];
    const LONGLONG naturalHeight = static_cast<LONGLONG>(copy.sourceSizes[POLY_TOP_HEIGHT]) +
                                   copy.sourceSizes[POLY_BOTTOM_HEIGHT] + copy.sourceSizes[POLY_CENTER_HEIGHT];
    // Sizes from skin data must stay countable in screen coordinates.
    if (naturalWidth > kMaxExtent || naturalHeight > kMaxExtent || copy.maxSize.cx > kMaxExtent ||
        copy.maxSize.cy > kMaxExtent)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A negative minimum stands for the natural size.
    if (copy.minSize.cx < 0)
        copy.minSize.cx = static_cast<LONG>(naturalWidth);
    if (copy.minSize.cy < 0)
        copy.minSize.cy = static_cast<LONG>(naturalHeight);
    // A negative maximum stands for the screen size, or for the minimum if that is larger: a
    // minimum width of 900 gives a maximum of 900, not 800.
    if (copy.maxSize.cx < 0)
        copy.maxSize.cx = std::max(kScreenWidth, copy.minSize.cx);
    if (copy.maxSize.cy < 0)
        copy.maxSize.cy = std::max(kScreenHeight, copy.minSize.cy);
    // The clamps here and in SetSize need a minimum that does not exceed the maximum.
    if (copy.maxSize.cx < copy.minSize.cx || copy.maxSize.cy < copy.minSize.cy)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The buffers are sized for the largest frame; 16-bit indices must reach all of it.
    if (CountQuads(copy) > kMaxQuads) {
        // The limit is 65536 / 4 = 16384 quads. A wrapped centre with a tiny source passes it
        // quickly: 800 by 600 pixels in tiles of 4 by 4 need 30000.
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : too many quads");
        return E_INVALIDARG;
    }
    try {
        m_statusOffsets.assign(copy.statusOffsets, copy.statusOffsets + (copy.statusOffsets ? copy.statusCount : 0));
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // The skin now points at the window's own copy of the offsets, so the caller's array is not
    // needed afterwards.
    copy.statusOffsets = m_statusOffsets.empty() ? nullptr : m_statusOffsets.data();
    copy.statusCount = static_cast<UINT>(m_statusOffsets.size());
    m_skin = copy;
    m_naturalWidth = static_cast<LONG>(naturalWidth);
    m_naturalHeight = static_cast<LONG>(naturalHeight);
    // The new skin may have fewer statuses, and the old index could lie beyond its table.
    m_status = 0;
    // A size kept from a larger skin would overrun the new buffers.
    m_size.cx = std::clamp(m_size.cx, m_skin.minSize.cx, m_skin.maxSize.cx);
    m_size.cy = std::clamp(m_size.cy, m_skin.minSize.cy, m_skin.maxSize.cy);
    // AllocateBuffers clears only its own bit. The position bit remains, so Rebuild goes on to
    // fill the new buffers.
    Mark(kDirtyBuffers | kDirtyPosition);
    return S_OK;
}

// The copied statusOffsets still points into this window's table, so it holds only until the next
// SetSkin or FreeBuffers.
HRESULT CPolyWindow::GetSkin(PolyWindowSkin* skin) const
{
    if (!skin)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *skin = m_skin;
    return S_OK;
}

void CPolyWindow::SetPosition(LONG x, LONG y)
{
    // Setting the same value again marks nothing, so a caller may do it each frame without causing
    // a rebuild. The other setters work alike.
    if (m_position.x != x || m_position.y != y) {
        m_position = POINT{x, y};
        Mark(kDirtyPosition);
    }
}

void CPolyWindow::SetSize(LONG width, LONG height)
{
    // Without a skin there are no limits yet; the size is taken as given and SetSkin clamps it
    // later.
    if (m_skin.texture) {
        width = std::clamp(width, m_skin.minSize.cx, m_skin.maxSize.cx);
        height = std::clamp(height, m_skin.minSize.cy, m_skin.maxSize.cy);
    }
    if (m_size.cx != width || m_size.cy != height) {
        m_size = SIZE{width, height};
        Mark(kDirtySize);
    }
}

void CPolyWindow::SetAlpha(BYTE alpha)
{
    if (m_alpha != alpha) {
        m_alpha = alpha;
        Mark(kDirtyColor);
    }
}

void CPolyWindow::SetColor(COLORREF color)
{
    // A COLORREF holds red in its lowest byte, so the array is in the order red, green, blue:
    // 0x0000FF becomes 255, 0, 0.
    const BYTE bytes[3] = {static_cast<BYTE>(color), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color >> 16)};
    if (!std::equal(bytes, bytes + 3, m_color)) {
        std::copy(bytes, bytes + 3, m_color);
        Mark(kDirtyColor);
    }
}

HRESULT CPolyWindow::SetBlendMode(UINT mode)
{
    if (mode >= GS_BLEND_INDEX_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_blendMode != mode) {
        m_blendMode = mode;
        // The vertex colour is made by the blend function, so a new mode needs new vertices even
        // when the colour is unchanged.
        Mark(kDirtyColor);
    }
    return S_OK;
}

HRESULT CPolyWindow::SetStatus(UINT status)
{
    // A skin without statuses has a count of 0, so even status 0 is refused.
    if (status >= m_skin.statusCount)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_status != status) {
        m_status = status;
        Mark(kDirtyStatus);
    }
    return S_OK;
}

HRESULT CPolyWindow::SetPivot(const D3DXVECTOR2* pivot)
{
    if (!pivot)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPivot(pivot->x, pivot->y);
    return S_OK;
}

void CPolyWindow::SetPivot(float x, float y)
{
    // Rounded down to whole pixels, so that an unscaled frame stays on the pixel grid: 10.7
    // becomes 10 and -0.5 becomes -1.
    const D3DXVECTOR2 pivot{std::floor(x), std::floor(y)};
    if (pivot.x != m_pivot.x || pivot.y != m_pivot.y) {
        m_pivot = pivot;
        Mark(kDirtyPivot);
    }
}

HRESULT CPolyWindow::SetScale(const D3DXVECTOR2* scale)
{
    if (!scale)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetScale(scale->x, scale->y);
    return S_OK;
}

void CPolyWindow::SetScale(float x, float y)
{
    if (x != m_scale.x || y != m_scale.y) {
        m_scale = D3DXVECTOR2{x, y};
        Mark(kDirtyScale);
    }
}

// Buffers come before vertices, since BuildVertices writes into them. If either step fails, its
// dirty bits stay set and the next Draw tries again.
HRESULT CPolyWindow::Rebuild()
{
    if (m_dirty & kDirtyBuffers) {
        if (const HRESULT hr = AllocateBuffers(); FAILED(hr))
            return hr;
    }
    return m_dirty ? BuildVertices() : S_OK;
}

HRESULT CPolyWindow::AllocateBuffers()
{
    if (!m_skin.texture)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const size_t quads = static_cast<size_t>(CountQuads(m_skin));
    try {
        m_vertices.assign(quads * kVerticesPerQuad, GsSpriteVertex{});
        m_indices.resize(quads * kIndicesPerQuad);
    } catch (const std::bad_alloc&) {
        // Both buffers are emptied together, so that a failure in the second does not leave
        // vertices without matching indices.
        m_vertices.clear();
        m_indices.clear();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // Two triangles a quad: (0, 1, 2) and (1, 3, 2).
    constexpr WORD kQuadIndices[kIndicesPerQuad] = {0, 1, 2, 1, 3, 2};
    // The index pattern does not depend on the frame's size, so it is written once for all quads.
    // Quad 1 gets 4, 5, 6, 5, 7, 6.
    for (size_t q = 0; q < quads; ++q)
        for (UINT i = 0; i < kIndicesPerQuad; ++i)
            m_indices[q * kIndicesPerQuad + i] = static_cast<WORD>(q * kVerticesPerQuad + kQuadIndices[i]);
    // The buffers hold only blank vertices now, so nothing counts as drawable until BuildVertices
    // has run.
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_dirty &= ~kDirtyBuffers;
    return S_OK;
}

HRESULT CPolyWindow::BuildVertices()
{
    // The edge length divides every texture coordinate below, so zero is refused.
    if (m_vertices.empty() || !m_skin.texture || m_skin.texture->GetEdge() == 0)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const GsBlendFunc::IBlendFuncBase* const blend = GetBlendFuncByIndex(m_blendMode);
    if (!blend)
        return ReportError(SRC_LOC, E_FAIL);
    D3DCOLOR diffuse = 0;
    blend->MakeColor(&diffuse, m_color[0], m_color[1], m_color[2], m_alpha);

    // One edge length serves both directions, so the texture is treated as square.
    const float edge = static_cast<float>(m_skin.texture->GetEdge());
    const RECT& insets = m_skin.insets;
    // The insets shrink the area the parts share, not the window's own size or position.
    const AxisSplit columns =
        SplitColumns(m_skin, m_position.x + insets.left, m_size.cx - insets.left - insets.right);
    const AxisSplit rows = SplitRows(m_skin, m_position.y + insets.top, m_size.cy - insets.top - insets.bottom);
    // The status moves the texture origin of all parts by the same offset, so each status is
    // another copy of the frame in the same texture.
    const POINT status = m_skin.statusCount ? m_skin.statusOffsets[m_status] : POINT{0, 0};
    // The pivot point lands on the window's position and scaling spreads from there. With position
    // 100, pivot 50 and scale 2, x = 150 gives 100 and x = 160 gives 120, before the half pixel is
    // taken off.
    auto screenX = [&](LONG x) {
        return static_cast<float>(m_position.x) + (static_cast<float>(x - m_position.x) - m_pivot.x) * m_scale.x -
               kPixelCentre;
    };
    auto screenY = [&](LONG y) {
        return static_cast<float>(m_position.y) + (static_cast<float>(y - m_position.y) - m_pivot.y) * m_scale.y -
               kPixelCentre;
    };
    auto vertex = [&](float x, float y, LONG u, LONG v) {
        return GsSpriteVertex{x, y, 0.5f, 1.0f, diffuse, static_cast<float>(u) / edge, static_cast<float>(v) / edge};
    };

    size_t written = 0;
    const size_t capacity = m_vertices.size() / kVerticesPerQuad;
    for (UINT i = 0; i < POLY_PART_COUNT; ++i) {
        const PolyWindowPart& part = m_skin.parts[i];
        if ((part.mode & POLY_PART_LEAVE_OUT) || PartQuads(part, columns, rows, i) == 0)
            continue;
        const PartPlace place = kPartPlaces[i];
        const DWORD horizontal = HorizontalMode(part.mode);
        const DWORD vertical = VerticalMode(part.mode);
        const LONG width = columns.extent[place.column];
        const LONG height = rows.extent[place.row];
        const LONG sourceWidth = columns.source[place.column];
        const LONG sourceHeight = rows.source[place.row];
        const ULONGLONG n = TileCount(horizontal, width, sourceWidth);
        const ULONGLONG m = TileCount(vertical, height, sourceHeight);
        // A part stretched downwards may have only one tile across; wrapping it into several
        // columns is refused.
        if (vertical == POLY_H_STRETCH && n > 1)
            return ReportError(SRC_LOC, E_INVALIDARG);
        // Checked before the part is written, so the loops below cannot run past the end of the
        // vertex buffer.
        if (written + n * m > capacity) {
            return ReportError(SRC_LOC, E_FAIL);
        }
        for (ULONGLONG row = 0; row < m; ++row) {
            const Tile ty = MakeTile(vertical, row, rows.start[place.row], height, part.y + status.y, sourceHeight,
                                     place.row == kLast);
            for (ULONGLONG column = 0; column < n; ++column) {
                const Tile tx = MakeTile(horizontal, column, columns.start[place.column], width, part.x + status.x,
                                         sourceWidth, place.column == kLast);
                GsSpriteVertex* quad = &m_vertices[written * kVerticesPerQuad];
                const float x0 = screenX(tx.from);
                const float x1 = screenX(tx.to);
                const float y0 = screenY(ty.from);
                const float y1 = screenY(ty.to);
                // Top left, top right, bottom left, bottom right: the index pattern from
                // AllocateBuffers relies on this order.
                quad[0] = vertex(x0, y0, tx.sourceFrom, ty.sourceFrom);
                quad[1] = vertex(x1, y0, tx.sourceTo, ty.sourceFrom);
                quad[2] = vertex(x0, y1, tx.sourceFrom, ty.sourceTo);
                quad[3] = vertex(x1, y1, tx.sourceTo, ty.sourceTo);
                ++written;
            }
        }
    }
    // Only the quads written now count. The buffers may be larger, and vertices left from a bigger
    // frame are not drawn.
    m_vertexCount = static_cast<UINT>(written * kVerticesPerQuad);
    m_triangleCount = static_cast<UINT>(written * 2);
    // Everything but the buffer bit is settled by this build.
    m_dirty &= kDirtyBuffers;
    return S_OK;
}

HRESULT CPolyWindow::Draw(CGraphics* graphics, const RECT* clip)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (const HRESULT hr = Rebuild(); FAILED(hr))
        return hr;
    // A frame with all parts left out or empty is not an error.
    if (m_triangleCount == 0)
        return S_OK;
    IDirect3DDevice9* const device = graphics->GetDevice();
    const GsBlendFunc::IBlendFuncBase* const blend = GetBlendFuncByIndex(m_blendMode);
    if (!device || !blend)
        return ReportError(SRC_LOC, E_FAIL);
    // Without a vertex shader the device uses the fixed pipeline, with the vertex layout given by
    // the FVF.
    device->SetVertexShader(nullptr);
    device->SetFVF(GS_SPRITE_FVF);
    device->SetTexture(0, m_skin.texture->GetTexture());
    blend->SetRenderStates(device, m_alpha);
    blend->SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    const HRESULT hr = clip ? SetViewportRect(device, *clip) : S_OK;
    if (FAILED(hr)) {
        // The texture is unbound on this path too, so that the device does not go on holding it
        // after a failure.
        device->SetTexture(0, nullptr);
        return hr;
    }
    // The vertices come straight from the window's own memory, so no device buffer has to be
    // recreated after a device reset. The index array may be longer than needed; the triangle
    // count limits what is read.
    const HRESULT drawn =
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, m_vertexCount, m_triangleCount, m_indices.data(),
                                       D3DFMT_INDEX16, m_vertices.data(), sizeof(GsSpriteVertex));
    device->SetTexture(0, nullptr);
    if (FAILED(drawn))
        return ReportErrorHResult(SRC_LOC, drawn);
    return S_OK;
}

// Drops the geometry and the statuses but keeps the texture and sizes of the skin. SetStatus fails
// from here until the next SetSkin brings a new table.
void CPolyWindow::FreeBuffers()
{
    m_statusOffsets.clear();
    // The pointer led into the table just cleared, so it goes together with the count.
    m_skin.statusOffsets = nullptr;
    m_skin.statusCount = 0;
    m_status = 0;
    m_vertices.clear();
    m_indices.clear();
    m_vertexCount = 0;
    m_triangleCount = 0;
    Mark(kDirtyBuffers);
}
