#include "Platform/Window/Cursor.h"

#include <mutex>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/CursorState.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/WindowTable.h"

// A cursor handle is one of these; SDL may have none to give without a display.
struct HICON__ {
    SDL_Cursor* sdl;
};

namespace {

struct CursorState {
    std::mutex lock;
    HCURSOR current = nullptr;
    int displayCount = 0;
    HWND over = nullptr;  // the window the mouse is over
    POINT position{0, 0};
};

CursorState& Cursor()
{
    static CursorState state;
    return state;
}

// With the cursor lock held: SDL shows the current cursor while the count allows.
void ApplyCursor(const CursorState& state)
{
    if (!IsVideoThread())
        return;
    if (state.current && state.current->sdl)
        SDL_SetCursor(state.current->sdl);
    SDL_ShowCursor(state.current && state.displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

// The system cursors are made once and shared, as on Windows.
HCURSOR SystemCursor(SDL_SystemCursor id)
{
    static std::mutex lock;
    static HICON__* cursors[SDL_NUM_SYSTEM_CURSORS] = {};
    const std::lock_guard guard(lock);
    if (!cursors[id])
        cursors[id] = new HICON__{StartVideo() ? SDL_CreateSystemCursor(id) : nullptr};
    return cursors[id];
}

// Only the thread of the windows asks SDL, and only once they exist.
bool UsesHostPointer()
{
    const char* driver = IsVideoThread() ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver && SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!instance && IS_INTRESOURCE(name)) {
        const WORD id = ResourceIdOf(name);
        if (id == ResourceIdOf(IDC_ARROW))
            return SystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (id == ResourceIdOf(IDC_WAIT))
            return SystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (id == ResourceIdOf(IDC_APPSTARTING))
            return SystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    const HCURSOR previous = state.current;
    state.current = cursor;
    ApplyCursor(state);
    return previous;
}

HCURSOR GetCursor()
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    return state.current;
}

int ShowCursor(BOOL show)
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    state.displayCount += show ? 1 : -1;
    ApplyCursor(state);
    return state.displayCount;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        CursorState& state = Cursor();
        const std::lock_guard guard(state.lock);
        *point = state.position;
        if (state.over)
            return TRUE;
    }
    // Outside the windows a display's pointer is where the host says.
    if (UsesHostPointer()) {
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        *point = POINT{x, y};
    }
    return TRUE;
}

void NoteCursorOverWindow(HWND window, POINT screen)
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    state.over = window;
    state.position = screen;
}

void NoteCursorLeft(HWND window)
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    if (state.over == window)
        state.over = nullptr;
}

HWND WindowUnderCursor()
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    return state.over;
}
