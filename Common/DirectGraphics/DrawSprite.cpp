/*
 * Turns sprites, numbers and filled rectangles into quads of two triangles and draws them through
 * Direct3D 9 with one of several blend policies. A blend index selects the policy: a batch keeps a
 * blend object, while the direct draws look up a routine instantiated for that policy. A batch is
 * used in the order Create, SetTexture and SetBlendFunc, adding, then flushing, because adding
 * already fixes texture coordinates and vertex colours. With auto clear on, a completed flush
 * drops the texture, so it must be set again before the next sprites. Device states set for a draw
 * are not restored afterwards.
 */
#include "Common/DirectGraphics/DrawSprite.h"

#include <cmath>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsBlendFunc_Add.h"
#include "Common/DirectGraphics/GsBlendFunc_Multi.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/GsBlendFunc_Sub.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

// These constant objects put the compile-time policies behind the IBlendFuncBase interface, so a
// batch can switch blending at run time by holding a pointer to one of them.
constexpr GsBlendFunc::CBlendFunc<GsBlendFunc::Normal> s_normal{};
constexpr GsBlendFunc::CBlendFunc<GsBlendFunc::Add> s_add{};
constexpr GsBlendFunc::CBlendFunc<GsBlendFunc::Sub> s_sub{};
constexpr GsBlendFunc::CBlendFunc<GsBlendFunc::Multi> s_multi{};
constexpr GsBlendFunc::CBlendFunc<GsBlendFunc::AlphaKey> s_alphaKey{};

// The position is the blend index. Indices 4 and 5 have no blend, and the two routine tables
// further down must keep the same order, or a batch and a direct draw would blend differently for
// one index.
constexpr const GsBlendFunc::IBlendFuncBase* kBlendFuncs[GS_BLEND_INDEX_COUNT] = {
    &s_normal, &s_add, &s_sub, &s_multi, nullptr, nullptr, &s_alphaKey,
};

// Holds one reference, taken by CreateSpriteVertexBuffer and given back by
// ReleaseSpriteVertexBuffer; null means there is no buffer.
IDirect3DVertexBuffer9* s_spriteVertexBuffer = nullptr;

// The entry of a blend index: above 6 E_INVALIDARG, an empty entry E_NOTIMPL, both reported.
template <class Entry>
HRESULT LookUpBlendIndex(const Entry (&table)[GS_BLEND_INDEX_COUNT], const UINT index, Entry* const entry)
{
    // The range is tested before the table is read, and on either failure *entry is left
    // unwritten.
    if (index >= GS_BLEND_INDEX_COUNT)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    if (!table[index])
        return ReportHResult(E_NOTIMPL, SRC_LOC, REPORT_ERROR, "error");
    *entry = table[index];
    return S_OK;
}

// Looks at the low 16 bits only and caps them at 255: 300 gives 255, but 0x10080 gives 0x80
// because the upper half is dropped.
BYTE ClampAlpha(const UINT alpha)
{
    const WORD low = LOWORD(alpha);
    return low > 0xFF ? BYTE{0xFF} : static_cast<BYTE>(low);
}

// COLORREF keeps red in its lowest byte, the reverse of D3DCOLOR, so the channels are taken apart
// here: 0x00112233 has red 0x33, green 0x22 and blue 0x11.
BYTE RedOf(const COLORREF color) { return static_cast<BYTE>(color); }
BYTE GreenOf(const COLORREF color) { return static_cast<BYTE>(color >> 8); }
BYTE BlueOf(const COLORREF color) { return static_cast<BYTE>(color >> 16); }

// Zero, tiny and NaN scales would collapse the quad.
bool IsValidScale(const float scale)
{
    // NaN fails both comparisons and is refused, while negative scales pass and mirror the quad.
    // The comparison is made in double, so the float 0.0001f, which is slightly below 0.0001, is
    // refused as well.
    return static_cast<double>(scale) >= 0.0001 || static_cast<double>(scale) <= -0.0001;
}

