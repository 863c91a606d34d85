/*
 * Samples keys, mouse buttons and pads once a frame and turns them into action bits through the
 * assignment table. Between frames, window messages set latches and the mouse position. Update
 * then samples the keys, then the attached pads, finds edges and repeats by comparing with the
 * previous held state, and maps the result to actions last. Bit 0x80 means "on" throughout.
 * EndFrame leaves the held state alone, because the next Update compares against it.
 */
#include "Lib/app/InputPlus.h"

#include <algorithm>
#include <bit>

#include "Lib/app/Report.h"
#include "Platform/Window/Keyboard.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/VirtualKeys.h"

CInputPlus g_InputPlus;

namespace {

constexpr BYTE kOn = 0x80;
constexpr DWORD kClickActions = 0x1 | 0x2 | 0x4;
constexpr BYTE kMouseButtons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};

int16_t TimerLoad(DWORD milliseconds)
{
    // The timers are signed 16-bit, so a longer time is cut to 32767 instead of wrapping negative
    // and repeating at once.
    return static_cast<int16_t>(std::min<DWORD>(milliseconds, INT16_MAX));
}

void Edges(const BYTE* before, const BYTE* now, BYTE* pressed, BYTE* released, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Before 0x00 and now 0x80 gives pressed 0x80; the reverse gives released 0x80; an
        // unchanged input gives neither.
        pressed[i] = now[i] & ~before[i] & kOn;
        released[i] = before[i] & ~now[i] & kOn;
    }
}

}  // namespace

void CInput::SetMousePos(LPARAM position)
{
    m_mouseX = GET_X_LPARAM(position);
    m_mouseY = GET_Y_LPARAM(position);
}

CInputPlus::CInputPlus(Clock clock) : m_clock(clock), m_lastTime(clock()) {}

void CInputPlus::SetClock(Clock clock)
{
    m_clock = clock;
    m_lastTime = clock();
    m_idleTime = 0;
}

bool CInputPlus::SetClientSize(LONG width, LONG height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    return width >= 0 && height >= 0;
}

bool CInputPlus::SetPad(UINT index, IJoyStick* pad)
{
    if (index >= INPUT_PAD_SLOTS || !pad)
        return ReportError(SRC_LOC, false);
    m_pads[index].joyStick = pad;
    return true;
}

void CInputPlus::SetKeyRepeat(DWORD delay, DWORD interval)
{
    m_repeatDelay = delay;
    m_repeatInterval = interval;
}

bool CInputPlus::AssignKey(DWORD action, const InputSource* source)
{
    if (!source || source->source >= INPUT_SOURCE_LIMIT)
        return ReportError(SRC_LOC, false);
    // Adds without replacing, so one action can have several sources. The code is not checked
    // here: a pad code past the pad inputs is stored, but IsSet answers false for it.
    m_assignments.emplace(action, *source);
    return true;
}

bool CInputPlus::AssignKeyCode(DWORD action, BYTE source, BYTE code)
{
    const InputSource input{source, code};
    return AssignKey(action, &input);
}

void CInputPlus::ClearAssignments()
{
    m_assignments.clear();
}

void CInputPlus::OnKeyDown(WPARAM virtualKey)
{
    // A key tapped between two frames is already up when the keyboard state is read; the latch
    // makes it count as held for that one sampling.
    if (virtualKey < INPUT_KEY_COUNT)
        m_keyLatch[virtualKey] |= kOn;
}

void CInputPlus::OnMouseButtonDown(UINT message)
{
    BYTE key = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        key = VK_LBUTTON;
        break;
    case WM_RBUTTONDOWN:
        key = VK_RBUTTON;
        break;
    case WM_MBUTTONDOWN:
        key = VK_MBUTTON;
        break;
    default:
        return;
    }
    m_keyLatch[key] |= kOn;
    m_idleTime = 0;
}

void CInputPlus::SetMousePos(LPARAM position)
{
    LONG x = GET_X_LPARAM(position);
    LONG y = GET_Y_LPARAM(position);
    // A drag that leaves the window keeps the cursor on its edge.
    if ((m_actionHeld & kClickActions) != 0) {
        // In a client area 640 wide, x = 700 becomes 639. SampleKeys still counts that as inside,
        // so the dragging button is not dropped.
        x = x < 0 ? 0 : x >= m_clientWidth ? m_clientWidth - 1 : x;
        y = y < 0 ? 0 : y >= m_clientHeight ? m_clientHeight - 1 : y;
    }
    if (x != m_mouseX || y != m_mouseY)
        m_idleTime = 0;
    m_mouseX = x;
    m_mouseY = y;
}

CInputPlus::IdleTime CInputPlus::UpdateIdleTime()
{
    const DWORD now = m_clock();
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 the step is 0x20.
    // Limiting both the step and the total keeps their sum from overflowing.
    const DWORD step = std::min<DWORD>(now - m_lastTime, IDLE_TIME_LIMIT);
    m_lastTime = now;
    m_idleTime = std::min<DWORD>(m_idleTime + step, IDLE_TIME_LIMIT);
    return IdleTime{now, m_idleTime};
}

