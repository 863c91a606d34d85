/*
 * Draws shapes and text into a block of 32-bit pixels and encodes the result as PNG. Each shape is
 * checked against the canvas before its first pixel is written, because Put itself checks nothing.
 * Drawing replaces pixels, alpha included, and never blends, so the order of calls decides what
 * shows. The drawing methods return the canvas so that calls can be chained.
 */
#include "sample/SampleCanvas.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "fixtures/PictureStreams.h"
#include "fixtures/PixelFont.h"

namespace {

DWORD Mix(const DWORD from, const DWORD to, const int step, const int steps)
{
    // Each channel, alpha too, is mixed by itself in signed integers, so it can fall as well as
    // rise. From 0x00 to 0xFF at step 1 of 2 it gives 127. steps must not be zero.
    DWORD mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        mixed |= static_cast<DWORD>(a + (b - a) * step / steps) << shift;
    }
    return mixed;
}

}  // namespace

CSampleCanvas::CSampleCanvas(std::string name, const int width, const int height)
    : m_name(std::move(name)), m_width(width), m_height(height),
      m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
{
}

void CSampleCanvas::Check(const SampleRect& rect) const
{
    // A shape may touch the right and bottom edges exactly, but an empty one is refused just like
    // one that sticks out.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > m_width ||
        rect.y + rect.height > m_height)
        throw std::runtime_error(m_name + ": the rectangle (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) +
                                 ") " + std::to_string(rect.width) + " x " + std::to_string(rect.height) +
                                 " does not fit the picture of " + std::to_string(m_width) + " x " +
                                 std::to_string(m_height));
}

CSampleCanvas& CSampleCanvas::Fill(const SampleRect& rect, const DWORD colour)
{
    return VerticalGradient(rect, colour, colour);
}

CSampleCanvas& CSampleCanvas::VerticalGradient(const SampleRect& rect, const DWORD top, const DWORD bottom)
{
    Check(rect);
    // With height - 1 steps the last row gets exactly the bottom colour. A single row would divide
    // by zero, so it takes 1 step and the top colour.
    const int steps = rect.height > 1 ? rect.height - 1 : 1;
    for (int row = 0; row < rect.height; ++row) {
        const DWORD colour = Mix(top, bottom, row, steps);
        for (int column = 0; column < rect.width; ++column)
            Put(rect.x + column, rect.y + row, colour);
    }
    return *this;
}

CSampleCanvas& CSampleCanvas::Frame(const SampleRect& rect, const int thickness, const DWORD colour)
{
    Check(rect);
    for (int row = 0; row < rect.height; ++row)
        for (int column = 0; column < rect.width; ++column)
            if (row < thickness || column < thickness || row >= rect.height - thickness ||
                column >= rect.width - thickness)
                Put(rect.x + column, rect.y + row, colour);
    return *this;
}

CSampleCanvas& CSampleCanvas::Ellipse(const SampleRect& rect, const DWORD colour)
{
    Check(rect);
    const double rx = rect.width / 2.0;
    const double ry = rect.height / 2.0;
    for (int row = 0; row < rect.height; ++row)
        for (int column = 0; column < rect.width; ++column) {
            // Distances are taken from pixel centres, which keeps the shape symmetric: at width 4
            // the outer columns lie at -0.75 and 0.75.
            const double dx = (column + 0.5 - rx) / rx;
            const double dy = (row + 0.5 - ry) / ry;
            if (dx * dx + dy * dy <= 1.0)
                Put(rect.x + column, rect.y + row, colour);
        }
    return *this;
}

CSampleCanvas& CSampleCanvas::Text(const int x, const int y, const std::string_view text, const DWORD colour)
{
    Check({x, y, PixelTextWidth(text), kPixelTextHeight});
    ForEachTextDot(text, [&](const int column, const int row) { Put(x + column, y + row, colour); });
    return *this;
}

CSampleCanvas& CSampleCanvas::StretchedText(const SampleRect& rect, const std::string_view text, const DWORD colour)
{
    Check(rect);
    const int width = PixelTextWidth(text);
    ForEachTextDot(text, [&](const int column, const int row) {
        // Neighbouring dots share their edges, so rounding leaves no gaps: 5 columns over 12
        // pixels start at 0, 2, 4, 7 and 9.
        const int left = rect.x + column * rect.width / width;
        const int right = rect.x + (column + 1) * rect.width / width;
        const int top = rect.y + row * rect.height / kPixelTextHeight;
        const int bottom = rect.y + (row + 1) * rect.height / kPixelTextHeight;
        // In a rectangle smaller than the text a dot can shrink to nothing, which Fill would
        // refuse, so it keeps at least one pixel.
        Fill({left, top, std::max(right - left, 1), std::max(bottom - top, 1)}, colour);
    });
    return *this;
}

CSampleCanvas& CSampleCanvas::CentredText(const SampleRect& rect, const std::string_view text, const DWORD colour)
{
    // A text larger than the rectangle spills over its sides and fails only when it leaves the
    // canvas.
    return Text(rect.x + (rect.width - PixelTextWidth(text)) / 2, rect.y + (rect.height - kPixelTextHeight) / 2, text,
                colour);
}

std::vector<BYTE> CSampleCanvas::Png() const
{
    TestPng png;
    png.width = static_cast<UINT>(m_width);
    png.height = static_cast<UINT>(m_height);
    png.colorType = 6;
    png.samples.reserve(m_pixels.size() * 4);
    // PNG colour type 6 wants red, green, blue, alpha, so 0xFF6088D0 is written as 60, 88, D0, FF.
    for (const DWORD pixel : m_pixels)
        for (const int shift : {16, 8, 0, 24})
            png.samples.push_back(static_cast<WORD>((pixel >> shift) & 0xFF));
    return EncodePng(png);
}

bool CSampleCanvas::Opaque() const
{
    for (const DWORD pixel : m_pixels)
        if ((pixel >> 24) != 0xFF)
            return false;
    return true;
}

std::vector<BYTE> CSampleCanvas::AlphaPng() const
{
    TestPng png;
    png.width = static_cast<UINT>(m_width);
    png.height = static_cast<UINT>(m_height);
    png.colorType = 0;
    png.samples.reserve(m_pixels.size());
    for (const DWORD pixel : m_pixels)
        png.samples.push_back(static_cast<WORD>(pixel >> 24));
    return EncodePng(png);
}

std::string CanvasCapitals(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](const char c) { return char(std::toupper(c)); });
    return text;
}
