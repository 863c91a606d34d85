#pragma once
// What a device context holds, for the drawing calls of this folder.

#include <memory>
#include <vector>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/GdiObjectTable.h"

struct HDC__ {
    int width;
    int height;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, row by row; the top byte is not read
    HGDIOBJ font;
    HGDIOBJ pen;
    HGDIOBJ brush;
    COLORREF textColour = 0;
    COLORREF backColour = 0xFFFFFF;
    int backMode = OPAQUE;
    POINT position{0, 0};
    bool fromGetDc = false;  // given by GetDC: ReleaseDC ends it
};

// A context on a black bitmap of its own with the stock black pen, white brush and system font.
std::unique_ptr<HDC__> NewDcState(int width, int height);

// COLORREF (0x00BBGGRR) as a pixel (0x00RRGGBB).
constexpr DWORD PixelOf(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
