/*
 * Collects SDL's window, keyboard and mouse events in a queue of its own and turns them into
 * window messages. StartVideo must run first: it registers QueueHostEvent for the event types
 * handled here and reads the keyboard layout and lock keys. ProcessHostEvents later takes the
 * events out one at a time and hands them to Deliver, which finds the window, updates the keyboard
 * state and sends or posts the messages. The queue is shared under the waitable lock, which is
 * released before any message goes out.
 */
#include "Platform/Window/HostEvents.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/CursorState.h"
#include "Platform/Window/EndSignals.h"
#include "Platform/Window/KeyState.h"
#include "Platform/Window/Sdl.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/WindowTable.h"

namespace {

struct Video {
    std::once_flag started;
    bool usable = false;
    // 0 while no thread has claimed the video; ClaimVideoThread relies on it.
    std::atomic<DWORD> thread{0};
    KeyboardLayout layout = KeyboardLayout::Us;
};

Video& VideoState()
{
    static Video video;
    return video;
}

// Guarded by the waitable lock, so that a wait on the video thread sees them arrive.
std::deque<SDL_Event>& PendingEvents()
{
    // Allocated once and never destroyed, so an event that arrives while the process shuts down
    // still finds a queue.
    static auto* const events = new std::deque<SDL_Event>;
    return *events;
}

void QueueHostEvent(const SDL_Event& event)
{
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    PendingEvents().push_back(event);
    // Wakes every waiter on the shared condition; each has to check again whether what it waits
    // for has come.
    state.changed.notify_all();
}

void StartVideoOnce()
{
    Video& video = VideoState();
    video.usable = StartSdl(SDL_INIT_VIDEO);
    if (!video.usable) {
        // Without a display the windows still exist.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        video.usable = StartSdl(SDL_INIT_VIDEO);
    }
    if (!video.usable) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return;
    }
    // Characters come from the keys (TranslateMessage), never from an input method.
    SDL_StopTextInput();
    video.layout = HostKeyboardLayout();
    // Takes over the lock keys as the host has them now. Without this the keypad would start as if
    // Num Lock were off, whatever its light says.
    const SDL_Keymod modifiers = SDL_GetModState();
    SetKeyToggled(VK_NUMLOCK, (modifiers & KMOD_NUM) != 0);
    SetKeyToggled(VK_CAPITAL, (modifiers & KMOD_CAPS) != 0);
    SetKeyToggled(VK_SCROLL, (modifiers & KMOD_SCROLL) != 0);
    AddSdlEventHandler(SDL_WINDOWEVENT, SDL_WINDOWEVENT, QueueHostEvent);
    AddSdlEventHandler(SDL_KEYDOWN, SDL_KEYUP, QueueHostEvent);
    // The handlers take a range of event types. SDL numbers motion, button down, button up and
    // wheel in a row, so this one range covers all four.
    AddSdlEventHandler(SDL_MOUSEMOTION, SDL_MOUSEWHEEL, QueueHostEvent);
}

// The window a host event is for, and what the translation needs of it.
struct Target {
    HWND window = nullptr;
    POINT client{};
    POINT screen{};
};

// Copies what the caller needs while the table is locked, so that messages can be sent afterwards
// without the lock. An id with no record, as when the window went away while its event was queued,
// gives a null window.
Target TargetOf(Uint32 sdlId, float x, float y)
{
    WindowTable& table = Windows();
    const std::lock_guard guard(table.lock);
    const WindowRecord* const record = FindWindowOfSdlId(sdlId);
    if (!record)
        return Target{};
    Target target{record->handle, ClientFromSdl(*record, x, y), {}};
    const POINT origin = ClientOrigin(*record);
    // With the client origin at (100, 50), the client point (10, 20) is (110, 70) on the screen.
    target.screen = POINT{origin.x + target.client.x, origin.y + target.client.y};
    return target;
}

// Keys go to the window with the focus, else to the one the host sent them to.
HWND KeyTarget(Uint32 sdlId)
{
    if (const HWND focus = GetFocus())
        return focus;
    return TargetOf(sdlId, 0, 0).window;
}

