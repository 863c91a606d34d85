#pragma once
// Draws whose positions are not all finite numbers: the primitives that touch
// such a vertex are left out, so that OpenGL never sees them.

#include <vector>

#include "Platform/D3D9/GlRenderer.h"

// Whether every position the draw reaches is finite.
bool PositionsFinite(const VertexLayout& layout, const DrawCall& call);

// The draw's primitives whose vertices are all finite, as a list of the same kind
// (triangles, lines or points) over 32-bit indices. Each primitive keeps its first
// vertex first and its turning direction.
struct FiniteList {
    D3DPRIMITIVETYPE type;
    std::vector<UINT> indices;
};
FiniteList FinitePrimitives(const VertexLayout& layout, const DrawCall& call);
