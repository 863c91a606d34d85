#pragma once
// Colours in the pixels of owner-drawn pictures (0x00RRGGBB) and in GDI (COLORREF).

#include <algorithm>
#include <cstdlib>

#include "Platform/Dialog/OwnerDraw.h"
#include "Platform/Gdi/SysColor.h"

inline DWORD AsPixel(COLORREF colour)
{
    return (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(GetGValue(colour)) << 8) | GetBValue(colour);
}

inline DWORD SysColorPixel(int index)
{
    return AsPixel(GetSysColor(index));
}

inline long CountPixels(const OwnerDrawnPicture& picture, DWORD pixel)
{
    return static_cast<long>(std::count(picture.pixels.begin(), picture.pixels.end(), pixel));
}

// Pixels within `tolerance` of the colour in each channel: small text is smoothed at its edges.
inline long CountNearPixels(const OwnerDrawnPicture& picture, DWORD pixel, int tolerance)
{
    const auto channel = [](DWORD value, int shift) { return static_cast<int>((value >> shift) & 0xFF); };
    return static_cast<long>(std::count_if(picture.pixels.begin(), picture.pixels.end(), [&](DWORD p) {
        for (const int shift : {0, 8, 16})
            if (std::abs(channel(p, shift) - channel(pixel, shift)) > tolerance)
                return false;
        return true;
    }));
}
