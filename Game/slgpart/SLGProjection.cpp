#include "Game/slgpart/SLGProjection.h"

#include <cmath>

namespace {

// Truncated toward zero; a point at or behind the eye plane can land past any int, and is off screen.
LONG Truncated(const float value)
{
    constexpr float kLimit = 2147483520.0f;
    return std::isfinite(value) && std::fabs(value) < kLimit ? static_cast<LONG>(value) : -1;
}

}  // namespace

int ProjectWorldToScreen(const SceneCameraBlock& camera, POINT* const screen, int* const inFront,
                         float* const eyeDistance, float* const depth, const float x, const float y, const float z,
                         const int width, const int height, const D3DXMATRIX* const world)
{
    D3DXMATRIX view = camera.view;
    if (world)
        D3DXMatrixMultiply(&view, world, &camera.view);
    const float halfWidth = static_cast<float>(width / 2);
    const float halfHeight = static_cast<float>(height / 2);
    D3DXMATRIX viewport;
    D3DXMatrixIdentity(&viewport);
    viewport._11 = halfWidth;
    viewport._22 = -halfHeight;
    viewport._41 = halfWidth;
    viewport._42 = halfHeight;
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &view, &camera.projection);
    D3DXMatrixMultiply(&m, &m, &viewport);
    const float in[4] = {x, y, z, 1.0f};
    float out[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c] += in[r] * m.m[r][c];
    screen->x = Truncated(out[0] / out[3]);
    screen->y = Truncated(out[1] / out[3]);
    if (inFront)
        *inFront = out[3] >= 0.0f ? 1 : 0;
    if (depth)
        *depth = out[2] / out[3];
    if (eyeDistance) {
        // The view is built from the eye moved by the offset.
        const float dx = x - (camera.eye.x + camera.offset.x);
        const float dy = y - (camera.eye.y + camera.offset.y);
        const float dz = z - (camera.eye.z + camera.offset.z);
        *eyeDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return static_cast<DWORD>(screen->x) < static_cast<DWORD>(width) &&
           static_cast<DWORD>(screen->y) < static_cast<DWORD>(height);
}
