#pragma once
// Decodes one PNG stream at a time through libpng. The loader never sees a
// file: its owner installs a read and a restart callback, so the same loader
// reads enciphered container planes and plain PNG files.

#include "Lib/user/gaf004/GafCallbacks.h"

// PNG colour types.
constexpr UINT GAF_PNG_GREY = 0;
constexpr UINT GAF_PNG_RGB = 2;
constexpr UINT GAF_PNG_PALETTE = 3;
constexpr UINT GAF_PNG_GREY_ALPHA = 4;
constexpr UINT GAF_PNG_RGBA = 6;
constexpr UINT GAF_PNG_ALPHA_BIT = 4;

// Bytes of one 8-bit pixel (one index byte for a palette); 0 for an unknown colour type.
UINT GafPngBytesPerPixel(UINT colorType);

class CPngLoader {
public:
    CPngLoader() = default;
    CPngLoader(const CPngLoader&) = delete;
    CPngLoader& operator=(const CPngLoader&) = delete;

    // Null read or restart: 4.
    GafResult SetCallbacks(GafPngReadCallback read, GafRestartCallback restart, void* context);
    GafResult ReadHeader();
    GafResult DecodePixels(GafPixelConsumer consumer, void* context);
    // Row destinations of kinds 7 to 11.
    GafResult DecodeRows(GafRowDestination* destinations, UINT count, GafCancelPoll cancel, void* context);

    // Results of the last header read; valid until the next operation.
    UINT GetWidth() const { return m_header.width; }
    UINT GetHeight() const { return m_header.height; }
    UINT GetBitDepth() const { return m_header.bitDepth; }
    UINT GetColorType() const { return m_header.colorType; }
    UINT GetInterlaceMethod() const { return m_header.interlace; }
    UINT GetCompressionMethod() const { return m_header.compression; }
    UINT GetFilterMethod() const { return m_header.filter; }
    bool HasAlpha() const { return (m_header.colorType & GAF_PNG_ALPHA_BIT) != 0; }

    // What the library session inside the source file works with.
    using Source = GafSource<GafPngReadCallback>;
    struct Header {
        UINT width;
        UINT height;
        UINT bitDepth;
        UINT colorType;
        UINT interlace;
        UINT compression;
        UINT filter;
    };

private:
    Source m_source{};
    Header m_header{};
};
