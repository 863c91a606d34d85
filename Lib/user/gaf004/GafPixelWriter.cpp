/*
 * Stores decoded pixels in caller memory along two paths. The per-pixel path checks a
 * GafDestination once, then WriteGafPixel stores at its row pointer and moves that pointer on;
 * nothing here sets the pointer, so it must be placed before the first pixel of a row. The row
 * path checks a GafRowDestination, which also fills in its shifts, keepMask and writerIndex, and
 * WriteGafRow then picks a writer by source layout and writerIndex. Both paths share the mask
 * analysis, and neither write function repeats the checks, so preparation must come first and
 * succeed.
 */
#include "Lib/user/gaf004/GafPixelWriter.h"

#include "Lib/app/LittleEndian.h"

namespace {

// Drops the low bits that the channel has no room for, then moves the rest into place. With mask
// 0xF800 the shifts are left 11 and right 3, so 200 becomes 25 and then 0xC800. The final AND
// clears bits that fall in gaps of the mask, and a zero mask yields 0.
DWORD MaskedValue(BYTE value, DWORD mask, BYTE left, BYTE right)
{
    return (static_cast<DWORD>(value >> right) << left) & mask;
}

DWORD PackChannels(const GafDestination& destination, const BYTE channels[GAF_CHANNELS], UINT channelCount)
{
    DWORD value = 0;
    for (UINT c = 0; c < channelCount; ++c)
        value |= MaskedValue(channels[c], destination.masks[c], destination.leftShift[c], destination.rightShift[c]);
    return value;
}

void AnalyzeMasks(const DWORD* masks, UINT bytesPerPixel, BYTE* left, BYTE* right)
{
    for (UINT c = 0; c < GAF_CHANNELS; ++c)
        AnalyzeGafMask(masks[c], bytesPerPixel, &left[c], &right[c]);
}

// ---- row writers ----

constexpr UINT SourceBytes(GafRowLayout layout)
{
    switch (layout) {
    case GafRowLayout::Grey:
    case GafRowLayout::PaletteIndex:
        return 1;
    case GafRowLayout::GreyAlpha:
        return 2;
    case GafRowLayout::Rgb:
    case GafRowLayout::PaletteWriter:
        return 3;
    case GafRowLayout::Rgba:
        return 4;
    }
    return 1;
}

// The four channel values of one source pixel; false for a palette index past the palette.
template <GafRowLayout Layout>
bool FetchChannels(const BYTE* pixel, const GafPalette* palette, LONG alphaSource, BYTE out[GAF_CHANNELS])
{
    const BYTE* entry = pixel;
    if constexpr (Layout == GafRowLayout::PaletteIndex) {
        // The index is checked before the three-byte entry is addressed; index 5 starts at byte 15
        // of the entries.
        if (!palette || *pixel >= palette->count)
            return false;
        entry = palette->entries + 3 * *pixel;
    }
    // A non-negative alphaSource copies one source component into all four channels, so whichever
    // masks are set receive it. The remainder keeps the component inside the pixel: 3 selects
    // alpha in Rgba and GreyAlpha (3 % 2 = 1), but red in Rgb (3 % 3 = 0).
    if (alphaSource >= 0) {
        const UINT n = static_cast<UINT>(alphaSource);
        BYTE value = entry[0];
        if constexpr (Layout == GafRowLayout::GreyAlpha)
            value = entry[n % 2];
        else if constexpr (Layout == GafRowLayout::Rgb || Layout == GafRowLayout::PaletteIndex ||
                           Layout == GafRowLayout::PaletteWriter)
            value = entry[n % 3];
        else if constexpr (Layout == GafRowLayout::Rgba)
            value = entry[n % 4];
        out[GAF_RED] = out[GAF_GREEN] = out[GAF_BLUE] = out[GAF_ALPHA] = value;
        return true;
    }
    // Layouts without alpha count as opaque, 0xFF.
    if constexpr (Layout == GafRowLayout::Grey || Layout == GafRowLayout::GreyAlpha) {
        out[GAF_RED] = out[GAF_GREEN] = out[GAF_BLUE] = entry[0];
        out[GAF_ALPHA] = Layout == GafRowLayout::GreyAlpha ? entry[1] : 0xFF;
    } else {
        out[GAF_RED] = entry[0];
        out[GAF_GREEN] = entry[1];
        out[GAF_BLUE] = entry[2];
        out[GAF_ALPHA] = Layout == GafRowLayout::Rgba ? entry[3] : 0xFF;
    }
    return true;
}

template <GafRowLayout Layout, UINT Bytes>
GafResult MaskedRow(const GafRowDestination& destination, const BYTE* source, UINT row, UINT pixelCount,
                    const GafPalette* palette)
{
    // The product is formed in 64 bits, so a large pitch times a high row number cannot overflow
    // 32 bits.
    BYTE* out = destination.bits + static_cast<LONGLONG>(destination.pitch) * row;
    const DWORD masks[GAF_CHANNELS] = {destination.masks[0], destination.masks[1], destination.masks[2],
                                       destination.masks[3]};
    const DWORD keep = destination.keepMask;
    for (UINT x = 0; x < pixelCount; ++x, source += SourceBytes(Layout), out += Bytes) {
        BYTE channels[GAF_CHANNELS];
        // Pixels to the left of a bad index have already been written when the row fails.
        if (!FetchChannels<Layout>(source, palette, destination.alphaSource, channels))
            return ReportError(SRC_LOC, GAF_E_DAMAGED);
        // Bits outside the four masks survive. With 32-bit colour masks and a zero alpha mask,
        // keepMask is 0xFF000000, so a colour pass leaves the alpha byte alone and a separate pass
        // can fill it.
        DWORD value = LoadLeN(out, Bytes) & keep;
        for (UINT c = 0; c < GAF_CHANNELS; ++c)
            value |= MaskedValue(channels[c], masks[c], destination.leftShift[c], destination.rightShift[c]);
        StoreLeN(out, Bytes, value);
    }
    return GAF_OK;
}

GafResult NothingRow(const GafRowDestination&, const BYTE*, UINT, UINT, const GafPalette*)
{
    return GAF_OK;
}

GafResult NoPaletteRow(const GafRowDestination&, const BYTE*, UINT, UINT, const GafPalette*)
{
    return ReportError(SRC_LOC, GAF_E_NO_PALETTE);
}

// Copies raw palette indices, one byte per pixel, without masks, palette lookup or a check against
// the palette's size.
GafResult IndexCopyRow(const GafRowDestination& destination, const BYTE* source, UINT row, UINT pixelCount,
                       const GafPalette*)
{
    BYTE* out = destination.bits + static_cast<LONGLONG>(destination.pitch) * row;
    for (UINT x = 0; x < pixelCount; ++x)
        out[x] = source[x];
    return GAF_OK;
}

using RowWriter = GafResult (*)(const GafRowDestination&, const BYTE*, UINT, UINT, const GafPalette*);

// The column equals writerIndex: 0 writes nothing, 1 to 4 are the bytes per pixel, and the last
// column is for index copies, which only the PaletteIndex layout can supply.
template <GafRowLayout Layout, RowWriter Last>
constexpr RowWriter kTable[6] = {NothingRow,
                                 MaskedRow<Layout, 1>,
                                 MaskedRow<Layout, 2>,
                                 MaskedRow<Layout, 3>,
                                 MaskedRow<Layout, 4>,
                                 Last};

// Indexed by GafRowLayout, then by the writer index.
const RowWriter* const kRowWriters[] = {
    kTable<GafRowLayout::Grey, NoPaletteRow>,           kTable<GafRowLayout::GreyAlpha, NoPaletteRow>,
    kTable<GafRowLayout::Rgb, NoPaletteRow>,            kTable<GafRowLayout::Rgba, NoPaletteRow>,
    kTable<GafRowLayout::PaletteIndex, IndexCopyRow>,   kTable<GafRowLayout::PaletteWriter, NothingRow>,
};

}  // namespace