// Which corner each of the six vertices takes: 0 left or top, 1 right or bottom.
constexpr int kCornerX[GS_QUAD_VERTICES] = {0, 1, 0, 1, 1, 0};
// Read together with kCornerX this gives the triangles left-top, right-top, left-bottom and
// right-top, right-bottom, left-bottom. The two corners on the shared diagonal are repeated
// because the quads are drawn as a plain triangle list without indices.
constexpr int kCornerY[GS_QUAD_VERTICES] = {0, 0, 1, 0, 1, 1};

// Scales, then turns every vertex about (originX, originY), as D3DX row vectors do.
template <class Vertex>
void TurnAndScale(Vertex* const quad, const float originX, const float originY, const float scaleX,
                  const float scaleY, const float rotation)
{
    D3DXMATRIX scaling;
    D3DXMATRIX turn;
    D3DXMATRIX transform;
    D3DXMatrixScaling(&scaling, scaleX, scaleY, 1.0f);
    D3DXMatrixRotationZ(&turn, rotation);
    // With row vectors the left matrix acts first, so the scaling follows the quad's own axes. The
    // other order would skew a turned quad whose two scales differ.
    D3DXMatrixMultiply(&transform, &scaling, &turn);
    D3DXVECTOR3 offsets[GS_QUAD_VERTICES];
    // The vertices become offsets from the origin, so the origin itself stays fixed under the
    // transform and is added back afterwards. As y grows downwards on the screen, a quarter turn
    // moves a point 10 to the right of the origin to 10 below it.
    for (UINT i = 0; i < GS_QUAD_VERTICES; ++i)
        offsets[i] = D3DXVECTOR3(quad[i].x - originX, quad[i].y - originY, 0.0f);
    D3DXVec3TransformCoordArray(offsets, sizeof(D3DXVECTOR3), offsets, sizeof(D3DXVECTOR3), &transform,
                                GS_QUAD_VERTICES);
    for (UINT i = 0; i < GS_QUAD_VERTICES; ++i) {
        quad[i].x = originX + offsets[i].x;
        quad[i].y = originY + offsets[i].y;
    }
}

// Pixel centres of Direct3D 9 lie half a pixel from the corners the quad is given.
constexpr float kPixelCentre = 0.5f;

// Lays the source cut at its own size so that the pivot falls on (x, y), then scales and turns it
// about that pivot. With x 100, pivotX 8, a cut from 32 to 64 and a texture of 256, the x edges
// are 91.5 and 123.5, u runs from 0.125 to 0.25, and the origin is at 99.5. One size serves both
// axes, so the texture is taken as square.
void BuildSpriteQuad(GsSpriteVertex* const quad, const LONG x, const LONG y, const RECT* const source,
                     const UINT textureSize, const float pivotX, const float pivotY, const float scaleX,
                     const float scaleY, const float rotation, const D3DCOLOR color)
{
    const LONG edge = static_cast<LONG>(textureSize);
    const RECT cut = source ? *source : RECT{0, 0, edge, edge};
    // Rounding down puts the unturned quad on whole pixels even when the pivot is fractional: 100
    // minus 8.5 starts at 91, not 91.5.
    const float left = std::floor(static_cast<float>(x) - pivotX);
    const float top = std::floor(static_cast<float>(y) - pivotY);
    const float xs[2] = {left - kPixelCentre,
                         std::floor(left + static_cast<float>(cut.right - cut.left)) - kPixelCentre};
    const float ys[2] = {top - kPixelCentre,
                         std::floor(top + static_cast<float>(cut.bottom - cut.top)) - kPixelCentre};
    const float texel = 1.0f / static_cast<float>(textureSize);
    const float us[2] = {static_cast<float>(cut.left) * texel, static_cast<float>(cut.right) * texel};
    const float vs[2] = {static_cast<float>(cut.top) * texel, static_cast<float>(cut.bottom) * texel};
    for (UINT i = 0; i < GS_QUAD_VERTICES; ++i)
        quad[i] = GsSpriteVertex{xs[kCornerX[i]], ys[kCornerY[i]], 0.0f, 1.0f, color, us[kCornerX[i]], vs[kCornerY[i]]};
    // The pivot is measured in unscaled pixels from the quad's top left corner, so the half pixel
    // shift already in xs and ys carries over to the origin.
    TurnAndScale(quad, xs[0] + pivotX, ys[0] + pivotY, scaleX, scaleY, rotation);
}

