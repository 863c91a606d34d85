/*
 * MatchesGoldenScreen reads the back buffer, ReduceToRgb averages the area into a smaller RGB
 * picture, and MatchesGoldenPicture compares that with a stored binary PPM or writes it as the new
 * one. Averaging over blocks evens out small differences between single pixels and keeps the
 * stored files small. Each failure comes back as an AssertionResult with its reason, so the caller
 * chooses between EXPECT and ASSERT.
 */
#include "support/GoldenPicture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Platform/D3D9/D3D9Testing.h"

namespace {

// Nothing is appended, so the name brings its own extension and may include a subfolder.
std::string GoldenPath(const std::string& name)
{
    return std::string(HOSHIZUE_SOURCE_DIR) + "/tests/golden/" + name;
}

std::string PpmHeader(UINT width, UINT height)
{
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
}

}  // namespace

// The pitch counts pixels, not bytes, and block must be at least 1 or the loops would not advance.
// Blocks that do not fit whole are left out: an area 10 wide with block 4 gives 2 columns and
// skips the last 2 pixels.
std::vector<BYTE> ReduceToRgb(const std::vector<DWORD>& screen, UINT pitch, const RECT& area, UINT block)
{
    std::vector<BYTE> rgb;
    const LONG step = static_cast<LONG>(block);
    for (LONG y = area.top; y + step <= area.bottom; y += step)
        for (LONG x = area.left; x + step <= area.right; x += step)
            for (const int shift : {16, 8, 0}) {
                UINT sum = 0;
                for (LONG dy = 0; dy < step; ++dy)
                    for (LONG dx = 0; dx < step; ++dx)
                        sum += (screen[static_cast<size_t>(y + dy) * pitch + static_cast<size_t>(x + dx)] >> shift) &
                               0xFF;
                // The mean is rounded down: a 2 x 2 block of 10, 10, 10, 11 sums to 41 and gives
                // 10.
                rgb.push_back(static_cast<BYTE>(sum / (block * block)));
            }
    return rgb;
}

::testing::AssertionResult MatchesGoldenPicture(const std::string& name, const std::vector<BYTE>& rgb, UINT width,
                                                UINT height, int tolerance)
{
    const std::string path = GoldenPath(name);
    const std::string header = PpmHeader(width, height);
    // Checked ahead of the write mode too, so a picture whose header would not fit its bytes is
    // never stored.
    if (rgb.size() != static_cast<size_t>(width) * height * 3)
        return ::testing::AssertionFailure() << "picture of " << rgb.size() << " bytes is not " << width << " x "
                                             << height;
    if (std::getenv("HOSHIZUE_WRITE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << header;
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return ::testing::AssertionSuccess() << "written: " << path;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as empty and ends here as well. The equal size is what
    // lets the loop below index the golden bytes.
    if (golden.size() != header.size() + rgb.size() || golden.compare(0, header.size(), header) != 0)
        return ::testing::AssertionFailure() << "no golden picture of " << width << " x " << height << ": " << path;
    size_t differing = 0;
    size_t worst = 0;
    int worstDifference = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The cast to BYTE comes first because char may be signed, where a stored 200 would read
        // as -56.
        const int difference = std::abs(static_cast<int>(rgb[i]) - static_cast<BYTE>(golden[header.size() + i]));
        differing += difference > tolerance ? 1 : 0;
        if (difference > worstDifference) {
            worstDifference = difference;
            worst = i;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // Three values make a pixel: with width 100, value 905 belongs to pixel 301, at x 1, y 3.
    // These are positions in the reduced picture, not on the screen.
    return ::testing::AssertionFailure() << differing << " of " << rgb.size() << " channel values differ by more than "
                                         << tolerance << "; the most (" << worstDifference << ") at x "
                                         << (worst / 3) % width << ", y " << worst / 3 / width << " of " << name;
}

::testing::AssertionResult MatchesGoldenScreen(IDirect3DDevice9* device, const RECT& area, UINT block,
                                               const std::string& name, int tolerance)
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return ::testing::AssertionFailure() << "no back buffer";
    D3DSURFACE_DESC desc{};
    const HRESULT described = backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference, given back before any return below.
    backBuffer->Release();
    std::vector<DWORD> screen;
    if (FAILED(described) || FAILED(D3D9ReadBackBuffer(device, screen)))
        return ::testing::AssertionFailure() << "back buffer not read";
    // A negative right or bottom edge turns into a huge unsigned number and is refused here too.
    if (area.left < 0 || area.top < 0 || static_cast<UINT>(area.right) > desc.Width ||
        static_cast<UINT>(area.bottom) > desc.Height)
        return ::testing::AssertionFailure() << "area outside the back buffer";
    // This division drops the remainder just as ReduceToRgb drops partial blocks, so the byte
    // count agrees with the size.
    const UINT width = static_cast<UINT>(area.right - area.left) / block;
    const UINT height = static_cast<UINT>(area.bottom - area.top) / block;
    return MatchesGoldenPicture(name, ReduceToRgb(screen, desc.Width, area, block), width, height, tolerance);
}
