#pragma once
// A world point on the strategy screen through the map camera.

#include "Game/sazamiutility/SceneCameraBlock.h"

class CSLGPlace;

// The map camera: its view and projection, the look-at point and the eye offset.
using CMMD3DCamera = SceneCameraBlock;

// The strategy screen's current map camera; null before the map is set up.
const CMMD3DCamera* SLGGetMapCamera();
void SLGSetMapCamera(const CMMD3DCamera* camera);

// The screen point (truncated toward zero), whether the point lies in front of the camera, its distance from
// the eye and its depth; 1 when the point falls inside width x height. Every out pointer but the screen
// point may be null; `world`, when given, goes before the view. A point on the eye plane is off screen and
// not in front.
int ProjectWorldToScreen(const SceneCameraBlock& camera, POINT* screen, int* inFront, float* eyeDistance,
                         float* depth, float x, float y, float z, int width, int height, const D3DXMATRIX* world);

// The nearest place, within 2500 of the eye, not hidden, whose screen point lies in the box of size + 10
// around (x, y); the earlier of equally near places. Null when none.
CSLGPlace* FindPlaceAtScreenPoint(CSLGPlace* places, int count, const CMMD3DCamera& camera, int x, int y, int size);
