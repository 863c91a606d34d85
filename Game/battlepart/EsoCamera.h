#pragma once
// The one camera through which every effect animation is seen: an eye and a
// target moved by commands, orbit angles, a zoom, a random shake and a timed
// move, turned each frame into a view and a fixed projection.

#include "Platform/D3D9/D3DX9.h"

struct EsoCameraMove {
    D3DXVECTOR3 destinationEye;
    D3DXVECTOR3 destinationTarget;
    float distance;
    int counter;
    int frames;
    D3DXVECTOR3 startEye;
    D3DXVECTOR3 startTarget;
    bool active;
};

struct EsoCameraShake {
    int interval;
    int horizontalOffset;
    int horizontalRange;
    int depthOffset;
    int depthRange;
    int counter;
    int duration;
};

struct EsoCamera {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
    D3DXVECTOR3 up;
    float angleOffsets[3];  // pitch, yaw, roll in degrees
    float angles[3];
    D3DXVECTOR3 finalEye;
    D3DXVECTOR3 shakeOffset;
    D3DXVECTOR3 finalTarget;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMATRIX identity;
    EsoCameraMove move;
    float zoomReference;  // 750 is the normal distance
    float commandScale;
    EsoCameraShake shake;
    D3DXMATRIX billboard;
    bool mirror;
    bool targetChanged;
    bool eyeChanged;
    bool zoomChanged;
};

extern EsoCamera g_EsoCamera;

constexpr float ESO_CAMERA_ZOOM_NORMAL = 750.0f;

void ConstructEsoCamera();
void ResetEsoCamera();
void ResetEsoCameraDefault();
void SetEsoCameraEye(float x, float y, float z);
void SetEsoCameraTarget(float x, float y, float z);
void SetEsoCameraAngleOffsets(float pitch, float yaw, float roll);
void SetEsoCameraZoom(float reference);
void StartEsoCameraShake(int interval, int horizontalOffset, int horizontalRange, int depthOffset, int depthRange,
                         int counter, int duration);
int StepEsoCameraShake();
void StartEsoCameraMove(float x, float y, float z, float distance, int frames);
void StepEsoCameraMove();
void UpdateEsoCameraPosition();
D3DXMATRIX GetEsoCameraView();
D3DXMATRIX GetEsoCameraProjection();
void UpdateEsoCameraBillboard(const D3DXMATRIX& view);
