/*
 * Resets a camera to its default view and projection values while its device survives: the pointer
 * is saved before the block is overwritten and restored after.
 */
#include "Game/sazamiutility/SceneCameraBlock.h"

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
