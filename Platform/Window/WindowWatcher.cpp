/*
 * Keeps one watcher in an atomic pointer and passes it each notice on the calling thread; with no
 * watcher set, a notice is dropped.
 */
#include "Platform/Window/WindowWatcher.h"

#include <atomic>

namespace {

std::atomic<IWindowWatcher*> g_watcher{nullptr};

}  // namespace

void SetWindowWatcher(IWindowWatcher* watcher)
{
    g_watcher.store(watcher);
}

void NotifyWindowChanged(HWND window)
{
    if (IWindowWatcher* const watcher = g_watcher.load())
        watcher->WindowChanged(window);
}

void NotifyWindowDestroyed(HWND window)
{
    if (IWindowWatcher* const watcher = g_watcher.load())
        watcher->WindowDestroyed(window);
}
