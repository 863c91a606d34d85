/*
 * Drives textures through the Direct3D 9 device and checks what comes back, bit by bit or as drawn
 * pixels. Most data starts as texels written through a lock on a system-memory texture, passes to
 * a default-pool texture with UpdateTexture, and is then read back or drawn to a 16 by 16 back
 * buffer. The format tests run once per row of a table of pixel layouts; the others cover dirty
 * regions, refused calls, lock rules and generated mipmaps. Each test makes its own device, so no
 * state passes between them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Platform/D3D9/D3DX9.h"
#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"

namespace {

// A row of the parameter table. The bits outside `used` may come back as anything, so comparisons
// mask with it, while `alpha` set to 0 doubles as the flag for a format with no alpha channel.
struct FormatCase {
    const char* name;
    D3DFORMAT format;
    UINT bytes;
    // Bits the format keeps, and its alpha bits (0: the texels are opaque).
    DWORD used;
    DWORD alpha;
};

// `alpha` must lie within `used`. A row added here also needs a case in MasksOf, whose default
// would otherwise read the new format as X4R4G4B4.
const FormatCase kFormats[] = {
    {"A8R8G8B8", D3DFMT_A8R8G8B8, 4, 0xFFFFFFFF, 0xFF000000}, {"X8R8G8B8", D3DFMT_X8R8G8B8, 4, 0x00FFFFFF, 0},
    {"R5G6B5", D3DFMT_R5G6B5, 2, 0xFFFF, 0},                   {"X1R5G5B5", D3DFMT_X1R5G5B5, 2, 0x7FFF, 0},
    {"A1R5G5B5", D3DFMT_A1R5G5B5, 2, 0xFFFF, 0x8000},         {"A4R4G4B4", D3DFMT_A4R4G4B4, 2, 0xFFFF, 0xF000},
    {"X4R4G4B4", D3DFMT_X4R4G4B4, 2, 0x0FFF, 0},
};

// Smaller than the 16 pixel back buffer, so a whole texture can be drawn at one texel per pixel,
// and even, so the render-target test can split it into equal halves.
constexpr UINT kEdge = 8;

// Reads a texel of up to four bytes. The copy goes through memcpy because a texel's address need
// not suit a DWORD.
DWORD ReadPixel(const BYTE* p, UINT bytes)
{
    // Starts at zero because a 16-bit texel fills only the low two bytes, and the rest must not
    // hold stray bits.
    DWORD value = 0;
    std::memcpy(&value, p, bytes);
    return value;
}

// One channel of a pixel widened to 8 bits.
int Widen(DWORD pixel, DWORD mask)
{
    // A channel the format lacks counts as full, which makes alpha opaque. The early return also
    // keeps a zero mask away from __builtin_ctz, whose result is undefined for 0, and from a
    // division by zero.
    if (mask == 0)
        return 255;
    // The mask gives both the shift and the largest value. For the green mask 0x07E0, low is 5 and
    // max is 63, so a stored 32 becomes 32 * 255 / 63 = 129, rounded down.
    const int low = __builtin_ctz(mask);
    const DWORD max = mask >> low;
    return static_cast<int>(((pixel & mask) >> low) * 255 / max);
}

// The field order matters: MasksOf fills it by position, alpha first. A zero alpha mask makes
// Widen answer 255.
struct Masks {
    DWORD a, r, g, b;
};

Masks MasksOf(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return {0xFF000000, 0xFF0000, 0xFF00, 0xFF};
    case D3DFMT_X8R8G8B8:
        return {0, 0xFF0000, 0xFF00, 0xFF};
    case D3DFMT_R5G6B5:
        return {0, 0xF800, 0x07E0, 0x001F};
    case D3DFMT_X1R5G5B5:
        return {0, 0x7C00, 0x03E0, 0x001F};
    case D3DFMT_A1R5G5B5:
        return {0x8000, 0x7C00, 0x03E0, 0x001F};
    case D3DFMT_A4R4G4B4:
        return {0xF000, 0x0F00, 0x00F0, 0x000F};
    // Takes X4R4G4B4, the one format of the table without a case of its own.
    default:
        return {0, 0x0F00, 0x00F0, 0x000F};
    }
}

// Carries only the parameter; each test builds its device itself, at the start of its body.
class FormatTest : public testing::TestWithParam<FormatCase> {};

// Lock and fill in system memory, upload to video memory, read back: the bits
// come back as they were, and drawn they show their colour (alpha one without an alpha channel).
TEST_P(FormatTest, RoundTripsThroughLockUploadAndReadBack)
{
    const FormatCase& c = GetParam();
    // Declared ahead of the pointers below: locals are destroyed in reverse order, so an ASSERT
    // that returns early still destroys them before the device.
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> source;
    ComPtr<IDirect3DTexture9> texture;
    ComPtr<IDirect3DSurface9> readBack;
    // UpdateTexture copies from system memory to the default pool, so the pair shares size and
    // format and differs in pool.
    ASSERT_EQ(device->CreateTexture(kEdge, kEdge, 1, 0, c.format, D3DPOOL_SYSTEMMEM, source.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(kEdge, kEdge, 1, 0, c.format, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(kEdge, kEdge, c.format, D3DPOOL_SYSTEMMEM, readBack.Out(), nullptr),
              D3D_OK);

    // Seeded with the format's value, so each format has its own texels and a failure repeats on
    // the next run.
    std::mt19937 random(static_cast<unsigned>(c.format));
    std::vector<DWORD> written(kEdge * kEdge);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(source->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The pitch may be larger than a row of texels, so rows are stepped by the pitch and not by
    // kEdge * bytes.
    ASSERT_GE(static_cast<UINT>(locked.Pitch), kEdge * c.bytes);
    for (UINT y = 0; y < kEdge; ++y) {
        for (UINT x = 0; x < kEdge; ++x) {
            DWORD value = random();
            // Replaces the random alpha with all ones on odd rows and zero on even ones. For
            // A4R4G4B4, row 1 gets 0xF000 and row 0 gets nothing, so in the drawing below odd rows
            // show the texel and even rows the white behind it.
            if (c.alpha)
                value = (value & ~c.alpha) | ((y & 1) ? c.alpha : 0);
            // Only the expectation is masked. The raw value goes into the texture, so the unused
            // bits of the X formats hold noise that must not affect the drawing.
            written[y * kEdge + x] = value & c.used;
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * c.bytes, &value, c.bytes);
        }
    }
    ASSERT_EQ(source->UnlockRect(0), D3D_OK);
    ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);

    // The default-pool texture cannot be locked, so its level is copied to a system-memory surface
    // that can.
    ComPtr<IDirect3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, level.Out()), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(readBack, nullptr, nullptr, level, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    level.Reset();
    ASSERT_EQ(readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < kEdge; ++y) {
        for (UINT x = 0; x < kEdge; ++x) {
            const DWORD got = ReadPixel(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * c.bytes, c.bytes);
            // The mask drops the unused bits, which need not survive the trip.
            EXPECT_EQ(got & c.used, written[y * kEdge + x]) << c.name << " at (" << x << ", " << y << ")";
        }
    }
    readBack->UnlockRect();

    // Drawn with alpha blending over white, each texel shows its widened colour.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Takes the stage's alpha from its first argument alone instead of combining two, so that the
    // blend follows the texel's alpha.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTexture(0, texture);
    // The quad is as large as the texture, so pixel (x, y) shows texel (x, y), as the loop below
    // assumes.
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, kEdge, kEdge, 0xFFFFFFFF), D3D_OK);
    // A bound texture is referenced by the device; unbinding it lets the Reset below drop the last
    // use.
    device->SetTexture(0, nullptr);
    const std::vector<DWORD> pixels = device.BackBuffer();
    const Masks masks = MasksOf(c.format);
    for (UINT y = 0; y < kEdge; ++y) {
        for (UINT x = 0; x < kEdge; ++x) {
            const DWORD texel = written[y * kEdge + x];
            const int alpha = Widen(texel, masks.a);
            // The back buffer is 16 pixels wide, while the texels are kEdge to a row.
            const DWORD got = pixels[y * 16 + x];
            const DWORD channelMasks[3] = {masks.r, masks.g, masks.b};
            for (int i = 0; i < 3; ++i) {
                // Source-alpha blending over white, with 127 added to round to nearest. A channel
                // of 200 gives (200 * 255 + 127) / 255 = 200 at alpha 255, and (255 * 255 + 127) /
                // 255 = 255 at alpha 0.
                const int expected = (Widen(texel, channelMasks[i]) * alpha + 255 * (255 - alpha) + 127) / 255;
                // The shift runs 16, 8, 0 for red, green and blue. One step of difference is
                // allowed because Widen rounds down where the device may round to nearest.
                EXPECT_NEAR(static_cast<int>((got >> (16 - 8 * i)) & 0xFF), expected, 1)
                    << c.name << " at (" << x << ", " << y << ") channel " << i;
            }
        }
    }
    readBack.Reset();
    texture.Reset();
    source.Reset();
}

// A render-target texture of the format keeps the bits drawn into it.
TEST_P(FormatTest, RenderTargetTextureStoresItsFormat)
{
    const FormatCase& c = GetParam();
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(kEdge, kEdge, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, target.Out(),
                                    nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> level;
    ComPtr<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(target->GetSurfaceLevel(0, level.Out()), D3D_OK);
    // Kept so that the back buffer can be put back as the target once the texture has been
    // cleared.
    ASSERT_EQ(device->GetRenderTarget(0, backBuffer.Out()), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    // Full and empty channels are exact in every format.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0), D3D_OK);
    // Covers rows 0 to 3. The second clear therefore overwrites the top half and leaves the first
    // colour below.
    const D3DRECT half{0, 0, kEdge, kEdge / 2};
    ASSERT_EQ(device->Clear(1, &half, D3DCLEAR_TARGET, 0x0000FF00, 1.0f, 0), D3D_OK);
    // Takes the texture's level off the device before it is read and released.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    backBuffer.Reset();

    std::vector<DWORD> argb;
    ASSERT_EQ(D3D9ReadSurface(level, argb), D3D_OK);
    // The second clear wrote alpha 0. A format with alpha bits keeps it, and one without reads
    // back as opaque.
    const DWORD top = c.alpha ? 0x0000FF00 : 0xFF00FF00;
    // Row 1 lies in the half cleared twice, row 6 in the half cleared once.
    EXPECT_EQ(argb[1 * kEdge + 3], top) << c.name;
    EXPECT_EQ(argb[6 * kEdge + 3], 0xFFFF00FFu) << c.name;
    level.Reset();
    target.Reset();
}

// The format's name becomes the last part of the test's name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// Fills a system-memory texture's rectangle with one value through a lock.
void FillRect(IDirect3DTexture9* texture, const RECT& rect, DWORD value, DWORD flags = 0)
{
    // The flags decide whether the write is noticed: with D3DLOCK_NO_DIRTY_UPDATE the texels
    // change but the region is not marked for the next UpdateTexture.
    WriteTexels(texture, rect, [value](UINT, UINT) { return value; }, flags);
}

TEST(TextureTest, UpdateTextureCopiesOnlyDirtyRegions)
{
    constexpr UINT kSize = 32;
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> source;
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    const RECT all{0, 0, kSize, kSize};
    FillRect(source, all, 0xFF111111);
    // A new texture is dirty all over.
    ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);

    // The three rectangles do not overlap, so each texel has a single expected colour. Right and
    // bottom are exclusive: `first` covers columns 2 to 5 and rows 3 to 8.
    const RECT first{2, 3, 6, 9}, second{20, 20, 30, 24}, hidden{10, 10, 14, 14};
    FillRect(source, first, 0xFF222222);
    FillRect(source, second, 0xFF333333);
    FillRect(source, hidden, 0xFF444444, D3DLOCK_NO_DIRTY_UPDATE);
    ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);
    // Tests the same half-open bounds as the lock. The casts bring the coordinates to the signed
    // type of RECT.
    auto inside = [](const RECT& r, UINT x, UINT y) {
        return static_cast<LONG>(x) >= r.left && static_cast<LONG>(x) < r.right && static_cast<LONG>(y) >= r.top &&
               static_cast<LONG>(y) < r.bottom;
    };
    std::vector<DWORD> texels = ReadTexels(texture);
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) {
            // `hidden` has no branch of its own: its texels changed in the source without being
            // marked, so the copy still shows the first fill there.
            const DWORD expected = inside(first, x, y)    ? 0xFF222222
                                   : inside(second, x, y) ? 0xFF333333
                                                          : 0xFF111111;
            ASSERT_EQ(texels[y * kSize + x], expected) << "(" << x << ", " << y << ")";
        }
    }

    // The copy took the dirty regions: a second copy changes nothing until one is added.
    FillRect(source, first, 0xFF555555, D3DLOCK_NO_DIRTY_UPDATE);
    // With nothing marked the call still succeeds, but the 0xFF555555 just written stays in the
    // source. Texel (3, 4), inside `first`, keeps its older colour.
    ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);
    EXPECT_EQ(ReadTexels(texture)[4 * kSize + 3], 0xFF222222u);
    // Marks a region without writing to it. The 0xFF444444 put there earlier now crosses over,
    // while `first` stays behind because only the marked part is copied.
    ASSERT_EQ(source->AddDirtyRect(&hidden), D3D_OK);
    ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);
    texels = ReadTexels(texture);
    EXPECT_EQ(texels[11 * kSize + 11], 0xFF444444u);
    EXPECT_EQ(texels[4 * kSize + 3], 0xFF222222u);
    texture.Reset();
    source.Reset();
}

TEST(TextureTest, UpdateTextureRefusesMismatchedTextures)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> source;
    ComPtr<IDirect3DTexture9> other;
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_SYSTEMMEM, other.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    // Same format and level count, but 16 by 16 against 32 by 32.
    EXPECT_EQ(device->UpdateTexture(source, texture), D3DERR_INVALIDCALL);
    // `other` differs in format as well as in size.
    EXPECT_EQ(device->UpdateTexture(other, texture), D3DERR_INVALIDCALL);
    // The direction is wrong here: the source is in the default pool and the destination in system
    // memory.
    EXPECT_EQ(device->UpdateTexture(texture, source), D3DERR_INVALIDCALL);
    texture.Reset();
    other.Reset();
    source.Reset();
}

TEST(TextureTest, LevelsAndLockRules)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> chain;
    ComPtr<IDirect3DTexture9> generated;
    ComPtr<IDirect3DTexture9> video;
    // A level count of 0 asks for the whole chain. Halving 256 down to 1 takes eight steps, which
    // gives nine levels, with level 8 being 1 by 1.
    ASSERT_EQ(device->CreateTexture(256, 256, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, chain.Out(), nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(256, 256, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, generated.Out(),
                                    nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, video.Out(), nullptr), D3D_OK);
    EXPECT_EQ(chain->GetLevelCount(), 9u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(chain->GetLevelDesc(8, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    // A texture that makes its own mipmaps shows one level.
    EXPECT_EQ(generated->GetLevelCount(), 1u);
    ComPtr<IDirect3DTexture9> refused;
    // Of an automatic chain the caller may see only the top level, so asking for two levels is
    // refused.
    EXPECT_EQ(device->CreateTexture(64, 64, 2, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, refused.Out(),
                                    nullptr),
              D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked{};
    // Video memory does not lock unless dynamic; a lock is not taken twice.
    EXPECT_EQ(video->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(chain->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The refused second lock leaves the first in force: one unlock ends it, and the next unlock
    // has nothing to release.
    EXPECT_EQ(chain->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(chain->UnlockRect(0), D3D_OK);
    EXPECT_EQ(chain->UnlockRect(0), D3DERR_INVALIDCALL);
    // The right edge passes the width of 256 by one. The level is unlocked by now, so the
    // rectangle is the reason for the refusal.
    const RECT outside{250, 0, 257, 4};
    EXPECT_EQ(chain->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);

    ComPtr<IDirect3DSurface9> target;
    // The FALSE argument asks for a target that is not lockable, hence the refusal below.
    ASSERT_EQ(device->CreateRenderTarget(16, 16, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, target.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(target->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    target.Reset();

    // The back buffer is lockable, as the game asks.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
    ComPtr<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Compares the colour only; the top byte is left out because a back buffer need not store
    // alpha.
    EXPECT_EQ(*static_cast<DWORD*>(locked.pBits) & 0xFFFFFF, 0x123456u);
    backBuffer->UnlockRect();
    backBuffer.Reset();

    video.Reset();
    generated.Reset();
    chain.Reset();
}

TEST(TextureTest, GeneratedMipmapsFollowTheTopLevel)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> source;
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out(), nullptr), D3D_OK);
    // Level count 0 together with the autogenerate flag gives a chain that the device fills from
    // the top level.
    ASSERT_EQ(device->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(),
                                    nullptr),
              D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // Without a mip filter only the top level would be sampled, and the test would pass even if
    // the small levels were never made.
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, texture);
    // Two rounds, so that small levels left over from the first colour show up in the second.
    for (DWORD colour : {0xFF2040E0u, 0xFFE04020u}) {
        FillRect(source, RECT{0, 0, 64, 64}, colour);
        ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);
        // Drawn at an eighth of its size the texture samples its small levels.
        ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 8, 8, 0xFFFFFFFF), D3D_OK);
        // The texture is one flat colour, so whatever levels and texels the filters mix, the
        // result must match exactly. Pixel (4, 4) lies inside the 8 by 8 quad.
        EXPECT_EQ(device.BackBuffer()[4 * 16 + 4], colour);
    }
    device->SetTexture(0, nullptr);
    texture.Reset();
    source.Reset();
}

}  // namespace
