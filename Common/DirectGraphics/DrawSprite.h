#pragma once
// 2D drawing through the blend functors: sprite batches of pre-transformed quads cut
// from one texture, immediate textured quads and colour fills, and numbers as digit
// quads. Colours are COLORREF values with a separate alpha 0..255 (a value whose low
// 16 bits exceed 255 counts as 255). Everything draws into the current render target;
// nothing here begins or ends a scene.

#include <array>
#include <memory>

#include "Common/DirectGraphics/GsBlendFunc.h"
#include "Platform/D3D9/D3D9.h"

class CGraphics;
class CTexture;

// Blend indices as other records store them; 4 and 5 have no functor.
constexpr UINT GS_BLEND_NORMAL = 0;
constexpr UINT GS_BLEND_ADD = 1;
constexpr UINT GS_BLEND_SUB = 2;
constexpr UINT GS_BLEND_MULTI = 3;
constexpr UINT GS_BLEND_ALPHAKEY = 6;
constexpr UINT GS_BLEND_INDEX_COUNT = 7;

// The shared functor of a blend index; null for 4 and 5, null (reported) above 6.
const GsBlendFunc::IBlendFuncBase* GetBlendFuncByIndex(UINT index);

// Pre-transformed quads need no clipping planes, light, depth or culling.
void SetFixedSpriteStates(IDirect3DDevice9* device);
// The viewport becomes the rectangle, depth 0 to 1; a failure is reported.
HRESULT SetViewportRect(IDirect3DDevice9* device, const RECT& rect);

struct GsSpriteVertex {
    float x;
    float y;
    float z;
    float rhw;
    D3DCOLOR diffuse;
    float u;
    float v;
};
static_assert(sizeof(GsSpriteVertex) == 28);
constexpr DWORD GS_SPRITE_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct GsFillVertex {
    float x;
    float y;
    float z;
    float rhw;
    D3DCOLOR diffuse;
};
static_assert(sizeof(GsFillVertex) == 20);
constexpr DWORD GS_FILL_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A quad is two triangles of a list: top-left, top-right, bottom-left, top-right,
// bottom-right, bottom-left.
constexpr UINT GS_QUAD_VERTICES = 6;

// One glyph of a number: where it sits, where it is cut from the texture, how far the
// next glyph moves.
struct GsNumberGlyph {
    LONG xOffset;
    LONG yOffset;
    LONG left;
    LONG top;
    LONG width;
    LONG height;
    LONG advance;
};
// Digits 0 to 9, then plus, minus and the glyph drawn after the last digit.
constexpr UINT GS_NUMBER_GLYPH_PLUS = 10;
constexpr UINT GS_NUMBER_GLYPH_MINUS = 11;
constexpr UINT GS_NUMBER_GLYPH_EXTRA = 12;
constexpr UINT GS_NUMBER_GLYPH_COUNT = 13;

using GsNumberGlyphs = std::array<GsNumberGlyph, GS_NUMBER_GLYPH_COUNT>;

// Glyph n cut at (left + leftStep n, top + topStep n), all placed `yOffset` down; the
// digits advance by `advance`, plus, minus and the extra glyph by `signAdvance`.
constexpr GsNumberGlyphs MakeNumberGlyphs(const LONG left, const LONG top, const LONG leftStep, const LONG topStep,
                                          const LONG width, const LONG height, const LONG advance,
                                          const LONG signAdvance, const LONG yOffset)
{
    GsNumberGlyphs glyphs{};
    for (UINT n = 0; n < GS_NUMBER_GLYPH_COUNT; ++n) {
        const LONG i = static_cast<LONG>(n);
        glyphs[n] = GsNumberGlyph{0,     yOffset, left + leftStep * i, top + topStep * i, width, height,
                                  n < 10 ? advance : signAdvance};
    }
    return glyphs;
}

// AddNumber flags: alignment in bits 0-1, a plus sign for values >= 0, the extra glyph.
constexpr DWORD GS_NUMBER_ALIGN_MASK = 0x3;
constexpr DWORD GS_NUMBER_ALIGN_LEFT = 0;
constexpr DWORD GS_NUMBER_ALIGN_RIGHT = 1;
constexpr DWORD GS_NUMBER_ALIGN_CENTER = 2;
constexpr DWORD GS_NUMBER_PLUS = 0x10;
constexpr DWORD GS_NUMBER_EXTRA = 0x100;

// A batch of up to 1000 quads from one texture, drawn with one call through the
// selected functor. Used once per frame: Reset, SetTexture, SetBlendFunc, the Add
// calls, then Flush; a flush empties the batch and forgets the texture.
class CGsSprite {
public:
    static constexpr UINT kMaxQuads = 1000;

    CGsSprite() = default;
    virtual ~CGsSprite() = default;
    CGsSprite(const CGsSprite&) = delete;
    CGsSprite& operator=(const CGsSprite&) = delete;

    HRESULT Create(UINT quads);
    void Clear();
    // Drops the queued quads without drawing them.
    void Reset();
    HRESULT SetTexture(CTexture* texture);
    HRESULT SetBlendFunc(UINT index);

    // S_FALSE (nothing queued) for a scale that is zero, tiny or NaN; E_FAIL, not
    // reported, when the batch is full. The quad turns and scales about its pivot.
    HRESULT AddSpriteEx(LONG x, LONG y, const RECT* source, float pivotX, float pivotY, float scaleX, float scaleY,
                        float rotation, COLORREF color, UINT alpha);
    HRESULT AddSprite(LONG x, LONG y, const RECT* source, UINT alpha);