// Works like BuildSpriteQuad without texture coordinates. The pivot also moves the rectangle: with
// left 100, right 200 and pivotX 50, the edges are 49.5 and 149.5 and the turn is about 99.5, so
// the pivot point lands on the rectangle's given left edge.
void BuildFillQuad(GsFillVertex* const quad, const RECT& rect, const LONG pivotX, const LONG pivotY,
                   const float scaleX, const float scaleY, const float rotation, const D3DCOLOR color)
{
    const float left = std::floor(static_cast<float>(rect.left) - static_cast<float>(pivotX));
    const float top = std::floor(static_cast<float>(rect.top) - static_cast<float>(pivotY));
    const float xs[2] = {left - kPixelCentre,
                         std::floor(left + static_cast<float>(rect.right - rect.left)) - kPixelCentre};
    const float ys[2] = {top - kPixelCentre,
                         std::floor(top + static_cast<float>(rect.bottom - rect.top)) - kPixelCentre};
    for (UINT i = 0; i < GS_QUAD_VERTICES; ++i)
        quad[i] = GsFillVertex{xs[kCornerX[i]], ys[kCornerY[i]], 0.5f, 1.0f, color};
    TurnAndScale(quad, xs[0] + static_cast<float>(pivotX), ys[0] + static_cast<float>(pivotY), scaleX, scaleY,
                 rotation);
}

// A video texture that gave back its memory for a while cannot be drawn.
HRESULT RefuseTempReleased(const CTexture* const texture)
{
    // Only a CVTexture has the temporary release state, so other textures pass with S_OK.
    const auto* const video = dynamic_cast<const CVTexture*>(texture);
    if (!video || !video->IsTempReleased())
        return S_OK;
    // The address is cut to 32 bits to match the %08x of the message.
    return ReportHResult(E_WRONG_THREAD, SRC_LOC, REPORT_ERROR, "テクスチャ 0x%08x \"%s\" は一時開放中です。",
                         static_cast<UINT>(reinterpret_cast<uintptr_t>(texture)), "");
}

}  // namespace

// Runs after the blend policy has set its states, so the values here win where both touch the same
// one. Culling is off because a negative scale reverses the winding of the triangles, which could
// otherwise make a mirrored sprite vanish. Depth is neither tested nor written, so later draws
// cover earlier ones.
void SetFixedSpriteStates(IDirect3DDevice9* const device)
{
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_WRAP0, 0);
}

