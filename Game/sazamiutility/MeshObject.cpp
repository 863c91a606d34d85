/*
 * Keeps a mesh's vertices and indices as its own copies and hands those copies to the render
 * element, so the caller's arrays need not outlive the calls. CreateMeshObjectSubsets comes first:
 * it fixes the vertex format and the number of subsets that the two setters rely on.
 */
#include "Game/sazamiutility/MeshObject.h"

#include <new>

#include "Game/sazamiutility/D3DStateCache.h"

SceneMeshObject::SceneMeshObject()
{
    object.element = &element;
}

SceneMeshObject::~SceneMeshObject()
{
    ReleaseMeshObject(*this);
}

HRESULT CreateMeshObjectSubsets(SceneMeshObject& mesh, int subsetCount, DWORD fvf)
{
    ReleaseMeshObject(mesh);
    if (!mesh.element.Prepare(subsetCount, fvf, D3DFMT_INDEX16))
        return E_FAIL;
    try {
        mesh.indices.assign(subsetCount > 0 ? static_cast<size_t>(subsetCount) : 0, {});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    mesh.object.element = &mesh.element;
    return S_OK;
}

HRESULT SetMeshObjectVertices(SceneMeshObject& mesh, DWORD count, const void* vertices)
{
    if (count == 0)
        return S_OK;
    if (!vertices)
        return E_INVALIDARG;
    const BYTE* const bytes = static_cast<const BYTE*>(vertices);
    try {
        // The byte count follows the format given at creation, so the caller's layout must match
        // it: 4 vertices of 44 bytes copy 176.
        mesh.vertices.assign(bytes, bytes + static_cast<size_t>(count) * mesh.element.VertexSize());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return mesh.element.SetVertices(GetStateCacheDevice(), count, mesh.vertices.data()) ? S_OK : E_FAIL;
}

HRESULT SetMeshObjectIndices(SceneMeshObject& mesh, DWORD subset, DWORD triangleCount, const WORD* indices,
                             const SceneMaterial* material)
{
    // Checked against both lists, since the element's subsets and the index copies are sized
    // separately.
    if (subset >= mesh.element.Subsets().size() || subset >= mesh.indices.size() || !indices)
        return E_INVALIDARG;
    if (triangleCount == 0)
        return S_OK;
    try {
        // The indices only: the caller's list holds three 16-bit indices a triangle.
        mesh.indices[subset].assign(indices, indices + static_cast<size_t>(triangleCount) * 3);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return mesh.element.SetSubsetTriangles(GetStateCacheDevice(), subset, triangleCount,
                                           mesh.indices[subset].data(), material)
               ? S_OK
               : E_FAIL;
}

void ReleaseMeshObject(SceneMeshObject& mesh)
{
    mesh.object.ClearMotion(3);
    // The element goes before the vertex and index copies whose addresses it was given.
    mesh.element.Release();
    ClearMaterials(mesh.materials);
    mesh.vertices.clear();
    mesh.indices.clear();
}
