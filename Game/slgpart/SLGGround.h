#pragma once
// The ground under a map point and a moving point's slide along the walls, by
// rays against the scene's meshes; and finding a mesh by its name.

#include "Platform/D3D9/D3DX9.h"

class CRenderElement;
class CRenderObjectScene;
class CRenderScene;

// The scene controller the strategy screen hands these functions: the renderer that owns the scene data.
using CSceneCtrl = CRenderScene;

// The nearest triangle of the element the ray meets (a tie keeps the first): the hit point, its distance
// and, when asked, the horizontal direction of the triangle's wall. 1 on a hit.
int IntersectRayElement(const D3DXMATRIX* world, D3DXVECTOR3* hit, float* distance, D3DXVECTOR3* wallDirection,
                        const D3DXVECTOR3& direction, const D3DXVECTOR3& origin, const CRenderElement& element);
// The first element whose lower-cased name (its first 256 bytes) begins with the prefix.
CRenderElement* FindSceneElementByName(CRenderObjectScene& scene, LPCSTR prefix);
CRenderElement* FindGroundElement(CRenderObjectScene& scene);
CRenderElement* FindWallElement(CRenderObjectScene& scene);
// The point dropped onto the element, or onto every object of the scene where it stands; unchanged over
// no mesh. E_INVALIDARG without a point or scene.
HRESULT GetGroundHeight(D3DXVECTOR3* point, CRenderObjectScene* scene, const CRenderElement* element);
// The target moved so that the way from the start slides along the wall instead of through it; 0.
HRESULT SlideAlongWall(D3DXVECTOR3* target, const D3DXVECTOR3& start, const CRenderObjectScene* scene,
                       const CRenderElement* wall);
// The same on the controller's scene; E_INVALIDARG without a point or controller.
HRESULT SLGGetGroundHeight(D3DXVECTOR3* point, CSceneCtrl* scene, const CRenderElement* element);
// The same on the controller's scene; nothing without one. 0.
HRESULT SLGSlideAlongWall(D3DXVECTOR3* target, const D3DXVECTOR3& start, CSceneCtrl* scene,
                          const CRenderElement* wall);
