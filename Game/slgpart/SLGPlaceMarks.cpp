/*
 * Draws the flat marks that lie on the map's ground and decides which places and routes may carry
 * them. A caller hands its drawing to DrawInMapScene, which opens the scene, applies the map
 * camera and passes on the device. Inside it, SetMapMarkStates has to run before the quads,
 * because DrawActivePlaceObject sets just the world matrix and the texture and relies on the
 * device states already there. DrawGroundRings does both steps for a pair of rings.
 */
#include "Game/slgpart/SLGPlaceMarks.h"

#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Lib/app/Report.h"

namespace {

constexpr float kRingSource = 32.0f;
constexpr float kTexelInset = 0.0001f;

bool IsPointShown(const DWORD number)
{
    // A number past the array, or an array that is not there, counts as hidden, so a route with
    // such an end is not drawn. The number is unsigned, which makes the upper bound check enough.
    const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    if (!places || number >= static_cast<DWORD>(g_SLGPlaceCtrl.GetPlaceCount()))
        return false;
    return IsPlaceShown(places[number]);
}

}  // namespace

bool IsPlaceShown(const CSLGPlace& place)
{
    return !(place.flags & SLG_PLACE_FLAG_CLOSED);
}

bool IsRouteBetweenShownPlaces(const SLGRoute& node)
{
    return IsPointShown(node.placeA) && IsPointShown(node.placeB);
}

HRESULT DrawGroundQuad(IDirect3DDevice9* const device, const SLGTrailVertex (&corners)[4])
{
    // Direct3D 9 clears stream 0 and the index buffer after this call, so code drawing from
    // buffers afterwards must bind them again.
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, SLG_QUAD_INDICES, D3DFMT_INDEX16, corners,
                                          sizeof(SLGTrailVertex));
}

HRESULT SetMapMarkStates(IDirect3DDevice9* const device, const DWORD shading, const DWORD zFunc,
                         const DWORD destinationBlend, const BOOL linear)
{
    device->SetFVF(SLG_TRAIL_FVF);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, shading);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // The depth test stays enabled even for marks drawn over everything; those pass D3DCMP_ALWAYS
    // as the comparison instead.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, zFunc);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    SLGSetBlendStates(device, D3DBLEND_SRCALPHA, destinationBlend, 16);
    SLGSetTextureTimesDiffuse(device);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    return SLGSetLinerFiler(device, linear, TRUE);
}

HRESULT DrawActivePlaceObject(IDirect3DDevice9* const device, const CTexture* const ring, const float* const position,
                              const float half, const int brightness)
{
    if (!device || !position || std::isnan(half)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "与えられた引数が不正です。");
        return E_INVALIDARG;
    }
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, position[0], position[1], position[2]);
    device->SetTransform(D3DTS_WORLD, &world);
    // A missing ring is allowed: the quad is drawn with no texture, and the edge falls back to 32
    // so the division below stays valid.
    device->SetTexture(0, ring ? ring->GetTexture() : nullptr);
    const float edge = ring && ring->GetEdge() ? static_cast<float>(ring->GetEdge()) : kRingSource;
    const float low = kTexelInset;
    // The picture's 32 texels become a share of the texture's edge, drawn in slightly so that
    // sampling stays off the border. An edge of 256 gives 32 / 256 - 0.0001 = 0.1249.
    const float high = kRingSource / edge - kTexelInset;
    // Brightness 256 gives 255 and 128 gives 127. From 258 on the mask wraps the grey back to 0,
    // so callers must keep to the range.
    const DWORD grey = static_cast<DWORD>((brightness * 255) >> 8) & 0xFF;
    // Alpha stays full; a ring is dimmed through its grey alone, which under additive blending
    // means it adds less light.
    const D3DCOLOR colour = 0xFF000000 | grey * 0x010101;
    const SLGTrailVertex corners[4] = {{-half, 0, half, colour, low, low},
                                       {half, 0, half, colour, high, low},
                                       {-half, 0, -half, colour, low, high},
                                       {half, 0, -half, colour, high, high}};
    return DrawGroundQuad(device, corners);
}

HRESULT DrawGroundRings(IDirect3DDevice9* const device, const CTexture* const ring, const float* const position,
                        const float (&halves)[2], const int (&brightness)[2])
{
    SetMapMarkStates(device, D3DSHADE_GOURAUD, D3DCMP_ALWAYS, D3DBLEND_ONE, TRUE);
    for (int r = 0; r < 2; ++r)
        if (const HRESULT hr = DrawActivePlaceObject(device, ring, position, halves[r], brightness[r]); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "DrawActivePlaceObject() に失敗");
    return S_OK;
}

HRESULT DrawInMapScene(const std::function<HRESULT(IDirect3DDevice9*)>& draw)
{
    if (const HRESULT hr = SLGBeginDraw(); FAILED(hr))
        return hr;
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    // The camera is copied so that setting the device does not touch the shared map camera.
    CMMD3DCamera camera = *SLGGetMapCamera();
    camera.device = device;
    if (const HRESULT hr = ApplySceneCamera(camera); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "CMMD3DCamera::SetCamera() に失敗");
    if (const HRESULT hr = draw(device); FAILED(hr))
        return hr;
    return SLGEndDraw();
}
