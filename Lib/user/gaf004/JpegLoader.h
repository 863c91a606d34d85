#pragma once
// Decodes one JPEG stream at a time through libjpeg. The loader never sees a
// file: its owner installs a read and a restart callback, so the same loader
// reads enciphered container planes and plain streams.

#include "Lib/user/gaf004/GafCallbacks.h"

// Output colour spaces the decodes accept (the library's numbering).
constexpr UINT GAF_JPEG_GREY = 1;
constexpr UINT GAF_JPEG_RGB = 2;

class CJpegLoader {
public:
    CJpegLoader() = default;
    CJpegLoader(const CJpegLoader&) = delete;
    CJpegLoader& operator=(const CJpegLoader&) = delete;

    // Null read or restart: 4.
    GafResult SetCallbacks(GafJpegReadCallback read, GafRestartCallback restart, void* context);
    GafResult ReadHeader();
    GafResult DecodePixels(GafPixelConsumer consumer, void* context);
    // Row destinations of kind 7 or 11.
    GafResult DecodeRows(GafRowDestination* destinations, UINT count, GafCancelPoll cancel, void* context);

    // Results of the last header read; valid until the next operation.
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    bool IsProgressive() const { return m_progressive; }
    UINT GetColorSpace() const { return m_colorSpace; }

    // What the library session inside the source file works with.
    using Source = GafSource<GafJpegReadCallback>;

private:
    Source m_source{};
    UINT m_width = 0;
    UINT m_height = 0;
    UINT m_colorSpace = 0;
    bool m_progressive = false;
};
