#pragma once
// Whether the desktop can host the 800x600 window, and where the window goes.

#include "Platform/Window/Window.h"

constexpr DWORD MAIN_WINDOWED_STYLE = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD MAIN_FULL_SCREEN_STYLE = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD MAIN_FULL_SCREEN_EX_STYLE = WS_EX_TOPMOST;

// Reads the desktop's size and colour depth; *forcedFullScreen is set when the
// game must run full screen. 0x800704C7 when the user refused that.
HRESULT CheckDisplayMode(bool windowed, bool* forcedFullScreen);
// The same decision for a given desktop.
HRESULT CheckDisplayModeOf(UINT width, UINT height, UINT bitsPerPixel, bool windowed, bool* forcedFullScreen);

// New settings centre the client area in the work area; otherwise the stored
// position is moved inside it.
POINT PlaceMainWindow(bool centre, POINT stored, const RECT& workArea);
