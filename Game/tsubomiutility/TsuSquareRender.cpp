/*
 * Draws one textured quad straight from vertices held in the object, and sets the device states it
 * needs before each draw. The usual order is SetTexture, then a source rectangle, then ApplyColor,
 * then one of the placing draws, which cut the source, rebuild the vertices and end in Render.
 * Parameters such as colour have no effect on the vertices until they are applied, whereas
 * position, pivot and scale are read at each draw. Rotation is kept in radians.
 */
#include "Game/tsubomiutility/TsuSquareRender.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/tsubomiutility/TsuInput.h"

namespace {

float Truncated(float value)
{
    return static_cast<float>(static_cast<int>(value));
}

IDirect3DDevice9* Device()
{
    return g_Graphics.GetDevice();
}

}  // namespace

// The texture argument is ignored, and a null blend mode means alpha blending. The states stay set
// on the device after the draw.
void TsuDefaultDrawState(IDirect3DDevice9* device, IDirect3DTexture9*, int* blendMode)
{
    const int mode = blendMode ? *blendMode : TSU_BLEND_ALPHA;
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Reset on each call because the subtract case below changes it; without this a later alpha or
    // additive quad would subtract as well.
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    // Texture and vertex colour are multiplied, in alpha too, so a vertex alpha of 128 draws an
    // opaque texel at about half strength.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    // With the reference at 0 this drops only the pixels that are fully transparent.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    switch (mode) {
    case TSU_BLEND_ALPHA:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        break;
    case TSU_BLEND_ADD:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    case TSU_BLEND_SUBTRACT:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        // Reverse subtraction takes the source, weighted by its alpha, away from what is on the
        // screen, so bright texels darken it.
        device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
        break;
    // Any other mode copies the texels opaquely, which is why blending and the alpha test,
    // switched on above, go off again.
    default:
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        break;
    }
}

CTsuTLSquareRender::CTsuTLSquareRender()
{
    // Gives the vertices their white colour, which the quad builders never write; without it a
    // quad that had no ApplyColor would have no defined colour.
    TsuInitQuadVertices(m_vertices);
}

HRESULT CTsuTLSquareRender::SetupRenderState()
{
    // Without a state function the quad is drawn with whatever states the device has at that
    // moment.
    if (m_drawState)
        m_drawState(Device(), m_texture ? m_texture->GetTexture() : nullptr, &param.blendMode);
    return S_OK;
}

// Draws the vertices as they stand, without rebuilding them from param. Like any Direct3D 9 draw,
// it belongs between BeginScene and EndScene.
HRESULT CTsuTLSquareRender::Render()
{
    if (!param.visible)
        return S_OK;
    IDirect3DDevice9* const device = Device();
    device->SetFVF(TSU_TL_FVF);
    SetupRenderState();
    if (m_texture)
        device->SetTexture(0, m_texture->GetTexture());
    const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices, sizeof(TsuTLVertex));
    // Unbinds the texture so that the device keeps no reference to it and a later quad without a
    // texture does not pick it up.
    device->SetTexture(0, nullptr);
    return hr;
}

HRESULT CTsuTLSquareRender::RenderTransformed()
{
    return RenderTransformedAt(static_cast<float>(param.x), static_cast<float>(param.y), 0,
                               static_cast<float>(param.pivotX), static_cast<float>(param.pivotY), param.scaleX,
                               param.scaleY, param.rotation, param.pivotIsOrigin);
}

HRESULT CTsuTLSquareRender::RenderTransformedAt(float x, float y, float z, float pivotX, float pivotY, float scaleX,
                                                float scaleY, float rotation, int pivotIsOrigin)
{
    // The cut comes before the build because the quad takes its size from the source rectangle. It
    // changes the stored rectangle, so a shortened source stays short until it is set again. A
    // hidden or empty quad counts as success.
    if (!param.visible || !ClipSource())
        return S_OK;
    const TsuQuadPlacement placement{x, y, z, pivotX, pivotY, scaleX, scaleY, rotation, pivotIsOrigin};
    TsuBuildQuadStrip(m_vertices, placement, m_source, m_sourceWidth, m_sourceHeight);
    return Render();
}

HRESULT CTsuTLSquareRender::RenderPlaced()
{
    return RenderAt(static_cast<float>(param.x), static_cast<float>(param.y));
}

