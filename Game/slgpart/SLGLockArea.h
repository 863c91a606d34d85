#pragma once
// The map scene's lock areas: the boxes of the scene elements "LockAT" (where
// the camera may look) and "LockPos" (where the eye may stand).

#include "Platform/D3D9/D3DX9.h"

class CRenderScene;

constexpr char SLG_LOCK_AT_ELEMENT[] = "LockAT";
constexpr char SLG_LOCK_POSITION_ELEMENT[] = "LockPos";

// The element index of the area, -1 when the scene has none.
int SLGFindLockArea(CRenderScene& scene, const char* elementName);
// The point's x and z kept inside the area's box; an absent area keeps the point.
HRESULT MoveLockAT(D3DXVECTOR3* point, CRenderScene* scene, int lockId);
// The eye of the scene camera moved with the point, kept inside the area's box; an absent area keeps it.
HRESULT MovePositionAT(D3DXVECTOR3* point, D3DXVECTOR3* position, CRenderScene* scene, int lockId);
