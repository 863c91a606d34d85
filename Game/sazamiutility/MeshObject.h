#pragma once
// A scene object that carries its own element, filled from code: vertices and
// triangle lists set by the owner, drawn and moved like the objects of a scene file.

#include <vector>

#include "Game/sazamiutility/ReanderSet.h"
#include "Game/sazamiutility/RenderElement.h"
#include "Game/sazamiutility/SceneNameList.h"

// The vertex of the meshes filled from code: position, normal, diffuse colour and two texture coordinate sets.
struct SceneMeshVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u0, v0, u1, v1;
};
constexpr DWORD kSceneMeshVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;

struct SceneMeshObject {
    // An object as a scene makes it, showing the empty element.
    SceneMeshObject();
    ~SceneMeshObject();
    SceneMeshObject(const SceneMeshObject&) = delete;
    SceneMeshObject& operator=(const SceneMeshObject&) = delete;

    CReanderSet object;
    CRenderElementEx element;
    std::vector<BYTE> vertices;
    // One copy of its indices per subset.
    std::vector<std::vector<WORD>> indices;
    SceneMaterialMap materials;
};

// E_FAIL when the element cannot be prepared. What the object had goes first.
HRESULT CreateMeshObjectSubsets(SceneMeshObject& mesh, int subsetCount, DWORD fvf);
// Through the state cache's device. A count of 0 changes nothing; E_INVALIDARG for null vertices.
HRESULT SetMeshObjectVertices(SceneMeshObject& mesh, DWORD count, const void* vertices);
// Triangle lists of 16-bit indices; a null material is the default one. E_INVALIDARG for a subset past the
// prepared ones or null indices.
HRESULT SetMeshObjectIndices(SceneMeshObject& mesh, DWORD subset, DWORD triangleCount, const WORD* indices,
                             const SceneMaterial* material);
// Empties the motion channels, the element and the material map; the object stays usable.
void ReleaseMeshObject(SceneMeshObject& mesh);
