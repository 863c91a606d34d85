#pragma once
// Key presses sent through the X server, so that GTK receives them as a
// person's typing (X11 apart from GTK's own headers, as for the clicks).

#include <gdk/gdk.h>

#include <optional>
#include <span>

#include "Platform/Win32Types.h"

// Gives the window the keyboard focus and presses the keys, each down and up;
// false when a key has no key code on the display; nothing when the display
// is not an X11 one.
std::optional<bool> PressKeysThroughServer(GdkWindow* window, std::span<const BYTE> virtualKeys);
