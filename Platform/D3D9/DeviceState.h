#pragma once
// Every state a device holds and a state block of type ALL captures: render,
// texture-stage and sampler states, bound textures and buffers, transforms,
// viewport, material, vertex format or declaration and vertex-shader constants.

#include <array>

#include "Platform/D3D9/D3D9.h"

constexpr DWORD kRenderStateCount = 256;
constexpr DWORD kStageCount = 8;
constexpr DWORD kStageStateCount = 33;
constexpr DWORD kSamplerCount = 16;
constexpr DWORD kSamplerStateCount = 14;
constexpr UINT kVertexShaderConstants = 256;
// Stages the fixed pipeline blends, each with its own texture and coordinate set.
constexpr DWORD kBlendStages = 8;

// Transforms by slot: view, projection, texture 0..7, world.
constexpr size_t kTransformSlots = 11;
// The slot of a transform state; -1 for one the device does not keep.
int TransformSlot(D3DTRANSFORMSTATETYPE state);

// Whether a render state number names a Direct3D 9 render state.
bool IsRenderState(DWORD state);
// Whether a texture-stage state number names a Direct3D 9 stage state.
bool IsStageState(DWORD state);

struct DeviceState {
    std::array<DWORD, kRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kStageStateCount>, kStageCount> stageStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerCount> samplerStates{};
    std::array<D3DMATRIX, kTransformSlots> transforms{};
    D3DVIEWPORT9 viewport{};
    D3DMATERIAL9 material{};
    DWORD fvf = 0;
    std::array<std::array<float, 4>, kVertexShaderConstants> vertexConstants{};
    // References held by the state (AddRef'd by whoever stores them).
    // A declaration replaces the vertex format while it is set.
    IDirect3DVertexDeclaration9* declaration = nullptr;
    std::array<IDirect3DBaseTexture9*, kSamplerCount> textures{};
    IDirect3DVertexBuffer9* streamSource = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;

    // Direct3D 9's values right after device creation and after a reset.
    static DeviceState Defaults(bool hasDepthBuffer, const D3DVIEWPORT9& viewport);
};

// Takes references on everything `state` binds.
void AddRefBindings(const DeviceState& state);
// Releases them and clears the bindings.
void ReleaseBindings(DeviceState& state);
// Clears the bindings of a copy that holds no references on them.
void ForgetBindings(DeviceState& state);
