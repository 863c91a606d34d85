#pragma once
// Bytes per pixel and channel masks of the pixel formats the CPU paths handle.

#include "Platform/D3D9/D3D9Types.h"

struct PixelFormatInfo {
    UINT bytesPerPixel;
    DWORD redMask;
    DWORD greenMask;
    DWORD blueMask;
    DWORD alphaMask;
};

// False (reported, bytes 0) for a format without a description or a missing output.
bool GetPixelFormatInfo(D3DFORMAT format, PixelFormatInfo* info);
