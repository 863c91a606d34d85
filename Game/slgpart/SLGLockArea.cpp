/*
 * Keeps the camera's target and eye inside boxes taken from the vertices of named scene elements.
 * A caller looks up the element index once with SLGFindLockArea and passes it to the two move
 * functions; its -1 for a missing element simply switches the limit off.
 */
#include "Game/slgpart/SLGLockArea.h"

#include <algorithm>
#include <cstring>

#include "Game/sazamiutility/RenderScene.h"

namespace {

struct LockBox {
    D3DXVECTOR3 low;
    D3DXVECTOR3 high;
};

// The box of the element's vertex positions; false without vertices.
bool ElementBox(CRenderScene& scene, const int lockId, LockBox* box)
{
    auto& elements = scene.Data().elements;
    if (lockId < 0 || static_cast<size_t>(lockId) >= elements.size())
        return false;
    const CRenderElementEx& element = elements[static_cast<size_t>(lockId)];
    const std::vector<BYTE>& bytes = element.Vertices();
    const UINT stride = element.VertexSize();
    // The position is read from the first 12 bytes of a vertex, so a shorter stride cannot be
    // used.
    if (stride < sizeof(D3DXVECTOR3) || bytes.size() < stride)
        return false;
    for (size_t at = 0; at + stride <= bytes.size(); at += stride) {
        D3DXVECTOR3 v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        // The first vertex sets both corners, so low never exceeds high, which std::clamp
        // requires.
        if (at == 0) {
            *box = {v, v};
            continue;
        }
        box->low = D3DXVECTOR3(std::min(box->low.x, v.x), std::min(box->low.y, v.y), std::min(box->low.z, v.z));
        box->high = D3DXVECTOR3(std::max(box->high.x, v.x), std::max(box->high.y, v.y), std::max(box->high.z, v.z));
    }
    return true;
}

}  // namespace

int SLGFindLockArea(CRenderScene& scene, const char* const elementName)
{
    const auto& elements = scene.Data().elements;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].Name() == elementName)
            return static_cast<int>(i);
    return -1;
}

HRESULT MoveLockAT(D3DXVECTOR3* const point, CRenderScene* const scene, const int lockId)
{
    if (!point || !scene)
        return E_INVALIDARG;
    LockBox box;
    if (!ElementBox(*scene, lockId, &box))
        return S_OK;
    // The height is left as it is: only x and z are limited for the target.
    point->x = std::clamp(point->x, box.low.x, box.high.x);
    point->z = std::clamp(point->z, box.low.z, box.high.z);
    return S_OK;
}

HRESULT MovePositionAT(D3DXVECTOR3* const point, D3DXVECTOR3* const position, CRenderScene* const scene,
                       const int lockId)
{
    if (!point || !position || !scene)
        return E_INVALIDARG;
    // The eye keeps its present offset from the target: with eye x 5, target x 2 and point x 10 it
    // lands on 13, and a box ending at 12 pulls it back to 12. The position is written even
    // without an area.
    const SceneCameraBlock& camera = scene->Camera();
    *position = D3DXVECTOR3(point->x + camera.eye.x - camera.target.x, point->y + camera.eye.y - camera.target.y,
                            point->z + camera.eye.z - camera.target.z);
    LockBox box;
    if (!ElementBox(*scene, lockId, &box))
        return S_OK;
    position->x = std::clamp(position->x, box.low.x, box.high.x);
    position->y = std::clamp(position->y, box.low.y, box.high.y);
    position->z = std::clamp(position->z, box.low.z, box.high.z);
    return S_OK;
}