void AnalyzeGafMask(DWORD mask, UINT bytesPerPixel, BYTE* leftShift, BYTE* rightShift)
{
    *leftShift = 0;
    *rightShift = 0;
    const UINT bits = 8 * bytesPerPixel;
    // Shifting a 32-bit one by 32 is undefined, so four-byte pixels take the mask whole.
    const DWORD inside = bits >= 32 ? mask : mask & ((1u << bits) - 1);
    // The bit-scan builtins are undefined for 0, so an empty mask leaves here with both shifts 0.
    if (!inside)
        return;
    const UINT lowest = static_cast<UINT>(__builtin_ctz(inside));
    const UINT highest = 31 - static_cast<UINT>(__builtin_clz(inside));
    const UINT width = highest - lowest + 1;
    // A wider span would take 8 - width below zero; both shifts stay 0 instead. For 0x07E0 the
    // span is 6, giving left 5 and right 2.
    if (width > 8)
        return;
    *leftShift = static_cast<BYTE>(lowest);
    *rightShift = static_cast<BYTE>(8 - width);
}

GafResult PrepareGafDestination(GafDestination& destination, bool progress)
{
    if (destination.size != GAF_DESTINATION_SIZE)
        return ReportError(SRC_LOC, GAF_E_RECORD_SIZE);
    // Without `progress` only the masked kind is accepted.
    if (!progress && destination.kind != GAF_DESTINATION_MASKED)
        return ReportError(SRC_LOC, GAF_E_INVALID);
    if (!destination.bits)
        return ReportError(SRC_LOC, GAF_E_INVALID);
    switch (destination.kind) {
    case GAF_DESTINATION_RGBA_BYTES:
    case GAF_DESTINATION_RGB_BYTES4:
        // For the byte kinds the masks hold byte positions, not bit masks: 2, 1, 0, 3 stores blue
        // first. The limit keeps each store within its four-byte pixel.
        for (DWORD position : destination.masks)
            if (position > 3)
                return ReportError(SRC_LOC, GAF_E_INVALID);
        return GAF_OK;
    case GAF_DESTINATION_RGB_BYTES3:
        // The fourth entry is neither used nor checked here, as this kind stores no alpha.
        for (UINT c = 0; c < 3; ++c)
            if (destination.masks[c] > 2)
                return ReportError(SRC_LOC, GAF_E_INVALID);
        return GAF_OK;
    case GAF_DESTINATION_MASK16:
    case GAF_DESTINATION_MASK16_RGB:
        AnalyzeMasks(destination.masks, 2, destination.leftShift, destination.rightShift);
        return GAF_OK;
    case GAF_DESTINATION_LUMINANCE:
    case GAF_DESTINATION_ALPHA:
        return GAF_OK;
    case GAF_DESTINATION_MASKED:
        if (destination.bytesPerPixel < 1 || destination.bytesPerPixel > 4)
            return ReportError(SRC_LOC, GAF_E_INVALID);
        AnalyzeMasks(destination.masks, destination.bytesPerPixel, destination.leftShift, destination.rightShift);
        return GAF_OK;
    case 8:
    case 9:
    case 10:
        return ReportError(SRC_LOC, GAF_E_NOT_IMPLEMENTED);
    default:
        return ReportError(SRC_LOC, GAF_E_INVALID);
    }
}

