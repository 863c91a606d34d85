#pragma once
// Pictures of the sample installation drawn from code: flat fills, gradients,
// frames and ellipses on an RGBA canvas. Every shape must lie inside the
// canvas; one that does not makes the picture's recipe fail, naming it.

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Win32Types.h"

struct SampleRect {
    int x;
    int y;
    int width;
    int height;
};

class CSampleCanvas {
public:
    // `name` names the picture in the messages of a shape that does not fit.
    CSampleCanvas(std::string name, int width, int height);

    // Colours are 0xAARRGGBB.
    CSampleCanvas& Fill(const SampleRect& rect, DWORD colour);
    // From `top` on the first row to `bottom` on the last.
    CSampleCanvas& VerticalGradient(const SampleRect& rect, DWORD top, DWORD bottom);
    // A border `thickness` pixels wide along the inside of the rectangle.
    CSampleCanvas& Frame(const SampleRect& rect, int thickness, DWORD colour);
    // The ellipse inscribed in the rectangle.
    CSampleCanvas& Ellipse(const SampleRect& rect, DWORD colour);
    // Capitals of the pixel font, their top left at (x, y).
    CSampleCanvas& Text(int x, int y, std::string_view text, DWORD colour);
    // The same, centred in the rectangle.
    CSampleCanvas& CentredText(const SampleRect& rect, std::string_view text, DWORD colour);
    // The same, each dot stretched so that the text fills the rectangle.
    CSampleCanvas& StretchedText(const SampleRect& rect, std::string_view text, DWORD colour);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    DWORD Pixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    // An RGBA PNG stream of the canvas.
    std::vector<BYTE> Png() const;
    // True when every pixel is opaque.
    bool Opaque() const;
    // A grey PNG stream of the alpha values, the alpha plane of a picture container.
    std::vector<BYTE> AlphaPng() const;

private:
    void Check(const SampleRect& rect) const;
    void Put(int x, int y, DWORD colour) { m_pixels[static_cast<size_t>(y) * m_width + x] = colour; }

    std::string m_name;
    int m_width;
    int m_height;
    std::vector<DWORD> m_pixels;
};

// The text in the capitals the canvas writes.
std::string CanvasCapitals(std::string text);
