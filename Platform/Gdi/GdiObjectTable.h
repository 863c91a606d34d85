#pragma once
// The table behind the GDI handles, for the GDI calls of this folder.

#include <optional>
#include <variant>

#include "Platform/Gdi/Font.h"

struct GdiPen {
    int style;
    int width;
    COLORREF colour;
};

struct GdiBrush {
    COLORREF colour;
    bool hollow;
};

using GdiObject = std::variant<LOGFONTA, GdiPen, GdiBrush>;

HGDIOBJ AddGdiObject(const GdiObject& object);
// An object that DeleteObject leaves alone (stock objects, system colour brushes).
HGDIOBJ AddPermanentGdiObject(const GdiObject& object);
std::optional<GdiObject> FindGdiObject(HGDIOBJ handle);

template <class Kind>
std::optional<Kind> FindGdiObjectOf(HGDIOBJ handle)
{
    const std::optional<GdiObject> found = FindGdiObject(handle);
    if (!found || !std::holds_alternative<Kind>(*found))
        return std::nullopt;
    return std::get<Kind>(*found);
}