void WriteGafPixel(GafDestination& destination, const GafPixel& pixel)
{
    const BYTE channels[GAF_CHANNELS] = {pixel.red, pixel.green, pixel.blue, pixel.alpha};
    BYTE* const at = destination.row;
    switch (destination.kind) {
    case GAF_DESTINATION_RGBA_BYTES:
        for (UINT c = 0; c < GAF_CHANNELS; ++c)
            at[destination.masks[c]] = channels[c];
        destination.row += 4;
        break;
    // The four-byte kind still steps over a whole pixel, but a byte that no position names keeps
    // its old value.
    case GAF_DESTINATION_RGB_BYTES4:
    case GAF_DESTINATION_RGB_BYTES3:
        for (UINT c = 0; c < 3; ++c)
            at[destination.masks[c]] = channels[c];
        destination.row += destination.kind == GAF_DESTINATION_RGB_BYTES4 ? 4 : 3;
        break;
    case GAF_DESTINATION_MASK16:
    case GAF_DESTINATION_MASK16_RGB:
        // The whole 16-bit pixel is replaced, unlike in MaskedRow. With three channels the alpha
        // mask adds nothing.
        StoreLeN(at, 2, PackChannels(destination, channels, destination.kind == GAF_DESTINATION_MASK16 ? 4 : 3));
        destination.row += 2;
        break;
    // The weights add up to 65536, so white stays 255 and pure red gives 76.
    case GAF_DESTINATION_LUMINANCE:
        *at = static_cast<BYTE>((19595u * pixel.red + 38469u * pixel.green + 7472u * pixel.blue) >> 16);
        destination.row += 1;
        break;
    case GAF_DESTINATION_ALPHA:
        *at = pixel.alpha;
        destination.row += 1;
        break;
    case GAF_DESTINATION_MASKED:
        StoreLeN(at, destination.bytesPerPixel, PackChannels(destination, channels, GAF_CHANNELS));
        destination.row += destination.bytesPerPixel;
        break;
    default:
        break;
    }
}

