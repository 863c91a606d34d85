/*
 * Stands in for a user at the host desktop: every Inject call ends in an SDL event or an SDL
 * window change, not in a window message. SdlTargetOf first turns the window handle and a client
 * position into an SDL window id and SDL coordinates, and an id of 0 means there is nothing to
 * send to. The events then take the same path as real ones through the host event queue, where the
 * ids and positions are translated back. Effects such as key state therefore appear once the video
 * thread has processed its host events, not when these functions return.
 */
#include "Platform/Window/HeadlessInput.h"

#include "Platform/Window/HostEvents.h"
#include "Platform/Window/SdlWindow.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/WindowTable.h"

namespace {

struct SdlTarget {
    Uint32 id = 0;
    SDL_FPoint at{};
};

SdlTarget SdlTargetOf(HWND window, POINT client)
{
    // A record without an SDL window gives id 0, the value the callers below test before they push
    // anything.
    return WithWindowRecord(window, SdlTarget{}, [client](const WindowRecord& record) {
        return record.sdl ? SdlTarget{record.sdlId, SdlFromClient(record, client)} : SdlTarget{};
    });
}

void PushWindowEvent(HWND window, SDL_WindowEventID id)
{
    const SdlTarget target = SdlTargetOf(window, POINT{});
    if (target.id == 0)
        return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = target.id;
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
}

Uint8 SdlButton(BYTE button)
{
    switch (button) {
    case VK_RBUTTON:
        return SDL_BUTTON_RIGHT;
    case VK_MBUTTON:
        return SDL_BUTTON_MIDDLE;
    case VK_XBUTTON1:
        return SDL_BUTTON_X1;
    case VK_XBUTTON2:
        return SDL_BUTTON_X2;
    // VK_LBUTTON ends up here, and so does any value that is not a mouse button.
    default:
        return SDL_BUTTON_LEFT;
    }
}

void PushMouseButton(Uint32 id, BYTE button, bool down, SDL_FPoint at)
{
    if (id == 0)
        return;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = id;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // SDL's button events hold whole numbers, so the fraction is cut toward zero: 10.7 is sent as
    // 10.
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&event);
}

}  // namespace

bool InjectKey(HWND window, BYTE virtualKey, bool down)
{
    const SdlTarget target = SdlTargetOf(window, POINT{});
    // Must be the layout OnKey maps with, or the scancode would come back as another virtual key.
    const int hostKey = HostKeyOfVirtualKey(virtualKey, VideoKeyboardLayout());
    if (target.id == 0 || hostKey == 0)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = target.id;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(hostKey);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    // SDL_PushEvent gives 1 for a queued event, 0 for one a filter kept out of SDL's queue and a
    // negative number on failure, so a filtered event still counts as sent.
    return SDL_PushEvent(&event) >= 0;
}

void InjectMouseMove(HWND window, int x, int y)
{
    const SdlTarget target = SdlTargetOf(window, POINT{x, y});
    if (target.id == 0)
        return;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = target.id;
    event.motion.x = static_cast<Sint32>(target.at.x);
    event.motion.y = static_cast<Sint32>(target.at.y);
    SDL_PushEvent(&event);
}

void InjectMouseButton(HWND window, BYTE button, bool down, int x, int y)
{
    const SdlTarget target = SdlTargetOf(window, POINT{x, y});
    PushMouseButton(target.id, button, down, target.at);
}

void InjectHostMouseButton(HWND window, BYTE button, bool down, int hostX, int hostY)
{
    const SdlTarget target = SdlTargetOf(window, POINT{});
    // Passed on unconverted, since these are SDL's own coordinates already; TargetOf turns them
    // into client ones on delivery.
    PushMouseButton(target.id, button, down, SDL_FPoint{static_cast<float>(hostX), static_cast<float>(hostY)});
}

void InjectMouseWheel(HWND window, int notches)
{
    const SdlTarget target = SdlTargetOf(window, POINT{});
    if (target.id == 0)
        return;
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = target.id;
    event.wheel.y = notches;
    // OnMouseWheel reads only preciseY, so with y alone the wheel delta would be 0 and the event
    // dropped.
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void InjectMouseLeave(HWND window)
{
    PushWindowEvent(window, SDL_WINDOWEVENT_LEAVE);
}

void InjectFocus(HWND window, bool gained)
{
    PushWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void InjectMinimise(HWND window, bool minimised)
{
    PushWindowEvent(window, minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

void InjectClose(HWND window)
{
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

void InjectExpose(HWND window)
{
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
}

SIZE HostWindowSize(HWND window)
{
    int width = 0;
    int height = 0;
    // A window without an SDL window reports 0 by 0.
    if (SDL_Window* const sdl = GetSdlWindow(window))
        SDL_GetWindowSize(sdl, &width, &height);
    return SIZE{width, height};
}

void InjectHostResize(HWND window, int width, int height)
{
    if (SDL_Window* const sdl = GetSdlWindow(window))
        SDL_SetWindowSize(sdl, width, height);
}
