/*
 * Places quads, numbers and text as parts of one group that turns, scales and fades together. Each
 * draw function takes the group's pivot on the screen as the common origin. Quads then express
 * their offset through their own pivot, numbers and text through a screen position.
 */
#include "Game/scrpart/ExclGroupDraw.h"

#include "Game/scrpart/ExclScreenQuads.h"

POINT ExclGroupOrigin(const SquareRenderParam& group)
{
    return POINT{group.x + group.pivotX, group.y + group.pivotY};
}

void ExclGroupPlace(CTsuTLSquareRender& quad, const SquareRenderParam& group, const POINT offset)
{
    ExclPlace(quad, ExclGroupOrigin(group));
    // With the group at x 100, its pivotX 50 and an offset of 20, the quad is anchored at 150 with
    // pivot 30, so unturned at scale 1 its left edge falls on 120, which is 100 + 20.
    quad.param.pivotX = group.pivotX - offset.x;
    quad.param.pivotY = group.pivotY - offset.y;
    quad.param.pivotIsOrigin = 1;
    quad.SetRotation(group.rotation);
    quad.param.scaleX = group.scaleX;
    quad.param.scaleY = group.scaleY;
    quad.param.colour = group.colour;
}

HRESULT ExclGroupDrawQuad(CTsuTLSquareRender& quad, const SquareRenderParam& group, const POINT offset)
{
    if (!quad.Texture())
        return S_OK;
    ExclGroupPlace(quad, group, offset);
    // Must follow the placing, which has just written the group's colour into the quad's
    // parameters.
    quad.ApplyColor();
    return quad.RenderTransformed();
}

void ExclGroupDrawNumber(CTsuNumberRender& number, const SquareRenderParam& group, const POINT offset)
{
    ExclPlaceRender(number, ExclGroupOrigin(group), POINT{group.x + offset.x, group.y + offset.y}, group.rotation,
                    group.scaleX, group.scaleY, group.colour);
    number.Layout();
}

void ExclGroupDrawText(CTsuTextRender& text, const SquareRenderParam& group, const POINT offset)
{
    ExclPlaceRender(text, ExclGroupOrigin(group), POINT{group.x + offset.x, group.y + offset.y}, group.rotation,
                    group.scaleX, group.scaleY, group.colour);
    text.Draw();
}

void ExclSetDigitGlyph(CTsuNumberDigitRender& digit, const CTsuNumTexResouce* const resource, const UINT n)
{
    digit.SetGlyph(resource, n);
    const TsuGlyphInfo& g = digit.info;
    digit.SetSrcRectValues(g.sourceX, g.sourceY, g.sourceX + g.inkWidth, g.sourceY + g.inkHeight);
}
