#pragma once
// What the picture loads need: the program's graphics object with a device,
// a data folder, the main thread and a running worker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/main.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/Gaf004Writer.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/PlaneDecoding.h"
#include "support/ReportRecorder.h"

class PictureLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Create(), D3D_OK);
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
    }
    void TearDown() override { g_ThreadWorker.Stop(); }

    // A container in the data folder, keyed by its name.
    void StoreContainer(const std::string& name, const GafContainer& container) const
    {
        data.WriteBytes(name, WriteGafContainer(container, name.c_str()).bytes);
    }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    ReportRecorder reports;
};

// An opaque PNG of one colour.
inline TestPng SolidTestPng(UINT width, UINT height, BYTE r, BYTE g, BYTE b)
{
    TestPng png;
    png.width = width;
    png.height = height;
    png.colorType = 6;
    for (UINT i = 0; i < width * height; ++i)
        png.samples.insert(png.samples.end(), {r, g, b, 255});
    return png;
}

// A picture with only a colour plane of this PNG.
inline GafPicture PngPicture(const TestPng& png, const POINT* origin = nullptr)
{
    GafPicture picture;
    picture.chunks = {GafPlaneChunk("PICT", EncodePng(png), GafPlaneWord(GAF_PLANE_PNG), origin)};
    return picture;
}

inline std::vector<Rgba> SurfacePixels(CSurface& surface, const RECT& rect)
{
    void* bits = nullptr;
    INT pitch = 0;
    EXPECT_EQ(surface.LockRect(&rect, 0, &bits, &pitch), S_OK);
    if (!bits)
        return {};
    std::vector<Rgba> pixels = LockedPixels(bits, pitch, UINT(rect.right - rect.left), UINT(rect.bottom - rect.top));
    surface.UnlockRect();
    return pixels;
}

inline std::vector<Rgba> TexturePixels(CTexture& texture, const RECT& rect)
{
    void* bits = nullptr;
    INT pitch = 0;
    EXPECT_EQ(texture.LockRect(0, &rect, 0, &bits, &pitch), S_OK);
    if (!bits)
        return {};
    std::vector<Rgba> pixels = LockedPixels(bits, pitch, UINT(rect.right - rect.left), UINT(rect.bottom - rect.top));
    texture.UnlockRect(0);
    return pixels;
}

// What a format without alpha keeps of the pixels: opaque or not, alpha is not compared.
inline std::vector<Rgba> WithoutAlpha(std::vector<Rgba> pixels)
{
    for (Rgba& p : pixels)
        p.a = 0;
    return pixels;
}
