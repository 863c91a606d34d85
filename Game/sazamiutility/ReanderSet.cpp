/*
 * Places an object in the scene, runs its motion scripts and draws its element's subsets. The
 * scripts change only the stored transform, which reaches the device when a draw call prepares the
 * next world matrix. Preparation uploads the vertices on request and sets that matrix; each subset
 * then gets its states through the state cache, its indices and its draw call. DrawSubsetOnce and
 * DrawVisibleSubsetOnce skip the preparation, so the matrix must already be set. Fog and
 * projection are put back after a subset, while the other states stay as it left them.
 */
#include "Game/sazamiutility/ReanderSet.h"

#include <new>

#include "Game/sazamiutility/D3DStateCache.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// The depth terms of a projection from 20 to 20000.
constexpr float kNearRangeScale = 1.001001f;
// For near n and far f the terms are f / (f - n) and -n * f / (f - n): 20000 / 19980 is 1.001001,
// and -20 times that is -20.02002.
constexpr float kNearRangeOffset = -20.02002f;

struct BlendRow {
    DWORD materialFlag;
    // When false, depth is not written whatever the object's flags say; when true, kDrawDepthWrite
    // decides.
    bool depthFromObject;
    DWORD source;
    DWORD destination;
    bool blend;
};

// The first row whose flag the material has; the last one for none.
constexpr BlendRow kBlendRows[] = {
    {0x10000, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true},
    {0x20000, false, D3DBLEND_SRCALPHA, D3DBLEND_ONE, true},
    {0x40000, false, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, true},
    {0, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false},
};

