#pragma once
// The colour formats the device stores, with their Direct3D bit layouts and the
// OpenGL formats that keep the same bits (16-bit formats stay 16-bit).

#include "Platform/D3D9/D3D9Types.h"

struct PixelFormat {
    D3DFORMAT format;
    UINT bytesPerPixel;
    DWORD alphaMask;
    DWORD redMask;
    DWORD greenMask;
    DWORD blueMask;
    // OpenGL internal format, and the client format and type that read and write the Direct3D bits.
    UINT glInternalFormat;
    UINT glFormat;
    UINT glType;
};

// Null for a format the device cannot store.
const PixelFormat* FindPixelFormat(D3DFORMAT format);

// Bytes of one row of `width` pixels as the device lays it out in memory: whole 32-bit words.
UINT RowPitch(const PixelFormat& format, UINT width);

// One pixel as 8-bit A, R, G, B (a missing alpha reads as 255), and back.
DWORD PixelToArgb(const PixelFormat& format, const BYTE* pixel);
void ArgbToPixel(const PixelFormat& format, DWORD argb, BYTE* pixel);
// A colour of channels from 0 to 1 (red, green, blue, alpha), each rounded to its bits.
void ColorToPixel(const PixelFormat& format, const float rgba[4], BYTE* pixel);