// Uses no pivot, scale or rotation, and none of the half-pixel shift of the transformed draw.
HRESULT CTsuTLSquareRender::RenderAt(float x, float y)
{
    if (!param.visible || !ClipSource())
        return S_OK;
    TsuBuildQuadStripAt(m_vertices, x, y, 0, m_source, m_sourceWidth, m_sourceHeight);
    return Render();
}

// The vertices, their colour and the source rectangle stay as they are; only param, texture and
// state function go back to their defaults.
void CTsuTLSquareRender::Reset()
{
    param = SquareRenderParam{};
    m_texture = nullptr;
    m_drawState = TsuDefaultDrawState;
}

void CTsuTLSquareRender::SetTexture(CTexture* texture)
{
    m_texture = texture;
    // One edge serves for both sides, so the texture is taken as square. With null the previous
    // size is kept.
    if (texture)
        m_sourceWidth = m_sourceHeight = static_cast<float>(texture->GetEdge());
    // Any rectangle set earlier is lost here, so set the source after the texture.
    m_source = TsuRectF{0, 0, Truncated(m_sourceWidth), Truncated(m_sourceHeight)};
}

void CTsuTLSquareRender::SetSrcRect(const RECT& rect)
{
    SetSrcRectValues(rect.left, rect.top, rect.right, rect.bottom);
}

// Texels, with right and bottom exclusive: 0 to 32 covers 32 columns.
void CTsuTLSquareRender::SetSrcRectValues(int left, int top, int right, int bottom)
{
    m_source = TsuRectF{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                        static_cast<float>(bottom)};
}

void CTsuTLSquareRender::SetSrcRectF(const TsuRectF& rect)
{
    m_source = rect;
}

void CTsuTLSquareRender::ApplyColor()
{
    // Later builds leave the colour in place, so one call lasts until param.colour changes.
    TsuSetVertexColor(m_vertices, TSU_STRIP_VERTICES, param.colour);
}

// The offset goes into the pivot and not into x, so all parts scale and turn around the parent's
// point as one body. With parent x 400, pivot 10 and offset 25 the part's pivot is -15 and its
// left edge lands near 415, or near 430 at scale 2. The part needs pivotIsOrigin set; colour,
// rotation, visibility and blend mode are not passed on.
void TsuPlacePart(SquareRenderParam& part, const SquareRenderParam& parent, const int offsetX, const int offsetY)
{
    part.x = parent.x;
    part.y = parent.y;
    part.pivotX = parent.pivotX - offsetX;
    part.pivotY = parent.pivotY - offsetY;
    part.scaleX = parent.scaleX;
    part.scaleY = parent.scaleY;
}

void CTsuTLSquareRender::SetRotation(float degrees)
{
    param.rotation = degrees * TSU_DEGREES_TO_RADIANS;
}

int CTsuTLSquareRender::HitTestCursor()
{
    // Built aside: the stored vertices stay those of the last draw.
    TsuTLVertex built[TSU_STRIP_VERTICES]{};
    TsuBuildQuadStrip(built, StoredPlacement(), m_source, m_sourceWidth, m_sourceHeight);
    // Tests the upright box around the turned corners, so a 32 by 32 quad turned by 45 degrees
    // reacts over about 45 by 45 pixels, empty corners included. Visibility is not looked at, so a
    // hidden quad can be hit too.
    float minX = built[0].x;
    float maxX = built[0].x;
    float minY = built[0].y;
    float maxY = built[0].y;
    for (const TsuTLVertex& vertex : built) {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    return TsuCursorTouchesRect(static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX - minX),
                                static_cast<int>(maxY - minY));
}

// Compares the size of the source, moved to (0, 0), with the texture: a source from 0 to 300 on an
// edge of 256 is cut to 256. An empty source or a texture size of 0 gives false, which also keeps
// the drawing methods from dividing by zero.
bool CTsuTLSquareRender::ClipSource()
{
    const TsuRectF clip{0, 0, m_sourceWidth, m_sourceHeight};
    TsuRectF destination{0, 0, m_source.right - m_source.left, m_source.bottom - m_source.top};
    return TsuClipQuadSource(&clip, &m_source, &destination) != 0;
}

// Must match what RenderTransformed passes on, or the cursor test would no longer agree with the
// drawn quad.
TsuQuadPlacement CTsuTLSquareRender::StoredPlacement() const
{
    return TsuQuadPlacement{static_cast<float>(param.x),
                            static_cast<float>(param.y),
                            0,
                            static_cast<float>(param.pivotX),
                            static_cast<float>(param.pivotY),
                            param.scaleX,
                            param.scaleY,
                            param.rotation,
                            param.pivotIsOrigin};
}