// Turns the edges into position and size: {10, 20, 110, 70} becomes a viewport at 10, 20 that is
// 100 wide and 50 high. The rectangle must have right and bottom no smaller than left and top,
// since the differences are cast to unsigned.
HRESULT SetViewportRect(IDirect3DDevice9* const device, const RECT& rect)
{
    const D3DVIEWPORT9 viewport{static_cast<DWORD>(rect.left),
                                static_cast<DWORD>(rect.top),
                                static_cast<DWORD>(rect.right - rect.left),
                                static_cast<DWORD>(rect.bottom - rect.top),
                                0.0f,
                                1.0f};
    const HRESULT hr = device->SetViewport(&viewport);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Draws one sprite at once from a quad on the stack, with the blending fixed at compile time by
// Policy. DrawPrimitiveUP reads the vertices during the call, so the quad need not outlive it.
template <class Policy>
HRESULT GsDrawTextureWith(IDirect3DDevice9* const device, const RECT* const viewport, const LONG x, const LONG y,
                          IDirect3DTexture9* const texture, const RECT* const source, const UINT textureSize,
                          const float pivotX, const float pivotY, const float scaleX, const float scaleY,
                          const float rotation, const COLORREF color, const UINT alpha)
{
    if (!device || !texture)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    // An unusable scale is no error: S_FALSE tells the caller that nothing was drawn, and no
    // device state has been touched yet.
    if (!IsValidScale(scaleX) || !IsValidScale(scaleY))
        return S_FALSE;
    // The same clamped alpha goes to the vertex colour and to the render states, so a policy can
    // apply it in either place.
    const BYTE clamped = ClampAlpha(alpha);
    D3DCOLOR diffuse = 0;
    Policy::MakeColor(&diffuse, RedOf(color), GreenOf(color), BlueOf(color), clamped);
    GsSpriteVertex quad[GS_QUAD_VERTICES];
    BuildSpriteQuad(quad, x, y, source, textureSize, pivotX, pivotY, scaleX, scaleY, rotation, diffuse);

    // A null vertex shader selects the fixed vertex processing, which reads the vertices as the
    // FVF describes them.
    device->SetVertexShader(nullptr);
    device->SetFVF(GS_SPRITE_FVF);
    device->SetTexture(0, texture);
    Policy::SetRenderStates(device, clamped);
    Policy::SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    if (viewport) {
        const HRESULT hr = SetViewportRect(device, *viewport);
        if (FAILED(hr)) {
            // The early exit unbinds the texture as the normal path does, since the device holds a
            // reference to a texture for as long as it is bound.
            device->SetTexture(0, nullptr);
            return hr;
        }
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(GsSpriteVertex));
    device->SetTexture(0, nullptr);
    return S_OK;
}

// The untextured counterpart of GsDrawTextureWith. It asks the policy for its fill variants of
// colour and render states, takes no viewport and so draws within the one currently set.
template <class Policy>
HRESULT GsFillRectWith(IDirect3DDevice9* const device, const RECT* const rect, const LONG pivotX, const LONG pivotY,
                       const float scaleX, const float scaleY, const float rotation, const COLORREF color,
                       const UINT alpha)
{
    if (!device || !rect)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const BYTE clamped = ClampAlpha(alpha);
    D3DCOLOR diffuse = 0;
    Policy::MakeFillColor(&diffuse, RedOf(color), GreenOf(color), BlueOf(color), clamped);
    GsFillVertex quad[GS_QUAD_VERTICES];
    BuildFillQuad(quad, *rect, pivotX, pivotY, scaleX, scaleY, rotation, diffuse);

    device->SetVertexShader(nullptr);
    device->SetFVF(GS_FILL_FVF);
    // A texture left bound by an earlier draw would be sampled by the stage states below and show
    // in the fill.
    device->SetTexture(0, nullptr);
    Policy::SetFillRenderStates(device, clamped);
    // The textured stage states: the unbound stage reads opaque white.
    Policy::SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(GsFillVertex));
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The routines of the blend indices.
template HRESULT GsDrawTextureWith<GsBlendFunc::Normal>(IDirect3DDevice9*, const RECT*, LONG, LONG, IDirect3DTexture9*,
                                                        const RECT*, UINT, float, float, float, float, float,
                                                        COLORREF, UINT);
// The template bodies live in this source file, so code elsewhere can link only to the policies
// instantiated here. A new policy needs an instantiation for drawing and one for filling besides
// its table entries.
template HRESULT GsDrawTextureWith<GsBlendFunc::Add>(IDirect3DDevice9*, const RECT*, LONG, LONG, IDirect3DTexture9*,
                                                     const RECT*, UINT, float, float, float, float, float, COLORREF,
                                                     UINT);
template HRESULT GsDrawTextureWith<GsBlendFunc::Sub>(IDirect3DDevice9*, const RECT*, LONG, LONG, IDirect3DTexture9*,
                                                     const RECT*, UINT, float, float, float, float, float, COLORREF,
                                                     UINT);
template HRESULT GsDrawTextureWith<GsBlendFunc::Multi>(IDirect3DDevice9*, const RECT*, LONG, LONG, IDirect3DTexture9*,
                                                       const RECT*, UINT, float, float, float, float, float, COLORREF,
                                                       UINT);
template HRESULT GsDrawTextureWith<GsBlendFunc::AlphaKey>(IDirect3DDevice9*, const RECT*, LONG, LONG,
                                                          IDirect3DTexture9*, const RECT*, UINT, float, float, float,
                                                          float, float, COLORREF, UINT);
template HRESULT GsFillRectWith<GsBlendFunc::Normal>(IDirect3DDevice9*, const RECT*, LONG, LONG, float, float, float,
                                                     COLORREF, UINT);
template HRESULT GsFillRectWith<GsBlendFunc::Add>(IDirect3DDevice9*, const RECT*, LONG, LONG, float, float, float,
                                                  COLORREF, UINT);
template HRESULT GsFillRectWith<GsBlendFunc::Sub>(IDirect3DDevice9*, const RECT*, LONG, LONG, float, float, float,
                                                  COLORREF, UINT);
template HRESULT GsFillRectWith<GsBlendFunc::Multi>(IDirect3DDevice9*, const RECT*, LONG, LONG, float, float, float,
                                                    COLORREF, UINT);
template HRESULT GsFillRectWith<GsBlendFunc::AlphaKey>(IDirect3DDevice9*, const RECT*, LONG, LONG, float, float,
                                                       float, COLORREF, UINT);

namespace {

// Follows the index order of kBlendFuncs. The null entries make LookUpBlendIndex return E_NOTIMPL
// instead of calling through a null pointer.
constexpr GsDrawTextureRoutine kDrawTextureRoutines[GS_BLEND_INDEX_COUNT] = {
    GsDrawTextureNormal, GsDrawTextureAdd, GsDrawTextureSub, GsDrawTextureMulti,
    nullptr,             nullptr,          GsDrawTextureAlphaKey,
};

// Keeps the same gaps at 4 and 5 as the drawing table, so an index that can draw a texture can
// also fill a rectangle.
constexpr GsFillRectRoutine kFillRectRoutines[GS_BLEND_INDEX_COUNT] = {
    GsFillRectNormal, GsFillRectAdd, GsFillRectSub, GsFillRectMulti, nullptr, nullptr, GsFillRectAlphaKey,
};

}  // namespace

// Reports only an index beyond the table; for 4 and 5 it quietly returns null, so callers have to
// test the result.
const GsBlendFunc::IBlendFuncBase* GetBlendFuncByIndex(const UINT index)
{
    if (index >= GS_BLEND_INDEX_COUNT)
        return ReportError(SRC_LOC, nullptr);
    return kBlendFuncs[index];
}

// Allocates six vertices for each quad, so 100 quads take 600, and sets normal blending with auto
// clear on. A refused count leaves the existing batch as it was, whereas a failed allocation
// leaves it empty with capacity 0.
HRESULT CGsSprite::Create(const UINT quads)
{
    if (quads == 0 || quads > kMaxQuads)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    // This also drops the texture, so SetTexture has to come after Create.
    Clear();
    m_vertices.reset(new (std::nothrow) GsSpriteVertex[quads * GS_QUAD_VERTICES]);
    if (!m_vertices)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "error");
    m_capacity = quads;
    m_blendIndex = GS_BLEND_NORMAL;
    m_blendFunc = kBlendFuncs[GS_BLEND_NORMAL];
    m_autoClear = true;
    return S_OK;
}

