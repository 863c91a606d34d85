// The window text: kept by the default window procedure, read and written
// through its messages, so that a control can keep its own.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "Platform/Text/Text.h"
#include "Platform/Window/WindowTable.h"
#include "Platform/Window/WindowWatcher.h"

// Answers the three text messages from the string in the window's record, and offers the Windows
// text calls, which reach that string only by sending those messages, so a window's own procedure
// can answer instead. The record is read and written under the table lock; the SDL title and the
// watcher are updated after the lock is released. Lengths count bytes without the terminator.
LRESULT DefaultTextMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        const char* const text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        SDL_Window* const sdl = WithWindowRecord(window, static_cast<SDL_Window*>(nullptr), [text](WindowRecord& record) {
            record.text = text;
            return record.sdl;
        });
        // A null `sdl` can mean a missing window or one that has no SDL window, so existence is
        // asked for separately.
        if (!IsWindow(window))
            return FALSE;
        if (sdl)
            SDL_SetWindowTitle(sdl, Cp932ToUtf8(text).c_str());
        NotifyWindowChanged(window);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* const out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        return WithWindowRecord(window, LRESULT{0}, [&](const WindowRecord& record) {
            // One byte is kept for the terminator: with wParam 4, "hello" gives three bytes and a
            // result of 3. The zero check above keeps the subtraction from wrapping.
            const size_t length = std::min(record.text.size(), static_cast<size_t>(wParam - 1));
            std::memcpy(out, record.text.data(), length);
            out[length] = '\0';
            return static_cast<LRESULT>(length);
        });
    }
    case WM_GETTEXTLENGTH:
        return WithWindowRecord(window, LRESULT{0},
                                [](const WindowRecord& record) { return static_cast<LRESULT>(record.text.size()); });
    default:
        return 0;
    }
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!IsWindow(window))
        return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int capacity)
{
    if (!text || capacity <= 0)
        return 0;
    text[0] = '\0';
    if (!IsWindow(window))
        return 0;
    return static_cast<int>(
        SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    return IsWindow(window) ? static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
