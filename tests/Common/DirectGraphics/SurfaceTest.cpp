/*
 * Exercises system-memory and video-memory surfaces on a test device: format choice, filling,
 * refused calls, and what is left after a device reset. Fills are checked by reading the pixels
 * back, through a lock for system memory and through D3D9ReadSurface for video memory. Video
 * surfaces are created through CGraphics, which recreates them on a reset, so those tests look at
 * the same CVSurface pointer before and after.
 */
#include "Common/DirectGraphics/Surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Lib/app/GameResult.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// Every 16-bit pixel of a system-memory surface.
std::vector<WORD> Pixels16(CSurface& surface)
{
    void* bits = nullptr;
    INT pitch = 0;
    std::vector<WORD> pixels;
    EXPECT_EQ(surface.LockRect(nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    for (UINT y = 0; y < surface.GetHeight(); ++y) {
        // The pitch counts bytes and may exceed the width of the pixels, so the step to row y is
        // made on a byte pointer before the cast to 16-bit pixels.
        const auto* row = reinterpret_cast<const WORD*>(static_cast<const BYTE*>(bits) + y * pitch);
        pixels.insert(pixels.end(), row, row + surface.GetWidth());
    }
    EXPECT_EQ(surface.UnlockRect(), S_OK);
    return pixels;
}

}  // namespace

TEST(SurfaceTest, SystemSurfacesTakeTheBackBufferFormatByDefault)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    // For a system surface both placeholders resolve to a real format at creation, here the
    // X8R8G8B8 of the windowed back buffer.
    for (const D3DFORMAT format : {kFormatDefault, kFormatBackBuffer}) {
        CSSurface surface;
        ASSERT_EQ(surface.Create(&device.graphics, 20, 10, format), S_OK);
        EXPECT_EQ(surface.GetFormat(), D3DFMT_X8R8G8B8);
        EXPECT_EQ(surface.GetPool(), D3DPOOL_SYSTEMMEM);
        EXPECT_EQ(surface.GetWidth(), 20u);
        EXPECT_FALSE(surface.IsLockable());
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(surface.GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.Height, 10u);
    }
}

TEST(SurfaceTest, FillsSystemMemoryThroughALockAndVideoMemoryByTheDevice)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CSSurface system;
    ASSERT_EQ(system.Create(&device.graphics, 7, 3, D3DFMT_R5G6B5), S_OK);
    // FillColor takes ARGB: green 0xFF becomes the six middle bits of R5G6B5, 0x07E0. The alpha of
    // 0 is lost since the format has no alpha bits. The expected 21 pixels are 7 x 3.
    ASSERT_EQ(system.FillColor(0x0000FF00), S_OK);
    EXPECT_EQ(Pixels16(system), std::vector<WORD>(21, 0x07E0));
    // FillColorRef takes the red in the lowest byte, so 0x0000FF is pure red, 0xF800 in R5G6B5.
    ASSERT_EQ(system.FillColorRef(0x0000FF, 0), S_OK);
    EXPECT_EQ(Pixels16(system), std::vector<WORD>(21, 0xF800));

    CVSurface* video = nullptr;
    ASSERT_EQ(device.graphics.CreateSurface(&video, 8, 8, D3DFMT_A8R8G8B8, false, true, "fill"), S_OK);
    // The bytes of the colour swap places and the alpha goes on top: red 0x12, green 0x34, blue
    // 0x56 and alpha 0x78 read back as 0x78123456.
    ASSERT_EQ(video->FillColorRef(0x563412, 0x78), S_OK);
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadSurface(video->GetSurface(), pixels), D3D_OK);
    EXPECT_EQ(pixels, std::vector<DWORD>(64, 0x78123456));
}

