/*
 * Draws textured or plain rectangles straight to a Direct3D 9 device, with pivot, scale and
 * rotation. The textured variants all end in TsuDrawTLQuad, which settles the texture size, sets a
 * given viewport, builds six vertices and passes them to DrawList; the fill builds its own and
 * goes to DrawList directly. Nothing is remembered here between calls, but a viewport that was set
 * is not put back afterwards.
 */
#include "Game/tsubomiutility/TsuDrawQuad.h"

#include "Common/DirectGraphics/DirectGraphics.h"

namespace {

constexpr LONG kScreenWidth = 800;
constexpr LONG kScreenHeight = 600;

// Finds the size that source texels are measured against. The caller's size wins even over the
// real texture; if the texture's level cannot be described, the source is tried next, so a source
// of 10, 20, 74, 52 gives 64 x 32.
SIZE ResolveTextureSize(IDirect3DTexture9* texture, const RECT* source, const SIZE* given)
{
    if (given)
        return *given;
    if (texture) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(texture->GetLevelDesc(0, &desc)))
            return SIZE{static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    }
    if (source)
        return SIZE{source->right - source->left, source->bottom - source->top};
    return SIZE{kScreenWidth, kScreenHeight};
}

TsuRectF SourceOf(const RECT* source, const SIZE& textureSize)
{
    if (!source)
        return TsuRectF{0, 0, static_cast<float>(textureSize.cx), static_cast<float>(textureSize.cy)};
    return TsuRectF{static_cast<float>(source->left), static_cast<float>(source->top),
                    static_cast<float>(source->right), static_cast<float>(source->bottom)};
}

// Angles arrive in degrees and are stored in radians, so 90 becomes about 1.571.
TsuQuadPlacement PlacementOf(float x, float y, const TsuQuadTransform& transform)
{
    return TsuQuadPlacement{x,
                            y,
                            0,
                            transform.pivotX,
                            transform.pivotY,
                            transform.scaleX,
                            transform.scaleY,
                            transform.degrees * TSU_DEGREES_TO_RADIANS,
                            1};
}

// Two triangles need six vertices for four corners, so two corners appear twice; both copies need
// the same colour, or the shading breaks along the diagonal.
void SetListColours(TsuTLVertex (&vertices)[TSU_LIST_VERTICES], const D3DCOLOR (&colours)[TSU_LIST_VERTICES])
{
    for (UINT i = 0; i < TSU_LIST_VERTICES; ++i)
        vertices[i].diffuse = colours[i];
}

void OneColour(D3DCOLOR (&colours)[TSU_LIST_VERTICES], D3DCOLOR colour)
{
    for (D3DCOLOR& c : colours)
        c = colour;
}

HRESULT DrawList(IDirect3DDevice9* device, const TsuTLVertex (&vertices)[TSU_LIST_VERTICES],
                 IDirect3DTexture9* texture, TsuDrawStateCallback callback, int* data)
{
    device->SetFVF(TSU_TL_FVF);
    // The callback runs after the vertex format is set and before the texture is bound: render
    // states it sets hold for this draw, but a texture it puts on stage 0 is replaced.
    if (callback)
        callback(device, texture, data);
    device->SetTexture(0, texture);
    const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(TsuTLVertex));
    // The device holds a reference to a bound texture, so unbinding lets it be freed once its
    // owner releases it. The draw's own result is kept for the caller.
    device->SetTexture(0, nullptr);
    return hr;
}

}  // namespace

HRESULT TsuDrawTLQuad(IDirect3DDevice9* device, const RECT* viewport, float x, float y, float width, float height,
                      IDirect3DTexture9* texture, const RECT* source, const SIZE* textureSize,
                      const TsuQuadTransform& transform, const D3DCOLOR (&colours)[TSU_LIST_VERTICES],
                      TsuDrawStateCallback callback, int* data)
{
    const SIZE size = ResolveTextureSize(texture, source, textureSize);
    if (viewport)
        if (const HRESULT hr = SetViewportRect(device, *viewport); FAILED(hr))
            return hr;
    TsuTLVertex vertices[TSU_LIST_VERTICES];
    TsuBuildQuadListSized(vertices, PlacementOf(x, y, transform), width, height, SourceOf(source, size),
                          static_cast<float>(size.cx), static_cast<float>(size.cy));
    SetListColours(vertices, colours);
    return DrawList(device, vertices, texture, callback, data);
}

HRESULT TsuDrawTLQuadColor(IDirect3DDevice9* device, const RECT* viewport, float x, float y, float width,
                           float height, IDirect3DTexture9* texture, const RECT* source, const SIZE* textureSize,
                           const TsuQuadTransform& transform, D3DCOLOR colour, TsuDrawStateCallback callback,
                           int* data)
{
    D3DCOLOR colours[TSU_LIST_VERTICES];
    OneColour(colours, colour);
    return TsuDrawTLQuad(device, viewport, x, y, width, height, texture, source, textureSize, transform, colours,
                         callback, data);
}

HRESULT TsuDrawTLQuadSrc(IDirect3DDevice9* device, const RECT* viewport, float x, float y, IDirect3DTexture9* texture,
                         const RECT* source, const SIZE* textureSize, const TsuQuadTransform& transform,
                         const D3DCOLOR (&colours)[TSU_LIST_VERTICES], TsuDrawStateCallback callback, int* data)
{
    const SIZE size = ResolveTextureSize(texture, source, textureSize);
    const TsuRectF from = SourceOf(source, size);
    // The resolved size is handed on as the given one, so the texture is not asked twice and both
    // steps use the same value. A source of 10, 20, 74, 52 makes a 64 x 32 quad before scaling.
    return TsuDrawTLQuad(device, viewport, x, y, from.right - from.left, from.bottom - from.top, texture, source,
                         &size, transform, colours, callback, data);
}

HRESULT TsuDrawTLQuadSrcColor(IDirect3DDevice9* device, const RECT* viewport, float x, float y,
                              IDirect3DTexture9* texture, const RECT* source, const SIZE* textureSize,
                              const TsuQuadTransform& transform, D3DCOLOR colour, TsuDrawStateCallback callback,
                              int* data)
{
    D3DCOLOR colours[TSU_LIST_VERTICES];
    OneColour(colours, colour);
    return TsuDrawTLQuadSrc(device, viewport, x, y, texture, source, textureSize, transform, colours, callback, data);
}

HRESULT TsuDrawTLFill(float x, float y, float width, float height, D3DCOLOR colour, const TsuQuadTransform& transform,
                      TsuDrawStateCallback callback, int* data)
{
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    TsuTLVertex vertices[TSU_LIST_VERTICES];
    // With no texture, the quad's own size serves as both source and texture size, so the source
    // covers the whole of it whatever the dimensions.
    TsuBuildQuadListSized(vertices, PlacementOf(x, y, transform), width, height, TsuRectF{0, 0, width, height},
                          width, height);
    D3DCOLOR colours[TSU_LIST_VERTICES];
    OneColour(colours, colour);
    SetListColours(vertices, colours);
    return DrawList(device, vertices, nullptr, callback, data);
}
