/*
 * Computes the corner positions and texture coordinates of screen quads on the CPU, so the device
 * receives finished pixel positions. The placed builders share one path: the box is scaled around
 * its pivot, turned, moved to the origin and then written out in strip or list order. The builders
 * leave the vertex colour alone, so it has to be set separately and then survives each rebuild.
 * Texture sizes are used as divisors and must not be zero.
 */
#include "Game/tsubomiutility/TsuQuadVertex.h"

#include <cmath>

namespace {

constexpr float kHalfPixel = 0.5f;
// In texture coordinates, not texels: on a texture 256 high it is about a quarter of a texel.
constexpr float kBottomTexelLift = 0.001f;
constexpr float kScreenWidth = 800;
constexpr float kScreenHeight = 600;

struct Corner {
    float x;
    float y;
};

// Corners relative to the pivot, already scaled: left, top, right, bottom.
struct LocalBox {
    float left;
    float top;
    float right;
    float bottom;
};

// The half pixel lies inside the scaled term, so it grows with the scale. A width of 32 with pivot
// 16 at scale 2 runs from -33 to 31: still 64 wide, but shifted by a whole pixel.
LocalBox ScaledBox(const TsuQuadPlacement& placement, float width, float height)
{
    return LocalBox{(-placement.pivotX - kHalfPixel) * placement.scaleX,
                    (-placement.pivotY - kHalfPixel) * placement.scaleY,
                    (width - placement.pivotX - kHalfPixel) * placement.scaleX,
                    (height - placement.pivotY - kHalfPixel) * placement.scaleY};
}

// Screen y grows downwards, so a positive angle turns clockwise: the point (1, 0) turned by a
// quarter goes to (0, 1), below the origin.
Corner Turn(float originX, float originY, float cosine, float sine, float lx, float ly)
{
    return Corner{originX + lx * cosine - ly * sine, originY + lx * sine + ly * cosine};
}

// Leaves diffuse untouched; code that fills new vertices has to set the colour itself.
void SetVertex(TsuTLVertex& vertex, const Corner& at, float z, float u, float v)
{
    vertex.x = at.x;
    vertex.y = at.y;
    vertex.z = z;
    vertex.rhw = 1.0f;
    vertex.u = u;
    vertex.v = v;
}

// Bottom-left, top-left, bottom-right, top-right of a placed quad.
void PlacedCorners(Corner (&corners)[TSU_STRIP_VERTICES], const TsuQuadPlacement& placement, float originX,
                   float originY, float width, float height)
{
    const LocalBox box = ScaledBox(placement, width, height);
    const float cosine = std::cos(placement.rotation);
    const float sine = std::sin(placement.rotation);
    corners[0] = Turn(originX, originY, cosine, sine, box.left, box.bottom);
    corners[1] = Turn(originX, originY, cosine, sine, box.left, box.top);
    corners[2] = Turn(originX, originY, cosine, sine, box.right, box.bottom);
    corners[3] = Turn(originX, originY, cosine, sine, box.right, box.top);
}

// Cuts [low, high) to [clipLow, clipHigh) and moves the source side in by as much.
void CutSpan(float clipLow, float clipHigh, float& low, float& high, float& sourceLow, float& sourceHigh)
{
    // Source and destination move by the same amount, which holds only for quads drawn at one
    // texel per pixel. A low edge at -10 against a clip at 0 moves the source in by 10.
    if (low < clipLow) {
        sourceLow += clipLow - low;
        low = clipLow;
    }
    if (high > clipHigh) {
        sourceHigh -= high - clipHigh;
        high = clipHigh;
    }
}

}  // namespace

void TsuInitQuadVertices(TsuTLVertex* vertices)
{
    // White is the neutral colour when the texture is multiplied by the vertex colour.
    for (UINT i = 0; i < TSU_STRIP_VERTICES; ++i)
        vertices[i] = TsuTLVertex{0, 0, 0, 1.0f, 0xFFFFFFFF, 0, 0};
}

void TsuSetVertexColor(TsuTLVertex* vertices, UINT count, D3DCOLOR colour)
{
    for (UINT i = 0; i < count; ++i)
        vertices[i].diffuse = colour;
}