TEST(SurfaceTest, RefusalsAndMissingObjects)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    ReportRecorder reports;
    CSurface surface;
    void* bits = nullptr;
    INT pitch = 0;
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(surface.GetDesc(&desc), E_INVALID_DATA);
    EXPECT_EQ(surface.LockRect(nullptr, 0, &bits, &pitch), E_FAIL);
    EXPECT_EQ(surface.UnlockRect(), E_FAIL);
    EXPECT_EQ(surface.FillColor(0), E_FAIL);
    EXPECT_EQ(surface.Create(nullptr, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, false, false), E_INVALIDARG);
    // A render target lives in video memory only.
    EXPECT_EQ(surface.Create(device.Device(), 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, true, false), E_INVALIDARG);
    // A refused Create leaves the surface without a size, and the same object can still be created
    // below.
    EXPECT_EQ(surface.GetWidth(), 0u);
    // Reports are counted here, not failed calls: the six refusals above leave five errors.
    EXPECT_EQ(reports.Count("error"), 5u);

    // Direct3D can create this format, but GetPixelFormatInfo refuses it, which is what makes the
    // fill below fail.
    ASSERT_EQ(surface.Create(device.Device(), 4, 4, D3DFMT_A1R5G5B5, D3DPOOL_SYSTEMMEM, false, false), S_OK);
    EXPECT_EQ(surface.GetDesc(nullptr), E_INVALIDARG);
    EXPECT_EQ(surface.LockRect(nullptr, 0, nullptr, &pitch), E_INVALIDARG);
    // No CPU fill for a format without a description.
    EXPECT_EQ(surface.FillColor(0xFFFFFFFF), E_WRONG_THREAD);
    CSSurface system;
    CVSurface video;
    EXPECT_EQ(system.Create(nullptr, 4, 4, kFormatDefault), E_INVALIDARG);
    EXPECT_EQ(video.Create(nullptr, 4, 4, kFormatDefault, false, false), E_INVALIDARG);
}

TEST(SurfaceTest, VideoSurfacesComeBackClearedInTheBackBufferFormat)
{
    // The window starts with an X8R8G8B8 back buffer; only full screen uses R5G6B5, so the mode
    // change below also changes the back buffer format.
    GraphicsTestDevice device(GraphicsTestOptions{.fullScreenFormat = D3DFMT_R5G6B5});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVSurface* following = nullptr;
    CVSurface* fixed = nullptr;
    ASSERT_EQ(graphics.CreateSurface(&following, 16, 16, kFormatBackBuffer, true, true, "following"), S_OK);
    ASSERT_EQ(graphics.CreateSurface(&fixed, 16, 16, D3DFMT_A8R8G8B8, false, true, "fixed"), S_OK);
    EXPECT_EQ(following->GetFormat(), D3DFMT_X8R8G8B8);
    EXPECT_EQ(following->GetGraphics(), &graphics);
    EXPECT_TRUE(following->IsRenderTarget());
    // Both surfaces get a visible colour first, so that black afterwards proves that the content
    // was cleared and not merely never written.
    ASSERT_EQ(following->FillColor(0xFF00FF00), S_OK);
    ASSERT_EQ(fixed->FillColor(0xFF00FF00), S_OK);

    ASSERT_EQ(graphics.Reset(CGraphics::MODE_FULLSCREEN, true), S_OK);
    EXPECT_EQ(graphics.GetBackBufferFormat(), D3DFMT_R5G6B5);
    EXPECT_EQ(following->GetFormat(), D3DFMT_R5G6B5);
    EXPECT_EQ(fixed->GetFormat(), D3DFMT_A8R8G8B8);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(following->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadSurface(fixed->GetSurface(), pixels), D3D_OK);
    // The format with alpha comes back as transparent black, 0. R5G6B5 stores no alpha and is read
    // as opaque, so the same clearing shows as 0xFF000000 below.
    EXPECT_EQ(pixels, std::vector<DWORD>(256, 0));
    ASSERT_EQ(D3D9ReadSurface(following->GetSurface(), pixels), D3D_OK);
    EXPECT_EQ(pixels, std::vector<DWORD>(256, 0xFF000000));
}

TEST(SurfaceTest, ATemporarilyReleasedSurfaceStaysReleasedAcrossAReset)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CVSurface* surface = nullptr;
    ASSERT_EQ(device.graphics.CreateSurface(&surface, 16, 16, kFormatDefault, false, false, "hidden"), S_OK);
    ASSERT_EQ(surface->TempRelease(), S_OK);
    EXPECT_TRUE(surface->IsTempReleased());
    EXPECT_EQ(surface->GetSurface(), nullptr);
    // The size outlives the Direct3D object; only the object itself is gone.
    EXPECT_EQ(surface->GetWidth(), 16u);
    device.LoseDevice();
    // Restoring the device recreates video surfaces, but one that was released on purpose has to
    // be passed over until its release is ended.
    ASSERT_EQ(device.graphics.RestoreLostDevice(true), S_OK);
    EXPECT_EQ(surface->GetSurface(), nullptr);
    EXPECT_TRUE(surface->IsTempReleased());
}
