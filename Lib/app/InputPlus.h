#pragma once
// The input layer: keyboard, mouse and game-pad inputs mapped through the key
// assignments onto the game's input actions.

#include <map>

#include "Platform/Win32Types.h"

// Where an assigned input comes from: source 0 is the keyboard and mouse (code
// a virtual-key code), sources 1 to 32 are game pads (code a pad input 0 to 63).
struct InputSource {
    BYTE source;
    BYTE code;
};

constexpr UINT INPUT_SOURCE_LIMIT = 33;

class CInputPlus {
public:
    // Action bit to source; the sources of one action keep the order of assignment.
    using AssignmentMap = std::multimap<DWORD, InputSource>;

    // A null source or a source of 33 or more is refused (reported, false).
    bool AssignKey(DWORD action, const InputSource* source);
    bool AssignKeyCode(DWORD action, BYTE source, BYTE code);
    void ClearAssignments();
    const AssignmentMap& GetAssignments() const { return m_assignments; }

private:
    AssignmentMap m_assignments;
};

// The program's input layer.
extern CInputPlus g_InputPlus;
