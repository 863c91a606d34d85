#pragma once
// Screen quads drawn at once without a quad object: six vertices of a
// triangle list on the stack, one draw call each.

#include "Game/tsubomiutility/TsuSquareRender.h"

struct TsuQuadTransform {
    float pivotX = 0;
    float pivotY = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float degrees = 0;
};

// The source in texels of a texture of textureSize (null: its level 0, or
// without a texture the source's size, or 800 x 600); a null source is the
// whole texture. With a viewport it is set first (a failure is reported and
// answered). The callback gets the device, the texture and the data.
HRESULT TsuDrawTLQuad(IDirect3DDevice9* device, const RECT* viewport, float x, float y, float width, float height,
                      IDirect3DTexture9* texture, const RECT* source, const SIZE* textureSize,
                      const TsuQuadTransform& transform, const D3DCOLOR (&colours)[TSU_LIST_VERTICES],
                      TsuDrawStateCallback callback, int* data);
HRESULT TsuDrawTLQuadColor(IDirect3DDevice9* device, const RECT* viewport, float x, float y, float width,
                           float height, IDirect3DTexture9* texture, const RECT* source, const SIZE* textureSize,
                           const TsuQuadTransform& transform, D3DCOLOR colour, TsuDrawStateCallback callback,
                           int* data);
// The quad is the source's size (without a source, the texture's).
HRESULT TsuDrawTLQuadSrc(IDirect3DDevice9* device, const RECT* viewport, float x, float y, IDirect3DTexture9* texture,
                         const RECT* source, const SIZE* textureSize, const TsuQuadTransform& transform,
                         const D3DCOLOR (&colours)[TSU_LIST_VERTICES], TsuDrawStateCallback callback, int* data);
HRESULT TsuDrawTLQuadSrcColor(IDirect3DDevice9* device, const RECT* viewport, float x, float y,
                              IDirect3DTexture9* texture, const RECT* source, const SIZE* textureSize,
                              const TsuQuadTransform& transform, D3DCOLOR colour, TsuDrawStateCallback callback,
                              int* data);
// An untextured quad on the program's device; the callback sees no texture.
HRESULT TsuDrawTLFill(float x, float y, float width, float height, D3DCOLOR colour, const TsuQuadTransform& transform,
                      TsuDrawStateCallback callback, int* data);
