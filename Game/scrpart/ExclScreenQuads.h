#pragma once
// The small steps the character screens take with their quads: an opacity
// written into a colour's alpha byte, a place, a counter's whole value, and
// a quad drawn with its colour when it has a picture.

#include <algorithm>

#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuSquareRender.h"

inline D3DCOLOR ExclWithAlpha(const D3DCOLOR colour, const int alpha)
{
    return (colour & 0xFFFFFF) | (static_cast<D3DCOLOR>(std::clamp(alpha, 0, 255)) << 24);
}

inline void ExclSetAlpha(CTsuTLSquareRender& quad, const int alpha)
{
    quad.param.colour = ExclWithAlpha(quad.param.colour, alpha);
}

inline int ExclRampValue(const SLGRamp& ramp)
{
    return ramp.value >> 16;
}

inline void ExclPlace(CTsuTLSquareRender& quad, const POINT at)
{
    quad.param.x = at.x;
    quad.param.y = at.y;
}

// A number or text render (its rotation in degrees) turned, scaled and
// coloured about the origin, so that unturned and unscaled it stands at `at`.
template <class Render>
void ExclPlaceRender(Render& render, const POINT origin, const POINT at, const float degrees, const float scaleX,
                     const float scaleY, const D3DCOLOR colour)
{
    render.param.x = origin.x;
    render.param.y = origin.y;
    render.param.pivotX = origin.x - at.x;
    render.param.pivotY = origin.y - at.y;
    render.param.rotation = degrees;
    render.param.scaleX = scaleX;
    render.param.scaleY = scaleY;
    render.param.colour = colour;
    render.ApplyColor();
}

inline HRESULT ExclDrawQuad(CTsuTLSquareRender& quad)
{
    if (!quad.Texture())
        return S_OK;
    quad.ApplyColor();
    return quad.RenderTransformed();
}
