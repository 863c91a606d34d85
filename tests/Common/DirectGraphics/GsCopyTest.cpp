/*
 * Tests the pixel copy and fill routines from the bottom up: channel mask analysis, colour
 * packing, row conversion and row filling on plain memory, then whole surfaces and texture levels.
 * Load and Store turn pixels into numbers and back, so that expectations can be written as pixel
 * values whatever the format. The surface tests share a fixture that creates system memory
 * surfaces and textures filled from a pattern function, reads them back as a flat list of pixels
 * and releases them after each test.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Common/DirectGraphics/GsCopy.h"
#include "support/D3D9TestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// Every format other than the two listed counts as 2 bytes. A test that uses another 32-bit format
// must add it here, or Load and Store would handle only half of each pixel.
UINT BytesOf(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2;
}

// Puts the pixel together byte by byte, lowest byte first, as Direct3D stores it in memory; 00 F8
// reads as 0xF800. This needs no alignment, and the unused high bytes stay 0.
DWORD Load(const BYTE* p, UINT bytes)
{
    DWORD value = 0;
    for (UINT i = 0; i < bytes; ++i)
        value |= DWORD(p[i]) << (8 * i);
    return value;
}

// Writes only the low bytes of the value and drops the rest, so one pattern value can serve 16-bit
// and 32-bit surfaces.
void Store(BYTE* p, UINT bytes, DWORD value)
{
    for (UINT i = 0; i < bytes; ++i)
        p[i] = BYTE(value >> (8 * i));
}

TEST(AnalyzeChannelMask, PlacesEachMask)
{
    struct Case {
        DWORD mask;
        UINT bytes;
        BYTE shift, position, width;
    };
    // The shift is how many low bits an 8-bit channel loses, the position is the lowest set bit.
    // For 0xF800 that bit is 11 and five bits are set, so the shift is 8 - 5 = 3.
    const Case cases[] = {
        {0xF800, 2, 3, 11, 5}, {0x07E0, 2, 2, 5, 6},     {0x001F, 2, 3, 0, 5}, {0xFF000000, 4, 0, 24, 8},
        {0x0F00, 2, 4, 8, 4},  {0x0001, 2, 7, 0, 1},     {0x8000, 2, 7, 15, 1},
        // Wider than 8 bits: no reduction, no placement.
        {0xFFFF, 2, 0, 0, 16}, {0x00FFFF00, 4, 0, 0, 16},
    };
    for (const Case& c : cases) {
        // The 0xEE start values show that each output is really written, also where the right
        // answer is 0.
        BYTE shift = 0xEE, position = 0xEE, width = 0xEE;
        AnalyzeChannelMask(c.mask, c.bytes, &shift, &position, &width);
        EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
        EXPECT_EQ(position, c.position) << std::hex << c.mask;
        EXPECT_EQ(width, c.width) << std::hex << c.mask;
    }
    BYTE shift = 0xEE, position = 0xEE;
    // An empty mask must give zeros and not search for a set bit without end. Outputs the caller
    // does not want may be null.
    AnalyzeChannelMask(0, 4, &shift, &position, nullptr);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(position, 0);
    AnalyzeChannelMask(0xF800, 2, nullptr, nullptr, nullptr);
}

TEST(ColorToPixel, ReducesAndPlacesTheChannels)
{
    // A COLORREF holds red in its low byte, the reverse of the ARGB order: 0x0000FF is pure red,
    // and 0x563412 is red 0x12, green 0x34, blue 0x56.
    EXPECT_EQ(ColorrefToPixel(D3DFMT_R5G6B5, 0x0000FF, 0), 0xF800u);
    EXPECT_EQ(ColorrefToPixel(D3DFMT_A8R8G8B8, 0x563412, 0x78), 0x78123456u);
    EXPECT_EQ(ColorrefToPixel(D3DFMT_X8R8G8B8, 0x563412, 0x78), 0x00123456u);
    // Only the low byte of the alpha counts.
    EXPECT_EQ(ColorrefToPixel(D3DFMT_A4R4G4B4, 0xFFFFFF, 0x180), 0x8FFFu);
    EXPECT_EQ(ColorrefToPixel(D3DFMT_X1R5G5B5, 0xFFFFFF, 0xFF), 0x7FFFu);
    // Red 0xFF >> 3 is 31, green 0x80 >> 2 is 32 and blue 0x40 >> 3 is 8; 31 << 11 | 32 << 5 | 8
    // is 0xFC08. The alpha has no place in this format and is dropped.
    EXPECT_EQ(ArgbToPixel(D3DFMT_R5G6B5, 0x80FF8040), 0xFC08u);
    EXPECT_EQ(ArgbToPixel(D3DFMT_A4R4G4B4, 0x80FF8040), 0x8F84u);
    EXPECT_EQ(ArgbToPixel(D3DFMT_X4R4G4B4, 0x80FF8040), 0x0F84u);

    ReportRecorder reports;
    // A1R5G5B5 is a real Direct3D format that these routines do not support. The tests below use
    // it too whenever they need a refused format.
    EXPECT_EQ(ColorrefToPixel(D3DFMT_A1R5G5B5, 0xFFFFFF, 0xFF), 0u);
    EXPECT_EQ(ArgbToPixel(D3DFMT_UNKNOWN, 0xFFFFFFFF), 0u);
    EXPECT_GE(reports.Count("error"), 2u);
}

struct Conversion {
    D3DFORMAT from;
    DWORD source;
    D3DFORMAT to;
    DWORD expected;
};

TEST(ConvertPixelRows, ConvertsChannelByChannel)
{
    // Widening multiplies by 255, divides by the channel's maximum and drops the fraction: 16 of
    // 31 becomes 131 (0x83), and alpha 8 of 15 becomes 136 (0x88). Narrowing just shifts the low
    // bits away.
    const Conversion cases[] = {
        {D3DFMT_R5G6B5, 0xF800, D3DFMT_A8R8G8B8, 0xFFFF0000},
        {D3DFMT_R5G6B5, 0x8000, D3DFMT_A8R8G8B8, 0xFF830000},
        {D3DFMT_R5G6B5, 0x07E0, D3DFMT_A8R8G8B8, 0xFF00FF00},
        {D3DFMT_A8R8G8B8, 0x80FF8040, D3DFMT_R5G6B5, 0xFC08},
        {D3DFMT_A8R8G8B8, 0x80FF8040, D3DFMT_X8R8G8B8, 0x00FF8040},
        {D3DFMT_A8R8G8B8, 0x80FF8040, D3DFMT_A4R4G4B4, 0x8F84},
        {D3DFMT_A4R4G4B4, 0x8F0F, D3DFMT_A8R8G8B8, 0x88FF00FF},
        // 5 bits of 16 widen to 131, which is 32 in 6 bits.
        {D3DFMT_X1R5G5B5, 0x0200, D3DFMT_R5G6B5, 0x0400},
        // X bits are no alpha: the destination alpha is full.
        {D3DFMT_X1R5G5B5, 0xFC00, D3DFMT_A4R4G4B4, 0xFF00},
        {D3DFMT_X8R8G8B8, 0x12345678, D3DFMT_A8R8G8B8, 0xFF345678},
        // The same format is a byte copy, X bits included.
        {D3DFMT_X8R8G8B8, 0xAB123456, D3DFMT_X8R8G8B8, 0xAB123456},
        {D3DFMT_X1R5G5B5, 0x8001, D3DFMT_X1R5G5B5, 0x8001},
    };
    for (const Conversion& c : cases) {
        BYTE source[4] = {}, dest[4] = {};
        Store(source, BytesOf(c.from), c.source);
        // Buffers and pitches are 4 bytes, enough for one pixel of the widest format used.
        ASSERT_TRUE(ConvertPixelRows(1, c.to, 4, dest, 4, source, c.from, 1));
        EXPECT_EQ(Load(dest, BytesOf(c.to)), c.expected) << std::hex << c.source << " to format " << std::dec << c.to;
    }
}

TEST(ConvertPixelRows, WalksRowsByTheirPitchesAndRefusesUnknownFormats)
{
    // 3 x 2 pixels of R5G6B5 with 2 bytes of padding into A8R8G8B8 with 4.
    const WORD source[2][4] = {{0xF800, 0x07E0, 0x001F, 0x1234}, {0xFFFF, 0x0000, 0x8000, 0x5678}};
    // The ones mark memory that must survive: column 3 is padding and has to read 1 afterwards.
    DWORD dest[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    // Mind the argument order: row count, destination format, source pitch (8), destination bits,
    // destination pitch (16), source bits, source format, width. The pitches differ here, so
    // swapping them would break the second row.
    ASSERT_TRUE(ConvertPixelRows(2, D3DFMT_A8R8G8B8, 8, reinterpret_cast<BYTE*>(dest), 16,
                                 reinterpret_cast<const BYTE*>(source), D3DFMT_R5G6B5, 3));
    const DWORD expected[2][4] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 1}, {0xFFFFFFFF, 0xFF000000, 0xFF830000, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest[y][x], expected[y][x]) << x << "," << y;

    ReportRecorder reports;
    BYTE bytes[4] = {};
    // Each side is tried alone with the unsupported format, since either one must stop the
    // conversion.
    EXPECT_FALSE(ConvertPixelRows(1, D3DFMT_A1R5G5B5, 4, bytes, 4, bytes, D3DFMT_R5G6B5, 1));
    EXPECT_FALSE(ConvertPixelRows(1, D3DFMT_R5G6B5, 4, bytes, 4, bytes, D3DFMT_A1R5G5B5, 1));
    EXPECT_GE(reports.Count("error"), 2u);
}

TEST(FillRows, FillsWidthPixelsOfEveryRow)
{
    struct Case {
        void (*fill)(BYTE*, LONG, DWORD, UINT, UINT);
        UINT bytes;
    };
    for (const Case& c : {Case{FillRows8, 1}, Case{FillRows16, 2}, Case{FillRows32, 4}}) {
        // Three pixels and 2 bytes of padding for each row. The buffer has three rows but only two
        // are filled, so overruns to the right and below both show up as a lost 0xEE.
        const LONG pitch = LONG(3 * c.bytes + 2);
        std::vector<BYTE> bits(size_t(pitch) * 3, 0xEE);
        c.fill(bits.data(), pitch, 0x89ABCDEF, 3, 2);
        for (LONG i = 0; i < LONG(bits.size()); ++i) {
            const bool inside = i / pitch < 2 && i % pitch < LONG(3 * c.bytes);
            // Picks the byte of the fill value that belongs at this place in its pixel. One-byte
            // pixels hold 0xEF, two-byte pixels EF CD, four-byte pixels EF CD AB 89.
            const BYTE want = inside ? BYTE(0x89ABCDEF >> (8 * ((i % pitch) % c.bytes))) : 0xEE;
            EXPECT_EQ(bits[size_t(i)], want) << c.bytes << " bytes, byte " << i;
        }
    }
}

// Owns the device and whatever the tests create through Surface and Texture. The pointers handed
// to tests are borrowed and must not be released by them.
class GsCopyTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // device without checking it.
    void SetUp() override { ASSERT_EQ(m_device.Result(), D3D_OK); }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so these references are given back while
        // the device still exists.
        for (IDirect3DSurface9* surface : m_surfaces)
            surface->Release();
        for (IDirect3DTexture9* texture : m_textures)
            texture->Release();
    }

    // Pixel (x, y) holds pattern(x, y).
    IDirect3DSurface9* Surface(UINT width, UINT height, D3DFORMAT format, DWORD (*pattern)(UINT, UINT))
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, &surface, nullptr),
                  D3D_OK);
        if (surface) {
            // Recorded before the pattern is written, so the surface is released even if writing
            // fails.
            m_surfaces.push_back(surface);
            Write(surface, pattern);
        }
        return surface;
    }

    IDirect3DTexture9* Texture(UINT edge, D3DFORMAT format, DWORD (*pattern)(UINT, UINT))
    {
        IDirect3DTexture9* texture = nullptr;
        // One level only, in system memory, which lets the test lock it for writing and reading.
        EXPECT_EQ(m_device->CreateTexture(edge, edge, 1, 0, format, D3DPOOL_SYSTEMMEM, &texture, nullptr), D3D_OK);
        if (texture) {
            m_textures.push_back(texture);
            IDirect3DSurface9* level = nullptr;
            EXPECT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
            Write(level, pattern);
            // GetSurfaceLevel adds a reference of its own, separate from the one kept on the
            // texture.
            level->Release();
        }
        return texture;
    }

    static void Write(IDirect3DSurface9* surface, DWORD (*pattern)(UINT, UINT))
    {
        D3DSURFACE_DESC desc;
        // ASSERT leaves the function at once, so nothing is written through an unset lock. It is
        // allowed here because the function returns void.
        ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        const UINT bytes = BytesOf(desc.Format);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                Store(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * bytes, bytes, pattern(x, y));
        surface->UnlockRect();
    }

    // Returns the pixels row after row without the pitch padding, so pixel (x, y) is at y * width
    // + x and two reads of equally sized surfaces can be compared directly. A failed lock gives an
    // empty list.
    static std::vector<DWORD> Read(IDirect3DSurface9* surface)
    {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(surface->GetDesc(&desc), D3D_OK);
        D3DLOCKED_RECT locked;
        std::vector<DWORD> pixels;
        if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return pixels;
        const UINT bytes = BytesOf(desc.Format);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                pixels.push_back(Load(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * bytes, bytes));
        surface->UnlockRect();
        return pixels;
    }

    static std::vector<DWORD> Read(IDirect3DTexture9* texture)
    {
        IDirect3DSurface9* level = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
        std::vector<DWORD> pixels = Read(level);
        level->Release();
        return pixels;
    }

    // Marks pixels that no operation has touched. In a 16-bit surface only the low half is stored,
    // so it reads back as 0x1111 there.
    static DWORD Blank(UINT, UINT) { return 0x11111111; }
    // Red grows with x, blue with y, in R5G6B5.
    static DWORD Ramp565(UINT x, UINT y) { return (x << 11) | (y & 0x1F); }

    D3D9TestDevice m_device{64, 64};
    std::vector<IDirect3DSurface9*> m_surfaces;
    std::vector<IDirect3DTexture9*> m_textures;
};

TEST_F(GsCopyTest, CopiesARectangleToAPositionConverting)
{
    IDirect3DSurface9* const source = Surface(4, 4, D3DFMT_R5G6B5, Ramp565);
    IDirect3DSurface9* const dest = Surface(6, 3, D3DFMT_A8R8G8B8, Blank);
    // Takes columns 1 and 2 of rows 2 and 3. Placed at (4, 1), they exactly fill the lower right 2
    // x 2 corner of the 6 x 3 destination.
    const RECT from{1, 2, 3, 4};
    ASSERT_EQ(GsCopySurface(dest, 4, 1, source, &from), S_OK);
    const std::vector<DWORD> pixels = Read(dest);
    for (UINT y = 0; y < 3; ++y) {
        for (UINT x = 0; x < 6; ++x) {
            DWORD want = 0x11111111;
            if (x >= 4 && y >= 1) {
                // Maps the destination pixel back to its source: (5, 2) comes from (2, 3), so red
                // is 2 * 255 / 31 = 16, blue is 3 * 255 / 31 = 24 and the pixel is 0xFF100018. The
                // source has no alpha, so it becomes full.
                const UINT red = x - 4 + 1, blue = y - 1 + 2;
                want = 0xFF000000 | ((red * 255 / 31) << 16) | (blue * 255 / 31);
            }
            EXPECT_EQ(pixels[y * 6 + x], want) << x << "," << y;
        }
    }
}

TEST_F(GsCopyTest, CopiesWholeSurfacesAndTextureLevels)
{
    IDirect3DSurface9* const source = Surface(4, 4, D3DFMT_R5G6B5, Ramp565);
    IDirect3DSurface9* const copy = Surface(4, 4, D3DFMT_R5G6B5, Blank);
    ASSERT_EQ(GsCopySurface(copy, 0, 0, source, nullptr), S_OK);
    EXPECT_EQ(Read(copy), Read(source));

    IDirect3DTexture9* const texture = Texture(8, D3DFMT_R5G6B5, Blank);
    ASSERT_EQ(GsCopySurfaceToTexture(texture, 4, 4, source, nullptr), S_OK);
    const std::vector<DWORD> level = Read(texture);
    EXPECT_EQ(level[0], 0x1111u);
    // Texel (6, 5) lies 2 right and 1 below the target position (4, 4), so it holds source pixel
    // (2, 1).
    EXPECT_EQ(level[5 * 8 + 6], Ramp565(2, 1));

    IDirect3DTexture9* const other = Texture(8, D3DFMT_A8R8G8B8, Blank);
    const RECT corner{4, 4, 8, 8};
    ASSERT_EQ(GsCopyTexture(other, 0, 0, texture, &corner), S_OK);
    const std::vector<DWORD> converted = Read(other);
    // The corner copied above now goes back to the origin, so (2, 1) again shows source pixel (2,
    // 1), this time widened. Texel (4, 4) is the first one diagonally past the 4 x 4 copy.
    EXPECT_EQ(converted[1 * 8 + 2], 0xFF000000 | ((2 * 255 / 31) << 16) | (255 / 31));
    EXPECT_EQ(converted[4 * 8 + 4], 0x11111111u);
}

TEST_F(GsCopyTest, RefusesBadArgumentsAndRectanglesOutsideEitherSurface)
{
    IDirect3DSurface9* const source = Surface(4, 4, D3DFMT_R5G6B5, Ramp565);
    IDirect3DSurface9* const dest = Surface(4, 4, D3DFMT_R5G6B5, Blank);
    IDirect3DSurface9* const unknown = Surface(4, 4, D3DFMT_A1R5G5B5, Blank);
    IDirect3DTexture9* const texture = Texture(4, D3DFMT_R5G6B5, Blank);
    struct Case {
        const char* name;
        LONG x, y;
        RECT from;
    };
    // Both surfaces are 4 x 4, and each row breaks one limit. In the last row 0x7FFFFFFF + 2 does
    // not fit a LONG; a wrapped negative end must not pass for one inside the surface.
    const Case outside[] = {
        {"width 0", 0, 0, {1, 1, 1, 3}},           {"height below 0", 0, 0, {1, 3, 2, 1}},
        {"source left below 0", 0, 0, {-1, 0, 2, 2}}, {"source past the right", 0, 0, {2, 0, 5, 2}},
        {"source past the bottom", 0, 0, {0, 3, 1, 5}}, {"destination x below 0", -1, 0, {0, 0, 2, 2}},
        {"destination past the bottom", 0, 3, {0, 0, 2, 2}},
        {"destination end overflows", 0x7FFFFFFF, 0, {0, 0, 2, 2}},
    };
    ReportRecorder reports;
    for (const Case& c : outside) {
        EXPECT_EQ(GsCopySurface(dest, c.x, c.y, source, &c.from), E_INVALIDARG) << c.name;
    }
    // Exactly one report for each refusal, and the read below proves that no part of the rectangle
    // was written before it was refused.
    EXPECT_EQ(reports.Count("error"), std::size(outside));
    EXPECT_EQ(Read(dest), std::vector<DWORD>(16, 0x1111));

    EXPECT_EQ(GsCopySurface(nullptr, 0, 0, source, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopySurface(dest, 0, 0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopyTexture(texture, 0, 0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopyTexture(nullptr, 0, 0, texture, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopySurfaceToTexture(nullptr, 0, 0, source, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsCopySurfaceToTexture(texture, 0, 0, nullptr, nullptr), E_INVALIDARG);

    // The sizes and pointers are valid here, so an unsupported format on either side gives E_FAIL,
    // not E_INVALIDARG.
    EXPECT_EQ(GsCopySurface(unknown, 0, 0, source, nullptr), E_FAIL);
    EXPECT_EQ(GsCopySurface(dest, 0, 0, unknown, nullptr), E_FAIL);
    // Both surfaces are unlocked again after the failure.
    EXPECT_EQ(GsCopySurface(dest, 0, 0, source, nullptr), S_OK);
}

TEST_F(GsCopyTest, FillsTheRectangleCutToTheSurface)
{
    IDirect3DSurface9* const surface = Surface(8, 8, D3DFMT_R5G6B5, Blank);
    // Unlike a copy, a fill cuts its rectangle to the surface. This one shrinks to columns and
    // rows 0 to 4.
    const RECT overhang{-10, -10, 5, 5};
    ASSERT_EQ(GsFillSurfaceRect(surface, 0x0000FF, 0, &overhang), S_OK);
    std::vector<DWORD> pixels = Read(surface);
    for (UINT i = 0; i < 64; ++i)
        EXPECT_EQ(pixels[i], i % 8 < 5 && i / 8 < 5 ? 0xF800u : 0x1111u) << i;

    // A rectangle with left beyond right covers nothing, but the fill still succeeds. The next one
    // is cut to the last 2 x 2 pixels, which leaves (5, 5) outside both it and the first fill.
    const RECT inverted{20, 20, 10, 30};
    const RECT beyond{6, 6, 20, 20};
    ASSERT_EQ(GsFillSurfaceRect(surface, 0xFF0000, 0, &inverted), S_OK);
    ASSERT_EQ(GsFillSurfaceRect(surface, 0x00FF00, 0, &beyond), S_OK);
    pixels = Read(surface);
    EXPECT_EQ(pixels[5 * 8 + 5], 0x1111u);
    EXPECT_EQ(pixels[6 * 8 + 6], 0x07E0u);
    EXPECT_EQ(pixels[7 * 8 + 7], 0x07E0u);

    IDirect3DSurface9* const wide = Surface(3, 2, D3DFMT_A8R8G8B8, Blank);
    // A null rectangle means the whole surface. The format has alpha, so 0x78 lands in the top
    // byte.
    ASSERT_EQ(GsFillSurfaceRect(wide, 0x563412, 0x78, nullptr), S_OK);
    EXPECT_EQ(Read(wide), std::vector<DWORD>(6, 0x78123456));

    ReportRecorder reports;
    EXPECT_EQ(GsFillSurfaceRect(nullptr, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(GsFillSurfaceRect(Surface(2, 2, D3DFMT_A1R5G5B5, Blank), 0, 0, nullptr), E_FAIL);
    EXPECT_GE(reports.Count("error"), 2u);
}

}  // namespace
