#pragma once
// A mesh element of a scene: its vertices in one flexible vertex format and its
// subsets, each a triangle list with a material and two texture-animation channels.

#include <string>
#include <vector>

#include "Game/sazamiutility/SceneCommand.h"
#include "Game/sazamiutility/SceneNameList.h"
#include "Platform/D3D9/D3D9.h"

struct SRenderSubset {
    DWORD triangleCount = 0;
    std::vector<WORD> indices;
    // Each vertex the indices reach, once, in first-seen order.
    std::vector<WORD> distinctVertices;
    // Null: the default material.
    const SceneMaterial* material = nullptr;
};

constexpr size_t kRenderElementNameBytes = 259;

class CRenderElement {
public:
    // 1, or 0 when memory runs out. A count of 0 or less leaves no subsets and no channels.
    int Prepare(int subsetCount, DWORD fvf, D3DFORMAT indexFormat);
    // 1, or 0 without a vertex format. Without a device the element keeps no vertices.
    int SetVertices(IDirect3DDevice9* device, DWORD count, const BYTE* vertices);
    // 0 for a subset past the prepared ones. Without a device the subset keeps no triangles.
    int SetSubset(IDirect3DDevice9* device, DWORD subset, DWORD triangleCount, const WORD* indices,
                  LPCSTR materialName, SceneMaterialMap* materials);
    // Channel 0 or 1 of the subset; 0 for another channel or an element without channels.
    int SetSubsetScript(DWORD subset, DWORD channel, DWORD count, const SceneCommand* commands);
    // Cut to 259 bytes.
    void SetName(LPCSTR name);

    const std::string& Name() const { return m_name; }
    DWORD Fvf() const { return m_fvf; }
    UINT VertexSize() const { return m_vertexSize; }
    DWORD VertexCount() const { return m_vertexCount; }
    const std::vector<BYTE>& Vertices() const { return m_vertices; }
    const std::vector<SRenderSubset>& Subsets() const { return m_subsets; }
    // Channel 2 * subset + channel.
    const std::vector<SceneScript>& Channels() const { return m_channels; }

private:
    std::string m_name;
    DWORD m_fvf = 0;
    UINT m_vertexSize = 0;
    D3DFORMAT m_indexFormat = D3DFMT_INDEX16;
    DWORD m_vertexCount = 0;
    // The working copy; the pristine one is the copy the texture animation starts from.
    std::vector<BYTE> m_vertices;
    std::vector<BYTE> m_pristine;
    std::vector<SRenderSubset> m_subsets;
    std::vector<SceneScript> m_channels;
};

class CRenderElementEx : public CRenderElement {};
