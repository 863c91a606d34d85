#pragma once
// Destination pixel formats for the picture decoders' tests, each with its
// packing written out by hand, and memory that stands in for a locked surface.

#include <cstring>
#include <vector>

#include "Lib/user/gaf004/GafPixelWriter.h"

struct Rgba {
    BYTE r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// The pixels of a locked area as RGBA, from 4-byte pixels with red in bits 16 to 23.
inline std::vector<Rgba> LockedPixels(const void* bits, INT pitch, UINT width, UINT height)
{
    std::vector<Rgba> pixels;
    for (UINT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(bits) + y * pitch);
        for (UINT x = 0; x < width; ++x)
            pixels.push_back({BYTE(row[x] >> 16), BYTE(row[x] >> 8), BYTE(row[x]), BYTE(row[x] >> 24)});
    }
    return pixels;
}

struct TestFormat {
    const char* name;
    UINT bytes;
    DWORD masks[4];  // red, green, blue, alpha
    // Leaves the bits outside the masks zero, since CountWrongPixels ORs the kept fill bits into
    // the result.
    DWORD (*pack)(const Rgba&);
};

inline const std::vector<TestFormat>& TestFormats()
{
    static const std::vector<TestFormat> formats = {
        {"A8R8G8B8", 4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         [](const Rgba& p) { return DWORD(p.a) << 24 | DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b; }},
        {"X8R8G8B8", 4, {0xFF0000, 0xFF00, 0xFF, 0},
         [](const Rgba& p) { return DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b; }},
        {"A8B8G8R8", 4, {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         [](const Rgba& p) { return DWORD(p.a) << 24 | DWORD(p.b) << 16 | DWORD(p.g) << 8 | p.r; }},
        {"R8G8B8", 3, {0xFF0000, 0xFF00, 0xFF, 0},
         [](const Rgba& p) { return DWORD(p.r) << 16 | DWORD(p.g) << 8 | p.b; }},
        {"R5G6B5", 2, {0xF800, 0x7E0, 0x1F, 0},
         [](const Rgba& p) { return DWORD(p.r >> 3) << 11 | DWORD(p.g >> 2) << 5 | DWORD(p.b >> 3); }},
        {"X1R5G5B5", 2, {0x7C00, 0x3E0, 0x1F, 0},
         [](const Rgba& p) { return DWORD(p.r >> 3) << 10 | DWORD(p.g >> 3) << 5 | DWORD(p.b >> 3); }},
        {"A1R5G5B5", 2, {0x7C00, 0x3E0, 0x1F, 0x8000},
         [](const Rgba& p) {
             // Low bits are dropped without rounding: {255, 128, 8, 128} gives 0x8000 | 0x7C00 |
             // 0x200 | 1 = 0xFE01, and an alpha below 128 clears the top bit.
             return DWORD(p.a >> 7) << 15 | DWORD(p.r >> 3) << 10 | DWORD(p.g >> 3) << 5 | DWORD(p.b >> 3);
         }},
        {"A4R4G4B4", 2, {0xF00, 0xF0, 0xF, 0xF000},
         [](const Rgba& p) {
             return DWORD(p.a >> 4) << 12 | DWORD(p.r >> 4) << 8 | DWORD(p.g >> 4) << 4 | DWORD(p.b >> 4);
         }},
        {"A8L8", 2, {0xFF, 0, 0, 0xFF00}, [](const Rgba& p) { return DWORD(p.a) << 8 | p.r; }},
        {"A8", 1, {0, 0, 0, 0xFF}, [](const Rgba& p) { return DWORD(p.a); }},
        {"R8", 1, {0xFF, 0, 0, 0}, [](const Rgba& p) { return DWORD(p.r); }},
    };
    return formats;
}

// Bits of a pixel that no mask covers keep what was there.
inline DWORD KeepBits(const TestFormat& format)
{
    const DWORD covered = format.masks[0] | format.masks[1] | format.masks[2] | format.masks[3];
    // Four bytes are a case of their own because shifting a 32-bit one by 32 is undefined. For
    // X1R5G5B5 covered is 0x7FFF and all is 0xFFFF, which leaves 0x8000.
    const DWORD all = format.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * format.bytes)) - 1;
    return ~covered & all;
}

// Memory for a picture, each row padded, filled with a known byte.
struct TestSurface {
    // The 3 bytes of padding make the pitch differ from a packed row, 18 instead of 15 for 5
    // pixels of 3 bytes, so a writer that ignores the pitch misplaces the rows after the first.
    TestSurface(UINT width, UINT height, UINT bytes, BYTE fill = 0xA5)
        : width(width), height(height), bytes(bytes), pitch(static_cast<LONG>(width * bytes + 3)),
          memory(static_cast<size_t>(pitch) * height + 16, fill)
    {
    }
    BYTE* Bits() { return memory.data(); }
    DWORD Pixel(UINT x, UINT y) const
    {
        DWORD value = 0;
        for (UINT i = 0; i < bytes; ++i)
            value |= DWORD(memory[static_cast<size_t>(pitch) * y + x * bytes + i]) << (8 * i);
        return value;
    }
    GafRowDestination Row(const DWORD masks[4], DWORD kind = GAF_ROW_MASKED)
    {
        GafRowDestination row{};
        row.size = GAF_ROW_DESTINATION_SIZE;
        row.bits = Bits();
        row.pitch = pitch;
        row.kind = kind;
        row.bytesPerPixel = bytes;
        // The size is taken from the field, because the array parameter is really a pointer.
        std::memcpy(row.masks, masks, sizeof row.masks);
        row.alphaSource = -1;
        return row;
    }
    GafDestination Destination(const DWORD masks[4], DWORD kind = GAF_DESTINATION_MASKED)
    {
        GafDestination destination{};
        destination.size = GAF_DESTINATION_SIZE;
        destination.kind = kind;
        destination.pitch = pitch;
        std::memcpy(destination.masks, masks, sizeof destination.masks);
        destination.bytesPerPixel = bytes;
        destination.bits = Bits();
        return destination;
    }

    UINT width;
    UINT height;
    UINT bytes;
    LONG pitch;
    // Must stay declared after pitch: members are initialised in declaration order, and this size
    // is computed from pitch.
    std::vector<BYTE> memory;
};

// The number of pixels of the picture whose value differs from the format's
// packing of `expected` (row by row) with the uncovered bits of `fill` kept.
inline size_t CountWrongPixels(const TestSurface& surface, const TestFormat& format, const std::vector<Rgba>& expected,
                               BYTE fill = 0xA5)
{
    DWORD filled = 0;
    for (UINT i = 0; i < format.bytes; ++i)
        filled |= DWORD(fill) << (8 * i);
    size_t wrong = 0;
    for (UINT y = 0; y < surface.height; ++y)
        for (UINT x = 0; x < surface.width; ++x) {
            // With the default fill, opaque red in X8R8G8B8 must read 0xA5FF0000: the packing
            // gives 0xFF0000 and the untouched top byte adds 0xA5000000.
            const DWORD want = format.pack(expected[static_cast<size_t>(y) * surface.width + x]) |
                               (filled & KeepBits(format));
            wrong += surface.Pixel(x, y) != want;
        }
    return wrong;
}