// A held input repeats once the delay has passed, then once per interval.
void CInputPlus::Repeat(const BYTE* before, const BYTE* now, BYTE* repeat, int16_t* timers, size_t count,
                        DWORD step) const
{
    for (size_t i = 0; i < count; ++i) {
        // A new press lands here as well, since it was off before, and so starts with the full
        // delay.
        if ((before[i] & now[i] & kOn) == 0) {
            timers[i] = TimerLoad(m_repeatDelay);
            continue;
        }
        // With a delay of 400, an interval of 200 and 16 ms frames, the timer reaches 0 on the
        // 25th frame after the press and repeats; the next repeat comes 13 frames later. The step
        // is at most 1000, so the subtraction stays within 16 bits.
        timers[i] = static_cast<int16_t>(timers[i] - static_cast<int16_t>(step));
        if (timers[i] > 0)
            continue;
        repeat[i] |= kOn;
        timers[i] = TimerLoad(m_repeatInterval);
    }
}

void CInputPlus::SampleKeys(bool suppress, DWORD repeatStep)
{
    const std::array<BYTE, INPUT_KEY_COUNT> before = m_keyHeld;
    std::array<BYTE, INPUT_KEY_COUNT> state{};
    GetKeyboardState(state.data());
    for (size_t i = 0; i < INPUT_KEY_COUNT; ++i)
        m_keyHeld[i] = (state[i] | m_keyLatch[i]) & kOn;
    m_keyLatch.fill(0);
    // Outside the client area the buttons read as up, so one that was held gives a release. Until
    // SetClientSize has set an area, every position is outside.
    const bool outside = m_mouseX < 0 || m_mouseX >= m_clientWidth || m_mouseY < 0 || m_mouseY >= m_clientHeight;
    if (outside)
        for (const BYTE button : kMouseButtons)
            m_keyHeld[button] = 0;
    Edges(before.data(), m_keyHeld.data(), m_keyPressed.data(), m_keyReleased.data(), INPUT_KEY_COUNT);
    // The click that gave the window its focus does not act.
    if (suppress)
        for (const BYTE button : kMouseButtons)
            m_keyPressed[button] = 0;
    // The first press also counts as a repeat. The copy is taken after the suppression, so a
    // suppressed click does not slip through here.
    m_keyRepeat = m_keyPressed;
    Repeat(before.data(), m_keyHeld.data(), m_keyRepeat.data(), m_keyTimers.data(), INPUT_KEY_COUNT, repeatStep);
}

void CInputPlus::SamplePad(Pad& pad, bool padFlag, DWORD repeatStep)
{
    const PadInputs before = pad.held;
    // A pad that is not read or fails to poll counts as fully released, so its held inputs give
    // release edges below instead of sticking.
    if (!padFlag || !pad.joyStick->Poll(pad.held.data(), pad.levels.data())) {
        pad.held.fill(0);
        pad.levels.fill(0);
    }
    for (BYTE& input : pad.held)
        input &= kOn;
    Edges(before.data(), pad.held.data(), pad.pressed.data(), pad.released.data(), PAD_INPUT_COUNT);
    pad.repeat = pad.pressed;
    Repeat(before.data(), pad.held.data(), pad.repeat.data(), pad.repeatTimers.data(), PAD_INPUT_COUNT, repeatStep);
}

bool CInputPlus::IsSet(const InputSource& source, const BYTE* keys, const PadInputs Pad::*padState) const
{
    if (source.source == 0)
        return (keys[source.code] & kOn) != 0;
    // Source 1 is pad slot 0; the member pointer picks which of the pad's states is tested.
    if (source.source <= INPUT_PAD_SLOTS && source.code < PAD_INPUT_COUNT)
        return ((m_pads[source.source - 1].*padState)[source.code] & kOn) != 0;
    return false;
}

void CInputPlus::MapActions()
{
    m_actionHeld = m_actionPressed = m_actionRepeat = m_actionReleased = 0;
    m_actionLevels.fill(0);
    // Each source adds its own edges: with two keys on one action, letting go of one reports a
    // release while the other still holds the action.
    for (const auto& [action, source] : m_assignments) {
        if (IsSet(source, m_keyHeld.data(), &Pad::held))
            m_actionHeld |= action;
        if (IsSet(source, m_keyPressed.data(), &Pad::pressed))
            m_actionPressed |= action;
        if (IsSet(source, m_keyRepeat.data(), &Pad::repeat))
            m_actionRepeat |= action;
        if (IsSet(source, m_keyReleased.data(), &Pad::released))
            m_actionReleased |= action;
        // Keys have no level; a pad input gives its level to each of the action's bits.
        if (source.source == 0 || source.source > INPUT_PAD_SLOTS || source.code >= PAD_INPUT_COUNT)
            continue;
        const BYTE level = m_pads[source.source - 1].levels[source.code];
        // Clears the lowest set bit each round, so action 0x6 updates levels 1 and 2. The
        // strongest source wins.
        for (DWORD bits = action; bits != 0; bits &= bits - 1) {
            BYTE& actionLevel = m_actionLevels[std::countr_zero(bits)];
            actionLevel = std::max(actionLevel, level);
        }
    }
}

void CInputPlus::Update(bool padFlag, bool suppress, DWORD frameMilliseconds)
{
    const DWORD repeatStep = std::min(frameMilliseconds, REPEAT_STEP_LIMIT);
    SampleKeys(suppress, repeatStep);
    for (Pad& pad : m_pads)
        if (pad.joyStick)
            SamplePad(pad, padFlag, repeatStep);
    MapActions();
}

void CInputPlus::EndFrame()
{
    // Releases stay readable until the next Update recomputes them.
    m_keyPressed.fill(0);
    m_keyRepeat.fill(0);
    m_actionPressed = 0;
    m_actionRepeat = 0;
}

BYTE CInputPlus::GetCommandLevel(DWORD mask) const
{
    // For a zero mask countr_zero gives 32, one past the last level, hence the test.
    return mask == 0 ? 0 : m_actionLevels[std::countr_zero(mask)];
}
