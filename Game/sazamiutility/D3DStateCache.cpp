/*
 * Filters state changes through a single shadow, g_cache, so that the setters forward only real
 * changes to the device. AttachStateCache has to run first: it stores the device and its caps,
 * creates the state block and fills the shadow through ReadStateCache. Until then the setters
 * answer D3DERR_INVALIDCALL. A change made directly on the device isn't noticed here, so the
 * shadow is right again only after the captured block is applied or the cache is read anew.
 */
#include "Game/sazamiutility/D3DStateCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The defined render states of the cached range.
constexpr DWORD kReadRenderStates[] = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,  38,
    48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139,
    140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
};
// Stops the build when an edit changes the length of the list but not this number.
static_assert(std::size(kReadRenderStates) == 103);
// Each entry is used as an index into a row of stageStates, so none may exceed
// kCachedStageStateLast.
constexpr DWORD kReadStageStates[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};

struct StateCache {
    IDirect3DDevice9* device = nullptr;
    D3DCAPS9 caps{};
    IDirect3DStateBlock9* block = nullptr;
    // Indexed by the state number itself, which gives 210 slots; 0 to 6 lie below the cached range
    // and stay unused.
    DWORD renderStates[kCachedRenderStateLast + 1] = {};
    IDirect3DBaseTexture9* textures[kCachedStageCount] = {};
    DWORD stageStates[kCachedStageCount][kCachedStageStateLast + 1] = {};
    D3DMATERIAL9 material{};
};

StateCache g_cache;

D3DMATERIAL9 MakeDefaultMaterial()
{
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Power = 1.0f;
    return material;
}

// Capped so that a stage number below this always fits the arrays: a device reporting 16 textures
// yields 8. Before the first attach the caps are zero, and so is the result.
DWORD TextureStages()
{
    return std::min<DWORD>(g_cache.caps.MaxSimultaneousTextures, kCachedStageCount);
}

// Kept apart from TextureStages because a device may report different limits for bound textures
// and for blend stages.
DWORD BlendStages()
{
    return std::min<DWORD>(g_cache.caps.MaxTextureBlendStages, kCachedStageCount);
}

}  // namespace

const D3DMATERIAL9& DefaultSceneMaterial()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const D3DMATERIAL9 material = MakeDefaultMaterial();
    return material;
}

HRESULT AttachStateCache(const D3DCAPS9* caps, IDirect3DDevice9* device)
{
    if (!caps || !device)
        return D3DERR_INVALIDCALL;
    // What was read from another device says nothing about this one.
    if (g_cache.device != device)
        ReleaseSceneStateBlock();
    g_cache.device = device;
    g_cache.caps = *caps;
    // A block that is still here belongs to this same device, since a change of device released it
    // above. The shadow is then kept without being read again.
    if (g_cache.block)
        return D3D_OK;
    const HRESULT hr = device->CreateStateBlock(D3DSBT_ALL, &g_cache.block);
    if (FAILED(hr)) {
        g_cache.block = nullptr;
        return hr;
    }
    return ReadStateCache();
}

HRESULT ReadStateCache()
{
    IDirect3DDevice9* const device = g_cache.device;
    if (!device || !g_cache.block)
        return D3DERR_INVALIDCALL;
    // Applying right after capturing writes back the values just taken, so the device keeps its
    // current state.
    HRESULT hr = g_cache.block->Capture();
    if (SUCCEEDED(hr))
        hr = g_cache.block->Apply();
    // From here on the first failure turns the remaining device reads into no-ops and is the
    // result returned.
    for (const DWORD state : kReadRenderStates)
        if (SUCCEEDED(hr))
            hr = device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &g_cache.renderStates[state]);
    for (DWORD stage = 0; stage < TextureStages() && SUCCEEDED(hr); ++stage) {
        IDirect3DBaseTexture9* texture = nullptr;
        hr = device->GetTexture(stage, &texture);
        // The cache only compares the address; the device keeps the texture alive.
        g_cache.textures[stage] = texture;
        // GetTexture added a reference, which has to be given back or the texture could never be
        // freed.
        if (texture)
            texture->Release();
    }
    for (DWORD stage = 0; stage < BlendStages(); ++stage)
        for (const DWORD state : kReadStageStates)
            if (SUCCEEDED(hr))
                hr = device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state),
                                                  &g_cache.stageStates[stage][state]);
    if (SUCCEEDED(hr))
        hr = device->GetMaterial(&g_cache.material);
    return hr;
}