void TsuBuildQuadStrip(TsuTLVertex* vertices, const TsuQuadPlacement& placement, const TsuRectF& source,
                       float sourceWidth, float sourceHeight)
{
    // With x 100 and pivot 16 the origin is 100 when the pivot is the origin, else 116. In the
    // second case the unscaled quad keeps its left edge at x, and scaling spreads it around 116.
    const float originX = placement.pivotIsOrigin ? placement.x : placement.x + placement.pivotX;
    const float originY = placement.pivotIsOrigin ? placement.y : placement.y + placement.pivotY;
    Corner corners[TSU_STRIP_VERTICES];
    PlacedCorners(corners, placement, originX, originY, source.right - source.left, source.bottom - source.top);
    // Source positions are texels and become fractions of the texture: 64 on an edge of 256 gives
    // 0.25.
    const float left = source.left / sourceWidth;
    const float right = source.right / sourceWidth;
    const float top = source.top / sourceHeight;
    const float bottom = source.bottom / sourceHeight - kBottomTexelLift;
    SetVertex(vertices[0], corners[0], placement.z, left, bottom);
    SetVertex(vertices[1], corners[1], placement.z, left, top);
    SetVertex(vertices[2], corners[2], placement.z, right, bottom);
    SetVertex(vertices[3], corners[3], placement.z, right, top);
}

void TsuBuildQuadStripAt(TsuTLVertex* vertices, float x, float y, float z, const TsuRectF& source, float sourceWidth,
                         float sourceHeight)
{
    const float w = source.right - source.left;
    const float h = source.bottom - source.top;
    const float left = source.left / sourceWidth;
    const float right = source.right / sourceWidth;
    const float top = source.top / sourceHeight;
    const float bottom = source.bottom / sourceHeight;
    SetVertex(vertices[0], Corner{x, y + h}, z, left, bottom);
    SetVertex(vertices[1], Corner{x, y}, z, left, top);
    SetVertex(vertices[2], Corner{x + w, y + h}, z, right, bottom);
    SetVertex(vertices[3], Corner{x + w, y}, z, right, top);
}

// Size and source are independent here, so the picture stretches to width by height. The pivot is
// measured in the drawn size, before scaling.
void TsuBuildQuadListSized(TsuTLVertex* vertices, const TsuQuadPlacement& placement, float width, float height,
                           const TsuRectF& source, float textureWidth, float textureHeight)
{
    Corner corners[TSU_STRIP_VERTICES];
    PlacedCorners(corners, placement, placement.x, placement.y, width, height);
    const float left = source.left / textureWidth;
    const float right = source.right / textureWidth;
    const float top = source.top / textureHeight;
    const float bottom = source.bottom / textureHeight;
    const float u[TSU_STRIP_VERTICES] = {left, left, right, right};
    const float v[TSU_STRIP_VERTICES] = {bottom, top, bottom, top};
    // Two triangles sharing the diagonal from top-left to bottom-right, both wound the same way so
    // that culling would treat them alike.
    static constexpr UINT kListOrder[TSU_LIST_VERTICES] = {0, 1, 2, 1, 3, 2};
    for (UINT i = 0; i < TSU_LIST_VERTICES; ++i) {
        const UINT corner = kListOrder[i];
        SetVertex(vertices[i], corners[corner], placement.z, u[corner], v[corner]);
    }
}

void TsuBuildQuadList(TsuTLVertex* vertices, const TsuQuadPlacement& placement, const TsuRectF& source,
                      float textureWidth, float textureHeight)
{
    TsuBuildQuadListSized(vertices, placement, source.right - source.left, source.bottom - source.top, source,
                          textureWidth, textureHeight);
}

int TsuClipQuadSource(const TsuRectF* clip, TsuRectF* source, TsuRectF* destination)
{
    const TsuRectF bounds = clip ? *clip : TsuRectF{0, 0, kScreenWidth, kScreenHeight};
    TsuRectF cut = *destination;
    // Edges that merely touch count as outside: a quad whose right edge is exactly 0 is dropped by
    // the default clip.
    if (cut.right <= bounds.left || cut.left >= bounds.right || cut.bottom <= bounds.top || cut.top >= bounds.bottom)
        return 0;
    TsuRectF from = *source;
    // Work goes on in copies, so the early return above leaves the caller's rectangles alone. A
    // destination from -10 to 22 with source 64 to 96 becomes 0 to 22 with source 74 to 96.
    CutSpan(bounds.left, bounds.right, cut.left, cut.right, from.left, from.right);
    CutSpan(bounds.top, bounds.bottom, cut.top, cut.bottom, from.top, from.bottom);
    *destination = cut;
    *source = from;
    // Catches a rectangle without width or height that lies inside the clip and so passed the
    // overlap test.
    return cut.right > cut.left && cut.bottom > cut.top ? 1 : 0;
}
