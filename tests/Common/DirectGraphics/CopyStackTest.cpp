#include "Common/DirectGraphics/CopyStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "support/GraphicsTestDevice.h"

namespace {

struct StackedCopy {
    LONG x, y;
    float pivotX, pivotY, scale;
    COLORREF colour;
    UINT alpha;
};

struct StackCase {
    const char* name;
    // Stage 0's filter, as the capture sets it.
    D3DTEXTUREFILTERTYPE filter;
    std::vector<StackedCopy> copies;
    // The largest difference of a channel from the quad-by-quad blend: each group rounds its
    // premultiplied colour once more than the blends it replaces.
    int tolerance;
    // Screens' worth of pixels the stack's draws may fill: a group of up to eight copies fills at most
    // one screen. 0 where the batch is drawn quad by quad.
    double passes;
};

// Copies of the screen-sized top-left of the texture, as the screen effects queue them.
std::vector<StackedCopy> Shifted(int pairs)
{
    std::vector<StackedCopy> copies;
    for (int k = 1; k <= pairs; ++k) {
        copies.push_back({3 * k, 0, 0, 0, 1.0f, 0xFFFFFF, static_cast<UINT>(200 - 15 * k)});
        copies.push_back({-3 * k, 0, 0, 0, 1.0f, 0xFFFFFF, static_cast<UINT>(170 - 15 * k)});
    }
    return copies;
}

std::vector<StackedCopy> AboutAPoint(const std::vector<float>& scales)
{
    std::vector<StackedCopy> copies;
    for (size_t i = 0; i < scales.size(); ++i)
        copies.push_back({500, 250, 500, 250, scales[i], 0xFFFFFF, static_cast<UINT>(180 - 20 * i)});
    return copies;
}

const StackCase kStacks[] = {
    // Two groups of whole-pixel shifts, the screen's edges in strips each group covers differently.
    {"ShiftedWholePixels", D3DTEXF_LINEAR, Shifted(6), 3, 2.0},
    {"PointSampledShiftedWholePixels", D3DTEXF_POINT, Shifted(4), 2, 1.0},
    // Smaller and larger copies about a point: rectangles nested inside the screen.
    {"ScaledAboutAPoint", D3DTEXF_LINEAR, AboutAPoint({0.9f, 1.1f, 0.8f, 1.2f, 0.95f, 1.05f}), 2, 1.0},
    {"LargerThanTheScreen", D3DTEXF_LINEAR, AboutAPoint({1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f}),
     3, 2.0},
    // Point samples between texels: which texel a pixel reads must not hang on how its coordinates
    // were interpolated, so these go quad by quad.
    {"PointSampledScaledCopiesDrawnQuadByQuad", D3DTEXF_POINT, AboutAPoint({0.9f, 1.1f}), 0, 0.0},
    // A copy of alpha 0 changes nothing; a tinted one sends the batch quad by quad, as before.
    {"TransparentCopyLeftOut", D3DTEXF_LINEAR, {{10, 5, 0, 0, 1.0f, 0xFFFFFF, 0}, {-4, 2, 0, 0, 1.0f, 0xFFFFFF, 128}}, 2, 1.0},
    {"TintedCopyDrawnQuadByQuad", D3DTEXF_LINEAR, {{10, 5, 0, 0, 1.0f, 0xFFFFFF, 90}, {-4, 2, 0, 0, 1.0f, 0x80FF40, 128}}, 0, 0.0},
};

class CopyStackTest : public testing::TestWithParam<StackCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Create(), S_OK);
        ASSERT_EQ(source.Create(&device.graphics, 1024, D3DFMT_X8R8G8B8), S_OK);
        ASSERT_EQ(texture.Create(&device.graphics, 1024, 1, D3DFMT_X8R8G8B8, false), S_OK);
        void* bits = nullptr;
        INT pitch = 0;
        ASSERT_EQ(source.LockRect(0, nullptr, 0, &bits, &pitch), S_OK);
        for (UINT y = 0; y < 1024; ++y) {
            for (UINT x = 0; x < 1024; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(bits) + y * pitch)[x] = (x * 0x010203u) ^ (y * 0x030201u);
        }
        source.UnlockRect(0);
        ASSERT_EQ(texture.SetSourceTexture(&source), S_OK);
        ASSERT_EQ(texture.Update(true), S_OK);
        ASSERT_EQ(sprites.Create(16), S_OK);
    }
    void TearDown() override
    {
        texture.Release();
        source.Release();
    }

    // The screen after the stack over a grey screen, drawn by `flush`.
    template <class Flush>
    std::vector<DWORD> Draw(const StackCase& c, Flush flush)
    {
        device.graphics.SetClearColor(RGB(0x60, 0x70, 0x80));
        EXPECT_EQ(device.graphics.Clear(), S_OK);
        device.Device()->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        device.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        const RECT screen{0, 0, 800, 600};
        device.graphics.BeginScene();
        sprites.SetTexture(&texture);
        for (const StackedCopy& copy : c.copies)
            EXPECT_EQ(sprites.AddSpriteEx(copy.x, copy.y, &screen, copy.pivotX, copy.pivotY, copy.scale, copy.scale,
                                          0.0f, copy.colour, copy.alpha),
                      S_OK);
        EXPECT_EQ(flush(), S_OK);
        device.graphics.EndScene();
        EXPECT_EQ(sprites.Count(), 0u);
        EXPECT_EQ(sprites.Texture(), nullptr);
        return device.BackBuffer();
    }

    GraphicsTestDevice device;
    CSTexture source;
    CVTexture texture;
    CGsSprite sprites;
};

