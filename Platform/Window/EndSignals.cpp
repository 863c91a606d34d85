#include "Platform/Window/EndSignals.h"

#include <csignal>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/WindowTable.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile std::sig_atomic_t g_endSignal = 0;
bool g_ending = false;  // video thread only

void OnEndSignal(const int number)
{
    if (g_endSignal != 0) {
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    g_endSignal = number;
}

// The thread's shown windows that no other window owns, the oldest first: the
// program's main windows, whose own shutdown ends the rest.
std::vector<HWND> MainWindowsOfThisThread()
{
    const DWORD self = GetCurrentThreadId();
    std::vector<HWND> windows;
    WindowTable& table = Windows();
    const std::lock_guard lock(table.lock);
    for (const auto& [handle, record] : table.windows) {
        if (!record->IsChild() && !record->parent && record->visible && !record->destroying &&
            record->threadId == self && !record->windowClass->system)
            windows.push_back(handle);
    }
    return windows;
}

}  // namespace

void InstallEndSignals()
{
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    // The calls the signal lands in, on whatever thread, go on as if nothing came.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kEndSignals)
        sigaction(number, &action, nullptr);
}

void EndOnSignal()
{
    if (g_endSignal == 0 || g_ending)
        return;
    // Before the first window there is nothing to close yet; the request waits for one.
    const std::vector<HWND> windows = MainWindowsOfThisThread();
    if (windows.empty())
        return;
    g_ending = true;
    for (const HWND window : windows) {
        if (IsWindow(window))
            DestroyWindow(window);
    }
}
