#pragma once
// One process-wide shadow of the device states the 3D scenes set: render states,
// stage textures, stage states and the material. A call that would not change
// the cached value never reaches the device. A whole-device state block, applied
// before a scene draws and captured after it, keeps the shadow true across the
// 2D drawing that passes it by.

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Caps.h"

constexpr DWORD kCachedRenderStateFirst = 7;    // D3DRS_ZENABLE
constexpr DWORD kCachedRenderStateLast = 209;   // D3DRS_BLENDOPALPHA
constexpr DWORD kCachedStageCount = 8;
constexpr DWORD kCachedStageStateLast = 32;     // D3DTSS_CONSTANT

// D3DERR_INVALIDCALL for a null argument. A first attach, or one with another device, creates the
// state block and reads the cache from the device.
HRESULT AttachStateCache(const D3DCAPS9* caps, IDirect3DDevice9* device);
HRESULT ReadStateCache();
// 0 when the value is the cached one, else the device's result.
HRESULT SetCachedRenderState(D3DRENDERSTATETYPE state, DWORD value);
// 0xFFFFFFFF without a device or for a state outside the cache.
DWORD GetCachedRenderState(D3DRENDERSTATETYPE state);
HRESULT SetCachedTexture(DWORD stage, IDirect3DBaseTexture9* texture);
HRESULT SetCachedTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
// The colour and alpha operations of a stage and their two arguments each.
void SetCachedStageStates(DWORD stage, DWORD colourOp, DWORD colour1, DWORD colour2, DWORD alphaOp, DWORD alpha1,
                          DWORD alpha2);
// Null: white diffuse, black ambient, specular and emissive, power 1.
HRESULT SetCachedMaterial(const D3DMATERIAL9* material);
// E_FAIL without a state block.
HRESULT CaptureSceneStateBlock();
HRESULT ApplySceneStateBlock();
// The next attach makes a new block and reads the cache again.
void ReleaseSceneStateBlock();
// Stage 0 modulates its texture with the current colour, stage 1 is off; no textures.
void ResetTextureStages();

IDirect3DDevice9* GetStateCacheDevice();
const D3DCAPS9& GetStateCacheCaps();
// The material the null material stands for.
const D3DMATERIAL9& DefaultSceneMaterial();
