/*
 * Exercises video textures and the system-memory textures they are filled from. A CSTexture holds
 * the content, SetSourceTexture links it to one CVTexture, and Update copies what has changed into
 * video memory. The tests follow that link through relinking, release from either side, temporary
 * release and a lost device, and check the texels by reading them back or by drawing. Video
 * textures are created and released through CGraphics, while the source textures belong to the
 * tests.
 */
#include "Common/DirectGraphics/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Lib/app/GameResult.h"
#include "support/D3D9TestDevice.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// A system-memory texture of the default format whose texels are all `argb`.
std::unique_ptr<CSTexture> MakeSource(CGraphics& graphics, UINT edge, DWORD argb)
{
    auto source = std::make_unique<CSTexture>();
    EXPECT_EQ(source->Create(&graphics, edge, kFormatDefault), S_OK);
    const LONG size = static_cast<LONG>(edge);
    // The rectangle covers the whole texture and the write marks it as changed, so the first
    // Update after linking has everything to upload.
    WriteTexels(source->GetTexture(), RECT{0, 0, size, size}, [&](UINT, UINT) { return argb; });
    return source;
}

std::vector<DWORD> Texels(const CTexture& texture)
{
    return ReadTexels(texture.GetTexture());
}

// Draws the texture over the top-left 16 x 16 pixels of a black back buffer
// and answers the pixel in their middle.
DWORD DrawnPixel(CGraphics& graphics, CTexture& texture)
{
    IDirect3DDevice9* const device = graphics.GetDevice();
    graphics.SetClearColor(0x000000);
    graphics.Clear();
    // The default states go in before the texture and the blend state are set, since applying them
    // later could undo both.
    graphics.ApplyDefaultStateBlock();
    device->SetTexture(0, texture.GetTexture());
    // With blending off the texel replaces the black background whatever its alpha, so the pixel
    // read back is the texture's own colour.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    EXPECT_EQ(DrawTestQuad(device, 0, 0, 16, 16, 0xFFFFFFFF), D3D_OK);
    // The device holds a reference to a bound texture. Left bound, a texture in the default pool
    // would outlive its release and make a later device reset fail.
    device->SetTexture(0, nullptr);
    std::vector<DWORD> pixels;
    EXPECT_EQ(D3D9ReadBackBuffer(device, pixels), D3D_OK);
    // Row 8, column 8 of a tightly packed image: index 520 when the back buffer is 64 pixels wide.
    return pixels[8 * graphics.GetBackBufferWidth() + 8];
}

}  // namespace

TEST(TextureTest, VideoTexturesGenerateMipmapsUnlessSwitchedOff)
{
    struct Case {
        bool mipmaps;
        UINT levels;
        UINT expectedLevels;
        DWORD expectedUsage;
    };
    // Zero levels ask for a full chain. With mipmaps on, that becomes automatic generation and the
    // level count stays 0; with mipmaps off it becomes a single level. An explicit level count of
    // 1 gets no generation even with mipmaps on.
    for (const Case& c : {Case{true, 0, 0, D3DUSAGE_AUTOGENMIPMAP}, Case{false, 0, 1, 0}, Case{true, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.mipmaps << " " << c.levels);
        GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64, .mipmaps = c.mipmaps});
        ASSERT_EQ(device.Create(), D3D_OK);
        CVTexture* texture = nullptr;
        ASSERT_EQ(device.graphics.CreateTexture(&texture, 64, c.levels, kFormatDefault, false, "mip"), S_OK);
        EXPECT_EQ(texture->GetLevels(), c.expectedLevels);
        EXPECT_EQ(texture->GetUsage(), c.expectedUsage);
        EXPECT_EQ(texture->GetEdge(), 64u);
        EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
        EXPECT_EQ(texture->GetPool(), D3DPOOL_DEFAULT);
    }
}

