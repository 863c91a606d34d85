/*
 * Builds a DRAWITEMSTRUCT from a control's current state, has the control's parent paint it into a
 * memory bitmap through WM_DRAWITEM, and returns the pixels. The public functions work out the
 * state and the rectangle, and Draw does the painting for all of them. An empty client area or a
 * bad list index gives an empty picture before a bitmap is made.
 */
#include "Platform/Dialog/OwnerDraw.h"

#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/MemoryDC.h"

namespace {

// Sends the item to the control's parent once for each action, on one bitmap.
OwnerDrawnPicture Draw(DRAWITEMSTRUCT item, int background, std::initializer_list<UINT> actions)
{
    // The bitmap reaches to the rectangle's right and bottom edges, so callers pass rectangles
    // that start at 0,0.
    const MemoryDC dc(item.rcItem.right, item.rcItem.bottom);
    FillRect(dc.Handle(), &item.rcItem, GetSysColorBrush(background));
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
    if (font != nullptr)
        SelectObject(dc.Handle(), font);
    item.hDC = dc.Handle();
    const HWND owner = GetParent(item.hwndItem);
    // The actions share one device context, so the ODA_FOCUS drawing lands on top of what
    // ODA_DRAWENTIRE painted.
    for (const UINT action : actions) {
        item.itemAction = action;
        SendMessageA(owner, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
    return OwnerDrawnPicture{dc.Width(), dc.Height(), dc.Pixels()};
}

UINT CommonState(HWND control)
{
    return (IsWindowEnabled(control) ? 0 : ODS_DISABLED) | (GetFocus() == control ? ODS_FOCUS : 0);
}

OwnerDrawnPicture DrawWhole(HWND control, UINT type, UINT state)
{
    RECT client{};
    GetClientRect(control, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return {};
    const DRAWITEMSTRUCT item{type,    static_cast<UINT>(GetDlgCtrlID(control)), 0, ODA_DRAWENTIRE, state, control,
                              nullptr, client,                                   0};
    return Draw(item, COLOR_BTNFACE, {ODA_DRAWENTIRE});
}

}  // namespace

OwnerDrawnPicture DrawOwnerDrawnListItem(HWND listBox, int index)
{
    RECT client{};
    GetClientRect(listBox, &client);
    const auto height = static_cast<LONG>(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
    const LRESULT count = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    // LB_ERR from LB_GETCOUNT is -1, so a failed count rejects every index as well.
    if (index < 0 || index >= count || client.right <= 0 || height <= 0)
        return {};
    const LRESULT data = SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    const bool selected = SendMessageA(listBox, LB_GETCURSEL, 0, 0) == index;
    // A single-selection list keeps its caret on the selected item.
    const UINT common = CommonState(listBox);
    // With the list focused and item 2 selected, item 2 gets ODS_SELECTED and ODS_FOCUS, while
    // item 3 gets neither.
    const UINT state = selected ? ODS_SELECTED | common : common & ~ODS_FOCUS;
    const DRAWITEMSTRUCT item{ODT_LISTBOX,
                              static_cast<UINT>(GetDlgCtrlID(listBox)),
                              static_cast<UINT>(index),
                              ODA_DRAWENTIRE,
                              state,
                              listBox,
                              nullptr,
                              RECT{0, 0, client.right, height},
                              static_cast<ULONG_PTR>(data)};
    if ((state & ODS_FOCUS) != 0)
        return Draw(item, COLOR_WINDOW, {ODA_DRAWENTIRE, ODA_FOCUS});
    return Draw(item, COLOR_WINDOW, {ODA_DRAWENTIRE});
}

OwnerDrawnPicture DrawOwnerDrawnButton(HWND button)
{
    const bool pushed = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    // An owner-drawn button learns that it is held down from ODS_SELECTED.
    return DrawWhole(button, ODT_BUTTON, (pushed ? ODS_SELECTED : 0) | CommonState(button));
}

OwnerDrawnPicture DrawOwnerDrawnStatic(HWND control)
{
    // CommonState is not used here, so a static is not reported as focused.
    return DrawWhole(control, ODT_STATIC, IsWindowEnabled(control) ? 0 : ODS_DISABLED);
}
