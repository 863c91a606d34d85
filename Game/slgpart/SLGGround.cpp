/*
 * Casts rays at mesh triangles to find the ground below a point and to bend a blocked move along a
 * wall. IntersectRayElement does the triangle search for both: GetGroundHeight fires straight down
 * and keeps the nearest hit, while SlideAlongWall fires along the move and repeats with the
 * shortened, turned way. The two SLG functions unwrap the scene controller and pass the call on.
 * No state is kept between calls; results go out through the caller's pointers.
 */
#include "Game/slgpart/SLGGround.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/sazamiutility/RenderObjectScene.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// Rays to the ground start at this height, so a surface above 3000 is not met.
constexpr float kRayHeight = 3000.0f;
constexpr float kFlatEdge = 1e-6f;
constexpr float kSlideEnd = 1e-6f;
// A point caught between walls stops after these many slides.
constexpr int kMostSlides = 8;
constexpr size_t kNameLimit = 256;

D3DXVECTOR3 VertexAt(const CRenderElement& element, const WORD index, const D3DXMATRIX* const world)
{
    // The position is taken from the first twelve bytes of the vertex, so the vertex format must
    // begin with it.
    D3DXVECTOR3 position;
    std::memcpy(&position, element.Vertices().data() + static_cast<size_t>(index) * element.VertexSize(),
                sizeof position);
    if (world)
        D3DXVec3TransformCoord(&position, &position, world);
    return position;
}

// The horizontal part of the triangle's first edge, or of its second when the first is vertical.
D3DXVECTOR3 WallDirection(const D3DXVECTOR3 (&corner)[3])
{
    // A height difference does not count: an edge of (3, 5, 4) gives length 5 and the direction
    // (0.6, 0, 0.8).
    D3DXVECTOR3 edge(corner[1].x - corner[0].x, 0.0f, corner[1].z - corner[0].z);
    if (std::fabs(edge.x) <= kFlatEdge && std::fabs(edge.z) <= kFlatEdge)
        edge = D3DXVECTOR3(corner[2].x - corner[0].x, 0.0f, corner[2].z - corner[0].z);
    const float length = std::sqrt(edge.x * edge.x + edge.z * edge.z);
    // When both edges project to a point the zero vector is returned, which avoids dividing by
    // zero.
    return length > 0.0f ? D3DXVECTOR3(edge.x / length, 0.0f, edge.z / length) : edge;
}

D3DXVECTOR3 Along(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const float distance)
{
    return D3DXVECTOR3(origin.x + direction.x * distance, origin.y + direction.y * distance,
                       origin.z + direction.z * distance);
}

}  // namespace

int IntersectRayElement(const D3DXMATRIX* const world, D3DXVECTOR3* const hit, float* const distance,
                        D3DXVECTOR3* const wallDirection, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                        const CRenderElement& element)
{
    const DWORD vertexCount = element.VertexCount();
    bool found = false;
    float nearest = 0.0f;
    for (const SRenderSubset& subset : element.Subsets()) {
        // The smaller of the stated count and the whole triples present bounds the loop, so the
        // index list is not overrun.
        const size_t triangles = std::min<size_t>(subset.triangleCount, subset.indices.size() / 3);
        for (size_t t = 0; t < triangles; ++t) {
            const WORD* const index = &subset.indices[t * 3];
            // An index past the vertex count would make VertexAt read outside the vertex data, so
            // that triangle is skipped.
            if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)
                continue;
            const D3DXVECTOR3 corner[3] = {VertexAt(element, index[0], world), VertexAt(element, index[1], world),
                                           VertexAt(element, index[2], world)};
            float along = 0.0f;
            if (!D3DXIntersectTri(&corner[0], &corner[1], &corner[2], &origin, &direction, nullptr, nullptr, &along))
                continue;
            if (found && along >= nearest)
                continue;
            found = true;
            nearest = along;
            if (wallDirection)
                *wallDirection = WallDirection(corner);
        }
    }
    if (!found)
        return 0;
    // The distance counts in lengths of the direction vector; both callers here pass unit vectors,
    // so it is a plain length.
    if (hit)
        *hit = Along(origin, direction, nearest);
    if (distance)
        *distance = nearest;
    return 1;
}