HRESULT SetCachedRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!g_cache.device || state < kCachedRenderStateFirst || state > kCachedRenderStateLast)
        return D3DERR_INVALIDCALL;
    if (g_cache.renderStates[state] == value)
        return D3D_OK;
    g_cache.renderStates[state] = value;
    return g_cache.device->SetRenderState(state, value);
}

DWORD GetCachedRenderState(D3DRENDERSTATETYPE state)
{
    if (!g_cache.device || state < kCachedRenderStateFirst || state > kCachedRenderStateLast)
        return 0xFFFFFFFF;
    return g_cache.renderStates[state];
}

HRESULT SetCachedTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (!g_cache.device || stage >= TextureStages())
        return D3DERR_INVALIDCALL;
    if (g_cache.textures[stage] == texture)
        return D3D_OK;
    g_cache.textures[stage] = texture;
    return g_cache.device->SetTexture(stage, texture);
}

HRESULT SetCachedTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (!g_cache.device || state < 1 || state > kCachedStageStateLast || stage >= BlendStages())
        return D3DERR_INVALIDCALL;
    if (g_cache.stageStates[stage][state] == value)
        return D3D_OK;
    g_cache.stageStates[stage][state] = value;
    return g_cache.device->SetTextureStageState(stage, state, value);
}

HRESULT SetCachedMaterial(const D3DMATERIAL9* material)
{
    if (!g_cache.device)
        return D3DERR_INVALIDCALL;
    // A null argument is compared like any other material, so asking for the default twice reaches
    // the device once.
    const D3DMATERIAL9& wanted = material ? *material : DefaultSceneMaterial();
    // A byte comparison works because the structure holds nothing but floats. Values equal in
    // number but not in bits, such as 0.0 and -0.0, merely cost one extra call.
    if (std::memcmp(&g_cache.material, &wanted, sizeof wanted) == 0)
        return D3D_OK;
    g_cache.material = wanted;
    return g_cache.device->SetMaterial(&wanted);
}

HRESULT CaptureSceneStateBlock()
{
    return g_cache.block ? g_cache.block->Capture() : E_FAIL;
}

HRESULT ApplySceneStateBlock()
{
    return g_cache.block ? g_cache.block->Apply() : E_FAIL;
}

// The device pointer stays, so the setters go on working. Direct3D 9 needs state blocks released
// before a device can be reset.
void ReleaseSceneStateBlock()
{
    if (g_cache.block)
        g_cache.block->Release();
    g_cache.block = nullptr;
}

// The six results are dropped: on a stage the device doesn't have, each call is refused and
// nothing changes.
void SetCachedStageStates(DWORD stage, DWORD colourOp, DWORD colour1, DWORD colour2, DWORD alphaOp, DWORD alpha1,
                          DWORD alpha2)
{
    SetCachedTextureStageState(stage, D3DTSS_COLOROP, colourOp);
    SetCachedTextureStageState(stage, D3DTSS_COLORARG1, colour1);
    SetCachedTextureStageState(stage, D3DTSS_COLORARG2, colour2);
    SetCachedTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
    SetCachedTextureStageState(stage, D3DTSS_ALPHAARG1, alpha1);
    SetCachedTextureStageState(stage, D3DTSS_ALPHAARG2, alpha2);
}

void ResetTextureStages()
{
    if (!g_cache.device)
        return;
    SetCachedTexture(0, nullptr);
    SetCachedStageStates(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE,
                         D3DTA_CURRENT);
    // Stage 1 needs both a texture slot and a blend stage. Its disabled colour operation ends the
    // cascade, so later stages need no reset.
    if (TextureStages() < 2 || BlendStages() < 2)
        return;
    SetCachedTexture(1, nullptr);
    SetCachedStageStates(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE,
                         D3DTA_CURRENT);
}

IDirect3DDevice9* GetStateCacheDevice()
{
    return g_cache.device;
}

const D3DCAPS9& GetStateCacheCaps()
{
    return g_cache.caps;
}
