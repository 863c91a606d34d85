#include <cstring>

#include "Common/DirectGraphics/LayerBlend.h"

// Rows are moved rather than copied so that a layer may be copied onto itself.
void LayerBlendCopyRect(const LayerBlendParams& params)
{
    if (params.width <= 0 || params.height <= 0)
        return;
    const size_t rowBytes = size_t(params.width) * size_t(params.bytesPerPixel);
    const BYTE* src = params.source.pixels;
    BYTE* out = params.output.pixels;
    for (LONG y = 0; y < params.height; ++y, src += params.source.pitch, out += params.output.pitch)
        std::memmove(out, src, rowBytes);
    if (!params.source.alpha || !params.output.alpha)
        return;
    const BYTE* srcAlpha = params.source.alpha;
    BYTE* outAlpha = params.output.alpha;
    for (LONG y = 0; y < params.height; ++y, srcAlpha += params.source.alphaPitch, outAlpha += params.output.alphaPitch)
        std::memmove(outAlpha, srcAlpha, size_t(params.width));
}
