/*
 * Fills a disc with one byte value in an 8-bit plane, or in a second plane that stands for the
 * clipped area. FillEllipse clips the area, binds the target memory to it, and has CircleSpans
 * compute a half-width per row, which is then drawn mirrored above and below the centre. The
 * centre counts from the corner of the clipped area, not from the plane's origin.
 */
#include "Common/EffectControl/Geometric/Ellipse.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Common/DirectGraphics/LayerBlendRect.h"
#include "Lib/app/Report.h"

namespace {

struct FillImage {
    BYTE* bits;
    LONG pitch;
    LONG width;
    LONG height;
};

RECT PlaneBounds(const CAlphaSurface& plane)
{
    return RECT{0, 0, static_cast<LONG>(plane.GetWidth()), static_cast<LONG>(plane.GetHeight())};
}

bool ClipFillArea(RECT* const area, const CAlphaSurface& plane, const CAlphaSurface* const second,
                  const RECT* const clip)
{
    *area = clip ? *clip : PlaneBounds(plane);
    bool inside = ClipRectOffsets(nullptr, PlaneBounds(plane), *area);
    // The call stands before && inside so that the area is cut to the second plane even when the
    // first clip left nothing.
    if (second)
        inside = ClipRectOffsets(nullptr, PlaneBounds(*second), *area) && inside;
    return inside;
}

// The area lies inside the second plane, which is cut to it, so the plane always holds the area.
FillImage BindFillImage(const RECT& area, CAlphaSurface& plane, CAlphaSurface* const second)
{
    const LONG width = area.right - area.left;
    const LONG height = area.bottom - area.top;
    if (second)
        return FillImage{second->GetBits(), second->GetPitch(), width, height};
    BYTE* const corner = plane.GetBits() + ptrdiff_t(area.top) * plane.GetPitch() + area.left;
    return FillImage{corner, plane.GetPitch(), width, height};
}

// Both x0 and x1 are drawn and must already lie inside the image; rows outside it are dropped
// here. The row is 64 bits wide because centre plus radius can exceed a LONG.
void FillSpan(const FillImage& image, const LONGLONG row, const LONGLONG x0, const LONGLONG x1, const BYTE value)
{
    if (row < 0 || row >= image.height)
        return;
    std::memset(image.bits + ptrdiff_t(row) * image.pitch + x0, value, static_cast<size_t>(x1 - x0 + 1));
}

void FillCircleSpans(const FillImage& image, const LONG cx, const LONG cy, const LONG radius, const BYTE value,
                     LONG* spans)
{
    const LONGLONG magnitude = radius < 0 ? -LONGLONG(radius) : LONGLONG(radius);
    // -2^31 has no LONG magnitude: it draws the largest disc there is.
    const LONG r = static_cast<LONG>(std::min<LONGLONG>(magnitude, 0x7FFFFFFF));
    if (r == 0)
        return;
    std::unique_ptr<LONG[]> own;
    // A buffer from the caller must hold radius + 1 entries, counting the radius without its sign.
    if (!spans) {
        own.reset(new (std::nothrow) LONG[size_t(r) + 1]);
        if (!own) {
            ReportError(SRC_LOC);
            return;
        }
        spans = own.get();
    }
    // CircleSpans keeps the larger of the old and new entry, so leftovers from an earlier disc
    // would widen this one.
    std::fill_n(spans, size_t(r) + 1, 0);
    CircleSpans(r, spans);
    for (LONGLONG i = 1; i <= r; ++i) {
        const LONGLONG x0 = std::max<LONGLONG>(LONGLONG(cx) - spans[i], 0);
        const LONGLONG x1 = std::min<LONGLONG>(LONGLONG(cx) + spans[i], LONGLONG(image.width) - 1);
        if (x0 >= x1)
            continue;
        // Row i is drawn on both sides of the line between cy - 1 and cy, so radius 3 at cy 10
        // covers rows 7 to 12.
        FillSpan(image, cy + i - 1, x0, x1, value);
        FillSpan(image, cy - i, x0, x1, value);
    }
}

}  // namespace

// Walks an eighth of the circle with an integer error term and mirrors each point by swapping x
// and y. One y can occur with several x, hence the maximum. Radius 3 turns zeroed spans into 3, 3,
// 2, 1 and returns the 3 steps taken.
LONG CircleSpans(const LONG r, LONG* const spans)
{
    LONG x = 0;
    LONG y = r;
    LONGLONG d = 3 - 2 * LONGLONG(r);
    while (x <= y) {
        spans[x] = std::max(spans[x], y);
        spans[y] = std::max(spans[y], x);
        if (d < 0) {
            d += 4 * LONGLONG(x) + 6;
        } else {
            d += 4 * (LONGLONG(x) - y) + 10;
            --y;
        }
        ++x;
    }
    return x;
}

bool FillEllipse(CAlphaSurface* second, RECT* const area, CAlphaSurface* const plane, const RECT* const clip,
                 const LONG cx, const LONG cy, const LONG radius, const BYTE value, LONG* const spans)
{
    if (!plane)
        return false;
    // A second plane is written from its own first byte, so the same plane passed twice must take
    // the path that starts at the area's corner.
    if (second == plane)
        second = nullptr;
    RECT fillArea;
    const bool inside = ClipFillArea(&fillArea, *plane, second, clip);
    // The caller gets the clipped area even when nothing is left to draw, which still counts as
    // success.
    if (area)
        *area = fillArea;
    if (!inside)
        return true;
    FillCircleSpans(BindFillImage(fillArea, *plane, second), cx, cy, radius, value, spans);
    return true;
}