// Frees the vertices and forgets the texture but keeps the blend function and the auto clear
// setting. Adding then fails with E_OBJECT_MISSING until Create has run again.
void CGsSprite::Clear()
{
    m_vertices.reset();
    m_capacity = 0;
    DropTexture();
}

// Forgets the queued quads only; vertices, texture and blending stay, and the next sprite
// overwrites the first slot.
void CGsSprite::Reset()
{
    m_count = 0;
}

// The queued quads go with the texture, because their coordinates were worked out from its size.
void CGsSprite::DropTexture()
{
    m_texture = nullptr;
    m_textureSize = 0;
    m_count = 0;
}

// Does not empty the batch. Quads already queued keep coordinates based on the earlier size but
// are drawn with the texture set at the time of the flush, so a change of texture belongs after a
// flush or a Reset. Null is accepted and makes adding and flushing return E_OBJECT_MISSING.
HRESULT CGsSprite::SetTexture(CTexture* const texture)
{
    m_texture = texture;
    m_textureSize = texture ? texture->GetEdge() : 0;
    return S_OK;
}

// A bad index leaves the current blending in place. The vertex colour is made when a sprite is
// added and the device states are set at the flush, so changing the blend with sprites queued
// would mix two policies.
HRESULT CGsSprite::SetBlendFunc(const UINT index)
{
    const GsBlendFunc::IBlendFuncBase* func = nullptr;
    const HRESULT hr = LookUpBlendIndex(kBlendFuncs, index, &func);
    if (FAILED(hr))
        return hr;
    m_blendIndex = index;
    m_blendFunc = func;
    return S_OK;
}

