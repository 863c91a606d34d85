/*
 * Turns font requests into entries of the GDI object table and copies descriptions back out. Both
 * creators end in the same call, which stores a copy, so the caller's structure can go away
 * afterwards. No font file is opened at this point.
 */
#include "Platform/Gdi/Font.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gdi/GdiObjectTable.h"

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (font == nullptr)
        return nullptr;
    LOGFONTA stored = *font;
    // A caller may fill all 32 bytes of the name; the stored copy is always terminated.
    stored.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddGdiObject(stored));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA font{height,
                  width,
                  escapement,
                  orientation,
                  weight,
                  static_cast<BYTE>(italic),
                  static_cast<BYTE>(underline),
                  static_cast<BYTE>(strikeOut),
                  static_cast<BYTE>(charSet),
                  static_cast<BYTE>(outPrecision),
                  static_cast<BYTE>(clipPrecision),
                  static_cast<BYTE>(quality),
                  static_cast<BYTE>(pitchAndFamily),
                  {}};
    // The name field starts zeroed and at most 31 bytes are copied, so a longer name is cut and
    // still terminated. A null name leaves it empty.
    if (faceName != nullptr)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

namespace {

template <class Description>
int CopyDescription(const Description& description, int size, LPVOID buffer)
{
    // A null buffer asks how much room is needed.
    if (buffer == nullptr)
        return static_cast<int>(sizeof(Description));
    // A negative size copies nothing, and one larger than the description copies just the
    // description.
    const size_t copied = std::min(static_cast<size_t>(std::max(size, 0)), sizeof(Description));
    std::memcpy(buffer, &description, copied);
    return static_cast<int>(copied);
}

}  // namespace

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    if (const std::optional<LOGFONTA> font = FindGdiObjectOf<LOGFONTA>(object))
        return CopyDescription(*font, size, buffer);
    // The table keeps brushes in its own form, so a LOGBRUSH is built for the answer.
    if (const std::optional<GdiBrush> brush = FindGdiObjectOf<GdiBrush>(object))
        return CopyDescription(LOGBRUSH{brush->hollow ? BS_NULL : BS_SOLID, brush->colour, 0}, size, buffer);
    return 0;
}
