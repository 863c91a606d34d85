#pragma once
// Windows of other processes of ours. A process that holds a named mutex (its
// single-instance guard) offers its top-level windows on a local socket in the
// private runtime folder; FindWindowA of another process asks there when it
// finds no window of its own, and answers a handle that stands for the other
// process's window. The few calls that take such a handle are run by the
// owning process, on the window's own thread.

#include "Platform/Win32Types.h"

// Starts offering this process's windows, once; called when a top-level
// window is made while a named mutex is held.
void OfferWindowsToPeers();

// A window of another process by class name (an atom never matches there) and
// title, either null for any; null when none answers.
HWND FindPeerWindow(LPCSTR className, LPCSTR windowName);

bool IsPeerWindow(HWND window);
BOOL PeerIsIconic(HWND window);
BOOL PeerShowWindow(HWND window, int command);
HWND PeerGetLastActivePopup(HWND window);
BOOL PeerSetForegroundWindow(HWND window);
