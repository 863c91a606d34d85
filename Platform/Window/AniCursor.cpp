/*
 * Turns the bytes of an animated cursor into ARGB frames plus a frame index and a rate for each
 * step. ReadAniCursor walks the top-level chunks and hands the frame list to ReadFrameList, which
 * decodes each "icon" chunk through ReadCursorImage. Checks that compare one chunk with another
 * wait until the walk is over, so the chunks may come in any order. After a false answer the
 * output can hold partly read data.
 */
#include "Platform/Window/AniCursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kAniFrameIsImage = 0x1;
constexpr DWORD kAniHasSequence = 0x2;
constexpr DWORD kAniHeaderSize = 36;
constexpr DWORD kBitmapInfoHeaderSize = 40;
constexpr int kMaxCursorSide = 256;

// Built byte by byte, so neither the alignment of p nor the host's byte order matters. The caller
// makes sure that four bytes are there.
DWORD ReadDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

bool IsTag(const BYTE* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// A bounded view over the file's bytes.
struct Span {
    const BYTE* data;
    size_t size;
};

// One "icon" chunk: a cursor directory whose first image is taken.
bool ReadCursorImage(Span image, AniCursorFrame* frame)
{
    // The 6-byte directory header and its first 16-byte entry have to be present before their
    // fields are read.
    if (image.size < 6 + 16 || ReadWord(image.data) != 0 || ReadWord(image.data + 4) == 0)
        return false;
    const BYTE* entry = image.data + 6;
    const WORD type = ReadWord(image.data + 2);
    // Only type 2, a cursor, keeps its hot spot in these two words; in an icon's entry they mean
    // something else, so the hot spot becomes (0, 0).
    frame->hotX = type == 2 ? ReadWord(entry + 4) : 0;
    frame->hotY = type == 2 ? ReadWord(entry + 6) : 0;
    const DWORD length = ReadDword(entry + 8);
    const DWORD offset = ReadDword(entry + 12);
    // Testing the offset first keeps the subtraction from wrapping; offset + length could overflow
    // 32 bits.
    if (offset > image.size || length > image.size - offset || length < kBitmapInfoHeaderSize)
        return false;
    const BYTE* dib = image.data + offset;
    if (ReadDword(dib) != kBitmapInfoHeaderSize)
        return false;
    const LONG width = static_cast<LONG>(ReadDword(dib + 4));
    // The stored height counts the colour rows and the mask rows together, so a 32x32 cursor has
    // 64 here. Odd values and negative ones (top-down bitmaps) are refused below.
    const LONG doubledHeight = static_cast<LONG>(ReadDword(dib + 8));
    const WORD bits = ReadWord(dib + 14);
    const DWORD compression = ReadDword(dib + 16);
    DWORD colours = ReadDword(dib + 32);
    if (width <= 0 || width > kMaxCursorSide || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
        doubledHeight / 2 > kMaxCursorSide || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const LONG height = doubledHeight / 2;
    // A count of 0 means the full palette of the depth, 16 colours for 4 bits. Deeper images hold
    // their colours in the pixels, so their count is forced to 0 and the pixel rows are taken to
    // start right after the header.
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    if (bits > 8)
        colours = 0;
    if (colours > 256)
        return false;
    const size_t paletteOffset = kBitmapInfoHeaderSize;
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes.
    const size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t xorOffset = paletteOffset + colours * 4;
    const size_t andOffset = xorOffset + xorStride * height;
    // Palette, colour rows and mask rows all have to fit, which is why the loops below compute row
    // addresses without further checks.
    if (andOffset + andStride * height > length)
        return false;
    frame->width = width;
    frame->height = height;
    frame->pixels.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (LONG row = 0; row < height; ++row) {
        // Bitmaps are stored bottom row first.
        const BYTE* xorRow = dib + xorOffset + xorStride * (height - 1 - row);
        const BYTE* andRow = dib + andOffset + andStride * (height - 1 - row);
        for (LONG x = 0; x < width; ++x) {
            DWORD argb = 0;
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits. With 4 bits and x = 3, bit is 12,
                // so byte 1 is shifted by 8 - 4 - 4 = 0 and masked with 15, which gives its low
                // half.
                const BYTE index = static_cast<BYTE>((xorRow[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
                // A palette may be shorter than the depth allows, which leaves some indexes
                // without a colour.
                if (index >= colours)
                    return false;
                const BYTE* colour = dib + paletteOffset + index * 4;
                argb = 0xFF000000u | (colour[2] << 16) | (colour[1] << 8) | colour[0];
            } else if (bits == 24) {
                const BYTE* p = xorRow + x * 3;
                argb = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
            } else {
                argb = ReadDword(xorRow + x * 4);
                anyAlpha = anyAlpha || (argb >> 24) != 0;
            }
            const bool transparent = (andRow[x / 8] >> (7 - x % 8)) & 1;
            // 32-bit pixels are left alone here, because whether the mask counts is known only
            // after all of them have been searched for alpha.
            if (transparent && bits != 32)
                argb = 0;
            frame->pixels[static_cast<size_t>(row) * width + x] = argb;
        }
    }
    // A 32-bit image without alpha takes its transparency from the mask.
    if (bits == 32 && !anyAlpha) {
        for (LONG row = 0; row < height; ++row) {
            const BYTE* andRow = dib + andOffset + andStride * (height - 1 - row);
            for (LONG x = 0; x < width; ++x) {
                DWORD& argb = frame->pixels[static_cast<size_t>(row) * width + x];
                // With every alpha at 0 the picture would be invisible, so pixels the mask does
                // not clear are made opaque.
                argb = ((andRow[x / 8] >> (7 - x % 8)) & 1) ? 0 : (argb | 0xFF000000u);
            }
        }
    }
    return true;
}

bool ReadTable(Span chunk, std::vector<DWORD>* table)
{
    if (chunk.size % 4 != 0)
        return false;
    // A repeated chunk replaces the earlier table instead of adding to it.
    table->clear();
    for (size_t i = 0; i < chunk.size; i += 4)
        table->push_back(ReadDword(chunk.data + i));
    return true;
}

bool ReadFrameList(Span list, AniCursor* cursor)
{
    // Starts past the 4-byte "fram" tag. One to seven bytes left after a chunk cannot hold another
    // chunk header and fail the whole list.
    for (size_t at = 4; at < list.size;) {
        if (list.size - at < 8)
            return false;
        const DWORD length = ReadDword(list.data + at + 4);
        if (length > list.size - at - 8)
            return false;
        if (IsTag(list.data + at, "icon")) {
            AniCursorFrame frame{};
            if (!ReadCursorImage({list.data + at + 8, length}, &frame))
                return false;
            cursor->frames.push_back(std::move(frame));
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return true;
}

}  // namespace

bool ReadAniCursor(const BYTE* bytes, size_t size, AniCursor* cursor)
{
    *cursor = AniCursor{};
    if (!bytes || size < 12 || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "ACON"))
        return false;
    // The RIFF length leaves out its own 8-byte header. Taking the smaller value ignores bytes
    // after the form and keeps the walk inside the buffer when the length claims too much.
    const size_t end = std::min<size_t>(size, 8 + static_cast<size_t>(ReadDword(bytes + 4)));
    DWORD frameCount = 0;
    DWORD stepCount = 0;
    DWORD defaultRate = 0;
    DWORD flags = 0;
    bool haveHeader = false;
    for (size_t at = 12; at + 8 <= end;) {
        const DWORD length = ReadDword(bytes + at + 4);
        if (length > end - at - 8)
            return false;
        const Span chunk{bytes + at + 8, length};
        if (IsTag(bytes + at, "anih")) {
            if (length < kAniHeaderSize || ReadDword(chunk.data) != kAniHeaderSize)
                return false;
            frameCount = ReadDword(chunk.data + 4);
            stepCount = ReadDword(chunk.data + 8);
            defaultRate = ReadDword(chunk.data + 28);
            flags = ReadDword(chunk.data + 32);
            haveHeader = true;
        } else if (IsTag(bytes + at, "rate")) {
            if (!ReadTable(chunk, &cursor->rates))
                return false;
        } else if (IsTag(bytes + at, "seq ")) {
            if (!ReadTable(chunk, &cursor->sequence))
                return false;
        } else if (IsTag(bytes + at, "LIST") && length >= 4 && IsTag(chunk.data, "fram")) {
            if (!ReadFrameList(chunk, cursor))
                return false;
        }
        at += 8 + length + (length & 1);
    }
    // Frames stored as raw bitmaps without a cursor directory are not read.
    if (!haveHeader || !(flags & kAniFrameIsImage) || cursor->frames.empty() || cursor->frames.size() != frameCount)
        return false;
    // Without the flag a sequence table is dropped and the frames play in stored order, so three
    // frames give 0, 1, 2.
    if (!(flags & kAniHasSequence) || cursor->sequence.empty()) {
        cursor->sequence.clear();
        for (DWORD i = 0; i < frameCount; ++i)
            cursor->sequence.push_back(i);
    }
    // After this check each step can index the frames directly, as LoadCursorFromFileA does.
    for (const DWORD frame : cursor->sequence)
        if (frame >= frameCount)
            return false;
    if (stepCount != 0 && cursor->sequence.size() != stepCount)
        return false;
    // Without a rate table each step gets the header's default; a table that is present has to
    // have one entry per step.
    if (cursor->rates.empty())
        cursor->rates.assign(cursor->sequence.size(), defaultRate);
    return cursor->rates.size() == cursor->sequence.size();
}
