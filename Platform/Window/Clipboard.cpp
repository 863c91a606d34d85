/*
 * Follows the Windows open, change, close order over one process-wide state: an open flag and the
 * bytes last placed. Emptying, setting and closing go through WhileOpen, which holds the lock and
 * refuses them while the flag is clear. The two text readers need no open clipboard; one returns
 * the kept bytes and the other asks SDL.
 */
#include "Platform/Window/Clipboard.h"

#include <cstring>
#include <mutex>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Sdl.h"

namespace {

struct ClipboardState {
    std::mutex lock;
    bool open = false;
    std::string text;
};

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

// SDL keeps the host clipboard only while its video runs, so the first use keeps it running.
bool HostReady()
{
    // Initialised once, so a failed start is not tried again and later calls get the same answer.
    static const bool started = StartSdl(SDL_INIT_VIDEO);
    return started;
}

// The block's bytes up to its terminator or its end.
std::string BlockText(HANDLE memory)
{
    const auto* const bytes = static_cast<const char*>(GlobalLock(memory));
    if (!bytes)
        return {};
    const size_t size = GlobalSize(memory);
    const std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(memory);
    return text;
}

// What `use` answers while the clipboard is open, under its lock.
template <class Result, class Use>
Result WhileOpen(Result failed, Use use)
{
    ClipboardState& state = State();
    const std::lock_guard guard(state.lock);
    if (!state.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return failed;
    }
    // The lock is still held here, so the callback must not call a function that takes it again;
    // std::mutex is not recursive.
    return use(state);
}

}  // namespace

BOOL OpenClipboard(HWND)
{
    ClipboardState& state = State();
    const std::lock_guard guard(state.lock);
    // A second open fails even for the same window, as no owner is recorded.
    if (state.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    state.open = true;
    return TRUE;
}

BOOL EmptyClipboard()
{
    return WhileOpen(BOOL{FALSE}, [](ClipboardState& state) -> BOOL {
        state.text.clear();
        return TRUE;
    });
}

HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    return WhileOpen(HANDLE{nullptr}, [format, memory](ClipboardState& state) -> HANDLE {
        if (format != CF_TEXT || GlobalSize(memory) == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        state.text = BlockText(memory);
        // Without SDL video the text is still kept and the call succeeds.
        if (HostReady())
            SDL_SetClipboardText(Cp932ToUtf8(state.text).c_str());
        // The text has been copied by now. The handle returned afterwards only signals success and
        // must not be used as memory.
        GlobalFree(memory);
        return memory;
    });
}

BOOL CloseClipboard()
{
    return WhileOpen(BOOL{FALSE}, [](ClipboardState& state) -> BOOL {
        state.open = false;
        return TRUE;
    });
}

std::string ClipboardTextBytes()
{
    ClipboardState& state = State();
    const std::lock_guard guard(state.lock);
    return state.text;
}

std::string HostClipboardText()
{
    if (!HostReady())
        return {};
    char* const text = SDL_GetClipboardText();
    // A std::string cannot be built from null, and SDL's buffer has to go back through SDL_free
    // once copied.
    const std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}
