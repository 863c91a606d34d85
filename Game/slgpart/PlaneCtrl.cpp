/*
 * Draws quads and sprite lists for the strategy map and sets the Direct3D 9 states they need.
 * SLGBeginDraw readies the shared g_MapPlane and opens the scene, the sprite functions draw
 * through that plane, and SLGEndDraw closes the scene and detaches it, so sprites belong between
 * those two calls. The blend modes all go through SLGSetBlendStates and differ only in their
 * factors and alpha threshold.
 */
#include "Game/slgpart/PlaneCtrl.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Lib/app/Report.h"

QuadDrawer g_MapPlane;

HRESULT SLGSetBlendStates(IDirect3DDevice9* const device, const DWORD source, const DWORD destination,
                          const DWORD alphaReference)
{
    // No device is not an error here, so a blend can be set on a plane that has none yet.
    if (!device)
        return S_OK;
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Pixels whose alpha is below the reference are dropped: with 16, an alpha of 15 is skipped
    // and 16 is drawn.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, alphaReference);
    return S_OK;
}

// Multiplies the texture by the vertex colour in stage 0, which is what lets a plane's corner
// colours tint and fade its picture. The device must not be null.
void SLGSetTextureTimesDiffuse(IDirect3DDevice9* const device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

namespace {

void SetAllColours(QuadDrawer& plane, const D3DCOLOR colour)
{
    for (D3DCOLOR& corner : plane.colours)
        corner = colour;
}

// Shared loop of the two sprite functions; draw decides how one sprite is placed. It stops at the
// first failure, with the earlier sprites already drawn, and leaves the last depth and colour in
// g_MapPlane.
template <class Draw>
HRESULT DrawSprites(const int count, const PlaneSprite* const sprites, const float depth, const Draw& draw)
{
    g_MapPlane.z = depth;
    for (int i = 0; i < count; ++i) {
        const PlaneSprite& sprite = sprites[i];
        // The sprite's alpha replaces the top byte of rgb: alpha 0x80 with rgb 0x12FF0000 gives
        // 0x80FF0000.
        SetAllColours(g_MapPlane, (static_cast<D3DCOLOR>(sprite.alpha) << 24) | (sprite.rgb & 0xFFFFFF));
        if (const HRESULT hr = draw(sprite); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT Set2DStates(IDirect3DDevice9* const device, const DWORD destination)
{
    if (!device)
        return ReportError(SRC_LOC, E_INVALIDARG);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Depth is tested but not written, so nearer geometry can still hide these quads while they
    // hide nothing drawn later by depth.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SLGSetTextureTimesDiffuse(device);
    SLGSetBlendStates(device, D3DBLEND_SRCALPHA, destination, 16);
    return SLGSetLinerFiler(device, TRUE, TRUE);
}

}  // namespace

// Halves in whole pixels before scaling: a source 33 wide at scale 1.5 gives 16 x 1.5 = 24.
void SetPlaneCentrePivot(QuadDrawer& plane, const RECT& source, const float scaleX, const float scaleY)
{
    plane.pivotX = static_cast<int>(static_cast<float>((source.right - source.left) >> 1) * scaleX);
    plane.pivotY = static_cast<int>(static_cast<float>((source.bottom - source.top) >> 1) * scaleY);
}

HRESULT PlaneCtrlStartup(QuadDrawer& plane, IDirect3DDevice9* const device)
{
    if (!device)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Stored before the blend is set, because SetPlaneNormalBlend takes the device from the plane.
    plane.device = device;
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Depth is written here, unlike in Set2DStates.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SLGSetTextureTimesDiffuse(device);
    return SetPlaneNormalBlend(plane);
}

// The threshold of 1 drops only fully transparent pixels.
HRESULT SetPlaneNormalBlend(QuadDrawer& plane)
{
    return SLGSetBlendStates(plane.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1);
}

// The frame keeps its full value and the source is added by its alpha, so drawing can only
// brighten.
HRESULT SetPlaneAddBlend(QuadDrawer& plane)
{
    return SLGSetBlendStates(plane.device, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 16);
}

// The frame is multiplied by the source colour: white leaves it unchanged and black turns it
// black. The source's alpha matters only for the alpha test.
HRESULT SetPlaneMultiplyBlend(QuadDrawer& plane)
{
    return SLGSetBlendStates(plane.device, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 16);
}

HRESULT DrawPlaneCentred(QuadDrawer& plane, const float x, const float y, const CTexture* const texture,
                         const RECT& source, const float scaleX, const float scaleY, const int angle)
{
    // Overwrites the plane's pivot, which stays set after the draw.
    SetPlaneCentrePivot(plane, source, scaleX, scaleY);
    return DrawQuad(plane, x, y, texture, source, scaleX, scaleY, angle);
}

HRESULT BltStretch(QuadDrawer& plane, const RECT& destination, const CTexture* const texture,
                   const RECT* const source, const float scaleX, const float scaleY, const int angle)
{
    // The destination moved to the origin. It fixes the quad's size while source only selects the
    // part of the texture, so a destination from 100 to 300 is 200 wide before scaling, whatever
    // the source measures.
    const RECT size{0, 0, destination.right - destination.left, destination.bottom - destination.top};
    const auto left = static_cast<float>(destination.left);
    const auto top = static_cast<float>(destination.top);
    // Without a texture a plain quad is drawn, and the scales and the angle are ignored.
    if (!texture)
        return DrawQuad(plane, left, top, nullptr, size, 1.0f, 1.0f, 0);
    if (!plane.device)
        return ReportError(SRC_LOC, E_FAIL);
    GsSpriteVertex vertices[kQuadCorners];
    HRESULT hr = BuildQuadVertices(plane, vertices, left, top, size, scaleX, scaleY, angle);
    if (SUCCEEDED(hr))
        hr = SetQuadTexture(plane, vertices, texture, source);
    return SUCCEEDED(hr) ? DrawQuadVertices(plane, vertices) : hr;
}

HRESULT DrawPlaneSprites(const int count, const PlaneSprite* const sprites, const float depth)
{
    return DrawSprites(count, sprites, depth, [](const PlaneSprite& sprite) {
        return DrawQuad(g_MapPlane, static_cast<float>(sprite.x), static_cast<float>(sprite.y), sprite.texture,
                        sprite.source, sprite.scaleX, sprite.scaleY, sprite.angle);
    });
}

HRESULT DrawPlaneSpritesCentred(const int count, const PlaneSprite* const sprites, const float depth)
{
    return DrawSprites(count, sprites, depth, [](const PlaneSprite& sprite) {
        return DrawPlaneCentred(g_MapPlane, static_cast<float>(sprite.x), static_cast<float>(sprite.y),
                                sprite.texture, sprite.source, sprite.scaleX, sprite.scaleY, sprite.angle);
    });
}

HRESULT SLGSet2DStatesNormal(IDirect3DDevice9* const device)
{
    return Set2DStates(device, D3DBLEND_INVSRCALPHA);
}

HRESULT SLGSet2DStatesAdd(IDirect3DDevice9* const device)
{
    return Set2DStates(device, D3DBLEND_ONE);
}

// Sets the magnifying and minifying filters of stage 0 together. linear wins over configured, and
// point filtering is used when both are false. If the device reports neither capability for the
// wanted filter, the present one stays.
HRESULT SLGSetLinerFiler(IDirect3DDevice9* const device, const BOOL linear, const BOOL configured)
{
    if (!device)
        return S_OK;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    const DWORD filters = caps.TextureFilterCaps;
    const auto setStage0 = [device](const DWORD filter) {
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    };
    if (linear) {
        if (filters & (D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR))
            setStage0(D3DTEXF_LINEAR);
    } else if (configured) {
        // Goes through g_Graphics, not through the device passed in.
        g_Graphics.SetConfiguredFiltering(0);
    } else if (filters & (D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MINFPOINT)) {
        setStage0(D3DTEXF_POINT);
    }
    return S_OK;
}

HRESULT SLGBeginDraw()
{
    SetPlaneNormalBlend(g_MapPlane);
    // DrawSprites leaves its last colour and depth in the plane, so both are reset for each new
    // scene.
    SetAllColours(g_MapPlane, 0xFFFFFFFF);
    g_MapPlane.z = 0;
    // Any startup error is returned as E_FAIL, whereas a BeginScene error keeps its own code.
    if (FAILED(PlaneCtrlStartup(g_MapPlane, g_Graphics.GetDevice()))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "PlaneCtrlStartup Error.");
        return E_FAIL;
    }
    if (const HRESULT hr = g_Graphics.BeginScene(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "BeginScene Error.");
        return hr;
    }
    return S_OK;
}

HRESULT SLGEndDraw()
{
    if (const HRESULT hr = g_Graphics.EndScene(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "EndScene Error.");
        return hr;
    }
    // Reached only when EndScene succeeds; after a failure the plane stays attached.
    DetachPlane(g_MapPlane);
    return S_OK;
}
