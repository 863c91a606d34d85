#pragma once
// The blend functors: stateless objects that set the device states of one way of
// blending a screen quad and make its vertex colour. Each way is a policy class of
// static functions (GsBlendFunc_Normal.h and its siblings); CBlendFunc<T> turns a
// policy into the interface a sprite batch holds.

#include "Platform/D3D9/D3D9.h"

namespace GsBlendFunc {

class IBlendFuncBase {
public:
    // Render and stage states for textured quads.
    virtual HRESULT SetRenderStates(IDirect3DDevice9* device, DWORD alphaRef) const = 0;
    virtual HRESULT SetStageStates(IDirect3DDevice9* device, DWORD stage) const = 0;
    virtual HRESULT MakeColor(D3DCOLOR* color, BYTE red, BYTE green, BYTE blue, BYTE alpha) const = 0;
    // The same for untextured quads.
    virtual HRESULT SetFillRenderStates(IDirect3DDevice9* device, DWORD alphaRef) const = 0;
    virtual HRESULT SetFillStageStates(IDirect3DDevice9* device, DWORD stage) const = 0;
    virtual HRESULT MakeFillColor(D3DCOLOR* color, BYTE red, BYTE green, BYTE blue, BYTE alpha) const = 0;

protected:
    constexpr IBlendFuncBase() = default;
    ~IBlendFuncBase() = default;
};

template <class T>
class CBlendFunc final : public IBlendFuncBase {
public:
    constexpr CBlendFunc() = default;

    HRESULT SetRenderStates(IDirect3DDevice9* device, DWORD alphaRef) const override
    {
        return T::SetRenderStates(device, alphaRef);
    }
    HRESULT SetStageStates(IDirect3DDevice9* device, DWORD stage) const override
    {
        return T::SetStageStates(device, stage);
    }
    HRESULT MakeColor(D3DCOLOR* color, BYTE red, BYTE green, BYTE blue, BYTE alpha) const override
    {
        return T::MakeColor(color, red, green, blue, alpha);
    }
    HRESULT SetFillRenderStates(IDirect3DDevice9* device, DWORD alphaRef) const override
    {
        return T::SetFillRenderStates(device, alphaRef);
    }
    HRESULT SetFillStageStates(IDirect3DDevice9* device, DWORD stage) const override
    {
        return T::SetFillStageStates(device, stage);
    }
    HRESULT MakeFillColor(D3DCOLOR* color, BYTE red, BYTE green, BYTE blue, BYTE alpha) const override
    {
        return T::MakeFillColor(color, red, green, blue, alpha);
    }
};

// How a policy blends: the first four of the seven render states it sets.
struct BlendStates {
    BOOL alphaBlendEnable;
    D3DBLEND srcBlend;
    D3DBLEND destBlend;
    D3DBLENDOP blendOp;
};

// Sets alpha blending, source and destination factors, operation, then the alpha
// test against alphaRef (low 8 bits) with GREATEREQUAL. E_INVALIDARG for a null device.
HRESULT SetBlendRenderStates(IDirect3DDevice9* device, const BlendStates& states, DWORD alphaRef);

constexpr D3DCOLOR MakeArgb(const BYTE red, const BYTE green, const BYTE blue, const BYTE alpha)
{
    return static_cast<D3DCOLOR>(alpha) << 24 | static_cast<D3DCOLOR>(red) << 16 |
           static_cast<D3DCOLOR>(green) << 8 | blue;
}

// What every policy shares: texel times vertex colour for textured quads, the vertex
// colour alone for untextured ones, on colour and alpha alike.
struct PolicyBase {
    static HRESULT SetStageStates(IDirect3DDevice9* device, DWORD stage);
    static HRESULT SetFillStageStates(IDirect3DDevice9* device, DWORD stage);
};

// A policy whose textured and untextured quads blend alike; Derived gives the states
// and the colour.
template <class Derived>
struct SameFillPolicy : PolicyBase {
    static HRESULT SetRenderStates(IDirect3DDevice9* device, const DWORD alphaRef)
    {
        return SetBlendRenderStates(device, Derived::kStates, Derived::AlphaReference(alphaRef));
    }
    static HRESULT SetFillRenderStates(IDirect3DDevice9* device, const DWORD alphaRef)
    {
        return SetRenderStates(device, alphaRef);
    }
    static HRESULT MakeColor(D3DCOLOR* const color, const BYTE red, const BYTE green, const BYTE blue,
                             const BYTE alpha)
    {
        *color = Derived::Color(red, green, blue, alpha);
        return S_OK;
    }
    static HRESULT MakeFillColor(D3DCOLOR* const color, const BYTE red, const BYTE green, const BYTE blue,
                                 const BYTE alpha)
    {
        return MakeColor(color, red, green, blue, alpha);
    }
    // Blending policies never draw texels of alpha 0.
    static constexpr DWORD AlphaReference(DWORD) { return 1; }
    static constexpr D3DCOLOR Color(const BYTE red, const BYTE green, const BYTE blue, const BYTE alpha)
    {
        return MakeArgb(red, green, blue, alpha);
    }
};

}  // namespace GsBlendFunc
