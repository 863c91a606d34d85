#include "Platform/Gdi/Font.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct FontTable {
    std::mutex lock;
    std::map<HGDIOBJ, LOGFONTA> fonts;
    uintptr_t next = 0x20000;
};

FontTable& Fonts()
{
    static FontTable table;
    return table;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (font == nullptr)
        return nullptr;
    FontTable& table = Fonts();
    const std::lock_guard<std::mutex> guard(table.lock);
    const HFONT handle = reinterpret_cast<HFONT>(table.next);
    table.next += 4;
    LOGFONTA stored = *font;
    stored.lfFaceName[LF_FACESIZE - 1] = '\0';
    table.fonts.emplace(handle, stored);
    return handle;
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
    if (faceName != nullptr)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

BOOL DeleteObject(HGDIOBJ object)
{
    FontTable& table = Fonts();
    const std::lock_guard<std::mutex> guard(table.lock);
    return table.fonts.erase(object) != 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    FontTable& table = Fonts();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.fonts.find(object);
    if (found == table.fonts.end())
        return 0;
    if (buffer == nullptr)
        return static_cast<int>(sizeof(LOGFONTA));
    const size_t copied = std::min(static_cast<size_t>(std::max(size, 0)), sizeof(LOGFONTA));
    std::memcpy(buffer, &found->second, copied);
    return static_cast<int>(copied);
}