void SetMaterialStates(const SceneMaterial& material, DWORD objectFlags)
{
    // Without this flag only the texture and stage 0 are reset; culling, blending and depth writes
    // stay as the previous draw left them.
    if (!(objectFlags & kDrawMaterialStates)) {
        SetCachedTexture(0, nullptr);
        SetCachedStageStates(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE,
                             D3DTA_CURRENT);
        return;
    }
    const DWORD m = material.flags;
    SetCachedRenderState(D3DRS_CULLMODE, (m & 0x1) ? D3DCULL_NONE : D3DCULL_CCW);
    SetCachedRenderState(D3DRS_FILLMODE, (m & 0x2) ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    SetCachedRenderState(D3DRS_SHADEMODE, (m & 0x100) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
    SetCachedMaterial(&material.material);
    const bool textured = (objectFlags & kDrawTexture) && !(m & 0x2);
    SetCachedTexture(0, textured ? material.textures[0] : nullptr);

    // The closing row's flag of 0 ends the search. Order decides between several flags: a material
    // with 0x10000 and 0x20000 gets the first row.
    const BlendRow* row = kBlendRows;
    while (row->materialFlag && !(m & row->materialFlag))
        ++row;
    SetCachedRenderState(D3DRS_ZWRITEENABLE, row->depthFromObject && (objectFlags & kDrawDepthWrite) ? TRUE : FALSE);
    SetCachedRenderState(D3DRS_SRCBLEND, row->source);
    SetCachedRenderState(D3DRS_DESTBLEND, row->destination);
    SetCachedRenderState(D3DRS_ALPHABLENDENABLE, row->blend ? TRUE : FALSE);
    SetCachedRenderState(D3DRS_ALPHATESTENABLE, row->blend ? TRUE : FALSE);
    SetCachedRenderState(D3DRS_ALPHAFUNC, row->blend ? D3DCMP_GREATEREQUAL : D3DCMP_ALWAYS);
    // Blended pixels with an alpha below 16 are discarded, so nearly invisible ones do not write
    // depth either.
    SetCachedRenderState(D3DRS_ALPHAREF, row->blend ? 16 : 255);
    if (row->blend)
        SetCachedStageStates(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
                             D3DTA_DIFFUSE);
    else
        SetCachedStageStates(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE,
                             D3DTA_CURRENT);
}

void SetSecondStage(const SceneMaterial& material, DWORD objectFlags)
{
    const DWORD all = kDrawMaterialStates | kDrawTexture | kDrawSecondStage;
    const DWORD m = material.flags;
    // All three object flags and a second texture name are required. With none of the operation
    // flags set, the second texture replaces the result of stage 0.
    if ((objectFlags & all) == all && material.textureNames[1]) {
        const DWORD op = (m & 0x1000000)   ? D3DTOP_BLENDTEXTUREALPHA
                         : (m & 0x2000000) ? D3DTOP_ADD
                         : (m & 0x4000000) ? D3DTOP_MODULATE
                                           : D3DTOP_SELECTARG1;
        SetCachedTexture(1, (m & 0x2) ? nullptr : material.textures[1]);
        SetCachedStageStates(1, op, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_CURRENT, D3DTA_TEXTURE);
        return;
    }
    // Stage 1 has to be switched off explicitly, or the second texture of an earlier object would
    // still apply. Devices with a single stage or texture are left alone.
    const D3DCAPS9& caps = GetStateCacheCaps();
    if (caps.MaxSimultaneousTextures > 1 && caps.MaxTextureBlendStages > 1) {
        SetCachedTexture(1, nullptr);
        SetCachedStageStates(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE,
                             D3DTA_CURRENT);
    }
}

}  // namespace

void CReanderSet::SetName(LPCSTR text)
{
    name = std::string(text ? text : "").substr(0, kReanderSetNameBytes);
}

int CReanderSet::SetObjectMotion(DWORD channel, DWORD count, const SceneCommand* commands)
{
    // DWORD is unsigned, so this one test keeps the index inside the array.
    if (channel > 2)
        return 0;
    try {
        InstallMotionChannel(motions[channel], ObjectCommandTable(), count, commands);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CReanderSet::ClearMotion(DWORD channel)
{
    // Only the script is cleared; the offset it has built up stays on the object.
    for (DWORD i = 0; i < 3; ++i)
        if (channel >= 3 || channel == i)
            ClearMotionChannel(motions[i]);
}

int CReanderSet::StepObjectMotion(float seconds)
{
    // Channels run in order on the same object, so when two of them rotate it, the later one's
    // angles remain.
    for (SceneMotionChannel& channel : motions)
        StepMotionChannel(channel, ObjectCommandTable(), this, seconds);
    return 1;
}

void CReanderSet::BuildObjectWorldMatrix(D3DXMATRIX& world) const
{
    // Offsets are added to the scale, not multiplied: a current 1 with an offset of 0.5 draws at
    // 1.5.
    const D3DXVECTOR3 scale(current.scale.x + offset.scale.x, current.scale.y + offset.scale.y,
                            current.scale.z + offset.scale.z);
    const D3DXVECTOR3 rotation(current.rotation.x + offset.rotation.x, current.rotation.y + offset.rotation.y,
                               current.rotation.z + offset.rotation.z);
    D3DXMATRIX scaling;
    D3DXMATRIX turning;
    D3DXMATRIX moving;
    D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    D3DXMatrixRotationYawPitchRoll(&turning, rotation.y * kRadiansPerDegree, rotation.x * kRadiansPerDegree,
                                   rotation.z * kRadiansPerDegree);
    D3DXMatrixTranslation(&moving, current.position.x + offset.position.x, current.position.y + offset.position.y,
                          current.position.z + offset.position.z);
    // Translation comes last, so the position is neither scaled nor turned.
    D3DXMatrixMultiply(&world, &scaling, &turning);
    D3DXMatrixMultiply(&world, &world, &moving);
}

HRESULT CReanderSet::SetWorldTransform(IDirect3DDevice9* device, const D3DXMATRIX* extra) const
{
    if (!device || (element && (element->Fvf() & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) ||
        (drawFlags & kDrawVertexShader))
        return S_OK;
    D3DXMATRIX world;
    BuildObjectWorldMatrix(world);
    // Applied after the object's own matrix, so it acts like the transform of a parent.
    if (extra && (drawFlags & kDrawExtraMatrix))
        D3DXMatrixMultiply(&world, &world, extra);
    return device->SetTransform(D3DTS_WORLD, &world);
}

HRESULT CReanderSet::PrepareDraw(BOOL refresh, const D3DXMATRIX* extra, const SceneShaderRecord* shader)
{
    // Must come before SetWorldTransform, which sets no matrix while the flag is on. The flag is
    // cleared in the object itself and stays off for later draws.
    if (!shader)
        drawFlags &= ~kDrawVertexShader;
    if (refresh && element)
        element->UploadVertices();
    return SetWorldTransform(GetStateCacheDevice(), extra);
}

HRESULT CReanderSet::DrawSubset(BOOL refresh, DWORD subset, const D3DXMATRIX* extra, const SceneShaderRecord* shader,
                                BOOL passes)
{
    PrepareDraw(refresh, extra, shader);
    return DrawSubsetOnce(subset, passes);
}

HRESULT CReanderSet::Draw(BOOL refresh, const D3DXMATRIX* extra, const SceneShaderRecord* shader, BOOL passes)
{
    PrepareDraw(refresh, extra, shader);
    const DWORD count = element ? static_cast<DWORD>(element->Subsets().size()) : 0;
    for (DWORD i = 0; i < count; ++i) {
        // A subset left out by the pass returns 1, which is not a failure, so the loop goes on.
        const HRESULT hr = DrawSubsetOnce(i, passes);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CReanderSet::DrawVisible(BOOL refresh, const D3DXMATRIX* extra, const SceneShaderRecord* shader,
                                 BOOL passes)
{
    PrepareDraw(refresh, extra, shader);
    const DWORD count = element ? static_cast<DWORD>(element->Subsets().size()) : 0;
    for (DWORD i = 0; i < count; ++i) {
        const HRESULT hr = DrawVisibleSubsetOnce(i, passes);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CReanderSet::DrawSubsetOnce(DWORD subset, BOOL passes)
{
    return DrawTriangles(subset, passes, false);
}

HRESULT CReanderSet::DrawVisibleSubsetOnce(DWORD subset, BOOL passes)
{
    return DrawTriangles(subset, passes, true);
}

HRESULT CReanderSet::DrawTriangles(DWORD index, BOOL passes, bool visible)
{
    IDirect3DDevice9* const device = GetStateCacheDevice();
    if (!element || !device)
        return E_INVALIDARG;
    if (index >= element->Subsets().size())
        return E_INVALIDARG;
    SRenderSubset& subset = element->Subsets()[index];
    const DWORD triangles = visible ? subset.visibleCount : subset.triangleCount;
    if (!element->VertexBuffer() || triangles == 0)
        return S_OK;
    if (!subset.indexBuffer.Get())
        return E_INVALIDARG;
    if (!(drawFlags & kDrawEnabled))
        return S_OK;
    const SceneMaterial& material = *subset.material;
    if (passes) {
        const DWORD bits = material.flags & kMaterialPassBits;
        // A material without pass bits is drawn only when the object's mask has none either. With
        // a mask of 0x60000, a 0x20000 material is drawn and a 0x10000 one is left out.
        if (bits ? !(passMask & bits) : (passMask & kMaterialPassBits) != 0)
            return 1;
    }

    D3DXMATRIX projection;
    const bool nearRange = (drawFlags & kDrawNearRange) != 0;
    float savedScale = 0;
    float savedOffset = 0;
    if (nearRange) {
        // Cleared before the states are chosen, so this draw already goes without fog and depth
        // writes. The world matrix was set earlier, so an extra matrix drops out only from the
        // next preparation on.
        drawFlags &= ~0xF0u;
        device->GetTransform(D3DTS_PROJECTION, &projection);
        savedScale = projection._33;
        savedOffset = projection._43;
        projection._33 = kNearRangeScale;
        projection._43 = kNearRangeOffset;
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    const DWORD fog = GetCachedRenderState(D3DRS_FOGENABLE);
    // Fog is kept only if it was already on, the object allows it and the material does not refuse
    // it; it is never switched on here.
    SetCachedRenderState(D3DRS_FOGENABLE, (material.flags & 0x4) ? FALSE : (drawFlags & kDrawFog) ? fog : FALSE);
    SetMaterialStates(material, drawFlags);
    SetSecondStage(material, drawFlags);

    // Both lists are drawn from the subset's one index buffer, so the upload has to match the
    // triangle count chosen above.
    if (visible)
        element->UploadVisibleIndices(static_cast<int>(index));
    else
        element->UploadIndices(static_cast<int>(index));
    device->SetFVF(element->Fvf());
    device->SetStreamSource(0, element->VertexBuffer(), 0, element->VertexSize());
    device->SetIndices(subset.indexBuffer.Get());
    const HRESULT hr =
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, element->VertexCount(), 0, triangles);

    // Only the two depth terms were changed, so the field of view was kept. They are restored even
    // when the draw failed.
    if (nearRange) {
        projection._33 = savedScale;
        projection._43 = savedOffset;
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    SetCachedRenderState(D3DRS_FOGENABLE, fog);
    return hr;
}
