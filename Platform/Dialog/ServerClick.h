#pragma once
// A left click at a screen point sent through the X server, so that GTK
// receives it as a person's click (X11 apart from GTK's own headers, whose
// macros would clash with the Windows names).

#include <gdk/gdk.h>

#include <optional>

// Whether the click was sent; nothing when the display is not an X11 one.
std::optional<bool> ClickThroughServer(GdkDisplay* display, int screenX, int screenY);