    // S_FALSE when nothing was queued; 0x80040202 (the queue kept) while the texture
    // is temporarily released. The viewport, when given, is left set.
    HRESULT FlushDevice(IDirect3DDevice9* device, const RECT* viewport);
    HRESULT Flush(const CGraphics* graphics, const RECT* viewport);

    // Queues a value as digit quads from the 13-glyph table; all glyphs share (x, y),
    // so scale and rotation act on the whole number about that point.
    static HRESULT AddNumberEx(CGsSprite* batch, LONG x, LONG y, float pivotX, float pivotY, float scaleX,
                               float scaleY, float rotation, COLORREF color, UINT alpha, const GsNumberGlyph* glyphs,
                               DWORD flags, LONGLONG value);
    static HRESULT AddNumber(CGsSprite* batch, LONG x, LONG y, COLORREF color, UINT alpha,
                             const GsNumberGlyph* glyphs, DWORD flags, LONGLONG value);

    UINT Capacity() const { return m_capacity; }
    UINT Count() const { return m_count; }
    UINT BlendIndex() const { return m_blendIndex; }
    const GsSpriteVertex* Vertices() const { return m_vertices.get(); }
    const CTexture* Texture() const { return m_texture; }
    UINT TextureSize() const { return m_textureSize; }

private:
    void DropTexture();

    std::unique_ptr<GsSpriteVertex[]> m_vertices;
    UINT m_capacity = 0;
    UINT m_count = 0;
    UINT m_blendIndex = GS_BLEND_NORMAL;
    const GsBlendFunc::IBlendFuncBase* m_blendFunc = nullptr;
    CTexture* m_texture = nullptr;
    UINT m_textureSize = 0;
    bool m_autoClear = true;
};

namespace GsBlendFunc {
struct Normal;
struct Add;
struct Sub;
struct Multi;
struct AlphaKey;
}  // namespace GsBlendFunc

// One textured quad at once through a policy's states and colour; textureSize is the
// texture's edge length. S_FALSE for an invalid scale, as in a batch.
template <class Policy>
HRESULT GsDrawTextureWith(IDirect3DDevice9* device, const RECT* viewport, LONG x, LONG y, IDirect3DTexture9* texture,
                          const RECT* source, UINT textureSize, float pivotX, float pivotY, float scaleX, float scaleY,
                          float rotation, COLORREF color, UINT alpha);
using GsDrawTextureRoutine = decltype(&GsDrawTextureWith<GsBlendFunc::Normal>);
inline constexpr GsDrawTextureRoutine GsDrawTextureNormal = &GsDrawTextureWith<GsBlendFunc::Normal>;
inline constexpr GsDrawTextureRoutine GsDrawTextureAdd = &GsDrawTextureWith<GsBlendFunc::Add>;
inline constexpr GsDrawTextureRoutine GsDrawTextureSub = &GsDrawTextureWith<GsBlendFunc::Sub>;
inline constexpr GsDrawTextureRoutine GsDrawTextureMulti = &GsDrawTextureWith<GsBlendFunc::Multi>;
inline constexpr GsDrawTextureRoutine GsDrawTextureAlphaKey = &GsDrawTextureWith<GsBlendFunc::AlphaKey>;
HRESULT GsDrawTextureDevice(IDirect3DDevice9* device, const RECT* viewport, LONG x, LONG y,
                            IDirect3DTexture9* texture, const RECT* source, UINT textureSize, float pivotX,
                            float pivotY, float scaleX, float scaleY, float rotation, COLORREF color, UINT alpha,
                            UINT blendIndex);
HRESULT GsDrawTexture(const CGraphics* graphics, const RECT* viewport, LONG x, LONG y, CTexture* texture,
                      const RECT* source, float pivotX, float pivotY, float scaleX, float scaleY, float rotation,
                      COLORREF color, UINT alpha, UINT blendIndex);

// One untextured quad over the rectangle, turned and scaled about its corner less the
// integer pivot. Scales are not tested.
template <class Policy>
HRESULT GsFillRectWith(IDirect3DDevice9* device, const RECT* rect, LONG pivotX, LONG pivotY, float scaleX,
                       float scaleY, float rotation, COLORREF color, UINT alpha);
using GsFillRectRoutine = decltype(&GsFillRectWith<GsBlendFunc::Normal>);
inline constexpr GsFillRectRoutine GsFillRectNormal = &GsFillRectWith<GsBlendFunc::Normal>;
inline constexpr GsFillRectRoutine GsFillRectAdd = &GsFillRectWith<GsBlendFunc::Add>;
inline constexpr GsFillRectRoutine GsFillRectSub = &GsFillRectWith<GsBlendFunc::Sub>;
inline constexpr GsFillRectRoutine GsFillRectMulti = &GsFillRectWith<GsBlendFunc::Multi>;
inline constexpr GsFillRectRoutine GsFillRectAlphaKey = &GsFillRectWith<GsBlendFunc::AlphaKey>;
HRESULT GsFillRectDevice(IDirect3DDevice9* device, const RECT* rect, LONG pivotX, LONG pivotY, float scaleX,
                         float scaleY, float rotation, COLORREF color, UINT alpha, UINT blendIndex);
// A null rectangle covers the whole back buffer.
HRESULT GsFillRect(const CGraphics* graphics, const RECT* rect, LONG pivotX, LONG pivotY, float scaleX,
                   float scaleY, float rotation, COLORREF color, UINT alpha, UINT blendIndex);

// The one-quad vertex buffer held for the run (the draws above do not use it).
bool CreateSpriteVertexBuffer(const CGraphics* graphics);
void ReleaseSpriteVertexBuffer();
