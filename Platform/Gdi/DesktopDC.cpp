#include "Platform/Gdi/DesktopDC.h"

#include <SDL.h>

#include "Platform/Gdi/DcState.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/Window.h"

namespace {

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
    // A new memory context holds a 1x1 bitmap until another is selected.
    return NewDcState(1, 1).release();
}

BOOL DeleteDC(HDC dc)
{
    if (!dc)
        return FALSE;
    delete dc;
    return TRUE;
}

HDC GetDC(HWND window)
{
    if (window != nullptr && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::unique_ptr<HDC__> dc = NewDcState(0, 0);
    dc->fromGetDc = true;
    return dc.release();
}

int ReleaseDC(HWND, HDC dc)
{
    if (dc == nullptr || !dc->fromGetDc)
        return 0;
    delete dc;
    return 1;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!dc)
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
