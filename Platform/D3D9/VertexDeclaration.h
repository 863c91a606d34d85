#pragma once
// IDirect3DVertexDeclaration9: a copy of the elements and the layout the device draws them with.

#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/VertexLayout.h"

class Device;

class VertexDeclaration final : public ComObject<IDirect3DVertexDeclaration9> {
public:
    // `elements` end in D3DDECL_END and decode to `layout`.
    VertexDeclaration(Device& device, const D3DVERTEXELEMENT9* elements, const VertexLayout& layout);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    const VertexLayout& Layout() const { return m_layout; }

private:
    HeldReference m_deviceReference;
    Device& m_device;
    const std::vector<D3DVERTEXELEMENT9> m_elements;
    const VertexLayout m_layout;
};

// The declaration behind an interface of this device layer, or null.
VertexDeclaration* AsVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
