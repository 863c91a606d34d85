#pragma once
// The screen quads' vertices: pre-transformed, coloured and textured, built as
// a four-vertex strip (bottom-left, top-left, bottom-right, top-right) or a
// six-vertex list (bottom-left, top-left, bottom-right, top-left, top-right,
// bottom-right), and the clipping of a source rectangle.

#include "Common/DirectGraphics/DrawSprite.h"

using TsuTLVertex = GsSpriteVertex;
constexpr DWORD TSU_TL_FVF = GS_SPRITE_FVF;
constexpr UINT TSU_STRIP_VERTICES = 4;
constexpr UINT TSU_LIST_VERTICES = 6;

struct TsuRectF {
    float left;
    float top;
    float right;
    float bottom;
};

// Where a quad lands: the pivot is relative to the quad's top-left corner;
// with pivotIsOrigin (x, y) is where the pivot lands, else the top-left corner.
struct TsuQuadPlacement {
    float x;
    float y;
    float z;
    float pivotX;
    float pivotY;
    float scaleX;
    float scaleY;
    float rotation;  // radians
    int pivotIsOrigin;
};

// z 0, rhw 1, white, no texture coordinates.
void TsuInitQuadVertices(TsuTLVertex* vertices);
void TsuSetVertexColor(TsuTLVertex* vertices, UINT count, D3DCOLOR colour);
// The quad of the source rectangle's size, turned and scaled about its pivot,
// half a pixel up and left so texels meet pixels; the bottom texture
// coordinate is lifted by 0.001 so the next texel row does not bleed in.
void TsuBuildQuadStrip(TsuTLVertex* vertices, const TsuQuadPlacement& placement, const TsuRectF& source,
                       float sourceWidth, float sourceHeight);
// Unturned and unscaled at (x, y), without the half-pixel offset.
void TsuBuildQuadStripAt(TsuTLVertex* vertices, float x, float y, float z, const TsuRectF& source, float sourceWidth,
                         float sourceHeight);
// Six vertices of width by height; the position is always where the pivot lands.
void TsuBuildQuadListSized(TsuTLVertex* vertices, const TsuQuadPlacement& placement, float width, float height,
                           const TsuRectF& source, float textureWidth, float textureHeight);
void TsuBuildQuadList(TsuTLVertex* vertices, const TsuQuadPlacement& placement, const TsuRectF& source,
                      float textureWidth, float textureHeight);

// Cuts the destination to the clip (null: 800 x 600) and moves the source in
// by what was cut; 1 when something is left, 0 for nothing (the source then
// stays as it was).
int TsuClipQuadSource(const TsuRectF* clip, TsuRectF* source, TsuRectF* destination);
