/*
 * Draws shapes straight into the pixel array a device context owns. The context holds handles for
 * font, pen and brush; the pen and the selected brush are looked up again at each drawing call,
 * while the rectangle and frame fills take their brush as an argument. Lines, frames, edges and
 * filled areas all end in one clipped fill, so coordinates outside the bitmap are cut there. The
 * focus mark inverts single pixels instead and tests each one itself.
 */
#include "Platform/Gdi/DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Platform/Gdi/DcState.h"

namespace {

// Does no range check: the point must lie inside the bitmap, which Fill ensures by cutting and
// DrawFocusRect by asking Inside.
DWORD& PixelAt(HDC dc, int x, int y)
{
    return dc->pixels[static_cast<size_t>(y) * static_cast<size_t>(dc->width) + static_cast<size_t>(x)];
}

bool Inside(HDC dc, int x, int y)
{
    return x >= 0 && y >= 0 && x < dc->width && y < dc->height;
}

// [left, right) x [top, bottom), cut to the bitmap.
void Fill(HDC dc, int left, int top, int right, int bottom, DWORD pixel)
{
    // After the cut a rectangle wholly outside has no rows or a width of zero or less; the width
    // is then raised to 0, so nothing is written.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, dc->width);
    bottom = std::min(bottom, dc->height);
    for (int y = top; y < bottom; ++y)
        std::fill_n(&PixelAt(dc, left, y), std::max(right - left, 0), pixel);
}

// A one-pixel ring just inside [left, right) x [top, bottom).
void Frame(HDC dc, int left, int top, int right, int bottom, DWORD pixel)
{
    // An empty rectangle must stop here: the left and right strips are one pixel wide whatever the
    // rectangle's width, and would still be painted.
    if (right <= left || bottom <= top)
        return;
    Fill(dc, left, top, right, top + 1, pixel);
    Fill(dc, left, bottom - 1, right, bottom, pixel);
    Fill(dc, left, top, left + 1, bottom, pixel);
    Fill(dc, right - 1, top, right, bottom, pixel);
}

// A brush handle, or a system colour index + 1 in its place.
std::optional<GdiBrush> BrushOf(HBRUSH brush)
{
    // Values 1 to 31 are taken as system colours before the object table is asked, so 6 means
    // colour index 5.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= 31)
        return GdiBrush{GetSysColor(static_cast<int>(value) - 1), false};
    return FindGdiObjectOf<GdiBrush>(brush);
}

int PaintRect(HDC dc, const RECT* rect, HBRUSH brush, void (*paint)(HDC, int, int, int, int, DWORD))
{
    const std::optional<GdiBrush> fill = BrushOf(brush);
    if (dc == nullptr || rect == nullptr || !fill)
        return FALSE;
    // A hollow brush paints nothing yet counts as success; only a null context, a null rectangle
    // or an unknown brush gives FALSE.
    if (!fill->hollow)
        paint(dc, rect->left, rect->top, rect->right, rect->bottom, PixelOf(fill->colour));
    return TRUE;
}

GdiPen PenOf(HDC dc)
{
    // When the handle no longer names a pen, lines fall back to a solid black pen one pixel wide.
    return FindGdiObjectOf<GdiPen>(dc->pen).value_or(GdiPen{PS_SOLID, 1, 0});
}

// GDI's line: every point from the start up to, not including, the end.
void Line(HDC dc, POINT from, POINT to, const GdiPen& pen)
{
    if (pen.style == PS_NULL)
        return;
    const DWORD pixel = PixelOf(pen.colour);
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    const int before = (pen.width - 1) / 2;
    // The error term decides which axis steps next. From (0,0) to (3,1) it starts at 3 - 1 = 2 and
    // the points painted are (0,0), (1,0) and (2,1); the loop ends on reaching (3,1).
    int error = dx + dy;
    POINT at = from;
    while (at.x != to.x || at.y != to.y) {
        // The pen is a square around the point: width 3 covers one pixel on either side, width 2
        // the point and the next one right and below.
        Fill(dc, at.x - before, at.y - before, at.x - before + pen.width, at.y - before + pen.width, pixel);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
}

struct EdgeShades {
    int topLeft;
    int bottomRight;
};

// One ring: top and left first, so that the two far corners take the bottom-right shade.
void EdgeRing(HDC dc, const RECT& rect, UINT flags, DWORD topLeft, DWORD bottomRight)
{
    if ((flags & BF_TOP) != 0)
        Fill(dc, rect.left, rect.top, rect.right - 1, rect.top + 1, topLeft);
    if ((flags & BF_LEFT) != 0)
        Fill(dc, rect.left, rect.top, rect.left + 1, rect.bottom - 1, topLeft);
    if ((flags & BF_BOTTOM) != 0)
        Fill(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom, bottomRight);
    if ((flags & BF_RIGHT) != 0)
        Fill(dc, rect.right - 1, rect.top, rect.right, rect.bottom, bottomRight);
}

}  // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    const std::optional<GdiObject> found = FindGdiObject(object);
    if (dc == nullptr || !found)
        return nullptr;
    // The object's kind picks the slot, and anything that is neither font nor pen goes to the
    // brush. Only the handle is stored.
    HGDIOBJ& slot = std::holds_alternative<LOGFONTA>(*found) ? dc->font
                    : std::holds_alternative<GdiPen>(*found) ? dc->pen
                                                               : dc->brush;
    return std::exchange(slot, object);
}

