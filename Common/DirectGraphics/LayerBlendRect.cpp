#include "Common/DirectGraphics/LayerBlendRect.h"

#include <algorithm>

namespace {

// A cut can exceed the LONG range only for rectangles near its ends; it wraps like the 32-bit value.
LONG Cut(const LONG from, const LONG to)
{
    return static_cast<LONG>(LONGLONG(to) - from);
}

}  // namespace

RECT& MergeRect(RECT& out, const RECT& a, const RECT& b)
{
    out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
    return out;
}

bool ClipRectOffsets(RECT* const cuts, const RECT& bound, RECT& rect)
{
    const RECT clipped{std::max(rect.left, bound.left), std::max(rect.top, bound.top), std::min(rect.right, bound.right),
                       std::min(rect.bottom, bound.bottom)};
    if (cuts)
        *cuts = RECT{Cut(rect.left, clipped.left), Cut(rect.top, clipped.top), Cut(rect.right, clipped.right),
                     Cut(rect.bottom, clipped.bottom)};
    rect = clipped;
    return rect.right > rect.left && rect.bottom > rect.top;
}
