/*
 * Keeps a copy of the vertex elements beside the layout made from them, so the caller's array need
 * not outlive the constructor.
 */
#include "Platform/D3D9/VertexDeclaration.h"

#include <algorithm>

#include "Platform/D3D9/Device.h"

VertexDeclaration::VertexDeclaration(Device& device, const D3DVERTEXELEMENT9* elements, const VertexLayout& layout)
    : m_deviceReference(device, true), m_device(device),
      m_elements(elements, elements + DeclarationLength(elements) + 1), m_layout(layout)
{
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device)
{
    return HandOut<IDirect3DDevice9>(&m_device, device);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    // The count is written even when elements is null, so a caller can ask for the size first and
    // then pass an array that holds that many.
    if (!count)
        return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(m_elements.size());
    if (elements)
        std::copy(m_elements.begin(), m_elements.end(), elements);
    return D3D_OK;
}

VertexDeclaration* AsVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    return dynamic_cast<VertexDeclaration*>(declaration);
}
