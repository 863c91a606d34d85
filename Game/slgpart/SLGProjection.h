#pragma once
// A world point on the strategy screen through the map camera.

#include "Game/sazamiutility/SceneCameraBlock.h"

// The screen point (truncated toward zero), whether the point lies in front of the camera, its distance from
// the eye and its depth; 1 when the point falls inside width x height. Every out pointer but the screen
// point may be null; `world`, when given, goes before the view.
int ProjectWorldToScreen(const SceneCameraBlock& camera, POINT* screen, int* inFront, float* eyeDistance,
                         float* depth, float x, float y, float z, int width, int height, const D3DXMATRIX* world);