TEST(TextureTest, SourceLinksAreMutualAndChecked)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* first = nullptr;
    CVTexture* second = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&first, 32, 1, kFormatDefault, false, "first"), S_OK);
    ASSERT_EQ(graphics.CreateTexture(&second, 32, 1, kFormatDefault, false, "second"), S_OK);
    const auto source = MakeSource(graphics, 32, 0xFF00FF00);
    ASSERT_EQ(first->SetSourceTexture(source.get()), S_OK);
    EXPECT_EQ(first->GetSourceTexture(), source.get());
    EXPECT_EQ(source->GetLinkedVideoTexture(), first);

    {
        // The recorder lives only in this block, so the count covers just these refusals.
        ReportRecorder reports;
        CSTexture wrongEdge;
        CSTexture wrongFormat;
        CSTexture empty;
        ASSERT_EQ(wrongEdge.Create(&graphics, 16, kFormatDefault), S_OK);
        ASSERT_EQ(wrongFormat.Create(&graphics, 32, D3DFMT_R5G6B5), S_OK);
        EXPECT_EQ(first->SetSourceTexture(&wrongEdge), E_INVALID_DATA);
        EXPECT_EQ(first->SetSourceTexture(&wrongFormat), E_INVALID_DATA);
        EXPECT_EQ(first->SetSourceTexture(&empty), E_INVALIDARG);
        // Null is refused like any unusable source; it does not serve to cut an existing link.
        EXPECT_EQ(first->SetSourceTexture(nullptr), E_INVALIDARG);
        CVTexture uncreated;
        EXPECT_EQ(uncreated.SetSourceTexture(source.get()), E_OBJECT_MISSING);
        EXPECT_EQ(reports.Count("error"), 5u);
        // The earlier link is left in place.
        EXPECT_EQ(first->GetSourceTexture(), source.get());
        EXPECT_EQ(source->GetLinkedVideoTexture(), first);
    }

    // A source serves one video texture at a time.
    ASSERT_EQ(second->SetSourceTexture(source.get()), S_OK);
    // Linking the source to the second texture also clears the first texture's side, so neither
    // end keeps a pointer to a partner that has moved on.
    EXPECT_EQ(first->GetSourceTexture(), nullptr);
    EXPECT_EQ(source->GetLinkedVideoTexture(), second);
    ASSERT_EQ(second->Update(false), S_OK);
    EXPECT_EQ(Texels(*second)[100], 0xFF00FF00u);

    // Either side's release ends the link.
    source->Release();
    // The source object still exists after its Release, but the video texture must no longer point
    // to it.
    EXPECT_EQ(second->GetSourceTexture(), nullptr);
    const auto other = MakeSource(graphics, 32, 0xFF0000FF);
    ASSERT_EQ(second->SetSourceTexture(other.get()), S_OK);
    EXPECT_TRUE(graphics.ReleaseTexture(second));
    // Only the source's side is checked, because the video texture was given up to CGraphics and
    // its pointer must not be used any more.
    EXPECT_EQ(other->GetLinkedVideoTexture(), nullptr);
}

TEST(TextureTest, UpdateUploadsOnlyOnTheDeviceThread)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* texture = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&texture, 16, 1, kFormatDefault, false, "upload"), S_OK);
    // Without a source there is nothing to upload, which counts as S_FALSE and not as an error.
    EXPECT_EQ(texture->Update(true), S_FALSE);

    const auto source = MakeSource(graphics, 16, 0xFF112233);
    ASSERT_EQ(texture->SetSourceTexture(source.get()), S_OK);
    WriteTexels(source->GetTexture(), RECT{0, 0, 16, 16}, [](UINT, UINT) { return 0xFF445566u; });
    {
        ReportRecorder reports;
        HRESULT hr = S_OK;
        // The result is read right after this call, so the helper has to finish the other thread's
        // work before it returns.
        GraphicsTestDevice::OnOtherThread([&] { hr = texture->Update(true); });
        EXPECT_EQ(hr, E_WRONG_THREAD);
        EXPECT_EQ(reports.Count("メインスレッド以外では update 禁止です。"), 1u);
        EXPECT_EQ(reports.Count("error"), 2u);
    }
    // Texel 0 is still transparent black: neither linking nor the refused update has uploaded
    // anything.
    EXPECT_EQ(Texels(*texture)[0], 0u);
    // Passing false is enough here, since the ordinary write above has already marked its area as
    // changed.
    ASSERT_EQ(texture->Update(false), S_OK);
    EXPECT_EQ(Texels(*texture), std::vector<DWORD>(256, 0xFF445566u));

    // Without marking, only what was written since is uploaded.
    WriteTexels(source->GetTexture(), RECT{0, 0, 4, 4}, [](UINT, UINT) { return 0xFF000001u; },
                D3DLOCK_NO_DIRTY_UPDATE);
    ASSERT_EQ(texture->Update(false), S_OK);
    // The write suppressed its dirty mark, so Direct3D sees no changed area and the old colour
    // stays.
    EXPECT_EQ(Texels(*texture)[0], 0xFF445566u);
    // Passing true marks the texture as changed before the upload, which brings in the 4 x 4 block
    // that was written unmarked.
    ASSERT_EQ(texture->Update(true), S_OK);
    EXPECT_EQ(Texels(*texture)[0], 0xFF000001u);
}

