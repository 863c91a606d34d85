#pragma once
// Elements drawn as one group with a panel or window: the group's parameters
// hold its top-left corner, its pivot from that corner, its turn in degrees,
// its scale and its colour; each element takes all of them and a pivot that
// puts its own top-left corner at its offset from the group's, so the whole
// group turns, scales and fades about one point.

#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Game/tsubomiutility/TsuTextRender.h"

// The group's pivot on the screen.
POINT ExclGroupOrigin(const SquareRenderParam& group);
void ExclGroupPlace(CTsuTLSquareRender& quad, const SquareRenderParam& group, POINT offset);
// Nothing for a quad without a picture.
HRESULT ExclGroupDrawQuad(CTsuTLSquareRender& quad, const SquareRenderParam& group, POINT offset);
void ExclGroupDrawNumber(CTsuNumberRender& number, const SquareRenderParam& group, POINT offset);
void ExclGroupDrawText(CTsuTextRender& text, const SquareRenderParam& group, POINT offset);
// A digit quad showing glyph n of the set with the glyph's ink as its source.
void ExclSetDigitGlyph(CTsuNumberDigitRender& digit, const CTsuNumTexResouce* resource, UINT n);
