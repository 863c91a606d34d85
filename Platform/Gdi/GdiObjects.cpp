/*
 * Stores fonts, pens and brushes by value in one map guarded by a mutex, and hands out counter
 * values cast to pointers as their handles. Creating calls end in Add, which marks each entry as
 * deletable or permanent; lookups return a copy, so a caller's object outlives a later
 * DeleteObject. Stock objects are permanent entries made together on the first request for one.
 */
#include "Platform/Gdi/GdiObjects.h"

#include <cstring>
#include <map>
#include <mutex>

#include "Platform/Gdi/GdiObjectTable.h"

namespace {

struct Entry {
    GdiObject object;
    bool permanent;
};

struct ObjectTable {
    std::mutex lock;
    std::map<HGDIOBJ, Entry> objects;
    // Starts above zero so that null can mean failure. Handles run 0x20000, 0x20004 and so on, and
    // deleting an object does not give its number back.
    uintptr_t next = 0x20000;
};

ObjectTable& Objects()
{
    // Built on first use, so initialisers of statics elsewhere can already add objects.
    static ObjectTable table;
    return table;
}

HGDIOBJ Add(const GdiObject& object, bool permanent)
{
    ObjectTable& table = Objects();
    const std::lock_guard<std::mutex> guard(table.lock);
    const HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(table.next);
    table.next += 4;
    table.objects.emplace(handle, Entry{object, permanent});
    return handle;
}

LOGFONTA SystemFont()
{
    LOGFONTA font{};
    // A negative height asks for an em of 12 pixels; a positive one would mean the cell height.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(font.lfFaceName, "MS UI Gothic");
    return font;
}

}  // namespace

HGDIOBJ AddGdiObject(const GdiObject& object)
{
    return Add(object, false);
}

HGDIOBJ AddPermanentGdiObject(const GdiObject& object)
{
    return Add(object, true);
}

std::optional<GdiObject> FindGdiObject(HGDIOBJ handle)
{
    ObjectTable& table = Objects();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.objects.find(handle);
    if (found == table.objects.end())
        return std::nullopt;
    return found->second.object;
}

BOOL DeleteObject(HGDIOBJ object)
{
    ObjectTable& table = Objects();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.objects.find(object);
    if (found == table.objects.end())
        return FALSE;
    // A permanent entry stays in the table, yet the call still reports success.
    if (!found->second.permanent)
        table.objects.erase(found);
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    // Widths such as 0 or -3 are stored as 1, and the mask drops the top byte, leaving 0x00BBGGRR.
    return static_cast<HPEN>(AddGdiObject(GdiPen{style, width < 1 ? 1 : width, colour & 0xFFFFFF}));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return static_cast<HBRUSH>(AddGdiObject(GdiBrush{colour & 0xFFFFFF, false}));
}

HGDIOBJ GetStockObject(int object)
{
    // Built once, so repeated requests for a kind give the same handle.
    static const std::map<int, HGDIOBJ> stock{
        {WHITE_BRUSH, AddPermanentGdiObject(GdiBrush{RGB(255, 255, 255), false})},
        {BLACK_BRUSH, AddPermanentGdiObject(GdiBrush{RGB(0, 0, 0), false})},
        {NULL_BRUSH, AddPermanentGdiObject(GdiBrush{0, true})},
        {WHITE_PEN, AddPermanentGdiObject(GdiPen{PS_SOLID, 1, RGB(255, 255, 255)})},
        {BLACK_PEN, AddPermanentGdiObject(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)})},
        {NULL_PEN, AddPermanentGdiObject(GdiPen{PS_NULL, 1, 0})},
        {SYSTEM_FONT, AddPermanentGdiObject(SystemFont())},
    };
    const auto found = stock.find(object);
    return found != stock.end() ? found->second : nullptr;
}
