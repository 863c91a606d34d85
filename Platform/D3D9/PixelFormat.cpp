/*
 * Converts single pixels between packed Direct3D bits and 8-bit or float colours, driven by one
 * constant table of formats. Each channel is described by a mask, from which its shift and largest
 * value are derived; a zero alpha mask means the format stores no alpha. FindPixelFormat gives the
 * table entry that the other functions take, and it stays valid for the whole run.
 */
#include "Platform/D3D9/PixelFormat.h"

#include "Platform/D3D9/GlApi.h"

namespace {

// X formats are stored without alpha, so that blending reads their alpha as one
// and a read-back gives set X bits.
constexpr PixelFormat kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_X8R8G8B8, 4, 0, 0x00FF0000, 0x0000FF00, 0x000000FF, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_R5G6B5, 2, 0, 0xF800, 0x07E0, 0x001F, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {D3DFMT_X1R5G5B5, 2, 0, 0x7C00, 0x03E0, 0x001F, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A1R5G5B5, 2, 0x8000, 0x7C00, 0x03E0, 0x001F, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A4R4G4B4, 2, 0xF000, 0x0F00, 0x00F0, 0x000F, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_X4R4G4B4, 2, 0, 0x0F00, 0x00F0, 0x000F, GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
};

// The mask must not be zero, for which the builtin is undefined. Reduce tests for that, and
// PixelToArgb tests the alpha mask, the only one the table leaves zero.
int LowestBit(DWORD mask)
{
    return __builtin_ctz(mask);
}

// A channel widened to 8 bits, rounded to the nearest value.
DWORD Expand(DWORD pixel, DWORD mask)
{
    const DWORD max = mask >> LowestBit(mask);
    const DWORD value = (pixel & mask) >> LowestBit(mask);
    // Adding half of the divisor rounds: 16 of 31 gives (4080 + 15) / 31 = 132.
    return (value * 255 + max / 2) / max;
}

DWORD Reduce(float value, DWORD mask)
{
    if (mask == 0)
        return 0;
    const DWORD max = mask >> LowestBit(mask);
    const float clamped = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    // For 0.5 and the mask 0xF800, 15.5 + 0.5 gives 16, which shifted by 11 is 0x8000.
    return static_cast<DWORD>(clamped * static_cast<float>(max) + 0.5f) << LowestBit(mask);
}

}  // namespace

const PixelFormat* FindPixelFormat(D3DFORMAT format)
{
    for (const PixelFormat& entry : kFormats) {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

UINT RowPitch(const PixelFormat& format, UINT width)
{
    // Three 16-bit pixels take 6 bytes and are padded to 8; 32-bit pixels need no padding.
    return (width * format.bytesPerPixel + 3) & ~3u;
}

DWORD PixelToArgb(const PixelFormat& format, const BYTE* pixel)
{
    // Bytes are joined lowest first, and a 16-bit pixel has only two to read. In R5G6B5 the value
    // 0xF800 becomes 0xFFFF0000.
    DWORD value = pixel[0] | (pixel[1] << 8);
    if (format.bytesPerPixel == 4)
        value |= (static_cast<DWORD>(pixel[2]) << 16) | (static_cast<DWORD>(pixel[3]) << 24);
    const DWORD alpha = format.alphaMask ? Expand(value, format.alphaMask) : 255;
    return (alpha << 24) | (Expand(value, format.redMask) << 16) | (Expand(value, format.greenMask) << 8) |
           Expand(value, format.blueMask);
}

void ArgbToPixel(const PixelFormat& format, DWORD argb, BYTE* pixel)
{
    const float rgba[4] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                           (argb >> 24) / 255.0f};
    ColorToPixel(format, rgba, pixel);
}

void ColorToPixel(const PixelFormat& format, const float rgba[4], BYTE* pixel)
{
    const DWORD value = Reduce(rgba[0], format.redMask) | Reduce(rgba[1], format.greenMask) |
                        Reduce(rgba[2], format.blueMask) | Reduce(rgba[3], format.alphaMask);
    for (UINT i = 0; i < format.bytesPerPixel; ++i)
        pixel[i] = static_cast<BYTE>(value >> (8 * i));
}
