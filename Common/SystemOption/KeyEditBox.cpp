/*
 * Turns an ordinary edit control into a box that takes a key or a pad button instead of text.
 * Attach puts KeyEditBoxWndProc in place of the control's procedure and stores the object in the
 * window's user data, where the procedure finds it again. Key presses, pad inputs polled by a
 * timer and the message KEY_EDIT_SET_KEY all end in TakeKey, which stores the key and shows its
 * name. Detach undoes the replacement, either when the window is destroyed or when the object goes
 * first.
 */
#include "Common/SystemOption/KeyEditBox.h"

#include <string>

#include "Common/SaveControl/KeyAssignName.h"
#include "Lib/app/CallPrevWndProc.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Window/Timer.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

constexpr UINT_PTR kPadTimer = 1;
constexpr UINT kPadTick = 50;
// Bit 30 of a key message's lParam is set when the key was already down, which is how automatic
// repeats are told apart.
constexpr LPARAM kRepeatBit = 1 << 30;

CKeyEditBox* BoxOf(HWND window)
{
    return reinterpret_cast<CKeyEditBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace

// If the object goes before the window, the old procedure must be back in place, or the next
// message would reach a dead object.
CKeyEditBox::~CKeyEditBox()
{
    Detach();
}

// An earlier window is released first. The old procedure and user data are saved before they are
// replaced, since Detach needs them. With pads, the pointer must lead to KEY_EDIT_PAD_SLOTS
// entries that outlive the attachment; null means keyboard only and no timer.
bool CKeyEditBox::Attach(HWND edit, DWORD modifierMask, CJoyStick* pads)
{
    Detach();
    m_window = edit;
    m_mask = modifierMask;
    m_previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
    m_previousUserData = GetWindowLongPtrA(edit, GWLP_USERDATA);
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyEditBoxWndProc));
    SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pads = pads;
    if (pads != nullptr)
        SetTimer(edit, kPadTimer, kPadTick, nullptr);
    return true;
}

void CKeyEditBox::Detach()
{
    // This makes a second call harmless, as when the destructor runs after WM_DESTROY.
    if (m_window == nullptr)
        return;
    if (m_pads != nullptr)
        KillTimer(m_window, kPadTimer);
    m_pads = nullptr;
    SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    SetWindowLongPtrA(m_window, GWLP_USERDATA, m_previousUserData);
    m_window = nullptr;
    m_previousProc = nullptr;
    m_previousUserData = 0;
    m_mask = 0;
}

void CKeyEditBox::TakeKey(const KeyAssignKey& key)
{
    std::string text;
    // A key without a name is ignored, and the box keeps its former key and text.
    if (!FormatKeyAssignName(&text, &key))
        return;
    m_key = key;
    SetWindowTextA(m_window, text.c_str());
}

// A modifier is taken as a key itself the moment it goes down. With Ctrl allowed by the mask, Ctrl
// and then K first shows Ctrl, and K then replaces it with the ctrl field set.
void CKeyEditBox::OnKeyDown(WPARAM virtualKey)
{
    KeyAssignKey key{static_cast<DWORD>(virtualKey & 0xFF), 0, 0, 0};
    switch (virtualKey) {
    case VK_SHIFT:
        m_shiftDown = (m_mask & KEY_EDIT_SHIFT) != 0;
        break;
    case VK_CONTROL:
        m_ctrlDown = (m_mask & KEY_EDIT_CTRL) != 0;
        break;
    case VK_MENU:
        m_altDown = (m_mask & KEY_EDIT_ALT) != 0;
        break;
    default:
        key.shift = m_shiftDown;
        key.ctrl = m_ctrlDown;
        key.alt = m_altDown;
        break;
    }
    TakeKey(key);
}

void CKeyEditBox::PollPads()
{
    for (UINT slot = 0; slot < KEY_EDIT_PAD_SLOTS; ++slot) {
        CJoyStick& pad = m_pads[slot];
        if (pad.GetDevice() == nullptr)
            continue;
        BYTE held[PAD_INPUT_COUNT] = {};
        BYTE levels[PAD_INPUT_COUNT] = {};
        if (!pad.Poll(held, levels))
            continue;
        for (UINT control = 0; control < PAD_INPUT_COUNT; ++control) {
            if (held[control] == 0)
                continue;
            const DWORD code = MakeKeyAssignCode(slot + 1, control);
            // A button held down is seen again at each tick of 50 ms; the comparison keeps it from
            // being taken again. The return makes the first held input win, the lowest slot first
            // and then the lowest control.
            if (code != m_key.code)
                TakeKey(KeyAssignKey{code, 0, 0, 0});
            return;
        }
    }
}

// True means the message ends here with *result as the answer; false passes it on to the control's
// previous procedure.
bool CKeyEditBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (message) {
    case WM_KEYDOWN:
        if ((lParam & kRepeatBit) == 0)
            OnKeyDown(wParam);
        return true;
    case WM_KEYUP:
        if (wParam == VK_SHIFT)
            m_shiftDown = false;
        else if (wParam == VK_CONTROL)
            m_ctrlDown = false;
        else if (wParam == VK_MENU)
            m_altDown = false;
        return false;
    case WM_SYSKEYDOWN:
        // Alt and F10 would open the dialog's system menu: they become keys.
        if (wParam == VK_MENU || wParam == VK_F10)
            PostMessageA(m_window, WM_KEYDOWN, wParam, lParam);
        return true;
    // Swallowing WM_CHAR keeps typed characters out of the text, which is meant to show only the
    // name set by TakeKey.
    case WM_CHAR:
    case WM_CONTEXTMENU:
    case EM_UNDO:
    case WM_APP:
        return true;
    // This brings Tab, Enter, Escape and the arrows to the box, where the dialog would otherwise
    // use them to navigate.
    case WM_GETDLGCODE:
        *result = DLGC_WANTALLKEYS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus is only noted, and the edit control still gets the message. Pads are polled
        // with the focus alone, so that one press does not land in several boxes.
        m_focused = message == WM_SETFOCUS;
        return false;
    case WM_TIMER:
        if (wParam != kPadTimer)
            return false;
        if (m_pads != nullptr && m_focused)
            PollPads();
        return true;
    case KEY_EDIT_SET_KEY:
        // lParam points to the sender's key, so the message has to be sent and not posted. TakeKey
        // copies the key, and the pointer is not kept.
        if (lParam == 0) {
            ReportError(SRC_LOC);
            return true;
        }
        TakeKey(*reinterpret_cast<const KeyAssignKey*>(lParam));
        *result = 1;
        return true;
    case WM_DESTROY: {
        // Detaching clears the procedure it puts back, so keep a copy to call.
        const WNDPROC previous = m_previousProc;
        const HWND window = m_window;
        Detach();
        *result = CallPrevWndProc(previous, window, message, wParam, lParam);
        return true;
    }
    default:
        return false;
    }
}

LRESULT KeyEditBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CKeyEditBox* const box = BoxOf(window);
    if (box == nullptr)
        return 0;
    const WNDPROC previous = box->PreviousProc();
    LRESULT result = 0;
    if (box->HandleMessage(message, wParam, lParam, &result))
        return result;
    return CallPrevWndProc(previous, window, message, wParam, lParam);
}
