#pragma once
// Input for windows without a display: each call pushes the SDL event a
// display would send, and the window's thread turns it into messages when it
// next reads its queue. Positions are in client coordinates, except where
// they are the host window's own (its pixels, as the desktop's pointer gives them).

#include "Platform/Win32Types.h"

// False for a virtual key that no key of the host layout gives.
bool InjectKey(HWND window, BYTE virtualKey, bool down);
void InjectMouseMove(HWND window, int x, int y);
// The button as its virtual key: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2.
void InjectMouseButton(HWND window, BYTE button, bool down, int x, int y);
void InjectHostMouseButton(HWND window, BYTE button, bool down, int hostX, int hostY);
void InjectMouseWheel(HWND window, int notches);
void InjectMouseLeave(HWND window);
void InjectFocus(HWND window, bool gained);
void InjectMinimise(HWND window, bool minimised);
void InjectClose(HWND window);
void InjectExpose(HWND window);
// The host window's size, and a new one as the desktop gives it (the window's own record stays).
SIZE HostWindowSize(HWND window);
void InjectHostResize(HWND window, int width, int height);
