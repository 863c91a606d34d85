// The running instance for the single-instance test: takes the guard named by
// its argument, makes a window of that class, minimises it and says "ready".
// It answers "raised" and ends with 0 once another process has restored and
// activated the window, or ends with 2 after ten seconds without that.
#include <cstdio>

#include "Common/Utilitys/WinUtil.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/Timer.h"
#include "Platform/Window/Window.h"

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMilliseconds = 10000;

bool g_ready = false;
bool g_restored = false;
bool g_activated = false;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_ready && message == WM_SIZE && wParam == SIZE_RESTORED)
        g_restored = true;
    if (g_ready && message == WM_ACTIVATE && wParam == WA_ACTIVE)
        g_activated = true;
    // The other process's calls arrive inside GetMessageA: the loop looks once they are done.
    if (g_ready && (message == WM_SIZE || message == WM_ACTIVATE))
        PostMessageA(window, WM_APP, 0, 0);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !CheckSingleInstance(argv[1], argv[1], nullptr))
        return 1;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = WNDCLASSEXA_SIZE;
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = argv[1];
    RegisterClassExA(&windowClass);
    const HWND window = CreateWindowExA(0, argv[1], "Peer", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 320, 240,
                                        nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    ShowWindow(window, SW_MINIMIZE);
    SetTimer(window, kGiveUpTimer, kGiveUpMilliseconds, nullptr);
    g_ready = true;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message == WM_TIMER)
            return 2;
        DispatchMessageA(&message);
        if (g_restored && g_activated && !IsIconic(window) && GetForegroundWindow() == window) {
            std::printf("raised\n");
            return 0;
        }
    }
    return 2;
}
