/*
 * Finds draws with infinite or NaN positions and rebuilds them without the affected primitives.
 * PositionsFinite is the quick test over the vertex range a draw may reach, with its answer
 * remembered for vertices that lie in a buffer. FinitePrimitives goes through the draw primitive
 * by primitive and turns strips and fans into plain lists. Both rely on VertexFinite, which looks
 * at the position only, not at colours or texture coordinates.
 */
#include "Platform/D3D9/FinitePrimitives.h"

#include <cmath>
#include <cstring>

#include "Platform/D3D9/Buffers.h"

namespace {

bool VertexFinite(const VertexLayout& layout, const DrawCall& call, UINT vertex)
{
    const BYTE* position = call.vertices + static_cast<size_t>(vertex) * call.stride + layout.position;
    for (UINT i = 0; i < layout.positionFloats; ++i) {
        float value;
        // Copied out byte by byte, since stride and offset do not promise an address aligned for a
        // float.
        std::memcpy(&value, position + 4 * i, sizeof value);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// Maps the i-th element of the draw to a vertex number; without indices the two are the same.
UINT VertexAt(const DrawCall& call, UINT i)
{
    if (!call.indices)
        return i;
    if (call.indexFormat == D3DFMT_INDEX32)
        return static_cast<const UINT*>(call.indices)[i];
    return static_cast<const WORD*>(call.indices)[i];
}

}  // namespace

bool PositionsFinite(const VertexLayout& layout, const DrawCall& call)
{
    const UINT first = call.indices ? call.minIndex : 0;
    // For an indexed draw this covers the whole range from minIndex to maxIndex, including
    // vertices no index names. The answer can thus be false although FinitePrimitives then leaves
    // nothing out.
    const UINT end = call.indices ? call.maxIndex + 1 : call.vertexCount;
    const auto check = [&]() -> uint64_t {
        for (UINT vertex = first; vertex < end; ++vertex) {
            if (!VertexFinite(layout, call, vertex))
                return 0;
        }
        return 1;
    };
    if (!call.vertexBytes)
        return check() != 0;
    // A buffer drawn again as it was is not read again.
    const BufferFactKey key{static_cast<UINT>(call.vertices - call.vertexBytes->Data()),
                            first,
                            end,
                            call.stride,
                            static_cast<UINT>(layout.position),
                            layout.positionFloats};
    // The key holds what the answer depends on besides the bytes themselves: where the vertices
    // start, the range, the stride, and the position's offset and float count. A new input to the
    // check would have to join it.
    return call.vertexBytes->Remember(BUFFER_FACT_CHECK, key, check) != 0;
}

FiniteList FinitePrimitives(const VertexLayout& layout, const DrawCall& call)
{
    FiniteList list{D3DPT_TRIANGLELIST, {}};
    // Adds a primitive whole or not at all: the vertices are all tested before the first index is
    // pushed, so the list never holds part of one.
    const auto add = [&](std::initializer_list<UINT> elements) {
        for (UINT element : elements) {
            if (!VertexFinite(layout, call, VertexAt(call, element)))
                return;
        }
        for (UINT element : elements)
            list.indices.push_back(VertexAt(call, element));
    };
    const UINT n = call.vertexCount;
    switch (call.type) {
    case D3DPT_POINTLIST:
        list.type = D3DPT_POINTLIST;
        for (UINT i = 0; i < n; ++i)
            add({i});
        break;
    case D3DPT_LINELIST:
        list.type = D3DPT_LINELIST;
        // Written as i + 1 < n because n - 1 would wrap for an empty draw; a last vertex without a
        // partner is dropped.
        for (UINT i = 0; i + 1 < n; i += 2)
            add({i, i + 1});
        break;
    case D3DPT_LINESTRIP:
        list.type = D3DPT_LINELIST;
        for (UINT i = 0; i + 1 < n; ++i)
            add({i, i + 1});
        break;
    case D3DPT_TRIANGLELIST:
        for (UINT i = 0; i + 2 < n; i += 3)
            add({i, i + 1, i + 2});
        break;
    case D3DPT_TRIANGLESTRIP:
        // Every second triangle of a strip turns the other way round.
        for (UINT i = 0; i + 2 < n; ++i) {
            // Four elements give 0,1,2 and then 1,3,2: swapping the last two restores the turning
            // direction and keeps the first vertex in front.
            if (i % 2 == 0)
                add({i, i + 1, i + 2});
            else
                add({i, i + 2, i + 1});
        }
        break;
    case D3DPT_TRIANGLEFAN:
        // Rotated so that the vertex OpenGL shades a fan's triangle with comes first.
        for (UINT i = 0; i + 2 < n; ++i)
            add({i + 1, i + 2, 0});
        break;
    }
    return list;
}