TEST(TextureTest, FillsEveryTexel)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CSTexture texture;
    ASSERT_EQ(texture.Create(&device.graphics, 8, kFormatDefault), S_OK);
    EXPECT_EQ(texture.GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture.GetPool(), D3DPOOL_SYSTEMMEM);
    ASSERT_EQ(texture.FillColor(0x80FF4000), S_OK);
    EXPECT_EQ(Texels(texture), std::vector<DWORD>(64, 0x80FF4000u));
    // Red sits in the lowest byte of the first argument and the alpha is passed separately:
    // 0x563412 with 0x78 gives the ARGB value 0x78123456.
    ASSERT_EQ(texture.FillColorRef(0x563412, 0x78), S_OK);
    EXPECT_EQ(Texels(texture), std::vector<DWORD>(64, 0x78123456u));
    ReportRecorder reports;
    // A texture that was never created has to answer each call with an error code, without a
    // Direct3D object behind it.
    CTexture empty;
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(empty.GetDesc(&desc), E_INVALID_DATA);
    EXPECT_EQ(texture.GetDesc(nullptr), E_INVALIDARG);
    EXPECT_EQ(empty.FillColor(0), E_FAIL);
    EXPECT_EQ(empty.Create(nullptr, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM), E_INVALIDARG);
    CSTexture noGraphics;
    EXPECT_EQ(noGraphics.Create(nullptr, 8, kFormatDefault), E_INVALIDARG);
}

TEST(TextureTest, BackBufferFormatIsFollowedAcrossAReset)
{
    GraphicsTestDevice device(GraphicsTestOptions{.fullScreenFormat = D3DFMT_R5G6B5});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* following = nullptr;
    CVTexture* fixed = nullptr;
    CVTexture* byDefault = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&following, 16, 1, kFormatBackBuffer, true, "following"), S_OK);
    ASSERT_EQ(graphics.CreateTexture(&fixed, 16, 1, D3DFMT_X8R8G8B8, false, "fixed"), S_OK);
    // For textures kFormatDefault means A8R8G8B8, not the back buffer's format, so this one must
    // not change with the display mode.
    ASSERT_EQ(graphics.CreateTexture(&byDefault, 16, 1, kFormatDefault, false, "default"), S_OK);
    EXPECT_EQ(following->GetFormat(), D3DFMT_X8R8G8B8);
    // The placeholder is kept next to the resolved format; without it a reset could not tell a
    // texture that follows the back buffer from one with a fixed format.
    EXPECT_EQ(following->GetRequestedFormat(), kFormatBackBuffer);
    ASSERT_EQ(graphics.Reset(CGraphics::MODE_FULLSCREEN, true), S_OK);
    EXPECT_EQ(following->GetFormat(), D3DFMT_R5G6B5);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(following->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(fixed->GetFormat(), D3DFMT_X8R8G8B8);
    EXPECT_EQ(byDefault->GetFormat(), D3DFMT_A8R8G8B8);
}

