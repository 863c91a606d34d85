#pragma once
// A sprite batch of Normal-blended copies of one opaque texture, stacked over
// the screen in the order they were queued, drawn in fewer passes: the texture
// stages compose as many copies as the device blends stages into one
// premultiplied colour, drawn with ONE / INVSRCALPHA, so N copies cost
// N / stages passes. Where copies cover different parts of the screen, each
// part is drawn with the weights of the copies over it.

#include "Platform/Win32Types.h"

class CGraphics;
class CGsSprite;

// Draws and empties the batch as CGsSprite::Flush does, without a viewport. A batch
// that is not of that kind (another blend, a tint, a turned or mirrored copy, a texture
// with alpha, a device of one stage) goes through CGsSprite::Flush itself.
HRESULT GsFlushCopyStack(CGsSprite* sprites, const CGraphics* graphics);
