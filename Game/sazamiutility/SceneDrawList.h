#pragma once
// The objects of a scene in draw order (ascending priority, equal priorities in
// the order they came), each drawn in three passes: plainly, only its triangles
// on screen, or only when its element's name carries a tag.

#include <vector>

#include "Game/sazamiutility/ReanderSet.h"

struct SceneDrawNode {
    // The owner's vertex shader for the object, used while the switch is on.
    const SceneShaderRecord* shader = nullptr;
    BOOL useShader = FALSE;
    CReanderSet* object = nullptr;
};

using SceneDrawList = std::vector<SceneDrawNode>;

// After the last node whose priority is not greater than the object's.
void AppendDrawNode(SceneDrawList& list, CReanderSet* object);
void SortDrawList(SceneDrawList& list);
void RemoveDrawNode(SceneDrawList& list, const CReanderSet* object);

// Each adds the triangles it sent to `count` when one is given.
HRESULT DrawSceneNode(const SceneDrawNode& node, const D3DXMATRIX* extra, DWORD* count);
HRESULT DrawSceneNodeCulled(const SceneDrawNode& node, BOOL force, const D3DXMATRIX* extra, DWORD* count);
HRESULT DrawSceneNodes(const SceneDrawList& list, const D3DXMATRIX* extra, DWORD* count);
HRESULT DrawSceneNodesCulled(const SceneDrawList& list, BOOL force, const D3DXMATRIX* extra, DWORD* count);
// The nodes whose element's name carries the tag between "<" and ">"; a null or empty tag asks for the names
// without one.
HRESULT DrawSceneNodesTagged(const SceneDrawList& list, LPCSTR tag, BOOL culled, BOOL force, const D3DXMATRIX* extra,
                             DWORD* count);
