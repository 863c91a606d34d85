/*
 * Allocates and fills a heap plane of bytes whose rows can run down or up in memory. Create sets
 * buffer, sizes and signed pitch together, and the sign of the pitch alone tells GetBits where the
 * top row starts, so Fill steps by it in either direction.
 */
#include "Common/DirectGraphics/AlphaSurface.h"

#include <cstring>
#include <limits>
#include <new>

#include "Lib/app/Report.h"

bool CAlphaSurface::Create(const UINT width, const UINT height, const UINT rowAlignment, const bool bottomUp)
{
    if (width == 0 || height == 0 || (rowAlignment & (rowAlignment - 1)) != 0)
        return ReportError(SRC_LOC, false);
    Release();
    // Width 5 with alignment 4 gives (5 + 3) & ~3 = 8. The 64-bit sum cannot wrap for widths near
    // the UINT limit.
    const ULONGLONG pitch =
        rowAlignment == 0 ? width : (ULONGLONG(width) + rowAlignment - 1) & ~ULONGLONG(rowAlignment - 1);
    // The pitch must stay a positive LONG; the size a size_t.
    if (pitch > ULONGLONG(std::numeric_limits<LONG>::max()) ||
        pitch > std::numeric_limits<size_t>::max() / height) {
        return ReportError(SRC_LOC, false);
    }
    m_buffer.reset(new (std::nothrow) BYTE[pitch * height]);
    if (!m_buffer)
        return ReportError(SRC_LOC, false);
    m_width = width;
    m_height = height;
    m_pitch = bottomUp ? -static_cast<LONG>(pitch) : static_cast<LONG>(pitch);
    return true;
}

void CAlphaSurface::Release()
{
    m_buffer.reset();
    m_width = 0;
    m_height = 0;
    m_pitch = 0;
}

bool CAlphaSurface::Fill(const BYTE value)
{
    if (!m_buffer)
        return false;
    BYTE* const top = GetBits();
    for (UINT y = 0; y < m_height; ++y)
        std::memset(top + ptrdiff_t(y) * m_pitch, value, m_width);
    return true;
}

bool CAlphaSurface::Clear()
{
    if (!m_buffer)
        return false;
    std::memset(m_buffer.get(), 0, RowBytes() * m_height);
    return true;
}

BYTE* CAlphaSurface::GetBits() const
{
    if (!m_buffer)
        return nullptr;
    // With pitch -8 and height 3 the top row starts at byte 16, and adding the pitch leads to 8,
    // then 0.
    return m_pitch < 0 ? m_buffer.get() + RowBytes() * (m_height - 1) : m_buffer.get();
}
