#include <cstring>

#include "Common/DirectGraphics/LayerBlend.h"

namespace {

// Rows are moved rather than copied so that a layer may be copied onto itself. Rows that
// follow each other in both planes go in one move, as row after row would move them: the
// output does not start inside the source after the source's start.
void MoveRows(BYTE* out, LONG outPitch, const BYTE* src, LONG srcPitch, size_t rowBytes, LONG rows)
{
    const size_t total = rowBytes * size_t(rows);
    if (size_t(outPitch) == rowBytes && size_t(srcPitch) == rowBytes && (out <= src || out >= src + total)) {
        std::memmove(out, src, total);
        return;
    }
    for (LONG y = 0; y < rows; ++y, src += srcPitch, out += outPitch)
        std::memmove(out, src, rowBytes);
}

}  // namespace

void LayerBlendCopyRect(const LayerBlendParams& params)
{
    if (params.width <= 0 || params.height <= 0)
        return;
    MoveRows(params.output.pixels, params.output.pitch, params.source.pixels, params.source.pitch,
             size_t(params.width) * size_t(params.bytesPerPixel), params.height);
    if (params.source.alpha && params.output.alpha)
        MoveRows(params.output.alpha, params.output.alphaPitch, params.source.alpha, params.source.alphaPitch,
                 size_t(params.width), params.height);
}