// Writes one finished quad into the next free slot; scaling and turning happen here on the CPU, so
// sprites with different transforms can share one draw call.
HRESULT CGsSprite::AddSpriteEx(const LONG x, const LONG y, const RECT* const source, const float pivotX,
                               const float pivotY, const float scaleX, const float scaleY, const float rotation,
                               const COLORREF color, const UINT alpha)
{
    if (!m_vertices || !m_texture || !m_blendFunc)
        return ReportHResult(E_OBJECT_MISSING, SRC_LOC, REPORT_ERROR, "error");
    // A full batch is refused without a report here; AddSprite and AddNumberEx report it for their
    // callers.
    if (m_count >= m_capacity)
        return E_FAIL;
    if (!IsValidScale(scaleX) || !IsValidScale(scaleY))
        return S_FALSE;
    D3DCOLOR diffuse = 0;
    m_blendFunc->MakeColor(&diffuse, RedOf(color), GreenOf(color), BlueOf(color), ClampAlpha(alpha));
    // With two sprites queued the next one starts at vertex 12. The colour was made by the current
    // blend function, as policies may encode alpha differently.
    BuildSpriteQuad(&m_vertices[m_count * GS_QUAD_VERTICES], x, y, source, m_textureSize, pivotX, pivotY, scaleX,
                    scaleY, rotation, diffuse);
    ++m_count;
    return S_OK;
}

