#pragma once
// An edit control of a dialog turned into a field that shows the key the
// player presses, or the game-pad control the player moves, instead of text.

#include "Common/SaveControl/KeyAssignInfo.h"
#include "Lib/dx/joystick.h"
#include "Platform/Window/Window.h"

// Modifier mask bits given at attach time.
constexpr DWORD KEY_EDIT_CTRL = 1;
constexpr DWORD KEY_EDIT_SHIFT = 2;
constexpr DWORD KEY_EDIT_ALT = 4;
// Sent to the edit window: lParam a KeyAssignKey the box takes and shows.
constexpr UINT KEY_EDIT_SET_KEY = WM_APP + 1;
constexpr UINT KEY_EDIT_PAD_SLOTS = 16;

class CKeyEditBox {
public:
    CKeyEditBox() = default;
    virtual ~CKeyEditBox();
    CKeyEditBox(const CKeyEditBox&) = delete;
    CKeyEditBox& operator=(const CKeyEditBox&) = delete;

    // Subclasses the edit; with pads (KEY_EDIT_PAD_SLOTS of them) it polls
    // them every 50 ms while it has the focus.
    bool Attach(HWND edit, DWORD modifierMask, CJoyStick* pads);
    void Detach();

    const KeyAssignKey& Key() const { return m_key; }
    WNDPROC PreviousProc() const { return m_previousProc; }

    // False when the message goes on to the edit's own procedure.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    void OnKeyDown(WPARAM virtualKey);
    void TakeKey(const KeyAssignKey& key);
    void PollPads();

    HWND m_window = nullptr;
    WNDPROC m_previousProc = nullptr;
    LONG_PTR m_previousUserData = 0;
    DWORD m_mask = 0;
    KeyAssignKey m_key{};
    bool m_ctrlDown = false;
    bool m_shiftDown = false;
    bool m_altDown = false;
    CJoyStick* m_pads = nullptr;
    bool m_focused = false;
};

LRESULT KeyEditBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
