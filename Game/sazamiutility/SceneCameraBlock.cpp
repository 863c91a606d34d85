#include "Game/sazamiutility/SceneCameraBlock.h"

#include <cmath>

#include "Lib/app/Report.h"

void InitCameraMatrices(SceneCameraBlock& camera)
{
    IDirect3DDevice9* const device = camera.device;
    // Every vector, the roll and the distance 0.
    camera = SceneCameraBlock{};
    camera.device = device;
    D3DXMatrixIdentity(&camera.view);
    D3DXMatrixIdentity(&camera.inverseView);
    D3DXMatrixIdentity(&camera.projection);
    camera.fieldOfView = 0.785398163f;
    camera.aspect = 4.0f / 3.0f;
    camera.nearPlane = 1.0f;
    camera.farPlane = 500.0f;
    camera.depthRange = 499.0f;
}

void UpdateSceneCameraDirection(SceneCameraBlock& camera)
{
    const D3DXVECTOR3 toEye(camera.eye.x - camera.target.x, camera.eye.y - camera.target.y,
                            camera.eye.z - camera.target.z);
    camera.distance = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    const float d = camera.distance;
    camera.direction = d > 0 ? D3DXVECTOR3(toEye.x / d, toEye.y / d, toEye.z / d) : D3DXVECTOR3(0, 0, 0);
}

HRESULT ApplySceneCamera(SceneCameraBlock& camera)
{
    constexpr float kHalfTurn = 3.14159265f;
    const bool valid = camera.fieldOfView > 0 && camera.fieldOfView < kHalfTurn && camera.nearPlane > 0 &&
                       camera.farPlane > camera.nearPlane;
    if (!valid) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "projection kept: fov %f near %f far %f",
                      static_cast<double>(camera.fieldOfView), static_cast<double>(camera.nearPlane),
                      static_cast<double>(camera.farPlane));
    } else {
        D3DXMatrixPerspectiveFovLH(&camera.projection, camera.fieldOfView, camera.aspect, camera.nearPlane,
                                   camera.farPlane);
        if (camera.device) {
            if (const HRESULT hr = camera.device->SetTransform(D3DTS_PROJECTION, &camera.projection); FAILED(hr))
                return ReportError(SRC_LOC, hr);
        }
    }
    return ApplySceneView(camera);
}

HRESULT ApplySceneView(SceneCameraBlock& camera)
{
    const D3DXVECTOR3& o = camera.offset;
    const D3DXVECTOR3 eye(camera.eye.x + o.x, camera.eye.y + o.y, camera.eye.z + o.z);
    const D3DXVECTOR3 target(camera.target.x + o.x, camera.target.y + o.y, camera.target.z + o.z);
    if (eye.x == target.x && eye.y == target.y && eye.z == target.z)
        return S_OK;
    const float roll = camera.roll * 0.017453292f;
    const D3DXVECTOR3 up(std::sin(roll), std::cos(roll), 0);
    D3DXMatrixLookAtLH(&camera.view, &eye, &target, &up);
    D3DXMatrixInverse(&camera.inverseView, nullptr, &camera.view);
    return camera.device ? camera.device->SetTransform(D3DTS_VIEW, &camera.view) : S_OK;
}
