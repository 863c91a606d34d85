// Display objects drawn by the task controller on a real device, compared with
// the blend equations.

#include <gtest/gtest.h>

#include <algorithm>

#include "Common/TaskSystem/TaskControler.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/AdvObjectTest.h"

using namespace AdvObject;

namespace {

struct Rgb {
    int r, g, b;
};

// Rows are 800 pixels wide, the width of the back buffer, and each DWORD holds red in bits 16 to
// 23, green in 8 to 15 and blue in 0 to 7.
Rgb PixelOf(const std::vector<DWORD>& pixels, int x, int y)
{
    const DWORD p = pixels[static_cast<size_t>(y) * 800 + x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// One step of tolerance per channel allows for the device rounding differently from the integer
// formulas below.
void ExpectNear(const Rgb& actual, const Rgb& expected, const char* where)
{
    EXPECT_NEAR(actual.r, expected.r, 1) << where;
    EXPECT_NEAR(actual.g, expected.g, 1) << where;
    EXPECT_NEAR(actual.b, expected.b, 1) << where;
}

// Adding 127 before the division rounds to nearest. Blue under the bar: (255 * 64 + 50 * 191 +
// 127) / 255 = 101.
int Normal(int dst, int src, int alpha)
{
    return (src * alpha + dst * (255 - alpha) + 127) / 255;
}

// The destination keeps its full weight and the sum stops at 255. Red under the square: 200 + (40
// * 128 + 127) / 255 = 220.
int Add(int dst, int src, int alpha)
{
    return std::min(255, dst + (src * alpha + 127) / 255);
}

}  // namespace

TEST_F(AdvObjectTest, BackgroundAndTwoObjectsBlendAsTheirModesSay)
{
    const Rgb bg{200, 100, 50};
    ASSERT_NE(MakePlate(1, 800, 600, RGB(bg.r, bg.g, bg.b)), nullptr);

    // Added at half opacity, doubled about its centre: covers 50..250.
    CObject* const added = MakePlate(11, 100, 100, RGB(40, 200, 30));
    ASSERT_NE(added, nullptr);
    added->SetPosition(150, 150);
    added->SetAlignment(HorizontalAlignBits(1) | VerticalAlignBits(1));
    const POINT doubled{200, 200};
    added->SetScale(&doubled);
    added->SetDrawMode(1);
    added->SetOpacity(128);

    // Normal at a quarter, a 200 x 20 bar turned a quarter about its centre: x 490..510, y 200..400.
    CObject* const bar = MakePlate(12, 200, 20, RGB(0, 0, 255));
    ASSERT_NE(bar, nullptr);
    bar->SetPosition(500, 300);
    bar->SetAlignment(HorizontalAlignBits(1) | VerticalAlignBits(1));
    // Rotation is in tenths of a degree, so 900 is the quarter turn.
    bar->SetRotation(900);
    bar->SetOpacity(64);

    RunFrames();
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadBackBuffer(device.Device(), pixels), S_OK);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    ExpectNear(PixelOf(pixels, 10, 10), bg, "background");
    // Unscaled, the square would cover 100..200, so (60, 240) is reached only if the doubling
    // works.
    ExpectNear(PixelOf(pixels, 60, 240), {Add(bg.r, 40, 128), Add(bg.g, 200, 128), Add(bg.b, 30, 128)}, "added");
    ExpectNear(PixelOf(pixels, 260, 150), bg, "right of the added square");
    // Unturned, the bar would cover x 400..600 and y 290..310: it would miss (500, 210) and cover
    // (560, 300), so this pair of points proves the turn.
    ExpectNear(PixelOf(pixels, 500, 210), {Normal(bg.r, 0, 64), Normal(bg.g, 0, 64), Normal(bg.b, 255, 64)}, "bar");
    ExpectNear(PixelOf(pixels, 560, 300), bg, "beside the turned bar");
}
