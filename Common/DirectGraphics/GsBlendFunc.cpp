/*
 * Writes the Direct3D 9 render and texture stage states that the blend policies have in common.
 * SetBlendRenderStates takes the part that differs between policies as a table and adds a fixed
 * alpha test, while the two PolicyBase functions pick the operation and arguments that SetStage
 * applies to one stage. A null device is the only failure returned.
 */
#include "Common/DirectGraphics/GsBlendFunc.h"

#include "Lib/app/Report.h"

namespace GsBlendFunc {

namespace {

HRESULT SetStage(IDirect3DDevice9* const device, const DWORD stage, const DWORD operation, const DWORD first,
                 const DWORD second)
{
    if (!device)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    device->SetTextureStageState(stage, D3DTSS_COLOROP, operation);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, first);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, second);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, operation);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, first);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, second);
    return S_OK;
}

}  // namespace

HRESULT SetBlendRenderStates(IDirect3DDevice9* const device, const BlendStates& states, const DWORD alphaRef)
{
    if (!device)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, static_cast<DWORD>(states.alphaBlendEnable));
    device->SetRenderState(D3DRS_SRCBLEND, states.srcBlend);
    device->SetRenderState(D3DRS_DESTBLEND, states.destBlend);
    device->SetRenderState(D3DRS_BLENDOP, states.blendOp);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // With reference 1, a pixel of alpha 0 is rejected and one of alpha 1 passes.
    device->SetRenderState(D3DRS_ALPHAREF, alphaRef & 0xFF);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    return S_OK;
}

HRESULT PolicyBase::SetStageStates(IDirect3DDevice9* const device, const DWORD stage)
{
    return SetStage(device, stage, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

HRESULT PolicyBase::SetFillStageStates(IDirect3DDevice9* const device, const DWORD stage)
{
    // SELECTARG1 ignores the second argument, so D3DTA_CURRENT has no influence on the result.
    return SetStage(device, stage, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
}

}  // namespace GsBlendFunc
