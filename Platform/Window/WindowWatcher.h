#pragma once
// What the platform layer's own views see of the window table beyond the
// Windows calls: one watcher, told of every change of a window on the thread
// that made the change.

#include "Platform/Win32Types.h"

class IWindowWatcher {
public:
    virtual ~IWindowWatcher() = default;
    // Placement, visibility, enabled state, text or content changed.
    virtual void WindowChanged(HWND window) = 0;
    // Told before the window leaves the table.
    virtual void WindowDestroyed(HWND window) = 0;
};

// One watcher at a time; null removes it.
void SetWindowWatcher(IWindowWatcher* watcher);
// The window layer calls these after its own changes; controls call the
// first after a change of their own state (items, selection, check).
void NotifyWindowChanged(HWND window);
void NotifyWindowDestroyed(HWND window);
