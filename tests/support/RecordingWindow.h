/*
 * The constructor creates a real window through the platform layer and passes it the object's
 * address, which the window procedure stores and uses to append each later message to the record.
 * Posted messages, such as input, reach the record only when a test calls Pump, after which Take
 * pulls out one kind and leaves the rest. The object must stay at one address while the window
 * exists.
 */
#pragma once
// A headless top-level window with an 800x600 client area that records every
// message its procedure gets, then leaves it to DefWindowProcA.

#include <algorithm>
#include <vector>

#include "Platform/Window/Cursor.h"
#include "Platform/Window/HeadlessInput.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"

class RecordingWindow {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        // Kept as the raw value: where a message passes a pointer here, as WM_CREATE does, it may
        // no longer be valid when the record is read.
        LPARAM lParam;
    };
    static constexpr DWORD STYLE = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    static constexpr int CLIENT_WIDTH = 800;
    static constexpr int CLIENT_HEIGHT = 600;

    explicit RecordingWindow(int left = 100, int top = 50)
    {
        RegisterOnce();
        RECT rect{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
        // Grows the client rectangle by the frame and caption, which can make left and top
        // negative, so the window size below is taken from the differences.
        AdjustWindowRectEx(&rect, STYLE, FALSE, 0);
        handle = CreateWindowExA(0, kClassName, "Recording", STYLE, left, top, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, nullptr, nullptr, this);
    }
    // Lets go of the keys and buttons first, so that no state stays for the next test.
    ~RecordingWindow()
    {
        // A test may already have destroyed the window itself.
        if (IsWindow(handle)) {
            for (const BYTE key : {VK_SHIFT, VK_CONTROL, VK_MENU})
                InjectKey(handle, key, false);
            for (const BYTE button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
                InjectMouseButton(handle, button, false, 0, 0);
            InjectMouseLeave(handle);
            // The releases have to be dispatched while the window still exists; the later Pump
            // clears what its destruction leaves in the queue.
            Pump();
            DestroyWindow(handle);
        }
        Pump();
    }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    // Reads the queue until it is empty, translating and dispatching as a main loop does.
    void Pump()
    {
        MSG message;
        // No window filter, so messages for the thread's other windows are dispatched too.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // Takes the recorded messages of one kind out of the record.
    std::vector<Message> Take(UINT message)
    {
        std::vector<Message> taken;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(taken),
                     [message](const Message& m) { return m.message == message; });
        // Both passes use the same test and keep the order, so a second Take of the same kind
        // returns only what came since.
        std::erase_if(messages, [message](const Message& m) { return m.message == message; });
        return taken;
    }

    HWND handle = nullptr;
    std::vector<Message> messages;

private:
    static constexpr const char* kClassName = "RecordingWindow";

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The pointer is stored before the lookup below, so WM_CREATE is itself recorded. Messages
        // sent earlier in the creation find a null pointer and go only to DefWindowProcA.
        if (message == WM_CREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        if (auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            self->messages.push_back(Message{message, wParam, lParam});
        return DefWindowProcA(window, message, wParam, lParam);
    }

    static void RegisterOnce()
    {
        // The static runs the registration once per process, as a class name can't be registered
        // twice while the class exists.
        static const ATOM atom = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = WNDCLASSEXA_SIZE;
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = Procedure;
            windowClass.cbWndExtra = 8;
            windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kClassName;
            return RegisterClassExA(&windowClass);
        }();
        (void)atom;
    }
};
