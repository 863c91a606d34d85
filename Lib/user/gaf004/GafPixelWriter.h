#pragma once
// Decoded pixels go straight into the caller's memory: the two destination
// descriptions, the channel-mask analysis, the per-pixel writers and the row
// writers that the plane decoders index.

#include "Lib/user/gaf004/GafResult.h"

// Channel order of masks, byte positions and shifts.
enum GafChannel : UINT { GAF_RED = 0, GAF_GREEN = 1, GAF_BLUE = 2, GAF_ALPHA = 3, GAF_CHANNELS = 4 };

// The caller's destination description. Callers clear it and fill the fields up
// to the base pointer; the last three are work fields of the per-pixel decode.
struct GafDestination {
    DWORD size;          // GAF_DESTINATION_SIZE
    DWORD kind;          // GAF_DESTINATION_*
    DWORD flags;         // GAF_DESTINATION_OPAQUE
    LONG pitch;
    DWORD masks[GAF_CHANNELS];  // masks (kinds 3, 4, 7) or byte positions (kinds 0 to 2)
    DWORD bytesPerPixel;        // kind 7: 1 to 4
    BYTE* bits;
    BYTE* row;
    BYTE leftShift[GAF_CHANNELS];
    BYTE rightShift[GAF_CHANNELS];
};
// The record's size as the format fixes it (32-bit pointers).
constexpr DWORD GAF_DESTINATION_SIZE = 52;
// The picture's alpha plane is not used for this destination.
constexpr DWORD GAF_DESTINATION_OPAQUE = 1;

constexpr DWORD GAF_DESTINATION_RGBA_BYTES = 0;  // byte positions in a 4-byte pixel
constexpr DWORD GAF_DESTINATION_RGB_BYTES4 = 1;  // byte positions, fourth byte left alone
constexpr DWORD GAF_DESTINATION_RGB_BYTES3 = 2;  // byte positions in a 3-byte pixel
constexpr DWORD GAF_DESTINATION_MASK16 = 3;      // 16-bit pixel from four masks
constexpr DWORD GAF_DESTINATION_MASK16_RGB = 4;  // 16-bit pixel from three masks
constexpr DWORD GAF_DESTINATION_LUMINANCE = 5;
constexpr DWORD GAF_DESTINATION_ALPHA = 6;
constexpr DWORD GAF_DESTINATION_MASKED = 7;      // 1 to 4 bytes from four masks

// The plane decoders' destination description; the decoder fills the shifts,
// the keep mask and the writer index.
struct GafRowDestination {
    DWORD size;  // GAF_ROW_DESTINATION_SIZE
    BYTE* bits;
    LONG pitch;
    DWORD kind;  // GAF_ROW_*
    DWORD bytesPerPixel;
    DWORD masks[GAF_CHANNELS];
    LONG alphaSource;  // -1 normal mapping, else the source channel that feeds every mask
    BYTE leftShift[GAF_CHANNELS];
    BYTE rightShift[GAF_CHANNELS];
    DWORD keepMask;
    DWORD reserved;
    DWORD writerIndex;
};
constexpr DWORD GAF_ROW_DESTINATION_SIZE = 60;

constexpr DWORD GAF_ROW_MASKED = 7;
constexpr DWORD GAF_ROW_PALETTE = 8;        // the palette as pixels of the first row
constexpr DWORD GAF_ROW_UNIMPLEMENTED = 9;
constexpr DWORD GAF_ROW_INDEX_COPY = 10;    // palette indices copied unchanged
constexpr DWORD GAF_ROW_NOTHING = 11;

constexpr UINT GAF_WRITER_INDEX_COPY = 5;

// One pixel of the per-pixel decodes.
struct GafPixel {
    UINT width;
    UINT height;
    UINT x;
    UINT y;
    BYTE red;
    BYTE green;
    BYTE blue;
    BYTE alpha;
};

// Shifts of one mask inside a pixel of `bytesPerPixel` bytes: a value v enters
// the pixel as ((v >> right) << left) & mask.
void AnalyzeGafMask(DWORD mask, UINT bytesPerPixel, BYTE* leftShift, BYTE* rightShift);

// Checks a per-pixel destination and fills its shifts; `progress` tells whether
// the caller passed a progress callback (without one only kind 7 is accepted).
GafResult PrepareGafDestination(GafDestination& destination, bool progress);
// Stores the pixel at the destination's current-row pointer and advances it.
void WriteGafPixel(GafDestination& destination, const GafPixel& pixel);

// Which row decoder a row destination is checked for: the JPEG decode knows
// only kinds 7 and 11.
enum class GafRowSource { Jpeg, Png };
// Checks a row destination and fills its shifts, keep mask and writer index.
GafResult PrepareGafRowDestination(GafRowDestination& destination, GafRowSource source);
// Each of a decode's destinations in turn; the first failure answers.
GafResult PrepareGafRowDestinations(GafRowDestination* destinations, UINT count, GafRowSource source);

// Source layouts of the row-writer tables.
enum class GafRowLayout { Grey, GreyAlpha, Rgb, Rgba, PaletteIndex, PaletteWriter };

// 3-byte entries (red, green, blue).
struct GafPalette {
    const BYTE* entries;
    UINT count;
};

// Writes one source row into destination row `row` by the destination's writer
// index. Palette layouts need the palette; an index at or past its entry count is 9.
GafResult WriteGafRow(GafRowLayout layout, const GafRowDestination& destination, const BYTE* source, UINT row,
                      UINT pixelCount, const GafPalette* palette);
