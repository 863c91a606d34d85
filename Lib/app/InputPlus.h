#pragma once
// The input layer: keyboard, mouse and game-pad inputs sampled once a frame
// and mapped through the key assignments onto the game's input actions.

#include <array>
#include <map>

#include "Lib/dx/joystick.h"
#include "Platform/Kernel/Kernel.h"

// Where an assigned input comes from: source 0 is the keyboard and mouse (code
// a virtual-key code), sources 1 to 32 are game pads 1 to 32 (code a pad
// input 0 to 63).
struct InputSource {
    BYTE source;
    BYTE code;
};

constexpr UINT INPUT_SOURCE_LIMIT = 33;
constexpr UINT INPUT_PAD_SLOTS = 32;
constexpr UINT INPUT_KEY_COUNT = 256;

// The keys and the mouse position as the frame saw them.
class CInput {
public:
    virtual ~CInput() = default;

    // A position packed as in a mouse message: x in the low 16 bits, y in the
    // high 16 bits, both signed. Stores it.
    virtual void SetMousePos(LPARAM position);

    bool IsKeyHeld(BYTE key) const { return (m_keyHeld[key] & 0x80) != 0; }
    bool IsKeyPressed(BYTE key) const { return (m_keyPressed[key] & 0x80) != 0; }
    LONG GetMouseX() const { return m_mouseX; }
    LONG GetMouseY() const { return m_mouseY; }

protected:
    std::array<BYTE, INPUT_KEY_COUNT> m_keyHeld{};
    std::array<BYTE, INPUT_KEY_COUNT> m_keyPressed{};
    LONG m_mouseX = 0;
    LONG m_mouseY = 0;
};

class CInputPlus : public CInput {
public:
    // Action bit to source; the sources of one action keep the order of assignment.
    using AssignmentMap = std::multimap<DWORD, InputSource>;
    using Clock = DWORD (*)();

    static constexpr DWORD IDLE_TIME_LIMIT = 0x10000000;
    // The frame time the repeat timers count at most.
    static constexpr DWORD REPEAT_STEP_LIMIT = 1000;

    explicit CInputPlus(Clock clock = timeGetTime);

    // The clock of the idle time (tests step their own); the idle time starts again.
    void SetClock(Clock clock);

    // The area in which mouse buttons count; false when a size is negative.
    bool SetClientSize(LONG width, LONG height);
    // Below 32 and not null, else reported and false. The pad stays the caller's.
    bool SetPad(UINT index, IJoyStick* pad);
    void SetKeyRepeat(DWORD delay, DWORD interval);

    // A null source or a source of 33 or more is refused (reported, false).
    bool AssignKey(DWORD action, const InputSource* source);
    bool AssignKeyCode(DWORD action, BYTE source, BYTE code);
    void ClearAssignments();
    const AssignmentMap& GetAssignments() const { return m_assignments; }

    // What the window procedure passes on between frames: latched until the next sampling.
    void OnKeyDown(WPARAM virtualKey);
    void OnMouseButtonDown(UINT message);

    // While a click action (0x1, 0x2, 0x4) is held the position is clamped
    // into the client area; a change resets the idle time.
    void SetMousePos(LPARAM position) override;

    struct IdleTime {
        DWORD now;
        DWORD idle;
    };
    // Adds the time since the last call to the time since the last mouse activity.
    IdleTime UpdateIdleTime();
    DWORD GetIdleTime() const { return m_idleTime; }

    // The frame's sampling: the pads are read only with the pad flag; the
    // suppress flag drops this frame's mouse-button presses.
    void Update(bool padFlag, bool suppress, DWORD frameMilliseconds);
    // Clears this frame's presses and repeats.
    void EndFrame();

    DWORD GetActionHeld() const { return m_actionHeld; }
    DWORD GetActionPressed() const { return m_actionPressed; }
    DWORD GetActionRepeat() const { return m_actionRepeat; }
    DWORD GetActionReleased() const { return m_actionReleased; }
    // The level of the lowest action bit in the mask; 0 for an empty mask.
    BYTE GetCommandLevel(DWORD mask) const;

    bool IsKeyRepeat(BYTE key) const { return (m_keyRepeat[key] & 0x80) != 0; }
    bool IsKeyReleased(BYTE key) const { return (m_keyReleased[key] & 0x80) != 0; }

private:
    using PadInputs = std::array<BYTE, PAD_INPUT_COUNT>;
    struct Pad {
        IJoyStick* joyStick = nullptr;
        PadInputs held{};
        PadInputs levels{};
        PadInputs pressed{};
        PadInputs repeat{};
        PadInputs released{};
        std::array<int16_t, PAD_INPUT_COUNT> repeatTimers{};
    };

    void SampleKeys(bool suppress, DWORD repeatStep);
    void SamplePad(Pad& pad, bool padFlag, DWORD repeatStep);
    void Repeat(const BYTE* before, const BYTE* now, BYTE* repeat, int16_t* timers, size_t count,
                DWORD step) const;
    bool IsSet(const InputSource& source, const BYTE* keys, const PadInputs Pad::*padState) const;
    void MapActions();

    Clock m_clock;
    std::array<int16_t, INPUT_KEY_COUNT> m_keyTimers{};
    DWORD m_repeatDelay = 400;
    DWORD m_repeatInterval = 200;
    std::array<BYTE, INPUT_KEY_COUNT> m_keyLatch{};
    std::array<BYTE, INPUT_KEY_COUNT> m_keyRepeat{};
    std::array<BYTE, INPUT_KEY_COUNT> m_keyReleased{};
    std::array<Pad, INPUT_PAD_SLOTS> m_pads{};
    DWORD m_actionHeld = 0;
    DWORD m_actionPressed = 0;
    DWORD m_actionRepeat = 0;
    DWORD m_actionReleased = 0;
    std::array<BYTE, 32> m_actionLevels{};
    LONG m_clientWidth = 0;
    LONG m_clientHeight = 0;
    AssignmentMap m_assignments;
    DWORD m_lastTime;
    DWORD m_idleTime = 0;
};

// The program's input layer.
extern CInputPlus g_InputPlus;
