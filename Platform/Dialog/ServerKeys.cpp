/*
 * Turns Windows virtual keys into X keysyms and then into the display's key codes, and types them
 * through XTEST after giving the window the input focus. An X error raised meanwhile makes the
 * result false.
 */
#include "Platform/Dialog/ServerKeys.h"

#include "Platform/Window/VirtualKeys.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

// Letters map to the unshifted keysym: 'A' gives XK_a, so no Shift press is needed.
KeySym KeySymOf(BYTE key)
{
    if ((key >= '0' && key <= '9'))
        return XK_0 + (key - '0');
    if (key >= 'A' && key <= 'Z')
        return XK_a + (key - 'A');
    switch (key) {
    case VK_RETURN:
        return XK_Return;
    case VK_ESCAPE:
        return XK_Escape;
    case VK_TAB:
        return XK_Tab;
    case VK_SPACE:
        return XK_space;
    case VK_BACK:
        return XK_BackSpace;
    case VK_LEFT:
        return XK_Left;
    case VK_RIGHT:
        return XK_Right;
    case VK_UP:
        return XK_Up;
    case VK_DOWN:
        return XK_Down;
    case VK_OEM_PERIOD:
        return XK_period;
    default:
        return NoSymbol;
    }
}

}  // namespace

std::optional<bool> PressKeysThroughServer(GdkWindow* window, std::span<const BYTE> virtualKeys)
{
    GdkDisplay* display = gdk_window_get_display(window);
    if (!GDK_IS_X11_DISPLAY(display))
        return std::nullopt;
    Display* server = GDK_DISPLAY_XDISPLAY(display);
    // XSetInputFocus raises an X error for a window that is not viewable; without the trap GDK's
    // handler would end the program.
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(server, GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
    bool sent = true;
    for (const BYTE key : virtualKeys) {
        const KeyCode code = XKeysymToKeycode(server, KeySymOf(key));
        sent = sent && code != 0 && XTestFakeKeyEvent(server, code, True, CurrentTime) != 0 &&
               XTestFakeKeyEvent(server, code, False, CurrentTime) != 0;
    }
    XFlush(server);
    // The pop stands first so that the trap is removed even when a key failed.
    return gdk_x11_display_error_trap_pop(display) == 0 && sent;
}
