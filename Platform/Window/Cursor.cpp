/*
 * Implements cursor handles and one process-wide state: the current handle, the display count, the
 * window under the mouse and the screen position. LoadCursorA hands out shared system cursors,
 * while LoadCursorFromFileA makes separate ones that DestroyCursor can delete. SetCursor and
 * ShowCursor change the state and pass it to SDL through ApplyCursor. NoteCursorOverWindow and
 * NoteCursorLeft record the mouse, which decides whether GetCursorPos answers the stored position
 * or the host's.
 */
#include "Platform/Window/Cursor.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Kernel/HostPath.h"
#include "Platform/Window/AniCursor.h"

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/CursorState.h"
#include "Platform/Window/HostEvents.h"
#include "Platform/Window/WindowTable.h"

// A cursor handle is one of these; SDL may have none to give without a display.
struct HICON__ {
    // Null when SDL gave no cursor; the handle still works as the current cursor and still has its
    // image.
    SDL_Cursor* sdl;
    bool fromFile = false;
    AniCursorFrame image{};
};

namespace {

struct CursorState {
    std::mutex lock;
    HCURSOR current = nullptr;
    // Starts at 0, which shows the cursor; two hides take it to -2, so two shows are needed to see
    // it again.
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
    // On other threads only the stored state changes and SDL is left alone.
    if (!IsVideoThread())
        return;
    // A handle without an SDL cursor affects the visibility but not the shape.
    if (state.current && state.current->sdl)
        SDL_SetCursor(state.current->sdl);
    SDL_ShowCursor(state.current && state.displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

// Every system cursor is drawn as the arrow: 'X' black, 'o' white, the rest clear.
constexpr int kArrowSize = 32;
// Rows may differ in length, since ArrowImage reads each up to its terminator, but neither a row
// nor the number of rows may exceed kArrowSize, because the pixels are written without a bounds
// check.
constexpr const char* kArrow[] = {
    "X",           "XX",          "XoX",         "XooX",        "XoooX",       "XooooX",
    "XoooooX",     "XooooooX",    "XoooooooX",   "XooooooooX",  "XoooooXXXXX", "XooXooX",
    "XoX XooX",    "XX  XooX",    "X    XooX",   "     XooX",   "      XX",
};

AniCursorFrame ArrowImage()
{
    AniCursorFrame frame{kArrowSize, kArrowSize, 0, 0, std::vector<DWORD>(kArrowSize * kArrowSize, 0)};
    for (size_t y = 0; y < std::size(kArrow); ++y)
        for (size_t x = 0; kArrow[y][x] != '\0'; ++x) {
            const char mark = kArrow[y][x];
            // The third row, "XoX", starts at 2 * 32 = 64 and makes pixels 64 to 66 black, white
            // and black.
            if (mark != ' ')
                frame.pixels[y * kArrowSize + x] = mark == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    return frame;
}

// The system cursors are made once and shared, as on Windows.
HCURSOR SystemCursor(SDL_SystemCursor id)
{
    static std::mutex lock;
    static HICON__* cursors[SDL_NUM_SYSTEM_CURSORS] = {};
    const std::lock_guard guard(lock);
    // Filled on first use and never freed, so an id keeps its handle. If video could not start at
    // that moment, the handle stays without an SDL cursor.
    if (!cursors[id])
        cursors[id] = new HICON__{StartVideo() ? SDL_CreateSystemCursor(id) : nullptr, false, ArrowImage()};
    return cursors[id];
}

std::mutex& ResourceLock()
{
    static std::mutex lock;
    return lock;
}

// Maps the program's resource id to a system cursor's id; it is read and written under
// ResourceLock.
std::map<WORD, WORD>& CursorResources()
{
    static std::map<WORD, WORD> resources;
    return resources;
}

HCURSOR SystemCursorById(WORD id)
{
    if (id == ResourceIdOf(IDC_ARROW))
        return SystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (id == ResourceIdOf(IDC_WAIT))
        return SystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    if (id == ResourceIdOf(IDC_APPSTARTING))
        return SystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    if (id == ResourceIdOf(IDC_HAND))
        return SystemCursor(SDL_SYSTEM_CURSOR_HAND);
    return nullptr;
}

// SDL has no cursor to make without a display; the handle then stands alone.
SDL_Cursor* MakeSdlCursor(const AniCursorFrame& frame)
{
    if (!StartVideo())
        return nullptr;
    // The surface borrows this memory instead of copying it and takes a non-const pointer, so the
    // copy has to outlive the surface.
    std::vector<DWORD> pixels = frame.pixels;
    SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), frame.width, frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Cursor* const cursor = SDL_CreateColorCursor(surface, frame.hotX, frame.hotY);
    // The finished cursor no longer needs the surface.
    SDL_FreeSurface(surface);
    return cursor;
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
    if (IS_INTRESOURCE(name)) {
        WORD id = ResourceIdOf(name);
        // Without an instance the name is already a system cursor's id. With one it is looked up
        // first, and an unregistered id becomes 0, for which SystemCursorById finds nothing.
        if (instance) {
            const std::lock_guard guard(ResourceLock());
            const auto found = CursorResources().find(id);
            id = found != CursorResources().end() ? found->second : 0;
        }
        if (const HCURSOR cursor = SystemCursorById(id))
            return cursor;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

void RegisterCursorResource(WORD id, LPCSTR systemCursor)
{
    const std::lock_guard guard(ResourceLock());
    CursorResources()[id] = ResourceIdOf(systemCursor);
}

HCURSOR LoadCursorFromFileA(LPCSTR fileName)
{
    // An empty string stands in for a null name, which the test below refuses whatever the open
    // did.
    std::ifstream in(HostPathFromGamePath(fileName ? fileName : ""), std::ios::binary);
    if (!fileName || !in) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    AniCursor cursor;
    if (!ReadAniCursor(bytes.data(), bytes.size(), &cursor)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // ReadAniCursor succeeds only with a non-empty sequence whose entries lie within the frames,
    // so neither access needs a check.
    const AniCursorFrame& first = cursor.frames[cursor.sequence.front()];
    return new HICON__{MakeSdlCursor(first), true, first};
}

BOOL DestroyCursor(HCURSOR cursor)
{
    // System cursors are shared by everyone who loaded them, so deleting one would leave other
    // holders with a dangling handle.
    if (!cursor || !cursor->fromFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        CursorState& state = Cursor();
        const std::lock_guard guard(state.lock);
        // The handle has to leave the state before it is deleted, or GetCursor and ApplyCursor
        // would go on using freed memory.
        if (state.current == cursor)
            state.current = nullptr;
    }
    if (cursor->sdl && IsVideoThread())
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
    return TRUE;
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
        // Over a window the stored position is the answer. Otherwise it remains the fallback for
        // when the host pointer cannot be asked, and the lock is released before SDL is called.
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

BOOL SetCursorPos(int x, int y)
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    // Stored even when the host pointer is not moved, so without a usable host pointer
    // GetCursorPos still answers the new point.
    state.position = POINT{x, y};
    // The host pointer follows only while it is over one of the windows.
    if (state.over && UsesHostPointer() && IsVideoThread())
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

const AniCursorFrame* CursorImage(HCURSOR cursor)
{
    // Points into the handle itself, so it is valid only until DestroyCursor deletes that handle.
    return cursor ? &cursor->image : nullptr;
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
    // If the mouse has already been noted over another window, a late leave for the old one must
    // not clear the new one.
    if (state.over == window)
        state.over = nullptr;
}

HWND WindowUnderCursor()
{
    CursorState& state = Cursor();
    const std::lock_guard guard(state.lock);
    return state.over;
}
