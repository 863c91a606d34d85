// The device's drawing and copying: scenes, clears, draws, render targets,
// stretch copies, colour fills and texture updates.
#include <algorithm>
#include <cstring>

#include "Platform/D3D9/Buffers.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/FinitePrimitives.h"
#include "Platform/D3D9/Texture.h"
#include "Platform/D3D9/VertexDeclaration.h"

namespace {

// Bytes per index in an index buffer. A format other than D3DFMT_INDEX32 counts as 16-bit, so
// callers taking a format from outside check it first, as DrawIndexedPrimitiveUP does.
UINT IndexSize(D3DFORMAT format)
{
    return format == D3DFMT_INDEX32 ? 4 : 2;
}

UINT IndexAt(const void* indices, D3DFORMAT format, UINT i)
{
    if (format == D3DFMT_INDEX32)
        return static_cast<const UINT*>(indices)[i];
    return static_cast<const WORD*>(indices)[i];
}

// Wider than an index on purpose: a UINT index reaches at most 0xFFFFFFFF, so this 64-bit value
// cannot be mistaken for one.
constexpr uint64_t kIndexOutside = ~0ull;

// The highest of `count` indices, or kIndexOutside when one lies outside [low, low + range).
uint64_t HighestIndex(const void* indices, D3DFORMAT format, UINT count, UINT low, UINT range)
{
    // Starting at low means an empty list yields low. With low 4 and range 3, the indices 4, 6, 5
    // give 6, while a 7 gives kIndexOutside.
    UINT highest = low;
    for (UINT i = 0; i < count; ++i) {
        const UINT index = IndexAt(indices, format, i);
        if (index < low || index >= low + range)
            return kIndexOutside;
        highest = std::max(highest, index);
    }
    return highest;
}

// A level-0 rectangle on a smaller level, grown to whole texels and kept inside it.
RECT ScaleToLevel(const RECT& rect, UINT level, const Image& image)
{
    // Left and top round down, right and bottom round up, so partly covered texels are included:
    // at level 2, columns 5 to 9 become 1 to (9 + 3) >> 2 = 3. The clamp can leave an empty
    // rectangle: a level 5 wide has a next level 2 wide, where columns 4 to 5 become 2 to 2.
    const LONG round = (1 << level) - 1;
    return RECT{rect.left >> level, rect.top >> level,
                std::min<LONG>((rect.right + round) >> level, static_cast<LONG>(image.Width())),
                std::min<LONG>((rect.bottom + round) >> level, static_cast<LONG>(image.Height()))};
}

}  // namespace

HRESULT Device::BeginScene()
{
    std::lock_guard lock(m_mutex);
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    Record(D3D9Call{D3D9CallKind::BeginScene});
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    std::lock_guard lock(m_mutex);
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    // Triangles still queued belong to this scene, so they are drawn before it closes.
    FlushDraws();
    m_inScene = false;
    Record(D3D9Call{D3D9CallKind::EndScene});
    return D3D_OK;
}

RenderTarget Device::CurrentTarget()
{
    // Pairs whichever colour image is bound with the device's one depth buffer; the two sizes are
    // the back buffer's.
    return RenderTarget{&m_renderTarget->GetImage(), m_depth, m_parameters.BackBufferWidth,
                        m_parameters.BackBufferHeight};
}

RenderTarget Device::BackBufferTarget()
{
    // DrawLog uses this to keep or restore the back buffer's picture, so it names that surface
    // directly instead of the bound target.
    return RenderTarget{&m_backBuffer->GetImage(), m_depth, m_parameters.BackBufferWidth,
                        m_parameters.BackBufferHeight};
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD)
{
    std::lock_guard lock(m_mutex);
    // Stencil clears are refused outright, and a depth clear needs a depth buffer to act on.
    if (!OnDeviceThread() || (count > 0 && !rects) || (flags & D3DCLEAR_STENCIL) ||
        ((flags & D3DCLEAR_ZBUFFER) && !m_depth))
        return D3DERR_INVALIDCALL;
    D3D9Call call{D3D9CallKind::Clear};
    call.state = flags;
    call.value = color;
    // Recording comes before the flush without upsetting the order of calls: Draw recorded the
    // queued triangles when they were issued.
    Record(std::move(call));
    // The queued triangles were issued before this clear; drawn after it, they would appear on top
    // of the cleared picture.
    FlushDraws();
    return WithGl(D3D_OK, [&] { RenderClear(count, rects, flags, color, z); });
}

