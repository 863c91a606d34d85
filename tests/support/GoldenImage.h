/*
 * ExpectMatchesGolden cuts the area out of the screen rows into RGB samples, then either writes
 * them as a PNG or decodes the stored PNG and compares pixel by pixel. Both pictures run row by
 * row from the top left, so one index serves both. It reports through assertions, so a failed one
 * ends the comparison but not the calling test.
 */
#pragma once
// Screenshots against golden pictures of our own renderer: a part of the
// back buffer compared with a PNG in tests/data/golden, each colour channel
// within a tolerance. With HOSHIZUE_WRITE_GOLDEN set in the environment the
// part is written as the new golden picture instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/PictureStreams.h"
#include "support/PlaneDecoding.h"
#include "support/TestData.h"

inline std::string GoldenPath(const std::string& name)
{
    return TestDataPath("golden/" + name + ".png");
}

// `pixels` are A8R8G8B8 rows of `stride` pixels.
inline void ExpectMatchesGolden(const std::vector<DWORD>& pixels, UINT stride, const RECT& area,
                                const std::string& name, int tolerance)
{
    const UINT width = static_cast<UINT>(area.right - area.left);
    const UINT height = static_cast<UINT>(area.bottom - area.top);
    TestPng shot;
    shot.width = width;
    shot.height = height;
    // Three samples per pixel, red, green, blue; alpha is dropped. The pixel 0xFF102030 gives
    // 0x10, 0x20, 0x30.
    shot.colorType = 2;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            const DWORD p = pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
            shot.samples.insert(shot.samples.end(), {static_cast<WORD>(p >> 16 & 0xFF),
                                                     static_cast<WORD>(p >> 8 & 0xFF), static_cast<WORD>(p & 0xFF)});
        }
    // Being set is enough, whatever the value. Nothing is compared in this mode.
    if (std::getenv("HOSHIZUE_WRITE_GOLDEN")) {
        const std::vector<BYTE> png = EncodePng(shot);
        std::ofstream(GoldenPath(name), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                 static_cast<std::streamsize>(png.size()));
        return;
    }
    std::ifstream file(GoldenPath(name), std::ios::binary);
    ASSERT_TRUE(file) << GoldenPath(name) << " is missing; HOSHIZUE_WRITE_GOLDEN=1 writes it";
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MemoryPlane<CPngLoader> plane(bytes);
    ASSERT_EQ(plane.loader.ReadHeader(), GAF_OK);
    // The size has to match before the loop, which uses the golden picture's index to read the
    // shot's samples.
    ASSERT_EQ(plane.loader.GetWidth(), width);
    ASSERT_EQ(plane.loader.GetHeight(), height);
    std::vector<Rgba> golden;
    ASSERT_EQ(plane.loader.DecodePixels(CollectPixel, &golden), GAF_OK);
    size_t differing = 0;
    size_t first = golden.size();
    for (size_t i = 0; i < golden.size(); ++i) {
        const int channels[3][2] = {{golden[i].r, shot.samples[3 * i]},
                                    {golden[i].g, shot.samples[3 * i + 1]},
                                    {golden[i].b, shot.samples[3 * i + 2]}};
        for (const auto& c : channels)
            if (std::abs(c[0] - c[1]) > tolerance) {
                // The break counts a pixel once even if several channels are off. The index
                // becomes a position in the message: with width 800, index 805 is (5, 1), relative
                // to the area's corner.
                first = std::min(first, i);
                ++differing;
                break;
            }
    }
    EXPECT_EQ(differing, 0u) << name << ": first at (" << (first % width) << ", " << (first / width) << ")";
}
