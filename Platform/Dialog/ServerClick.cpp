/*
 * Sends a pointer move, a button 1 press and its release through XTEST, stopping at the first that
 * fails, then flushes so that the requests leave Xlib's buffer at once.
 */
#include "Platform/Dialog/ServerClick.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

std::optional<bool> ClickThroughServer(GdkDisplay* display, int screenX, int screenY)
{
    if (!GDK_IS_X11_DISPLAY(display))
        return std::nullopt;
    Display* server = GDK_DISPLAY_XDISPLAY(display);
    const bool sent = XTestFakeMotionEvent(server, -1, screenX, screenY, CurrentTime) != 0 &&
                      XTestFakeButtonEvent(server, 1, True, CurrentTime) != 0 &&
                      XTestFakeButtonEvent(server, 1, False, CurrentTime) != 0;
    XFlush(server);
    return sent;
}
