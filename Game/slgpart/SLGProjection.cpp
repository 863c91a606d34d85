/*
 * Maps world points to screen pixels through a camera, and finds the place drawn near a given
 * pixel. A point is taken as a row vector through world, view, projection and a viewport matrix,
 * in that order, and then divided by w. The search projects nothing itself: it reads the screen
 * point stored in each place, so those points must already be up to date for the camera passed in.
 * The current map camera is kept as a bare pointer, so its owner must keep it alive or set null
 * first.
 */
#include "Game/slgpart/SLGProjection.h"

#include <cmath>

#include "Game/slgpart/slgctrl/SLGPlace.h"

namespace {

constexpr float kEyePlane = 1e-6f;
constexpr float kPickRange = 2500.0f;

const CMMD3DCamera* g_mapCamera = nullptr;

// The view is built from the eye moved by the offset.
float SquaredEyeDistance(const CMMD3DCamera& camera, const float x, const float y, const float z)
{
    // Left squared so that the search can compare distances without a root; the projection takes
    // the root where it hands a distance out.
    const float dx = x - (camera.eye.x + camera.offset.x);
    const float dy = y - (camera.eye.y + camera.offset.y);
    const float dz = z - (camera.eye.z + camera.offset.z);
    return dx * dx + dy * dy + dz * dz;
}

// Truncated toward zero; a point at or behind the eye plane can land past any int, and is off screen.
LONG Truncated(const float value)
{
    // The largest float below 2^31. Casting a float outside the range of a LONG is undefined, so
    // NaN, infinity and anything this large become -1, which fails the bounds test.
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
    // Maps -1..1 to pixels with y turned downwards: at 800x600, x 0.5 gives 0.5 * 400 + 400 = 600
    // and y 0.5 gives 0.5 * -300 + 300 = 150.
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
    // Here w is nearly zero and the divide would blow up, so every requested output gets a fixed
    // answer, except the eye distance, which needs no divide.
    if (std::fabs(out[3]) < kEyePlane) {
        screen->x = screen->y = -1;
        if (inFront)
            *inFront = 0;
        if (depth)
            *depth = 0.0f;
        if (eyeDistance)
            *eyeDistance = std::sqrt(SquaredEyeDistance(camera, x, y, z));
        return 0;
    }
    screen->x = Truncated(out[0] / out[3]);
    screen->y = Truncated(out[1] / out[3]);
    if (inFront)
        *inFront = out[3] >= 0.0f ? 1 : 0;
    if (depth)
        *depth = out[2] / out[3];
    if (eyeDistance)
        *eyeDistance = std::sqrt(SquaredEyeDistance(camera, x, y, z));
    // The unsigned casts turn a negative coordinate into a huge one, so one comparison checks both
    // ends. The sign of w is not looked at: a point behind the camera can still land inside, and
    // only inFront tells.
    return static_cast<DWORD>(screen->x) < static_cast<DWORD>(width) &&
           static_cast<DWORD>(screen->y) < static_cast<DWORD>(height);
}

const CMMD3DCamera* SLGGetMapCamera()
{
    return g_mapCamera;
}

void SLGSetMapCamera(const CMMD3DCamera* const camera)
{
    g_mapCamera = camera;
}

CSLGPlace* FindPlaceAtScreenPoint(CSLGPlace* const places, const int count, const CMMD3DCamera& camera, const int x,
                                  const int y, const int size)
{
    // With size 30 the side is 40, so x 100 accepts screen points from 80 to 119.
    const int side = size + 10;
    const int left = x - side / 2;
    const int top = y - side / 2;
    CSLGPlace* best = nullptr;
    // Starting from the squared range makes it the limit too: a place at 2500 or farther never
    // beats it.
    float bestDistance = kPickRange * kPickRange;
    for (int i = 0; places && i < count; ++i) {
        CSLGPlace& place = places[i];
        if ((place.flags & SLG_PLACE_FLAG_CLOSED) || !place.data)
            continue;
        if (static_cast<DWORD>(place.screen.x - left) >= static_cast<DWORD>(side) ||
            static_cast<DWORD>(place.screen.y - top) >= static_cast<DWORD>(side))
            continue;
        const float* const p = place.data->position;
        const float distance = SquaredEyeDistance(camera, p[0], p[1], p[2]);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &place;
        }
    }
    return best;
}