// Screens' worth of pixels the draws of eight coordinate sets covered.
double StackedPasses(const std::vector<D3D9Call>& calls)
{
    double area = 0.0;
    for (const D3D9Call& call : calls) {
        if (call.kind != D3D9CallKind::Draw || call.fvf != (D3DFVF_XYZRHW | D3DFVF_TEX8))
            continue;
        const auto at = [&call](UINT vertex, UINT axis) {
            float value = 0.0f;
            std::memcpy(&value, call.vertices.data() + vertex * call.stride + axis * sizeof(float), sizeof value);
            return static_cast<double>(value);
        };
        for (UINT t = 0; t < call.primitiveCount; ++t) {
            const UINT v = 3 * t;
            area += std::abs((at(v + 1, 0) - at(v, 0)) * (at(v + 2, 1) - at(v, 1)) -
                             (at(v + 2, 0) - at(v, 0)) * (at(v + 1, 1) - at(v, 1))) / 2.0;
        }
    }
    return area / (800.0 * 600.0);
}

TEST_P(CopyStackTest, StackIsTheQuadByQuadBlend)
{
    const StackCase& c = GetParam();
    const std::vector<DWORD> quadByQuad = Draw(c, [this] { return sprites.Flush(&device.graphics, nullptr); });
    D3D9RecordCalls(device.Device(), true);
    const std::vector<DWORD> stacked = Draw(c, [this] { return GsFlushCopyStack(&sprites, &device.graphics); });
    const double passes = StackedPasses(D3D9TakeRecordedCalls(device.Device()));
    D3D9RecordCalls(device.Device(), false);
    if (c.passes == 0.0)
        EXPECT_EQ(passes, 0.0) << c.name;
    else
        EXPECT_GT(passes, 0.5) << c.name;
    EXPECT_LE(passes, c.passes + 1e-6) << c.name;
    int worst = 0;
    size_t changed = 0;
    for (size_t i = 0; i < stacked.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((stacked[i] >> shift) & 0xFF);
            const int b = static_cast<int>((quadByQuad[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
        changed += quadByQuad[i] != 0xFF607080u ? 1 : 0;
    }
    EXPECT_LE(worst, c.tolerance) << c.name;
    // The copies did draw.
    EXPECT_GT(changed, stacked.size() / 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Stacks, CopyStackTest, testing::ValuesIn(kStacks),
                         [](const testing::TestParamInfo<StackCase>& info) { return info.param.name; });

TEST(CopyStack, RefusesAMissingBatchOrGraphics)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), S_OK);
    CGsSprite sprites;
    EXPECT_EQ(GsFlushCopyStack(nullptr, &device.graphics), E_INVALIDARG);
    EXPECT_EQ(GsFlushCopyStack(&sprites, nullptr), E_INVALIDARG);
}

}  // namespace
