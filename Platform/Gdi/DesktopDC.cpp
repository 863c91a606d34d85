#include "Platform/Gdi/DesktopDC.h"

#include <SDL.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/Window.h"

namespace {

// Every memory context of the desktop is the same one: it only answers questions.
char g_desktopMemoryContext;

HDC DesktopMemoryContext()
{
    return reinterpret_cast<HDC>(&g_desktopMemoryContext);
}

// A display driver that does not tell its depth (the headless one) counts as true colour.
int DesktopBitsPerPixel()
{
    SDL_DisplayMode mode{};
    if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return bits > 0 ? bits : 32;
}

}  // namespace

HDC CreateCompatibleDC(HDC dc)
{
    if (dc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return DesktopMemoryContext();
}

BOOL DeleteDC(HDC dc)
{
    return dc == DesktopMemoryContext();
}

int GetDeviceCaps(HDC dc, int index)
{
    if (dc != DesktopMemoryContext())
        return 0;
    switch (index) {
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        return DesktopBitsPerPixel();
    default:
        return 0;
    }
}
