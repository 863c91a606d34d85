#pragma once
// Pictures that another part of the platform (the movie's video window) shows in
// a window through the Direct3D device that presents to it, on that device's
// OpenGL context and thread.

#include "Platform/Win32Types.h"

class Device;

// Shows an X8R8G8B8 picture (rows top down) stretched over `where`, a rectangle in
// the window's client coordinates; the client area reaches the screen as the
// device's back buffer does, and the rest of it is black. S_FALSE when the window
// has no device or nothing of it can be seen (minimised); a failure off the
// device's thread or while the device is lost.
HRESULT PresentWindowPicture(HWND window, const DWORD* pixels, UINT width, UINT height, const RECT& where);

// A device presents to its window from its creation to its release.
void AddWindowDevice(Device& device);
void RemoveWindowDevice(Device& device);