GafResult PrepareGafRowDestination(GafRowDestination& destination, GafRowSource source)
{
    if (destination.size != GAF_ROW_DESTINATION_SIZE)
        return ReportError(SRC_LOC, GAF_E_RECORD_SIZE);
    if (!destination.bits || !destination.pitch)
        return ReportError(SRC_LOC, GAF_E_INVALID);
    if (destination.bytesPerPixel < 1 || destination.bytesPerPixel > 4)
        return ReportError(SRC_LOC, GAF_E_INVALID);
    const bool png = source == GafRowSource::Png;
    switch (destination.kind) {
    case GAF_ROW_MASKED:
    case GAF_ROW_PALETTE:
        if (destination.kind == GAF_ROW_PALETTE && !png)
            return ReportError(SRC_LOC, GAF_E_INVALID);
        AnalyzeMasks(destination.masks, destination.bytesPerPixel, destination.leftShift, destination.rightShift);
        // Must cover all four masks, because MaskedRow ORs new values in and relies on the old
        // bits under them being cleared.
        destination.keepMask = ~(destination.masks[0] | destination.masks[1] | destination.masks[2] |
                                 destination.masks[3]);
        // The palette kind gets index 0, so WriteGafRow leaves its pixels untouched.
        destination.writerIndex = destination.kind == GAF_ROW_MASKED ? destination.bytesPerPixel : 0;
        return GAF_OK;
    case GAF_ROW_UNIMPLEMENTED:
        if (!png)
            return ReportError(SRC_LOC, GAF_E_INVALID);
        destination.writerIndex = 0;
        return GAF_OK;
    case GAF_ROW_INDEX_COPY:
        // IndexCopyRow advances one byte per pixel, so no other pixel size fits.
        if (!png || destination.bytesPerPixel != 1)
            return ReportError(SRC_LOC, GAF_E_INVALID);
        destination.writerIndex = GAF_WRITER_INDEX_COPY;
        return GAF_OK;
    case GAF_ROW_NOTHING:
        destination.writerIndex = 0;
        return GAF_OK;
    default:
        return ReportError(SRC_LOC, GAF_E_INVALID);
    }
}

// Neither index is range-checked here; writerIndex must come from PrepareGafRowDestination.
GafResult WriteGafRow(GafRowLayout layout, const GafRowDestination& destination, const BYTE* source, UINT row,
                      UINT pixelCount, const GafPalette* palette)
{
    return kRowWriters[static_cast<int>(layout)][destination.writerIndex](destination, source, row, pixelCount,
                                                                          palette);
}

// Stops at the first refusal, leaving earlier records prepared; a count of 0 succeeds.
GafResult PrepareGafRowDestinations(GafRowDestination* destinations, UINT count, GafRowSource source)
{
    for (UINT i = 0; i < count; ++i)
        if (const GafResult result = PrepareGafRowDestination(destinations[i], source))
            return result;
    return GAF_OK;
}