// The shared end of the four draw calls. It checks and records the call, then takes one of three
// paths: finite, unindexed triangle lists are queued, other finite draws are rendered at once, and
// draws with non-finite positions are rebuilt from the primitives that remain. For an indexed
// call, vertexCount is the number of indices, not of vertices.
HRESULT Device::Draw(const DrawCall& call, UINT primitiveCount)
{
    if (!OnDeviceThread() || !m_inScene || !call.vertices)
        return D3DERR_INVALIDCALL;
    const VertexDeclaration* declaration = AsVertexDeclaration(m_state.declaration);
    const VertexLayout layout = declaration ? declaration->Layout() : DecodeFvf(m_state.fvf);
    // A stride larger than the layout only leaves unread bytes between vertices; a smaller one
    // would make each vertex run into the next.
    if (!layout.valid || call.stride < layout.stride)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        D3D9Call record{D3D9CallKind::Draw};
        record.primitive = call.type;
        record.primitiveCount = primitiveCount;
        record.fvf = m_state.fvf;
        record.object = m_state.declaration;
        record.stride = call.stride;
        // Only the vertices the draw can reach are copied. Indices from 4 to 6 at a stride of 20
        // copy bytes 80 to 140; an unindexed draw copies from vertex 0.
        const UINT first = call.indices ? call.minIndex : 0;
        const UINT end = call.indices ? call.maxIndex + 1 : call.vertexCount;
        record.vertices.assign(call.vertices + static_cast<size_t>(first) * call.stride,
                               call.vertices + static_cast<size_t>(end) * call.stride);
        if (call.indices) {
            for (UINT i = 0; i < call.vertexCount; ++i)
                record.indices.push_back(IndexAt(call.indices, call.indexFormat, i));
        }
        Record(std::move(record));
    }
    // Drawing nothing is a success, but it is tested after recording so that the call still shows
    // up in the record.
    if (primitiveCount == 0)
        return D3D_OK;
    const bool finiteDraw = PositionsFinite(layout, call);
    // Only separate triangles can be joined end to end; strips and fans run together would form
    // extra triangles between the draws.
    if (finiteDraw && call.type == D3DPT_TRIANGLELIST && !call.indices) {
        // A device that is not operational queues nothing, yet the caller still gets D3D_OK.
        if (m_health == Health::Operational)
            QueueDraw(layout, call);
        return D3D_OK;
    }
    // This draw bypasses the queue, so the triangles queued before it must go out first to keep
    // the drawing order.
    FlushDraws();
    if (finiteDraw)
        return WithGl(D3D_OK, [&] { RenderDraw(layout, call); });
    // The result is an index list over the caller's own vertices. It owns the indices that kept
    // points to, so it must live until the render call returns.
    const FiniteList finite = FinitePrimitives(layout, call);
    if (finite.indices.empty())
        return D3D_OK;
    DrawCall kept{finite.type, static_cast<UINT>(finite.indices.size()), call.vertices, call.stride};
    kept.indices = finite.indices.data();
    kept.indexFormat = D3DFMT_INDEX32;
    // The range is measured again because the dropped primitives may have held the lowest or
    // highest index.
    kept.minIndex = *std::min_element(finite.indices.begin(), finite.indices.end());
    kept.maxIndex = *std::max_element(finite.indices.begin(), finite.indices.end());
    return WithGl(D3D_OK, [&] { RenderDraw(layout, kept); });
}