CRenderElement* FindSceneElementByName(CRenderObjectScene& scene, const LPCSTR prefix)
{
    // Only the element's name is lowered, so the prefix must already be lower case to match.
    const size_t prefixLength = std::strlen(prefix);
    for (CRenderElementEx& element : scene.elements) {
        // One byte beyond the limit stays zero and ends the string even when the name is cut at
        // 256.
        char name[kNameLimit + 1] = {};
        const std::string& full = element.Name();
        const size_t length = std::min(full.size(), kNameLimit);
        std::memcpy(name, full.data(), length);
        CharLowerBuffA(name, static_cast<DWORD>(length));
        if (std::strncmp(name, prefix, prefixLength) == 0)
            return &element;
    }
    return nullptr;
}

CRenderElement* FindGroundElement(CRenderObjectScene& scene)
{
    return FindSceneElementByName(scene, "ground");
}

CRenderElement* FindWallElement(CRenderObjectScene& scene)
{
    return FindSceneElementByName(scene, "wall");
}

HRESULT GetGroundHeight(D3DXVECTOR3* const point, CRenderObjectScene* const scene, const CRenderElement* const element)
{
    if (!point || !scene) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "与えられた引数 (CRenderObjectScene *lpScene) が不正です。");
        return E_INVALIDARG;
    }
    const D3DXVECTOR3 origin(point->x, kRayHeight, point->z);
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    bool found = false;
    float nearest = 0.0f;
    D3DXVECTOR3 ground{};
    const auto cast = [&](const D3DXMATRIX* const world, const CRenderElement& mesh) {
        D3DXVECTOR3 hit{};
        float distance = 0.0f;
        // The ray falls from above, so the smallest distance is the highest surface: heights 10
        // and 40 give 2990 and 2960, and 40 wins.
        if (IntersectRayElement(world, &hit, &distance, nullptr, down, origin, mesh) &&
            (!found || distance < nearest)) {
            found = true;
            nearest = distance;
            ground = hit;
        }
    };
    // A given element is tested with its vertices as stored; scene objects are each placed by
    // their own world matrix.
    if (element) {
        cast(nullptr, *element);
    } else {
        for (const CReanderSet& object : scene->objects) {
            if (!object.element)
                continue;
            D3DXMATRIX world;
            object.BuildObjectWorldMatrix(world);
            cast(&world, *object.element);
        }
    }
    if (found)
        point->y = ground.y;
    return S_OK;
}

HRESULT SlideAlongWall(D3DXVECTOR3* const target, const D3DXVECTOR3& start, const CRenderObjectScene* const scene,
                       const CRenderElement* const wall)
{
    if (!target || !scene || !wall)
        return S_OK;
    // The move is tested flat, at the target's height, so the start's own height has no effect.
    D3DXVECTOR3 from(start.x, target->y, start.z);
    for (int slide = 0; slide < kMostSlides; ++slide) {
        const float dx = target->x - from.x;
        const float dz = target->z - from.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length < kSlideEnd)
            break;
        const D3DXVECTOR3 way(dx / length, 0.0f, dz / length);
        D3DXVECTOR3 hit{};
        float distance = 0.0f;
        D3DXVECTOR3 along{};
        if (!IntersectRayElement(nullptr, &hit, &distance, &along, way, from, *wall) || distance >= length)
            break;
        // Standing one unit short of the wall keeps the next ray from starting on it. From (0, 0)
        // to (6, 8) with a wall at x = 3 along z, the hit is (3, 4), this becomes (2.4, 3.2), and
        // the remaining 5 times 0.8 puts the target at (2.4, 7.2).
        from = D3DXVECTOR3(hit.x - way.x, target->y, hit.z - way.z);
        float slideLength = (along.x * way.x + along.z * way.z) * (length - distance);
        // The triangle's corner order decides which way the wall direction points; turning both
        // signs leaves the shift unchanged.
        if (slideLength < 0.0f) {
            slideLength = -slideLength;
            along = D3DXVECTOR3(-along.x, 0.0f, -along.z);
        }
        target->x = from.x + slideLength * along.x;
        target->z = from.z + slideLength * along.z;
    }
    return S_OK;
}

HRESULT SLGGetGroundHeight(D3DXVECTOR3* const point, CSceneCtrl* const scene, const CRenderElement* const element)
{
    if (!point || !scene) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "与えられた引数 (CSceneCtrl *lpScene) が不正です。");
        return E_INVALIDARG;
    }
    return GetGroundHeight(point, &scene->Data(), element);
}

HRESULT SLGSlideAlongWall(D3DXVECTOR3* const target, const D3DXVECTOR3& start, CSceneCtrl* const scene,
                          const CRenderElement* const wall)
{
    return SlideAlongWall(target, start, scene ? &scene->Data() : nullptr, wall);
}
