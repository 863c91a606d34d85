#pragma once
// Where the parts of a vertex lie for a flexible vertex format.

#include "Platform/D3D9/D3D9Types.h"

struct VertexLayout {
    bool valid = false;
    bool pretransformed = false;
    UINT positionFloats = 0;
    // Byte offsets; -1 when the format lacks the part.
    int diffuse = -1;
    int specular = -1;
    int texCoords[2] = {-1, -1};
    UINT texCoordFloats[2] = {0, 0};
    UINT stride = 0;
};

VertexLayout DecodeFvf(DWORD fvf);

// Vertices drawn for a primitive count, or 0 for an unknown primitive type.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount);