// Updates the keyboard state, then posts the key message. The order matters: the repeat flag and
// the modifiers of a release come from the state before the change, the modifiers of a press from
// the state after it.
void OnKey(const SDL_KeyboardEvent& key)
{
    const HWND window = KeyTarget(key.windowID);
    const HostKeyMapping mapping =
        MapHostKey(key.keysym.scancode, VideoState().layout, IsKeyToggled(VK_NUMLOCK));
    if (!window || mapping.virtualKey == 0)
        return;
    const bool down = key.type == SDL_KEYDOWN;
    // Asks for the side key where there is one: with left Shift held, plain VK_SHIFT is down
    // already, and the first press of right Shift would look like a repeat.
    const bool wasDown = IsKeyDown(mapping.sidedKey != 0 ? mapping.sidedKey : mapping.virtualKey);
    const bool altBefore = IsKeyDown(VK_MENU);
    const bool controlBefore = IsKeyDown(VK_CONTROL);
    // Comes before the check for a disabled window, so that a key released over one does not stay
    // down in the state.
    SetKeyState(mapping.virtualKey, mapping.sidedKey, down);
    if (!IsWindowEnabled(window))
        return;
    // Alt makes a key a system key unless Ctrl is held with it; F10 always is
    // one. A release counts the modifiers as they were while the key was down.
    const bool alt = down ? IsKeyDown(VK_MENU) : altBefore;
    const bool control = down ? IsKeyDown(VK_CONTROL) : controlBefore;
    // When Alt itself is released, VK_MENU is already up here, but altBefore is still true and the
    // message is WM_SYSKEYUP. F10 alone gives WM_SYSKEYDOWN without KF_ALTDOWN.
    const bool system = (alt && !control) || mapping.virtualKey == VK_F10;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is the repeat count: each host event becomes one message, held keys included.
    LPARAM lParam = 1;
    if (mapping.extended)
        lParam |= KF_EXTENDED;
    if (alt)
        lParam |= KF_ALTDOWN;
    if (wasDown)
        lParam |= KF_REPEAT;
    if (!down)
        lParam |= KF_UP;
    PostMessageA(window, message, mapping.virtualKey, lParam);
}

// Hit test and cursor first, then the mouse message itself, as Windows delivers them.
void DeliverMouse(const Target& target, UINT message, WORD high)
{
    NoteCursorOverWindow(target.window, target.screen);
    if (!IsWindowEnabled(target.window))
        return;
    // These two are sent, so the window procedure has answered them before the mouse message is
    // posted. The hit test's answer becomes the low word of WM_SETCURSOR's lParam, the mouse
    // message its high word.
    const LRESULT hit = SendMessageA(target.window, WM_NCHITTEST, 0, MAKELPARAM(target.screen.x, target.screen.y));
    SendMessageA(target.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.window),
                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    PostMessageA(target.window, message, MouseKeyFlags() | (static_cast<WPARAM>(high) << 16),
                 MAKELPARAM(target.client.x, target.client.y));
}

void OnMouseButton(const SDL_MouseButtonEvent& button)
{
    struct Button {
        BYTE key;
        UINT down;
        UINT up;
        WORD high;
    };
    // In the order of SDL's button numbers, which start at 1: SDL_BUTTON_RIGHT is 3 and picks the
    // third row, VK_RBUTTON. A new row must keep that order.
    static constexpr Button kButtons[] = {
        {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},          {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, 0},
        {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},          {VK_XBUTTON1, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON1},
        {VK_XBUTTON2, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON2},
    };
    if (button.button < SDL_BUTTON_LEFT || button.button > SDL_BUTTON_X2)
        return;
    const Button& which = kButtons[button.button - SDL_BUTTON_LEFT];
    const Target target = TargetOf(button.windowID, static_cast<float>(button.x), static_cast<float>(button.y));
    if (!target.window)
        return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // Set before delivery, because MouseKeyFlags reads it: a button-down message carries its own
    // MK_ flag, a button-up message no longer does.
    SetKeyState(which.key, 0, down);
    DeliverMouse(target, down ? which.down : which.up, which.high);
}

void OnMouseWheel(const SDL_MouseWheelEvent& wheel)
{
    const float notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.preciseY : wheel.preciseY;
    // A notch is WHEEL_DELTA, 120, so half a notch on a fine wheel gives 60. A flipped wheel has
    // its sign turned back first; a movement that rounds to 0 posts nothing.
    const int delta = static_cast<int>(std::lround(notches * WHEEL_DELTA));
    const HWND window = KeyTarget(wheel.windowID);
    POINT cursor{};
    if (delta == 0 || !window || !IsWindowEnabled(window) || !GetCursorPos(&cursor))
        return;
    // The wheel's position is on the screen.
    PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), delta), MAKELPARAM(cursor.x, cursor.y));
}