// The fixed scale of 1 rules out the S_FALSE case, and the white colour leaves the tint neutral.
HRESULT CGsSprite::AddSprite(const LONG x, const LONG y, const RECT* const source, const UINT alpha)
{
    const HRESULT hr = AddSpriteEx(x, y, source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, alpha);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Draws the queued quads with one call. S_FALSE means the batch was empty, and the failure exits
// leave the queued quads in place, so the flush can be repeated.
HRESULT CGsSprite::FlushDevice(IDirect3DDevice9* const device, const RECT* const viewport)
{
    if (!device)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    if (!m_vertices || !m_texture || !m_blendFunc)
        return ReportHResult(E_OBJECT_MISSING, SRC_LOC, REPORT_ERROR, "error");
    const HRESULT released = RefuseTempReleased(m_texture);
    if (FAILED(released))
        return released;
    // With auto clear on, an empty flush drops the texture as well, so the caller sets it again
    // whether or not there was something to draw.
    if (m_count == 0) {
        if (m_autoClear)
            DropTexture();
        return S_FALSE;
    }

    device->SetVertexShader(nullptr);
    device->SetFVF(GS_SPRITE_FVF);
    // The states get full alpha because each sprite's own alpha is already in its vertex colours.
    m_blendFunc->SetRenderStates(device, 0xFF);
    m_blendFunc->SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    if (viewport) {
        const HRESULT hr = SetViewportRect(device, *viewport);
        if (FAILED(hr))
            return hr;
    }
    // The texture is bound after the viewport has been accepted, so the failure exit above has
    // nothing to unbind.
    device->SetTexture(0, m_texture->GetTexture());
    // Each quad is two triangles: 50 sprites go out as 100 triangles.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, m_count * 2, m_vertices.get(), sizeof(GsSpriteVertex));
    device->SetTexture(0, nullptr);
    if (m_autoClear)
        DropTexture();
    return S_OK;
}

// Turns the S_FALSE of an empty batch into S_OK; callers that need to know the difference have to
// use FlushDevice.
HRESULT CGsSprite::Flush(const CGraphics* const graphics, const RECT* const viewport)
{
    if (!graphics)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const HRESULT hr = FlushDevice(graphics->GetDevice(), viewport);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Splits the value into glyph indices, sums their advances to align the number, then queues one
// sprite for each glyph from left to right. The glyph table must cover the digits 0 to 9 at their
// own indices, and the sign and extra entries where they are used.
HRESULT CGsSprite::AddNumberEx(CGsSprite* const batch, const LONG x, const LONG y, const float pivotX,
                               const float pivotY, const float scaleX, const float scaleY, const float rotation,
                               const COLORREF color, const UINT alpha, const GsNumberGlyph* const glyphs,
                               const DWORD flags, const LONGLONG value)
{
    if (!batch || !glyphs)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");

    // Rightmost first: the extra glyph, the digits from the least significant, the sign.
    constexpr UINT kMaxEntries = 22;
    // The extra glyph, at most 19 digits of a 64-bit magnitude and a sign make 21 entries, so the
    // array cannot overflow.
    UINT entries[kMaxEntries];
    UINT count = 0;
    if (flags & GS_NUMBER_EXTRA)
        entries[count++] = GS_NUMBER_GLYPH_EXTRA;
    // The negation is done in unsigned arithmetic, because the lowest LONGLONG has no positive
    // counterpart; it correctly yields 9223372036854775808.
    ULONGLONG magnitude = value < 0 ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
    // Testing at the end lets a value of 0 still produce one digit.
    do {
        entries[count++] = static_cast<UINT>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The minus sign does not depend on the flags, and zero counts as positive for the plus sign.
    // For -205 with the extra glyph the entries are extra, 5, 0, 2, minus.
    if (value < 0)
        entries[count++] = GS_NUMBER_GLYPH_MINUS;
    else if (flags & GS_NUMBER_PLUS)
        entries[count++] = GS_NUMBER_GLYPH_PLUS;

    LONG total = 0;
    for (UINT i = 0; i < count; ++i)
        total += glyphs[entries[i]].advance;
    LONG offset = 0;
    // Right alignment makes x the last pixel covered: a total of 30 gives -29, so the advances
    // span x - 29 to x. Centring halves the total, so 31 gives -15.
    if ((flags & GS_NUMBER_ALIGN_MASK) == GS_NUMBER_ALIGN_RIGHT)
        offset = 1 - total;
    else if ((flags & GS_NUMBER_ALIGN_MASK) == GS_NUMBER_ALIGN_CENTER)
        offset = -(total >> 1);

    LONG position = 0;
    // Walks the entries backwards to queue the leftmost glyph first; the test before the decrement
    // keeps the unsigned index from wrapping at 0.
    for (UINT i = count; i-- > 0;) {
        const GsNumberGlyph& glyph = glyphs[entries[i]];
        const RECT source{glyph.left, glyph.top, glyph.left + glyph.width, glyph.top + glyph.height};
        // Each glyph's place goes into its pivot and not into x, so that the whole number scales
        // and turns about the single point (x, y). With pivotX 0, offset -29, position 10 and
        // xOffset 0 the pivot is 19, which puts the glyph at x - 19.
        const float glyphPivotX = pivotX - static_cast<float>(position) - static_cast<float>(offset) -
                                  static_cast<float>(glyph.xOffset);
        const HRESULT hr = batch->AddSpriteEx(x, y, &source, glyphPivotX, pivotY - static_cast<float>(glyph.yOffset),
                                              scaleX, scaleY, rotation, color, alpha);
        // Glyphs queued before the failure stay in the batch, so a full batch can hold the start
        // of a number. An unusable scale gives S_FALSE, which passes here, and the call returns
        // S_OK with nothing queued.
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        position += glyph.advance;
    }
    return S_OK;
}

HRESULT CGsSprite::AddNumber(CGsSprite* const batch, const LONG x, const LONG y, const COLORREF color,
                             const UINT alpha, const GsNumberGlyph* const glyphs, const DWORD flags,
                             const LONGLONG value)
{
    return AddNumberEx(batch, x, y, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, color, alpha, glyphs, flags, value);
}

// Chooses the routine at run time for a raw texture whose edge length the caller supplies. The
// S_FALSE for an unusable scale is passed on unchanged.
HRESULT GsDrawTextureDevice(IDirect3DDevice9* const device, const RECT* const viewport, const LONG x, const LONG y,
                            IDirect3DTexture9* const texture, const RECT* const source, const UINT textureSize,
                            const float pivotX, const float pivotY, const float scaleX, const float scaleY,
                            const float rotation, const COLORREF color, const UINT alpha, const UINT blendIndex)
{
    GsDrawTextureRoutine routine = nullptr;
    HRESULT hr = LookUpBlendIndex(kDrawTextureRoutines, blendIndex, &routine);
    if (FAILED(hr))
        return hr;
    hr = routine(device, viewport, x, y, texture, source, textureSize, pivotX, pivotY, scaleX, scaleY, rotation, color,
                 alpha);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

// Takes the raw texture and its size from the CTexture. The temporary release is checked here
// because GsDrawTextureDevice sees only the Direct3D pointer and could not tell.
HRESULT GsDrawTexture(const CGraphics* const graphics, const RECT* const viewport, const LONG x, const LONG y,
                      CTexture* const texture, const RECT* const source, const float pivotX, const float pivotY,
                      const float scaleX, const float scaleY, const float rotation, const COLORREF color,
                      const UINT alpha, const UINT blendIndex)
{
    if (!graphics || !texture)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const HRESULT released = RefuseTempReleased(texture);
    if (FAILED(released))
        return released;
    return GsDrawTextureDevice(graphics->GetDevice(), viewport, x, y, texture->GetTexture(), source,
                               texture->GetEdge(), pivotX, pivotY, scaleX, scaleY, rotation, color, alpha,
                               blendIndex);
}

// Needs a rectangle: null is refused by the routine with E_INVALIDARG, whereas GsFillRect replaces
// it with the whole back buffer.
HRESULT GsFillRectDevice(IDirect3DDevice9* const device, const RECT* const rect, const LONG pivotX,
                         const LONG pivotY, const float scaleX, const float scaleY, const float rotation,
                         const COLORREF color, const UINT alpha, const UINT blendIndex)
{
    GsFillRectRoutine routine = nullptr;
    HRESULT hr = LookUpBlendIndex(kFillRectRoutines, blendIndex, &routine);
    if (FAILED(hr))
        return hr;
    hr = routine(device, rect, pivotX, pivotY, scaleX, scaleY, rotation, color, alpha);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT GsFillRect(const CGraphics* const graphics, const RECT* const rect, const LONG pivotX, const LONG pivotY,
                   const float scaleX, const float scaleY, const float rotation, const COLORREF color,
                   const UINT alpha, const UINT blendIndex)
{
    if (!graphics)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const RECT screen{0, 0, static_cast<LONG>(graphics->GetBackBufferWidth()),
                      static_cast<LONG>(graphics->GetBackBufferHeight())};
    return GsFillRectDevice(graphics->GetDevice(), rect ? rect : &screen, pivotX, pivotY, scaleX, scaleY, rotation,
                            color, alpha, blendIndex);
}

// Creates a buffer for one sprite quad in system memory. The old buffer is released first, so
// repeated calls do not leak, but a failure leaves no buffer at all.
bool CreateSpriteVertexBuffer(const CGraphics* const graphics)
{
    ReleaseSpriteVertexBuffer();
    IDirect3DDevice9* const device = graphics ? graphics->GetDevice() : nullptr;
    if (!device)
        return ReportError(SRC_LOC, false);
    const HRESULT hr = device->CreateVertexBuffer(GS_QUAD_VERTICES * sizeof(GsSpriteVertex), 0, GS_SPRITE_FVF,
                                                  D3DPOOL_SYSTEMMEM, &s_spriteVertexBuffer, nullptr);
    if (FAILED(hr)) {
        s_spriteVertexBuffer = nullptr;
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return true;
}

// Sets the pointer to null after the release, so a second call does nothing.
void ReleaseSpriteVertexBuffer()
{
    if (s_spriteVertexBuffer) {
        s_spriteVertexBuffer->Release();
        s_spriteVertexBuffer = nullptr;
    }
}
