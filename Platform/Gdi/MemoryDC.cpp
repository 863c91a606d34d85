/*
 * Owns a context state together with its pixel vector and reads the pixels back with the top byte
 * masked off, since drawing may leave anything there.
 */
#include "Platform/Gdi/MemoryDC.h"

#include <algorithm>

#include "Platform/Gdi/DcState.h"

std::unique_ptr<HDC__> NewDcState(int width, int height)
{
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    // Negative sizes are already 0 here; converted to size_t they would ask for a huge vector. The
    // values follow the member order of HDC__.
    return std::make_unique<HDC__>(HDC__{w, h, std::vector<DWORD>(static_cast<size_t>(w) * static_cast<size_t>(h), 0),
                                         GetStockObject(SYSTEM_FONT), GetStockObject(BLACK_PEN),
                                         GetStockObject(WHITE_BRUSH)});
}

MemoryDC::MemoryDC(int width, int height) : m_dc(NewDcState(width, height)) {}

// Defaulted here because deleting an HDC__ needs its full definition, which the header only
// declares.
MemoryDC::~MemoryDC() = default;

int MemoryDC::Width() const
{
    return m_dc->width;
}

int MemoryDC::Height() const
{
    return m_dc->height;
}

DWORD MemoryDC::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_dc->width || y >= m_dc->height)
        return 0;
    return m_dc->pixels[static_cast<size_t>(y) * static_cast<size_t>(m_dc->width) + static_cast<size_t>(x)] & 0xFFFFFF;
}

std::vector<DWORD> MemoryDC::Pixels() const
{
    std::vector<DWORD> pixels = m_dc->pixels;
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}
