/*
 * Plays a user's actions on dialogs and their controls. Most functions look up the control object
 * behind a window handle, call its matching method and return false when the window is not of the
 * expected class. UserKey follows the dialog keyboard rules instead: it asks the focused control
 * which keys it wants, then either sends it the key or handles Return, Escape and Tab for the
 * dialog.
 */
#include "Platform/Dialog/UserInput.h"

#include "Platform/Dialog/ButtonControl.h"
#include "Platform/Dialog/ComboBoxControl.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/EditControl.h"
#include "Platform/Dialog/ListBoxControl.h"
#include "Platform/Dialog/ListViewControl.h"
#include "Platform/Dialog/StaticControl.h"
#include "Platform/Dialog/TrackbarControl.h"
#include "Platform/Dialog/TreeViewControl.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

// Check boxes, radio buttons and group boxes share the Button class, so the dialog code is what
// tells a push button apart.
bool IsPushButton(HWND window)
{
    return ControlOf<ButtonControl>(window, WC_BUTTONA) != nullptr &&
           (SendMessageA(window, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void PressButtonCommand(HWND dialog, int id)
{
    const HWND button = GetDlgItem(dialog, id);
    // A disabled button blocks the command, but a missing one does not: Escape still sends
    // IDCANCEL, with a null handle, to a dialog without a Cancel button.
    if (button != nullptr && !IsWindowEnabled(button))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Walks the children once and takes the first usable tab stop after the focus, keeping the very
// first stop for wrapping round. With stops A, B and C and the focus on C, nothing follows, so A
// gets it. Without a focus, or with one that is not a direct child, the first stop is chosen too.
void MoveFocusToNextTabStop(HWND dialog, HWND focus)
{
    HWND first = nullptr;
    bool passed = focus == nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const bool stop = (GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(child) &&
                          IsWindowEnabled(child);
        if (stop && first == nullptr)
            first = child;
        if (stop && passed && child != focus) {
            SetFocus(child);
            return;
        }
        passed = passed || child == focus;
    }
    if (first != nullptr)
        SetFocus(first);
}

}  // namespace

bool UserClick(HWND control)
{
    if (ButtonControl* button = ControlOf<ButtonControl>(control, WC_BUTTONA))
        return button->Click();
    if (StaticControl* label = ControlOf<StaticControl>(control, WC_STATICA))
        return label->Click();
    return false;
}

bool UserSelect(HWND control, int index)
{
    if (ComboBoxControl* combo = ControlOf<ComboBoxControl>(control, WC_COMBOBOXA))
        return combo->Select(index);
    if (ListBoxControl* list = ControlOf<ListBoxControl>(control, WC_LISTBOXA))
        return list->Select(index);
    // A row of a list view is selected by a click on its first column.
    if (ListViewControl* view = ControlOf<ListViewControl>(control, WC_LISTVIEWA))
        return view->ClickCell(index, 0);
    return false;
}

bool UserSelectTreeItem(HWND tree, HTREEITEM item)
{
    TreeViewControl* view = ControlOf<TreeViewControl>(tree, WC_TREEVIEWA);
    return view != nullptr && view->UserSelect(item);
}

bool UserDoubleClick(HWND listBox, int index)
{
    ListBoxControl* list = ControlOf<ListBoxControl>(listBox, WC_LISTBOXA);
    return list != nullptr && list->DoubleClick(index);
}

bool UserType(HWND edit, const std::string& text)
{
    EditControl* field = ControlOf<EditControl>(edit, WC_EDITA);
    return field != nullptr && field->Type(text);
}

bool UserScroll(HWND trackbar, int position)
{
    TrackbarControl* slider = ControlOf<TrackbarControl>(trackbar, TRACKBAR_CLASSA);
    return slider != nullptr && slider->Scroll(position);
}

bool UserClickCell(HWND listView, int row, int column)
{
    ListViewControl* view = ControlOf<ListViewControl>(listView, WC_LISTVIEWA);
    return view != nullptr && view->ClickCell(row, column);
}

bool UserDragColumn(HWND listView, int fromPosition, int toPosition)
{
    ListViewControl* view = ControlOf<ListViewControl>(listView, WC_LISTVIEWA);
    return view != nullptr && view->DragColumn(fromPosition, toPosition);
}

bool UserResizeColumn(HWND listView, int column, int width)
{
    ListViewControl* view = ControlOf<ListViewControl>(listView, WC_LISTVIEWA);
    return view != nullptr && view->ResizeColumn(column, width);
}

bool UserKey(HWND dialog, BYTE virtualKey)
{
    // A disabled dialog, such as the owner of a running modal one, takes no keys.
    if (!IsWindow(dialog) || !IsWindowEnabled(dialog))
        return false;
    HWND focus = GetFocus();
    // A focus outside this dialog counts as none, so the key cannot reach another window's
    // control.
    if (focus != nullptr && !IsChild(dialog, focus))
        focus = nullptr;
    if (focus != nullptr) {
        MSG key{focus, WM_KEYDOWN, virtualKey, 0, 0, POINT{0, 0}};
        // The message is passed along, as Windows' own dialog handling does, so that the control
        // can answer for this very key.
        const LRESULT wanted = SendMessageA(focus, WM_GETDLGCODE, virtualKey, reinterpret_cast<LPARAM>(&key));
        const bool navigation = virtualKey == VK_RETURN || virtualKey == VK_ESCAPE || virtualKey == VK_TAB;
        // Return, Escape and Tab reach the control only if it asks for all keys; others go to it
        // regardless. VK_DOWN is therefore sent to the control, while Tab normally moves the
        // focus.
        if ((wanted & DLGC_WANTALLKEYS) != 0 || !navigation) {
            SendMessageA(focus, WM_KEYDOWN, virtualKey, 1);
            // The key-down may have destroyed the control. The value 0xC0000001 means a repeat
            // count of 1 with the previous-state and release bits set, as a real WM_KEYUP has.
            if (IsWindow(focus))
                SendMessageA(focus, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
            return true;
        }
    }
    switch (virtualKey) {
    case VK_ESCAPE:
        PressButtonCommand(dialog, IDCANCEL);
        return true;
    case VK_RETURN:
        // A focused push button takes Return ahead of the default one. DM_GETDEFID puts the
        // identifier in the low word and a flag in the high word, hence LOWORD.
        PressButtonCommand(dialog, focus != nullptr && IsPushButton(focus)
                                       ? GetDlgCtrlID(focus)
                                       : LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)));
        return true;
    case VK_TAB:
        MoveFocusToNextTabStop(dialog, focus);
        return true;
    // Reached only without a focused control: the key has no receiver but still counts as handled.
    default:
        return true;
    }
}

bool UserClose(HWND window)
{
    if (!IsWindow(window))
        return false;
    // Takes the same path as the title bar's close button, so the window may refuse; true says
    // only that the message was sent.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}
