/*
 * Builds three screen-space vertices on the CPU and hands them to the plane's device as one
 * indexed triangle. The centred form only sets the pivot and then runs the plain one, so both
 * share the same corner and turn arithmetic.
 */
#include "Game/slgpart/PlaneTriangle.h"

#include "Game/slgpart/PlaneCtrl.h"
#include "Lib/app/Report.h"

namespace {

constexpr size_t kCorners = 3;
constexpr WORD kIndices[kCorners] = {0, 1, 2};

}  // namespace

HRESULT DrawPlaneTriangle(QuadDrawer& plane, const int x, const int y, const int width, const int height,
                          const float factorX, const float factorY, const int angle)
{
    if (!plane.device)
        return ReportError(SRC_LOC, E_FAIL);
    const int w = static_cast<int>(static_cast<float>(width) * factorX);
    const int h = static_cast<int>(static_cast<float>(height) * factorY);
    const int left = -plane.pivotX;
    const int top = -plane.pivotY;
    // Corners are offsets from the pivot: a size of 20 by 10 with pivot (10, 5) gives (0, -5),
    // (-10, 5) and (10, 5).
    const int corners[kCorners][2] = {{left + w / 2, top}, {left, top + h}, {left + w, top + h}};
    const double s = GetSinDeg(angle);
    // The sine a quarter turn on is the cosine; with y running down the screen, a positive angle
    // turns clockwise.
    const double c = GetSinDeg(angle + 90);
    GsSpriteVertex vertices[kCorners]{};
    for (size_t i = 0; i < kCorners; ++i) {
        const double u = corners[i][0];
        const double v = corners[i][1];
        vertices[i].x = static_cast<float>(x + u * c - v * s);
        vertices[i].y = static_cast<float>(y + u * s + v * c);
        vertices[i].rhw = 1.0f;
        vertices[i].diffuse = plane.colours[i];
    }
    // Cleared before the device calls, so a failed draw uses the pivot up too.
    plane.pivotX = 0;
    plane.pivotY = 0;
    HRESULT hr = plane.device->SetTexture(0, nullptr);
    if (SUCCEEDED(hr))
        hr = plane.device->SetFVF(GS_SPRITE_FVF);
    if (FAILED(hr))
        return hr;
    return plane.device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kCorners, 1, kIndices, D3DFMT_INDEX16,
                                                vertices, sizeof(GsSpriteVertex));
}

HRESULT DrawPlaneTriangleCentred(QuadDrawer& plane, const int x, const int y, const int width, const int height,
                                 const float factorX, const float factorY, const int angle)
{
    SetPlaneCentrePivot(plane, RECT{0, 0, width, height}, factorX, factorY);
    return DrawPlaneTriangle(plane, x, y, width, height, factorX, factorY, angle);
}
