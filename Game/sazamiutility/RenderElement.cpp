#include "Game/sazamiutility/RenderElement.h"

#include <new>

#include "Platform/D3D9/D3DX9.h"

int CRenderElement::Prepare(int subsetCount, DWORD fvf, D3DFORMAT indexFormat)
{
    try {
        if (subsetCount <= 0) {
            m_channels.clear();
            m_subsets.clear();
        } else {
            m_channels.assign(2 * static_cast<size_t>(subsetCount), SceneScript{});
            m_subsets.assign(static_cast<size_t>(subsetCount), SRenderSubset{});
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_fvf = fvf;
    m_vertexSize = D3DXGetFVFVertexSize(fvf);
    m_indexFormat = indexFormat;
    return 1;
}

int CRenderElement::SetVertices(IDirect3DDevice9* device, DWORD count, const BYTE* vertices)
{
    if (m_fvf == 0)
        return 0;
    m_vertices.clear();
    m_pristine.clear();
    m_vertexCount = 0;
    if (!device || !vertices)
        return 1;
    try {
        m_vertices.assign(vertices, vertices + static_cast<size_t>(count) * m_vertexSize);
        m_pristine = m_vertices;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_vertexCount = count;
    return 1;
}

int CRenderElement::SetSubset(IDirect3DDevice9* device, DWORD subset, DWORD triangleCount, const WORD* indices,
                              LPCSTR materialName, SceneMaterialMap* materials)
{
    if (subset >= m_subsets.size())
        return 0;
    SRenderSubset& target = m_subsets[subset];
    target = SRenderSubset{};
    if (materialName && materials && SelectMaterial(*materials, materialName))
        target.material = materials->selected;
    if (!device || !indices)
        return 1;
    try {
        target.indices.assign(indices, indices + static_cast<size_t>(triangleCount) * 3);
        std::vector<bool> seen(65536, false);
        for (const WORD index : target.indices) {
            if (!seen[index]) {
                seen[index] = true;
                target.distinctVertices.push_back(index);
            }
        }
    } catch (const std::bad_alloc&) {
        target = SRenderSubset{};
        return 0;
    }
    target.triangleCount = triangleCount;
    return 1;
}

int CRenderElement::SetSubsetScript(DWORD subset, DWORD channel, DWORD count, const SceneCommand* commands)
{
    const size_t slot = 2 * static_cast<size_t>(subset) + channel;
    if (channel > 1 || slot >= m_channels.size())
        return 0;
    try {
        m_channels[slot].Install(count, commands);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CRenderElement::SetName(LPCSTR name)
{
    m_name = std::string(name ? name : "").substr(0, kRenderElementNameBytes);
}
