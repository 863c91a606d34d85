/*
 * Keeps one table of 256 key bytes for the whole process and answers the keyboard calls from it.
 * Host events and SendInput both write it through SetKeyState, and the message code reads it back
 * for repeat flags, modifiers and mouse flags. Each access takes the table's lock for itself, so a
 * sequence of calls is not one atomic step.
 */
#include "Platform/Window/Keyboard.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <mutex>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/KeyState.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"

namespace {

// The two bits of a key byte as GetKeyboardState hands them out: the high bit for held, the low
// bit for toggled.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

struct KeyboardState {
    std::mutex lock;
    std::array<BYTE, 256> keys{};
    bool imeEnabled = true;
};

KeyboardState& Keyboard()
{
    static KeyboardState state;
    return state;
}

// The plain key of a modifier and its two sides.
struct Sides {
    BYTE plain;
    BYTE left;
    BYTE right;
};
constexpr Sides kModifiers[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

}  // namespace

// With sides, the side's byte records that key and the plain byte sums up both. From all zero,
// left Shift down makes VK_SHIFT 0x81; right Shift down toggles it to 0x80; left Shift up leaves
// 0x80, as the right one is still held; right Shift up gives 0x00.
void SetKeyState(BYTE virtualKey, BYTE sidedKey, bool down)
{
    KeyboardState& keyboard = Keyboard();
    const std::lock_guard guard(keyboard.lock);
    std::array<BYTE, 256>& keys = keyboard.keys;
    const BYTE changed = sidedKey != 0 ? sidedKey : virtualKey;
    // A press toggles the key, as Windows does for every key.
    if (down && (keys[changed] & kDown) == 0)
        keys[virtualKey] ^= kToggled;
    // Only the down bit is replaced. A repeated press finds it set already and so does not toggle
    // the key again.
    keys[changed] = static_cast<BYTE>((keys[changed] & kToggled) | (down ? kDown : 0));
    for (const Sides& sides : kModifiers)
        if (sides.plain == virtualKey && sidedKey != 0) {
            const bool either = ((keys[sides.left] | keys[sides.right]) & kDown) != 0;
            keys[virtualKey] = static_cast<BYTE>((keys[virtualKey] & kToggled) | (either ? kDown : 0));
        }
}

bool IsKeyDown(BYTE virtualKey)
{
    KeyboardState& keyboard = Keyboard();
    const std::lock_guard guard(keyboard.lock);
    return (keyboard.keys[virtualKey] & kDown) != 0;
}

bool IsKeyToggled(BYTE virtualKey)
{
    KeyboardState& keyboard = Keyboard();
    const std::lock_guard guard(keyboard.lock);
    return (keyboard.keys[virtualKey] & kToggled) != 0;
}

void SetKeyToggled(BYTE virtualKey, bool toggled)
{
    KeyboardState& keyboard = Keyboard();
    const std::lock_guard guard(keyboard.lock);
    keyboard.keys[virtualKey] = static_cast<BYTE>((keyboard.keys[virtualKey] & ~kToggled) | (toggled ? kToggled : 0));
}

WPARAM MouseKeyFlags()
{
    struct Flag {
        BYTE key;
        WPARAM flag;
    };
    static constexpr Flag kFlags[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON},   {VK_SHIFT, MK_SHIFT},
                                      {VK_CONTROL, MK_CONTROL}, {VK_MBUTTON, MK_MBUTTON},   {VK_XBUTTON1, MK_XBUTTON1},
                                      {VK_XBUTTON2, MK_XBUTTON2}};
    WPARAM flags = 0;
    // IsKeyDown takes the lock for each key. Holding it around this loop would lock the same mutex
    // twice on one thread, which std::mutex does not allow.
    for (const Flag& flag : kFlags)
        if (IsKeyDown(flag.key))
            flags |= flag.flag;
    return flags;
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KeyboardState& keyboard = Keyboard();
    const std::lock_guard guard(keyboard.lock);
    // Writes all 256 bytes, so the caller's buffer must have room for them.
    std::memcpy(state, keyboard.keys.data(), keyboard.keys.size());
    return TRUE;
}

UINT SendInput(UINT count, INPUT* inputs, int size)
{
    if (!inputs || size != INPUT_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (UINT i = 0; i < count; ++i) {
        // Stops at the first entry it cannot use and returns how many went before. If the second
        // of three is bad the result is 1, and the first one stays in effect.
        if (inputs[i].type != INPUT_KEYBOARD || inputs[i].ki.wVk == 0 || inputs[i].ki.wVk > 0xFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return i;
        }
        const BYTE key = static_cast<BYTE>(inputs[i].ki.wVk);
        const bool down = (inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) == 0;
        // Read before SetKeyState changes it, or every press would be flagged as a repeat.
        const bool wasDown = IsKeyDown(key);
        SetKeyState(key, 0, down);
        // Without a focus window no message is posted, but the key state has changed and the entry
        // still counts.
        if (const HWND focus = GetFocus())
            PostMessageA(focus, down ? WM_KEYDOWN : WM_KEYUP, key,
                         1 | (wasDown ? KF_REPEAT : 0) | (down ? 0 : KF_UP));
    }
    return count;
}

// The window is ignored: there is one setting for the process. The result is the setting before
// the call, so a caller can put it back later.
BOOL WINNLSEnableIME(HWND, BOOL enable)
{
    KeyboardState& keyboard = Keyboard();
    const std::lock_guard guard(keyboard.lock);
    const bool previous = keyboard.imeEnabled;
    keyboard.imeEnabled = enable != FALSE;
    if (keyboard.imeEnabled)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    return previous ? TRUE : FALSE;
}
