#pragma once
// The camera of a scene: its device, matrices, eye and target, and the projection
// values the next camera set-up takes.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"

struct SceneCameraBlock {
    // Kept by InitCameraMatrices.
    IDirect3DDevice9* device = nullptr;
    D3DXMATRIX view;
    D3DXMATRIX inverseView;
    D3DXMATRIX projection;
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
    // Added to both the eye and the target.
    D3DXVECTOR3 offset;
    // Degrees.
    float roll;
    // Radians.
    float fieldOfView;
    float aspect;
    float nearPlane;
    float farPlane;
    float depthRange;
    // From the target to the eye.
    float distance;
    D3DXVECTOR3 direction;
};

// The defaults: identity matrices, every vector and the roll 0, a quarter turn of view at 4:3 from 1 to 500.
void InitCameraMatrices(SceneCameraBlock& camera);