int SetBkMode(HDC dc, int mode)
{
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->backMode, mode);
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    // The top byte is dropped, so a stored colour can't be mistaken for CLR_INVALID when it is
    // handed back later.
    return dc != nullptr ? std::exchange(dc->backColour, colour & 0xFFFFFF) : CLR_INVALID;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    return dc != nullptr ? std::exchange(dc->textColour, colour & 0xFFFFFF) : CLR_INVALID;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    if (dc == nullptr)
        return FALSE;
    if (previous != nullptr)
        *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    if (dc == nullptr)
        return FALSE;
    Line(dc, dc->position, POINT{x, y}, PenOf(dc));
    // The next line starts on the point this one left out, so joined lines have no gap and paint
    // no joint twice with a one-pixel pen.
    dc->position = POINT{x, y};
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return PaintRect(dc, rect, brush, &Fill);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return PaintRect(dc, rect, brush, &Frame);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (dc == nullptr)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const GdiPen pen = PenOf(dc);
    const int border = pen.style == PS_NULL ? 0 : pen.width;
    // Without a pen the fill keeps GDI's reach: one pixel short on the right and at the bottom.
    const int inset = pen.style == PS_NULL ? 1 : border;
    const std::optional<GdiBrush> brush = FindGdiObjectOf<GdiBrush>(dc->brush);
    if (brush && !brush->hollow)
        Fill(dc, left + border, top + border, right - inset, bottom - inset, PixelOf(brush->colour));
    // Each ring lies one pixel further in. A 3-pixel pen on 0 to 10 draws three rings and leaves 3
    // to 7 for the brush; rings that run out of room are dropped by Frame.
    for (int ring = 0; ring < border; ++ring)
        Frame(dc, left + ring, top + ring, right - ring, bottom - ring, PixelOf(pen.colour));
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr)
        return FALSE;
    const auto invert = [dc](int x, int y) {
        // The dots follow the bitmap's coordinates, not the rectangle's corner, so the same
        // rectangle hits the same pixels and a second call restores them.
        if (Inside(dc, x, y) && ((x + y) & 1) == 0)
            PixelAt(dc, x, y) ^= 0xFFFFFF;
    };
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    for (int x = rect->left; x < rect->right; ++x) {
        invert(x, rect->top);
        if (rect->bottom - 1 != rect->top)
            invert(x, rect->bottom - 1);
    }
    // The columns skip the rows already done, and the checks for a one-pixel width or height skip
    // the far side: a pixel inverted twice would show no mark.
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        invert(rect->left, y);
        if (rect->right - 1 != rect->left)
            invert(rect->right - 1, y);
    }
    return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (dc == nullptr || rect == nullptr)
        return FALSE;
    const bool mono = (flags & BF_MONO) != 0;
    RECT ring = *rect;
    // Outer and inner bits don't overlap, so a non-zero part equals outer only in the first pass.
    // EDGE_RAISED, 0x5, splits into 0x1 and 0x4.
    const UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    for (const UINT part : {outer, inner}) {
        if (part == 0)
            continue;
        const bool raised = (part & (BDR_RAISEDOUTER | BDR_RAISEDINNER)) != 0;
        EdgeShades shades{};
        if (mono)
            shades = part == outer ? EdgeShades{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME} : EdgeShades{COLOR_WINDOW, COLOR_WINDOW};
        else if (part == outer)
            shades = raised ? EdgeShades{COLOR_3DLIGHT, COLOR_3DDKSHADOW} : EdgeShades{COLOR_3DSHADOW, COLOR_3DHILIGHT};
        else
            shades = raised ? EdgeShades{COLOR_3DHILIGHT, COLOR_3DSHADOW} : EdgeShades{COLOR_3DDKSHADOW, COLOR_3DLIGHT};
        EdgeRing(dc, ring, flags, PixelOf(GetSysColor(shades.topLeft)), PixelOf(GetSysColor(shades.bottomRight)));
        // Only a drawn ring shrinks the copy, so an inner ring without an outer one lies on the
        // rectangle's own border. The caller's rectangle is left as it was.
        InflateRect(&ring, -1, -1);
    }
    return TRUE;
}
