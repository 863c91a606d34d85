#pragma once
// What the platform layer's own views see of the window table beyond the
// Windows calls: a watcher told of every change of a window, and the timers.

#include "Platform/Window/Window.h"

class IWindowWatcher {
public:
    virtual ~IWindowWatcher() = default;
    // Placement, visibility, enabled state, text or content changed.
    virtual void WindowChanged(HWND window) = 0;
    // Sent before the window leaves the table.
    virtual void WindowDestroyed(HWND window) = 0;
};

// One watcher at a time; null removes it.
void SetWindowWatcher(IWindowWatcher* watcher);
// Controls call it after a change of their own state (items, selection, check).
void NotifyWindowChanged(HWND window);

// The interval of a running timer of the window, 0 when there is none.
UINT GetWindowTimerInterval(HWND window, UINT_PTR id);
