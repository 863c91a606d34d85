#pragma once
// A slot file read back by the game's own reader, its description and both
// thumbnails, and the mean colours of a picture's four quarters, by which a
// thumbnail is told against the frame it was made from: the reductions and
// the mosaic areas average the detail away.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Lib/app/File.h"
#include "support/PixelFormats.h"

// The red, green and blue means of the four quarters of a picture, row by row.
inline std::vector<double> QuarterMeans(const std::vector<Rgba>& pixels, const UINT width, const UINT height)
{
    std::vector<double> sums(12, 0.0);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y) * width + x];
            const size_t quarter = (y * 2 / height) * 2 + x * 2 / width;
            sums[quarter * 3] += p.r;
            sums[quarter * 3 + 1] += p.g;
            sums[quarter * 3 + 2] += p.b;
        }
    const double count = static_cast<double>(width) * height / 4;
    for (double& sum : sums)
        sum /= count;
    return sums;
}

// The largest difference of a channel over the first `quarters` quarters.
inline double QuarterDistance(const std::vector<double>& a, const std::vector<double>& b, const size_t quarters = 4)
{
    double most = 0;
    for (size_t i = 0; i < std::min({a.size(), b.size(), quarters * 3}); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return a.size() == b.size() ? most : 255.0;
}

struct SlotPictures {
    HRESULT read = E_FAIL;
    SaveDataHeader header{};
    std::vector<double> small;  // the quarters of each thumbnail
    std::vector<double> large;
};

inline std::vector<double> SurfaceQuarters(CSurface& surface, const UINT width, const UINT height)
{
    const RECT rect{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    void* bits = nullptr;
    INT pitch = 0;
    if (FAILED(surface.LockRect(&rect, 0, &bits, &pitch)) || !bits)
        return {};
    const std::vector<double> quarters = QuarterMeans(LockedPixels(bits, pitch, width, height), width, height);
    surface.UnlockRect();
    return quarters;
}

// The slot file at the path with both thumbnails decoded through the graphics object.
inline SlotPictures ReadSlotPictures(CGraphics* const graphics, const char* const path)
{
    SlotPictures slot;
    CRWFile file;
    CSSurface small;
    CSSurface large;
    slot.read = file.Open(path, true, false, false);
    if (SUCCEEDED(slot.read))
        slot.read = small.Create(graphics, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT, D3DFMT_A8R8G8B8);
    if (SUCCEEDED(slot.read))
        slot.read = large.Create(graphics, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT, D3DFMT_A8R8G8B8);
    ULONGLONG offset = 0;
    if (SUCCEEDED(slot.read))
        slot.read = ReadLocalSave(file.GetHandle(), &slot.header, true, &small, &large, &offset);
    if (FAILED(slot.read))
        return slot;
    slot.small = SurfaceQuarters(small, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT);
    slot.large = SurfaceQuarters(large, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT);
    return slot;
}
