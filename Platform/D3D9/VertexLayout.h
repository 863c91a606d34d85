#pragma once
// Where the parts of a vertex lie for a flexible vertex format or a vertex declaration.

#include "Platform/D3D9/D3D9Types.h"

// Texture coordinate sets a vertex may carry.
constexpr UINT kTexCoordSets = 8;

struct VertexLayout {
    bool valid = false;
    bool pretransformed = false;
    UINT positionFloats = 0;
    // Byte offsets; -1 when the format lacks the part.
    int position = 0;
    int diffuse = -1;
    int specular = -1;
    int texCoords[kTexCoordSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    UINT texCoordFloats[kTexCoordSets] = {};
    // The least stride that holds every part.
    UINT stride = 0;
};

VertexLayout DecodeFvf(DWORD fvf);
// Invalid for an element the device does not draw, a part given twice, no
// position, or no end within MAXD3DDECLLENGTH elements.
VertexLayout DecodeDeclaration(const D3DVERTEXELEMENT9* elements);
// The elements of a declaration up to its end, or 0 without an end in reach.
UINT DeclarationLength(const D3DVERTEXELEMENT9* elements);

// Vertices drawn for a primitive count, or 0 for an unknown primitive type.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);
