/*
 * Looks up the byte size and channel masks of a Direct3D format by scanning a small constant
 * table; a format not listed there ends in the reported failure.
 */
#include "Common/DirectGraphics/PixelFormatInfo.h"

#include "Lib/app/Report.h"

namespace {

struct FormatEntry {
    D3DFORMAT format;
    PixelFormatInfo info;
};

// The X formats carry an alpha mask of 0, because their top bits hold no alpha.
constexpr FormatEntry kFormats[] = {
    {D3DFMT_A8R8G8B8, {4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
    {D3DFMT_X8R8G8B8, {4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
    {D3DFMT_R5G6B5, {2, 0xF800, 0x07E0, 0x001F, 0}},
    {D3DFMT_X1R5G5B5, {2, 0x7C00, 0x03E0, 0x001F, 0}},
    {D3DFMT_A4R4G4B4, {2, 0x0F00, 0x00F0, 0x000F, 0xF000}},
    {D3DFMT_X4R4G4B4, {2, 0x0F00, 0x00F0, 0x000F, 0}},
};

}  // namespace

bool GetPixelFormatInfo(const D3DFORMAT format, PixelFormatInfo* const info)
{
    if (info) {
        *info = PixelFormatInfo{};
        for (const FormatEntry& entry : kFormats) {
            if (entry.format == format) {
                *info = entry.info;
                return true;
            }
        }
    }
    return ReportError(SRC_LOC, false);
}
