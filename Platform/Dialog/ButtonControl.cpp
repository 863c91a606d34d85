/*
 * Answers the button messages and carries out clicks, reading the kind of button afresh from the
 * window style. Changes of the check by message and by click meet in SetCheck, which limits the
 * value and reports real changes. A click updates the check before it sends BN_CLICKED, so the
 * parent's handler already reads the new state.
 */
#include "Platform/Dialog/ButtonControl.h"

#include <algorithm>
#include <vector>

#include "Platform/Dialog/Dialog.h"

namespace {

bool IsRadio(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsCheckable(DWORD kind)
{
    return IsRadio(kind) || kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

}  // namespace

LRESULT ButtonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return IsCheckable(Kind()) ? m_check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckable(Kind()))
            SetCheck(static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        // The parts share no bits: checked, pushed and focused give 1 | 4 | 8 = 13.
        return (IsCheckable(Kind()) ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) |
               (GetFocus() == Window() ? BST_FOCUS : 0);
    case BM_SETSTATE:
        m_pushed = wParam != 0;
        Changed();
        return 0;
    case BM_SETSTYLE:
        // Button styles sit in the low word; the window styles above it, such as WS_VISIBLE, must
        // survive.
        SetWindowLongA(Window(), GWL_STYLE, static_cast<LONG>((Style() & ~0xFFFFu) | (wParam & 0xFFFF)));
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    case WM_GETDLGCODE:
        switch (Kind()) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return IsRadio(Kind()) ? DLGC_BUTTON | DLGC_RADIOBUTTON : DLGC_BUTTON;
        }
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

bool ButtonControl::Click()
{
    const DWORD kind = Kind();
    if (!Usable() || kind == BS_GROUPBOX)
        return false;
    if (kind == BS_AUTOCHECKBOX)
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (kind == BS_AUTO3STATE)
        SetCheck((m_check + 1) % 3);
    else if (kind == BS_AUTORADIOBUTTON) {
        SetCheck(BST_CHECKED);
        UncheckGroupSiblings();
    }
    // The parent's handler may destroy this window, so no member is touched after it.
    Command(BN_CLICKED);
    return true;
}

void ButtonControl::SetCheck(UINT check)
{
    // Three-state kinds wrap, so 4 becomes 1; for the others 2 becomes 1.
    const UINT limited = (Kind() == BS_3STATE || Kind() == BS_AUTO3STATE) ? check % 3 : (check != 0 ? 1 : 0);
    if (limited == m_check)
        return;
    m_check = limited;
    Changed();
}

void ButtonControl::UncheckGroupSiblings()
{
    std::vector<HWND> group;
    for (HWND sibling = GetWindow(Parent(), GW_CHILD); sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        // WS_GROUP starts a new group. With A (WS_GROUP), B, C (WS_GROUP), D, a click on B stops
        // at C with A and B collected; a click on D drops A and B at C and ends with C and D.
        if ((GetWindowLongA(sibling, GWL_STYLE) & WS_GROUP) != 0) {
            if (std::find(group.begin(), group.end(), Window()) != group.end())
                break;
            group.clear();
        }
        group.push_back(sibling);
    }
    for (HWND sibling : group) {
        ButtonControl* button = ControlOf<ButtonControl>(sibling, WC_BUTTONA);
        if (sibling != Window() && button != nullptr && button->Kind() == BS_AUTORADIOBUTTON)
            button->SetCheck(BST_UNCHECKED);
    }
}