// Appends a copy of the vertices to the pending batch, so the caller may reuse its memory after
// the call. Draws of 3 and 6 vertices at stride 24 become one draw of 9 vertices in 216 bytes.
void Device::QueueDraw(const VertexLayout& layout, const DrawCall& call)
{
    // One batch has one stride. The flush resets vertexCount to zero, which makes the next test
    // start a new batch with this draw's layout and stride.
    if (m_pending.vertexCount > 0 && m_pending.stride != call.stride)
        FlushDraws();
    if (m_pending.vertexCount == 0) {
        m_pending.layout = layout;
        m_pending.stride = call.stride;
        // After a flush this holds the bytes swapped out of m_drawing, left from an earlier batch,
        // so they must go before new ones are added.
        m_pending.vertices.clear();
    }
    m_pending.vertices.insert(m_pending.vertices.end(), call.vertices,
                              call.vertices + static_cast<size_t>(call.vertexCount) * call.stride);
    m_pending.vertexCount += call.vertexCount;
}

void Device::FlushDraws()
{
    // Callers such as EndScene already hold m_mutex, so it has to be a mutex that the same thread
    // can lock again.
    std::lock_guard lock(m_mutex);
    if (m_pending.vertexCount == 0 || !OnDeviceThread())
        return;
    // Taken out first: uploads the draw makes flush again and find nothing.
    const UINT count = m_pending.vertexCount;
    m_pending.vertexCount = 0;
    // The bytes move to m_drawing, which keeps them in place for the whole draw while m_pending
    // counts as empty.
    m_drawing.swap(m_pending.vertices);
    const DrawCall call{D3DPT_TRIANGLELIST, count, m_drawing.data(), m_pending.stride};
    WithGl(D3D_OK, [&] { RenderDraw(m_pending.layout, call); });
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    std::lock_guard lock(m_mutex);
    // A vertex count of zero for a non-zero number of primitives marks a request that cannot be
    // drawn. Zero primitives pass through, and Draw accepts them as an empty draw.
    const UINT count = VertexCount(type, primitiveCount);
    if (count == 0 && primitiveCount > 0)
        return D3DERR_INVALIDCALL;
    // Drawing from client memory unbinds the stream source, as on Direct3D 9.
    BindStreamSource(nullptr, 0, 0);
    return Draw(DrawCall{type, count, static_cast<const BYTE*>(vertices), stride}, primitiveCount);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                       const void* vertices, UINT stride)
{
    std::lock_guard lock(m_mutex);
    const UINT count = VertexCount(type, primitiveCount);
    if ((count == 0 && primitiveCount > 0) || !indices || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // Every index is checked before the bindings change, so a call refused here leaves the stream
    // source and index buffer bound.
    for (UINT i = 0; i < count; ++i) {
        const UINT index = IndexAt(indices, indexFormat, i);
        if (index < minVertexIndex || index >= minVertexIndex + numVertices)
            return D3DERR_INVALIDCALL;
    }
    BindStreamSource(nullptr, 0, 0);
    BindIndices(nullptr);
    DrawCall call{type, count, static_cast<const BYTE*>(vertices), stride};
    call.indices = indices;
    call.indexFormat = indexFormat;
    call.minIndex = minVertexIndex;
    // The caller vouches for numVertices vertices from minVertexIndex on, so the whole range is
    // used: a minimum of 2 with 5 vertices ends at 6.
    call.maxIndex = minVertexIndex + numVertices - 1;
    return Draw(call, primitiveCount);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    std::lock_guard lock(m_mutex);
    // The cast gives null both for an unbound stream and for an object of another class; the test
    // below refuses either.
    auto* buffer = dynamic_cast<VertexBuffer*>(m_state.streamSource);
    const UINT count = VertexCount(type, primitiveCount);
    if (!buffer || (count == 0 && primitiveCount > 0))
        return D3DERR_INVALIDCALL;
    const UINT stride = m_state.streamStride;
    // Computed in 64 bits so that startVertex + count cannot wrap. With offset 64, start 10, count
    // 6 and stride 32, the buffer must hold 64 + 16 * 32 = 576 bytes.
    const ULONGLONG end = m_state.streamOffset + (static_cast<ULONGLONG>(startVertex) + count) * stride;
    if (end > buffer->Bytes().Length())
        return D3DERR_INVALIDCALL;
    const BYTE* vertices = buffer->Bytes().Data() + m_state.streamOffset + static_cast<size_t>(startVertex) * stride;
    DrawCall call{type, count, vertices, stride};
    // Tells the draw which buffer its vertices came from; draws from client memory leave this
    // unset.
    call.vertexBytes = &buffer->Bytes();
    return Draw(call, primitiveCount);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    std::lock_guard lock(m_mutex);
    auto* buffer = dynamic_cast<VertexBuffer*>(m_state.streamSource);
    auto* indexBuffer = dynamic_cast<IndexBuffer*>(m_state.indices);
    const UINT count = VertexCount(type, primitiveCount);
    // A negative base is refused because it is converted to unsigned types below, where it would
    // become a huge offset.
    if (!buffer || !indexBuffer || (count == 0 && primitiveCount > 0) || numVertices == 0 || baseVertexIndex < 0)
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = indexBuffer->Format();
    // The end of the index range in bytes: 9 indices of 16 bits from index 6 need (6 + 9) * 2 = 30
    // bytes.
    if ((static_cast<ULONGLONG>(startIndex) + count) * IndexSize(format) > indexBuffer->Bytes().Length())
        return D3DERR_INVALIDCALL;
    const void* indices = indexBuffer->Bytes().Data() + static_cast<size_t>(startIndex) * IndexSize(format);
    const UINT stride = m_state.streamStride;
    // The base vertex goes into the pointer, so index 0 means vertex baseVertexIndex and the
    // indices themselves stay unchanged.
    const BYTE* vertices =
        buffer->Bytes().Data() + m_state.streamOffset + static_cast<size_t>(baseVertexIndex) * stride;
    // The result depends on the index data and the four numbers in the key. Anything further that
    // the scan comes to read must join the key; the base vertex and stride stay out, as they are
    // applied only afterwards.
    const uint64_t highest =
        indexBuffer->Bytes().Remember(BUFFER_FACT_CHECK, {startIndex, count, minVertexIndex, numVertices}, [&] {
            return HighestIndex(indices, format, count, minVertexIndex, numVertices);
        });
    if (highest == kIndexOutside)
        return D3DERR_INVALIDCALL;
    const UINT maxIndex = static_cast<UINT>(highest);
    // Checks the last vertex really used: base 100, highest index 49 and stride 32 need 150 * 32 =
    // 4800 bytes past the stream offset.
    const ULONGLONG end = m_state.streamOffset + (static_cast<ULONGLONG>(baseVertexIndex) + maxIndex + 1) * stride;
    if (end > buffer->Bytes().Length())
        return D3DERR_INVALIDCALL;
    DrawCall call{type, count, vertices, stride};
    call.indices = indices;
    call.indexFormat = format;
    call.minIndex = minVertexIndex;
    // Up to the highest index drawn: the buffer may end before minVertexIndex + numVertices.
    call.maxIndex = maxIndex;
    call.vertexBytes = &buffer->Bytes();
    call.indexBytes = &indexBuffer->Bytes();
    return Draw(call, primitiveCount);
}

// The back buffer is bound without a reference; any other surface holds one while it is bound. The
// new surface gains its reference before the old one loses its own, so binding the same surface
// again cannot destroy it.
void Device::SetRenderTargetSurface(Surface* surface)
{
    if (surface && surface != m_backBuffer.get())
        surface->AddRef();
    if (m_renderTarget && m_renderTarget != m_backBuffer.get())
        m_renderTarget->Release();
    m_renderTarget = surface;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    Surface* target = AsSurface(surface);
    // There is a single target slot, index 0, and it cannot be emptied through this call.
    if (index != 0 || !target || !target->IsRenderTarget() || target->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    // RenderDraw looks up the bound target when it runs, so queued triangles must be drawn before
    // the target changes or they would land on the new one.
    FlushDraws();
    // Frames drawn elsewhere are not kept: the draws there may change what the kept ones sample.
    if (target != m_backBuffer.get())
        SpoilFrame();
    SetRenderTargetSurface(target);
    // A new render target brings a viewport of its whole size.
    m_state.viewport = FullViewport(target->GetImage());
    D3D9Call call{D3D9CallKind::SetRenderTarget};
    call.object = surface;
    Record(std::move(call));
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index != 0)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    return HandOut<IDirect3DSurface9>(m_renderTarget, surface);
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Surface* from = AsSurface(source);
    Surface* to = AsSurface(destination);
    // The filters that pass are none, point and linear, and a surface cannot be copied onto
    // itself.
    if (!from || !to || from == to || from->Pool() != D3DPOOL_DEFAULT || to->Pool() != D3DPOOL_DEFAULT ||
        filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    const RECT fromRect = sourceRect ? *sourceRect : from->GetImage().Bounds();
    const RECT toRect = destRect ? *destRect : to->GetImage().Bounds();
    if (!from->GetImage().Contains(fromRect) || !to->GetImage().Contains(toRect))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    FlushDraws();
    return WithGl(D3D_OK, [&] {
        // The kept log is drawn before the copy, since the source may be the back buffer, which
        // lacks those draws until then.
        SpoilFrame();
        m_renderer->Blit(from->GetImage(), fromRect, to->GetImage(), toRect, filter == D3DTEXF_LINEAR);
    });
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Surface* target = AsSurface(surface);
    if (!target || target->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const RECT area = rect ? *rect : target->GetImage().Bounds();
    if (!target->GetImage().Contains(area))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    FlushDraws();
    return WithGl(D3D_OK, [&] {
        // Kept operations must reach the back buffer before the fill, or they would later be drawn
        // over it.
        SpoilFrame();
        m_renderer->Fill(target->GetImage(), area, color);
    });
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination)
{
    Texture* from = AsTexture(source);
    Texture* to = AsTexture(destination);
    if (!from || !to || from->Pool() != D3DPOOL_SYSTEMMEM || to->Pool() != D3DPOOL_DEFAULT ||
        from->Format().format != to->Format().format)
        return D3DERR_INVALIDCALL;
    // The source level that matches the destination's top level starts the copy.
    UINT first = 0;
    // A 256x256 source with 9 levels and a 64x64 destination with 7 give first = 2, and the 7
    // levels left are just enough.
    while (first < from->GetLevelCount() && (from->Level(first).Width() != to->Level(0).Width() ||
                                              from->Level(first).Height() != to->Level(0).Height()))
        ++first;
    if (first == from->GetLevelCount() || from->GetLevelCount() - first < to->GetLevelCount())
        return D3DERR_INVALIDCALL;

    std::lock_guard lock(m_mutex);
    if (OnDeviceThread())
        MakeCurrent();
    // The rectangles are taken only once the checks have passed, so a refused call leaves them for
    // a later one.
    for (const RECT& dirty : from->TakeDirtyRects()) {
        for (UINT level = 0; level < to->GetLevelCount(); ++level) {
            Image& sourceImage = from->Level(first + level);
            // Dirty rectangles are in texels of the source's top level, so the shift counts from
            // there: with first = 2, columns 0 to 100 become 0 to 25 on the destination's top
            // level.
            const RECT rect = ScaleToLevel(dirty, first + level, sourceImage);
            // A thin rectangle at the edge of an odd-sized level can scale to nothing on the
            // smaller ones.
            if (rect.left >= rect.right || rect.top >= rect.bottom)
                continue;
            sourceImage.CopyTo(rect, to->Level(level));
            if (m_keepingUploads)
                m_uploads.push_back(D3D9TextureUpload{destination, level, rect});
        }
    }
    return D3D_OK;
}