void OnMouseLeft(HWND window)
{
    NoteCursorLeft(window);
    // Reading the request also clears it, so one request for tracking gives at most one
    // WM_MOUSELEAVE.
    const bool tracking =
        WithWindowRecord(window, false, [](WindowRecord& record) { return std::exchange(record.trackingLeave, false); });
    if (tracking)
        PostMessageA(window, WM_MOUSELEAVE, 0, 0);
}

// SDL reports where the client area now begins, while the record holds the whole window's
// rectangle. Shifting all four edges by the difference keeps size and frame: if the client origin
// was (100, 100) and the event says (120, 100), the rectangle moves 20 to the right. A full-screen
// or minimised window keeps its old rectangle.
void OnWindowMoved(HWND window, int x, int y)
{
    WithWindowRecord(window, false, [x, y](WindowRecord& record) {
        if (record.fullScreen || record.minimised)
            return false;
        const POINT origin = ClientOrigin(record);
        const LONG dx = x - origin.x;
        const LONG dy = y - origin.y;
        record.rect = RECT{record.rect.left + dx, record.rect.top + dy, record.rect.right + dx, record.rect.bottom + dy};
        return true;
    });
}

void OnWindowEvent(const SDL_WindowEvent& event)
{
    const HWND window = TargetOf(event.windowID, 0, 0).window;
    if (!window)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        ActivateWindow(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        DeactivateWindow(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        ChangeMinimised(window, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        ChangeMinimised(window, false);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Windows here are never maximised; the game decides what the maximise button does.
        if (SDL_Window* const sdl = SDL_GetWindowFromID(event.windowID))
            SDL_RestoreWindow(sdl);
        SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Sent as a system command, so the window procedure sees the request before anything is
        // closed and may answer it in its own way.
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        SendMessageA(window, WM_ERASEBKGND, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        OnWindowMoved(window, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        OnMouseLeft(window);
        break;
    default:
        break;
    }
}

void Deliver(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event.key);
        break;
    case SDL_MOUSEMOTION: {
        const Target target = TargetOf(event.motion.windowID, static_cast<float>(event.motion.x),
                                       static_cast<float>(event.motion.y));
        if (target.window)
            DeliverMouse(target, WM_MOUSEMOVE, 0);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        OnMouseWheel(event.wheel);
        break;
    default:
        break;
    }
}

}  // namespace

bool StartVideo()
{
    Video& video = VideoState();
    // A thread that calls while another is still starting the video waits here, so it reads a
    // finished result. A failed start is not tried again.
    std::call_once(video.started, StartVideoOnce);
    return video.usable;
}

bool ClaimVideoThread()
{
    DWORD expected = 0;
    const DWORD self = GetCurrentThreadId();
    // On failure the exchange writes the present owner into expected. If thread 7 claims twice,
    // the second exchange fails but leaves 7 in expected, and the claim still holds; thread 8
    // finds 7 there and gets false.
    return VideoState().thread.compare_exchange_strong(expected, self) || expected == self;
}

bool IsVideoThread()
{
    return VideoState().thread.load() == GetCurrentThreadId();
}

KeyboardLayout VideoKeyboardLayout()
{
    return VideoState().layout;
}

bool HostEventsWaiting()
{
    return !PendingEvents().empty();
}

void ProcessHostEvents(const std::function<bool()>& enough)
{
    EndOnSignal();
    // Runs before the lock is taken: pumping can call QueueHostEvent, which takes the same lock.
    SDL_PumpEvents();
    // One at a time: a window procedure may read the queue again meanwhile.
    for (;;) {
        SDL_Event event;
        {
            const std::lock_guard lock(Waitables().mutex);
            // Checked again before every event, since delivering the last one may have posted the
            // message the caller waits for.
            if (PendingEvents().empty() || enough())
                return;
            event = PendingEvents().front();
            PendingEvents().pop_front();
        }
        // Outside the lock, and with the event already removed: a window procedure that reads the
        // queue again goes on with the next event instead of getting this one twice.
        Deliver(event);
    }
}
