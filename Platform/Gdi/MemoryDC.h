#pragma once
// A device context that draws into a 32-bit bitmap of its own, which the
// platform reads back (the dialog view shows it; tests compare pixels). It
// starts black with the stock black pen, white brush and system font selected.

#include <memory>
#include <vector>

#include "Platform/Gdi/GdiObjects.h"

class MemoryDC {
public:
    MemoryDC(int width, int height);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Handle() const { return m_dc.get(); }
    int Width() const;
    int Height() const;
    // 0x00RRGGBB; 0 outside the bitmap.
    DWORD Pixel(int x, int y) const;
    // Row by row, 0x00RRGGBB.
    std::vector<DWORD> Pixels() const;

private:
    std::unique_ptr<HDC__> m_dc;
};