TEST(TextureTest, TemporaryReleaseWaitsForTheFlushAndOutlivesResets)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* texture = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&texture, 16, 1, kFormatDefault, false, "hidden"), S_OK);
    const auto source = MakeSource(graphics, 16, 0xFF336699);
    ASSERT_EQ(texture->SetSourceTexture(source.get()), S_OK);

    // A request and its end in the same frame: the flush still releases it.
    ASSERT_EQ(texture->RequestTempRelease(), S_OK);
    // The request only sets a pending flag. The texture itself stays usable until the flush, so
    // drawing already under way in the frame does not lose it.
    EXPECT_TRUE(graphics.GetStateFlags() & CGraphics::STATE_TEMP_RELEASE_PENDING);
    // Ending the release before the flush does not cancel the request, as the texture is gone
    // after FlushTempReleases.
    ASSERT_EQ(texture->EndTempRelease(), S_OK);
    EXPECT_NE(texture->GetTexture(), nullptr);
    ASSERT_EQ(graphics.FlushTempReleases(), S_OK);
    EXPECT_EQ(graphics.GetStateFlags() & CGraphics::STATE_TEMP_RELEASE_PENDING, 0u);
    EXPECT_EQ(texture->GetTexture(), nullptr);
    EXPECT_TRUE(texture->IsTempReleased());
    EXPECT_FALSE(texture->IsReleasePending());
    // A second request finds the texture already released and has nothing to do.
    EXPECT_EQ(texture->RequestTempRelease(), S_FALSE);

    // It stays released through a reset and comes back with its source's content.
    device.LoseDevice();
    ASSERT_EQ(graphics.RestoreLostDevice(true), S_OK);
    EXPECT_EQ(texture->GetTexture(), nullptr);
    // Once the texture has been released, ending the release creates it again at once.
    ASSERT_EQ(texture->EndTempRelease(), S_OK);
    EXPECT_FALSE(texture->IsTempReleased());
    ASSERT_NE(texture->GetTexture(), nullptr);
    // No Update is called in this test, so these texels show that the recreation itself uploads
    // the linked source.
    EXPECT_EQ(Texels(*texture), std::vector<DWORD>(256, 0xFF336699u));

    ReportRecorder reports;
    CVTexture uncreated;
    EXPECT_EQ(uncreated.RequestTempRelease(), E_OBJECT_MISSING);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(TextureTest, ALostDeviceBringsEveryVideoTextureBack)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* linked = nullptr;
    CVTexture* unlinked = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&linked, 16, 1, kFormatDefault, false, "linked"), S_OK);
    ASSERT_EQ(graphics.CreateTexture(&unlinked, 16, 1, kFormatDefault, true, "unlinked"), S_OK);
    const auto source = MakeSource(graphics, 16, 0xFFC08040);
    ASSERT_EQ(linked->SetSourceTexture(source.get()), S_OK);
    ASSERT_EQ(linked->Update(false), S_OK);
    ASSERT_EQ(unlinked->FillColor(0xFF20A0E0), S_OK);
    // Drawing proves more than reading the texels back: the device can also sample the texture.
    // The same check is repeated after the restore.
    EXPECT_EQ(DrawnPixel(graphics, *linked), 0xFFC08040u);
    EXPECT_EQ(DrawnPixel(graphics, *unlinked), 0xFF20A0E0u);

    device.LoseDevice();
    // This code means that the device was lost and can now be reset, the state in which
    // RestoreLostDevice can do its work.
    EXPECT_EQ(graphics.TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(graphics.RestoreLostDevice(true), S_OK);
    ASSERT_NE(linked->GetTexture(), nullptr);
    ASSERT_NE(unlinked->GetTexture(), nullptr);
    // The linked texture shows its source again; the other comes back transparent black.
    EXPECT_EQ(DrawnPixel(graphics, *linked), 0xFFC08040u);
    // Its colour was written straight into video memory, with no system copy to restore it from.
    EXPECT_EQ(Texels(*unlinked), std::vector<DWORD>(256, 0u));
    // A successful Present shows that the device as a whole works again, not just its textures.
    EXPECT_EQ(graphics.Present(nullptr, nullptr, nullptr, nullptr), S_OK);
}
