/*
 * Calls SLGDrawBloom directly on a test device, without any task. One test records the device
 * calls and checks the order of the render targets and the offset and alpha of the quads; the
 * others read pixels back from the back buffer and the work texture. The fixture holds its own
 * reference to the back buffer, so the last target of the pass can be compared with it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/main.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGUtils.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

constexpr int kWidth = 800;

class SLGBloomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), S_OK);
        ASSERT_EQ(Device()->GetRenderTarget(0, &backBuffer), D3D_OK);
    }
    void TearDown() override
    {
        // The recording test leaves recording switched on, so it is ended here for every test.
        D3D9RecordCalls(Device(), false);
        // A bound texture is referenced by the device; unbinding stage 0 first lets the release
        // below be the last one.
        Device()->SetTexture(0, nullptr);
        // GetRenderTarget added a reference in SetUp, which has to be given back before the device
        // goes.
        backBuffer->Release();
        ReleaseBloomTextures();
    }

    IDirect3DDevice9* Device() const { return device.Device(); }
    HRESULT Bloom(INT radius, INT glow, INT image) const
    {
        return SLGDrawBloom(Device(), g_BloomCopyTexture, g_BloomWorkTexture, radius, glow, image);
    }
    std::vector<DWORD> Frame() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(Device(), pixels), S_OK);
        return pixels;
    }
    // A grey frame with a white square of 100 x 100 at (350, 250).
    void PaintFrame() const
    {
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
        const D3DRECT square{350, 250, 450, 350};
        Device()->Clear(1, &square, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    IDirect3DSurface9* backBuffer = nullptr;
    ReportRecorder reports;
};

TEST_F(SLGBloomTest, RadiusZeroStillBlursOnePairEachWayThroughTheTwoTargets)
{
    PaintFrame();
    D3D9RecordCalls(Device(), true);
    ASSERT_EQ(Bloom(0, 0, 0), 1);
    std::vector<const void*> targets;
    std::vector<float> lefts;
    std::vector<DWORD> alphas;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
        if (call.kind == D3D9CallKind::SetRenderTarget)
            targets.push_back(call.object);
        if (call.kind == D3D9CallKind::Draw) {
            GsSpriteVertex corner{};
            // The recorded vertices are raw bytes, so the first one is copied out instead of being
            // read through a cast pointer. Its x gives the shift of the quad and its top byte of
            // diffuse the weight.
            std::memcpy(&corner, call.vertices.data(), sizeof corner);
            lefts.push_back(corner.x);
            alphas.push_back(corner.diffuse >> 24);
        }
    }
    // The two textures take turns as target, A B A B A, and the sixth target is the back buffer
    // again.
    ASSERT_EQ(targets.size(), 6u);
    EXPECT_EQ(targets[0], targets[2]);
    EXPECT_EQ(targets[1], targets[3]);
    EXPECT_EQ(targets[4], targets[0]);
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_EQ(targets[5], backBuffer);
    // Two into the work texture, one back, the pairs across and down, the two last into the work texture.
    ASSERT_EQ(lefts.size(), 9u);
    // Indices 0 to 2 are the copies. The pair across follows, one pixel to the left at alpha 64
    // and one to the right at alpha 32; index 5 opens the pair down, which moves in y only and so
    // keeps its left edge at 0.
    EXPECT_EQ(lefts[3], -1.0f);
    EXPECT_EQ(alphas[3], 64u);
    EXPECT_EQ(lefts[4], 1.0f);
    EXPECT_EQ(alphas[4], 32u);
    EXPECT_EQ(lefts[5], 0.0f);
}

TEST_F(SLGBloomTest, ZeroAlphasLeaveTheFrameAsItWas)
{
    PaintFrame();
    const std::vector<DWORD> before = Frame();
    ASSERT_EQ(Bloom(4, 0, 0), 1);
    EXPECT_EQ(Frame(), before);
}

TEST_F(SLGBloomTest, ABrightSquareGlowsAroundAndLeavesItsBlurInTheWorkTexture)
{
    PaintFrame();
    const std::vector<DWORD> before = Frame();
    ASSERT_EQ(Bloom(4, 255, 0), 1);
    const std::vector<DWORD> after = Frame();
    // Just outside the square's left edge the grey is lit far more than far away from it.
    const auto red = [](DWORD pixel) { return static_cast<int>((pixel >> 16) & 0xFF); };
    // Pixel (345, 300) lies five pixels left of the square at half its height; (10, 10) is out of
    // reach of a short blur.
    const size_t nearby = 300 * kWidth + 345;
    const size_t far = 10 * kWidth + 10;
    // The factor and the margin rule out an even brightening: if the far pixel gains 2, the near
    // one must gain more than 16.
    EXPECT_GT(red(after[nearby]) - red(before[nearby]), 4 * (red(after[far]) - red(before[far])) + 8);

    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(g_BloomWorkTexture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
    std::vector<DWORD> blurred;
    ASSERT_EQ(D3D9ReadSurface(level, blurred), S_OK);
    level->Release();
    // The square covers texels 112..143 across; the blur spreads past its edge.
    const size_t row = 128 * 256;
    EXPECT_GT(red(blurred[row + 128]), red(blurred[row + 20]));
    // Pixel 350 of 800 falls on texel 112 of 256, so texel 110 is two outside the square and can
    // only be brighter than texel 20 through the blur.
    EXPECT_GT(red(blurred[row + 110]), red(blurred[row + 20]));
}

}  // namespace
