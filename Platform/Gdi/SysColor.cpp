/*
 * Answers system colours and their brushes from one constant table, with the same index check for
 * both. The brushes are created together on the first brush request and kept as permanent objects.
 */
#include "Platform/Gdi/SysColor.h"

#include <array>

#include "Platform/Gdi/GdiObjectTable.h"

namespace {

// Indexes 0 to 28 of the classic theme: scroll bar, desktop, captions, menus,
// windows, frames, borders, selection, buttons, 3D shades, tips, hot links
// and caption gradients.
constexpr std::array<COLORREF, 29> kColours{
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192),
};

// The sign is tested before the cast, which would turn -1 into a huge size_t.
bool InTable(int index)
{
    return index >= 0 && static_cast<size_t>(index) < kColours.size();
}

}  // namespace

// The 0 for a bad index is also black, a real entry at index 6 for example, so callers cannot tell
// the two apart.
DWORD GetSysColor(int index)
{
    return InTable(index) ? kColours[static_cast<size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    // Made once, so an index keeps giving the same handle and repeated calls do not grow the
    // object table.
    static const std::array<HGDIOBJ, kColours.size()> brushes = [] {
        std::array<HGDIOBJ, kColours.size()> made{};
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AddPermanentGdiObject(GdiBrush{kColours[i], false});
        return made;
    }();
    return InTable(index) ? static_cast<HBRUSH>(brushes[static_cast<size_t>(index)]) : nullptr;
}
