#pragma once
// Pictures of our own renderer kept in tests/golden as binary PPM files: an
// area of the back buffer, halved by averaging 2 x 2 pixels, compared within
// a tolerance per channel. HOSHIZUE_WRITE_GOLDEN=1 writes the picture anew.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Testing.h"
#include "fixtures/PictureStreams.h"

inline ::testing::AssertionResult MatchesGolden(IDirect3DDevice9* device, const RECT& area, const char* name,
                                                int tolerance)
{
    std::vector<DWORD> screen;
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return ::testing::AssertionFailure() << "no back buffer";
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    if (FAILED(D3D9ReadBackBuffer(device, screen)))
        return ::testing::AssertionFailure() << "back buffer not read";
    const UINT width = static_cast<UINT>(area.right - area.left) / 2;
    const UINT height = static_cast<UINT>(area.bottom - area.top) / 2;
    std::vector<BYTE> halved;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            for (const int shift : {16, 8, 0}) {
                UINT sum = 0;
                for (UINT dy = 0; dy < 2; ++dy)
                    for (UINT dx = 0; dx < 2; ++dx)
                        sum += (screen[(area.top + 2 * y + dy) * desc.Width + area.left + 2 * x + dx] >> shift) & 0xFF;
                halved.push_back(static_cast<BYTE>(sum / 4));
            }
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const std::string path = std::string(HOSHIZUE_SOURCE_DIR "/tests/golden/") + name + ".ppm";
    if (std::getenv("HOSHIZUE_WRITE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary);
        out << header;
        out.write(reinterpret_cast<const char*>(halved.data()), static_cast<std::streamsize>(halved.size()));
    }
    const std::vector<BYTE> golden = ReadWholeFile(path.c_str());
    if (golden.size() != header.size() + halved.size() ||
        std::string(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(header.size())) != header)
        return ::testing::AssertionFailure() << path << " is missing or of another size";
    for (size_t i = 0; i < halved.size(); ++i) {
        const int difference = std::abs(static_cast<int>(halved[i]) - golden[header.size() + i]);
        if (difference > tolerance)
            return ::testing::AssertionFailure() << name << ": channel " << i % 3 << " at x " << (i / 3) % width
                                                 << ", y " << i / 3 / width << " differs by " << difference;
    }
    return ::testing::AssertionSuccess();
}
