/*
 * Turns the two Direct3D 9 ways of describing a vertex, a format code or an element list, into one
 * VertexLayout of byte offsets, and works out how many vertices a draw call needs. Both decoders
 * start from a default layout with `valid` false and set it only as their last step, so an early
 * return hands back a layout that callers must reject. The functions keep no state and can be
 * called in any order.
 */
#include "Platform/D3D9/VertexLayout.h"

#include <algorithm>

namespace {

// Floats of texture coordinate set i, from its two size bits (0 means two).
UINT TexCoordFloats(DWORD fvf, UINT set)
{
    // Indexed by the raw two bits, which are not in order of size: 0, 1, 2, 3 stand for 2, 3, 4, 1
    // floats. Set 1 has its bits at 18 and 19.
    constexpr UINT kFloats[] = {2, 3, 4, 1};
    return kFloats[(fvf >> (16 + 2 * set)) & 3];
}

// Both fields of D3DDECL_END are tested; its other fields are ignored.
bool IsEnd(const D3DVERTEXELEMENT9& element)
{
    return element.Stream == 0xFF && element.Type == D3DDECLTYPE_UNUSED;
}

}  // namespace

// Reads on until the end marker, up to index MAXD3DDECLLENGTH, so the array must be readable that
// far or hold a marker earlier. A list that starts with the marker also gives 0.
UINT DeclarationLength(const D3DVERTEXELEMENT9* elements)
{
    for (UINT i = 0; i <= MAXD3DDECLLENGTH; ++i) {
        if (IsEnd(elements[i]))
            return i;
    }
    return 0;
}

VertexLayout DecodeDeclaration(const D3DVERTEXELEMENT9* elements)
{
    VertexLayout layout;
    // Kept apart from the layout because `position` defaults to 0, which is also a real offset,
    // and so cannot show whether a position was seen.
    bool hasPosition = false;
    UINT i = 0;
    for (; i <= MAXD3DDECLLENGTH && !IsEnd(elements[i]); ++i) {
        const D3DVERTEXELEMENT9& element = elements[i];
        if (element.Stream != 0 || element.Method != D3DDECLMETHOD_DEFAULT)
            return VertexLayout{};
        const int offset = element.Offset;
        // D3DDECLTYPE_FLOAT1 to FLOAT4 are 0 to 3, so the type plus one is the float count.
        const bool isFloats = element.Type <= D3DDECLTYPE_FLOAT4;
        const UINT floats = isFloats ? element.Type + 1u : 0;
        UINT size = 0;
        if (element.Usage == D3DDECLUSAGE_POSITION && element.UsageIndex == 0 &&
            (element.Type == D3DDECLTYPE_FLOAT3 || element.Type == D3DDECLTYPE_FLOAT4) && !hasPosition) {
            hasPosition = true;
            layout.position = offset;
            layout.positionFloats = floats;
            size = floats * 4;
        } else if (element.Usage == D3DDECLUSAGE_COLOR && element.UsageIndex < 2 &&
                   element.Type == D3DDECLTYPE_D3DCOLOR) {
            int& colour = element.UsageIndex == 0 ? layout.diffuse : layout.specular;
            // An offset that is no longer -1 means this colour was already given.
            if (colour >= 0)
                return VertexLayout{};
            colour = offset;
            size = 4;
        } else if (element.Usage == D3DDECLUSAGE_TEXCOORD && element.UsageIndex < kTexCoordSets && isFloats &&
                   layout.texCoords[element.UsageIndex] < 0) {
            layout.texCoords[element.UsageIndex] = offset;
            layout.texCoordFloats[element.UsageIndex] = floats;
            size = floats * 4;
        } else {
            return VertexLayout{};
        }
        // Elements may come in any order, so the stride is the furthest end seen. Three floats at
        // 0, a colour at 12 and two floats at 16 give 12, 16, then 24.
        layout.stride = std::max(layout.stride, static_cast<UINT>(offset) + size);
    }
    // The loop also stops when it runs out of allowed elements; `i` is past the limit only in that
    // case.
    if (i > MAXD3DDECLLENGTH || !hasPosition)
        return VertexLayout{};
    layout.valid = true;
    return layout;
}

// A format code fixes the order of the parts, so each offset is the sum of the sizes before it.
// XYZ, normal, diffuse and one two-float set put the diffuse colour at 24, the set at 28 and the
// stride at 36.
VertexLayout DecodeFvf(DWORD fvf)
{
    VertexLayout layout;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        layout.positionFloats = 3;
        break;
    case D3DFVF_XYZRHW:
        layout.positionFloats = 4;
        layout.pretransformed = true;
        break;
    case D3DFVF_XYZW:
        layout.positionFloats = 4;
        break;
    // The weights count as position floats, so that later parts start after them: 0x006 gives 4
    // floats and 0x00E gives 8.
    case 0x006:
    case 0x008:
    case 0x00A:
    case 0x00C:
    case 0x00E:
        // XYZ followed by one to five blend weights.
        layout.positionFloats = 3 + ((fvf & 0xE) - 4) / 2;
        break;
    default:
        return layout;
    }
    UINT offset = layout.positionFloats * 4;
    // Normal and point size are skipped over without being recorded, but their bytes must still
    // move the later offsets.
    if (fvf & D3DFVF_NORMAL)
        offset += 12;
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = static_cast<int>(offset);
        offset += 4;
    }
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15, more than the arrays have room for.
    if (sets > kTexCoordSets)
        return layout;
    for (UINT set = 0; set < sets; ++set) {
        const UINT floats = TexCoordFloats(fvf, set);
        layout.texCoords[set] = static_cast<int>(offset);
        layout.texCoordFloats[set] = floats;
        offset += floats * 4;
    }
    layout.stride = offset;
    layout.valid = true;
    return layout;
}

// Lists use separate vertices for each primitive, while strips and fans share them: 10 triangles
// take 30 vertices as a list and 12 as a strip or fan.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    }
    return 0;
}
