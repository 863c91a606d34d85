#pragma once
// Encodes a rectangle of pixels, fetched one by one from a callback, into a PNG
// stream that goes out through a write callback (the save thumbnails).

#include "Lib/user/gaf004/GafCallbacks.h"
#include "Lib/user/gaf004/GafInterface.h"

// One pixel asked of the pixel source: the callback fills `channels` with grey;
// red, green, blue; grey, alpha; or red, green, blue, alpha by the colour type.
struct PngWriterPixel {
    UINT width;
    UINT height;
    UINT x;
    UINT y;
    LONG left;
    LONG top;
    BYTE channels[4];
};
using PngPixelSource = void (*)(PngWriterPixel& pixel, void* context);

class IPngWriter : public IGafInterface {
public:
    // Null write: 4.
    virtual GafResult SetCallbacks(GafPngWriteCallback write, void* context) = 0;
    // Colour type 0, 2, 4 or 6 at 8 bits per sample; `context` goes to the pixel source.
    virtual GafResult Write(const RECT* rectangle, PngPixelSource source, void* context, UINT colorType) = 0;
};

class CPngWriter : public IPngWriter {
public:
    GafResult SetCallbacks(GafPngWriteCallback write, void* context) override;
    GafResult Write(const RECT* rectangle, PngPixelSource source, void* context, UINT colorType) override;

    // What the library session inside the source file works with.
    struct Sink {
        GafPngWriteCallback write;
        void* context;
    };

private:
    Sink m_sink{};
};

// Version check as CreateGaf004Loader; null out pointer 5, no memory 2.
GafResult CreatePngWriter(DWORD version, IPngWriter** writer);
