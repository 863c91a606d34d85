#pragma once
// The screen quad: a textured rectangle in pixels of the 800 x 600 screen,
// turned about a pivot, scaled, coloured per vertex and drawn with one of four
// blend modes. The base of every glyph, digit, button and icon of the
// character screens.

#include "Game/tsubomiutility/TsuQuadVertex.h"

class CTexture;

// Blend modes; any other value draws opaque.
constexpr int TSU_BLEND_OPAQUE = 0;
constexpr int TSU_BLEND_ALPHA = 1;
constexpr int TSU_BLEND_ADD = 2;
constexpr int TSU_BLEND_SUBTRACT = 3;

constexpr float TSU_DEGREES_TO_RADIANS = 0.017453292519943295f;

// (device, texture or null, blend mode or null) sets the states a quad draws with.
using TsuDrawStateCallback = void (*)(IDirect3DDevice9* device, IDirect3DTexture9* texture, int* blendMode);

// The states every screen quad draws with, then the blend mode's (null: mode 1).
void TsuDefaultDrawState(IDirect3DDevice9* device, IDirect3DTexture9* texture, int* blendMode);

struct SquareRenderParam {
    int x = 0;
    int y = 0;
    int pivotX = 0;
    int pivotY = 0;
    int blendMode = TSU_BLEND_ALPHA;
    float rotation = 0;  // radians
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int pivotIsOrigin = 1;
    int visible = 1;
    D3DCOLOR colour = 0xFFFFFFFF;  // reaches the vertices through ApplyColor
};

// A part drawn within a larger quad: the parent's place and scale, the pivot
// moved by the part's offset in it, so that the part turns and scales with the
// parent. Rotation and colour stay the caller's: parents keep them in degrees or radians.
void TsuPlacePart(SquareRenderParam& part, const SquareRenderParam& parent, int offsetX, int offsetY);

class CTsuTLSquareRender {
public:
    CTsuTLSquareRender();

    virtual HRESULT SetupRenderState();
    // The vertices as they were last built; 0 without drawing when invisible.
    virtual HRESULT Render();
    virtual HRESULT RenderTransformed();
    virtual HRESULT RenderTransformedAt(float x, float y, float z, float pivotX, float pivotY, float scaleX,
                                        float scaleY, float rotation, int pivotIsOrigin);
    virtual HRESULT RenderPlaced();
    virtual HRESULT RenderAt(float x, float y);

    // The parameters, the texture and the callback back to their defaults; the vertices stay.
    void Reset();
    // The source becomes the whole texture (the edge both ways); a null texture keeps the source size.
    void SetTexture(CTexture* texture);
    void SetSrcRect(const RECT& rect);
    void SetSrcRectValues(int left, int top, int right, int bottom);
    void SetSrcRectF(const TsuRectF& rect);
    void ApplyColor();
    void SetRotation(float degrees);
    // 1 when the cursor touches the quad as RenderTransformed draws it.
    int HitTestCursor();

    SquareRenderParam param;

    const TsuTLVertex* Vertices() const { return m_vertices; }
    const TsuRectF& SrcRect() const { return m_source; }
    CTexture* Texture() const { return m_texture; }
    void SetDrawStateCallback(TsuDrawStateCallback callback) { m_drawState = callback; }

protected:
    // Cuts the source to the texture; false when nothing is left to draw.
    bool ClipSource();
    TsuQuadPlacement StoredPlacement() const;

private:
    TsuTLVertex m_vertices[TSU_STRIP_VERTICES];
    TsuDrawStateCallback m_drawState = TsuDefaultDrawState;
    float m_sourceWidth = 0;
    float m_sourceHeight = 0;
    TsuRectF m_source{};
    CTexture* m_texture = nullptr;
};
