#pragma once
// A plane of 8-bit values on the heap: glyph coverage, thumbnail masks. A bottom-up plane
// keeps its top row last in memory and has a negative pitch.

#include <memory>

#include "Platform/Win32Types.h"

class CAlphaSurface {
public:
    CAlphaSurface() = default;
    virtual ~CAlphaSurface() = default;
    CAlphaSurface(const CAlphaSurface&) = delete;
    CAlphaSurface& operator=(const CAlphaSurface&) = delete;

    // Rows are width bytes rounded up to a multiple of rowAlignment (0 or a power of two;
    // 0 rounds nothing). The buffer is not cleared. False (reported) for a zero size, a bad
    // alignment or no memory.
    bool Create(UINT width, UINT height, UINT rowAlignment, bool bottomUp);
    void Release();
    // The width bytes of every row; false without a buffer.
    bool Fill(BYTE value);
    // Every byte of the buffer, padding included; false without a buffer.
    bool Clear();

    // The top row; the next row lies GetPitch() bytes on.
    BYTE* GetBits() const;
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    LONG GetPitch() const { return m_pitch; }

private:
    size_t RowBytes() const { return static_cast<size_t>(m_pitch < 0 ? -LONGLONG(m_pitch) : m_pitch); }

    std::unique_ptr<BYTE[]> m_buffer;
    UINT m_width = 0;
    UINT m_height = 0;
    LONG m_pitch = 0;
};
