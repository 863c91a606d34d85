#pragma once
// Test pictures with known pixels, and the plane loaders over a stream in memory.

#include <string>
#include <vector>

#include "Lib/user/gaf004/JpegLoader.h"
#include "Lib/user/gaf004/PngLoader.h"
#include "fixtures/PictureStreams.h"
#include "support/PixelFormats.h"

// Pseudo-random samples at the bit depth; a palette picture gets 2^depth entries (at most 256).
inline TestPng MakeTestPng(int colorType, int bitDepth, UINT width, UINT height, DWORD seed)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    const size_t count = static_cast<size_t>(width) * height * GafPngBytesPerPixel(colorType);
    const std::vector<BYTE> random = PatternBytes(2 * count, seed);
    const DWORD top = (1u << bitDepth) - 1;
    for (size_t i = 0; i < count; ++i)
        png.samples.push_back(static_cast<WORD>((random[2 * i] << 8 | random[2 * i + 1]) & top));
    if (colorType == 3)
        png.palette = PatternBytes(3u << (bitDepth < 8 ? bitDepth : 8), seed + 1);
    return png;
}

// What the decoders must give for each pixel: 8-bit channels, 16-bit samples
// reduced to their high byte, 1-, 2- and 4-bit grey scaled to 0..255.
inline std::vector<Rgba> ExpectedPixels(const TestPng& png)
{
    const UINT channels = GafPngBytesPerPixel(png.colorType);
    auto value = [&](WORD sample) -> BYTE {
        if (png.bitDepth == 16)
            return static_cast<BYTE>(sample >> 8);
        if (png.bitDepth < 8 && png.colorType == 0)
            return static_cast<BYTE>(sample * 255 / ((1 << png.bitDepth) - 1));
        return static_cast<BYTE>(sample);
    };
    std::vector<Rgba> pixels;
    for (size_t i = 0; i < static_cast<size_t>(png.width) * png.height; ++i) {
        const WORD* s = png.samples.data() + i * channels;
        switch (png.colorType) {
        case 0:
            pixels.push_back({value(s[0]), value(s[0]), value(s[0]), 255});
            break;
        case 2:
            pixels.push_back({value(s[0]), value(s[1]), value(s[2]), 255});
            break;
        case 3: {
            const BYTE* entry = png.palette.data() + 3 * s[0];
            pixels.push_back({entry[0], entry[1], entry[2], 255});
            break;
        }
        case 4:
            pixels.push_back({value(s[0]), value(s[0]), value(s[0]), value(s[1])});
            break;
        default:
            pixels.push_back({value(s[0]), value(s[1]), value(s[2]), value(s[3])});
            break;
        }
    }
    return pixels;
}

// A plane loader reading from memory.
template <typename Loader>
struct MemoryPlane {
    explicit MemoryPlane(const std::vector<BYTE>& bytes)
    {
        stream.bytes = bytes;
        if constexpr (std::is_same_v<Loader, CPngLoader>)
            loader.SetCallbacks(MemoryStream::ReadPng, MemoryStream::Restart, &stream);
        else
            loader.SetCallbacks(MemoryStream::ReadJpeg, MemoryStream::Restart, &stream);
    }
    MemoryStream stream;
    Loader loader;
};

// Row-decodes the stream into every test format: the names of the formats that
// did not get exactly the expected pixels.
template <typename Loader>
std::string FormatsDecodedWrong(const std::vector<BYTE>& bytes, UINT width, UINT height,
                                const std::vector<Rgba>& expected)
{
    std::string wrong;
    for (const TestFormat& format : TestFormats()) {
        MemoryPlane<Loader> plane(bytes);
        TestSurface surface(width, height, format.bytes);
        GafRowDestination row = surface.Row(format.masks);
        if (plane.loader.DecodeRows(&row, 1, nullptr, nullptr) != GAF_OK ||
            CountWrongPixels(surface, format, expected) != 0)
            wrong += std::string(wrong.empty() ? "" : " ") + format.name;
    }
    return wrong;
}

inline void CollectPixel(const GafPixel& pixel, void* context)
{
    static_cast<std::vector<Rgba>*>(context)->push_back({pixel.red, pixel.green, pixel.blue, pixel.alpha});
}

// Cancels once it has been polled `allowed` times.
struct CancelAfter {
    UINT allowed;
    UINT polls = 0;
    static BOOL Poll(void* context)
    {
        CancelAfter& self = *static_cast<CancelAfter*>(context);
        return self.polls++ >= self.allowed;
    }
};
