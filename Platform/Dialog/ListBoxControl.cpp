/*
 * Answers the LB_* messages of a list box from a ListItems container and turns a user's choice
 * into LBN_* commands for the parent. Handle is the message side: it reads wParam as an item
 * index, changes the items and calls Changed when what is shown may differ. Select and DoubleClick
 * are the user side: they act only while the control is usable and notify under LBS_NOTIFY, which
 * LB_SETCURSEL does not do. KeepsData decides, on adding as on reading, whether an item is a
 * string or a bare pointer-sized value.
 */
#include "Platform/Dialog/ListBoxControl.h"

#include <cstring>

#include "Platform/Dialog/Dialog.h"

LRESULT ListBoxControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_CREATE:
        // The parent may overwrite itemHeight, which goes in as the default of 16. One height
        // serves all rows, so the question is asked once, for item 0.
        if ((Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0) {
            MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(Id()), 0, 0, static_cast<UINT>(m_itemHeight), 0};
            SendMessageA(Parent(), WM_MEASUREITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&measure));
            m_itemHeight = static_cast<int>(measure.itemHeight);
        }
        return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        ListItem item;
        if (KeepsData())
            item.data = static_cast<ULONG_PTR>(lParam);
        else
            item.text = TextIn(reinterpret_cast<LPCSTR>(lParam));
        // LB_INSERTSTRING keeps the caller's position even under LBS_SORT, and items without
        // strings have no text to sort by.
        const bool sorted = message == LB_ADDSTRING && (Style() & LBS_SORT) != 0 && !KeepsData();
        const int at = m_items.Insert(message == LB_ADDSTRING ? -1 : index, std::move(item), sorted);
        Changed();
        return at < 0 ? LB_ERR : at;
    }
    case LB_DELETESTRING:
        if (!m_items.Has(index))
            return LB_ERR;
        // Announced before the removal, while the index still leads to the item and its data.
        AnnounceDeletedItem(ODT_LISTBOX, index, m_items.At(index).data);
        m_items.Remove(index);
        Changed();
        return m_items.Count();
    case LB_RESETCONTENT:
        for (int i = m_items.Count() - 1; i >= 0; --i)
            AnnounceDeletedItem(ODT_LISTBOX, i, m_items.At(i).data);
        m_items.Clear();
        m_topIndex = 0;
        Changed();
        return 0;
    case LB_GETCOUNT:
        return m_items.Count();
    case LB_GETCURSEL:
        return m_items.Selection();
    case LB_SETCURSEL: {
        const bool selected = m_items.Select(index);
        Changed();
        // Index -1 clears the selection and Select reports that as done, yet the message still
        // answers LB_ERR, as in Win32.
        return selected && index >= 0 ? index : LB_ERR;
    }
    case LB_GETTEXT:
        if (!m_items.Has(index))
            return LB_ERR;
        if (KeepsData()) {
            // Raw bytes without a terminator: the caller's buffer must hold a full ULONG_PTR.
            std::memcpy(reinterpret_cast<void*>(lParam), &m_items.At(index).data, sizeof(ULONG_PTR));
            return sizeof(ULONG_PTR);
        }
        return static_cast<LRESULT>(CopyTextOut(m_items.At(index).text, reinterpret_cast<char*>(lParam), SIZE_MAX));
    case LB_GETTEXTLEN:
        if (!m_items.Has(index))
            return LB_ERR;
        return KeepsData() ? sizeof(ULONG_PTR) : static_cast<LRESULT>(m_items.At(index).text.size());
    case LB_GETITEMDATA:
        return m_items.Has(index) ? static_cast<LRESULT>(m_items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!m_items.Has(index))
            return LB_ERR;
        m_items.At(index).data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        m_itemHeight = LOWORD(lParam);
        Changed();
        return 0;
    case LB_GETITEMHEIGHT:
        return m_itemHeight;
    case LB_GETTOPINDEX:
        return m_topIndex;
    case LB_SETTOPINDEX:
        if (!m_items.Has(index))
            return LB_ERR;
        m_topIndex = index;
        Changed();
        return 0;
    case LB_GETITEMRECT: {
        if (!m_items.Has(index))
            return LB_ERR;
        RECT client;
        GetClientRect(Window(), &client);
        // Relative to the first shown item: with top index 2 and height 16, item 5 spans 48 to 64.
        // Items above the top index get negative values.
        const int top = (index - m_topIndex) * m_itemHeight;
        *reinterpret_cast<RECT*>(lParam) = RECT{0, top, client.right, top + m_itemHeight};
        return 1;
    }
    case LB_FINDSTRINGEXACT:
        return m_items.FindExact(index, TextIn(reinterpret_cast<LPCSTR>(lParam)));
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEWHEEL:
        // Scrolled here; not handed on to the parent.
        return 0;
    case WM_DESTROY:
        // Items left at destruction are announced as for LB_RESETCONTENT, so that the owner can
        // release what their data refers to.
        for (int i = m_items.Count() - 1; i >= 0; --i)
            AnnounceDeletedItem(ODT_LISTBOX, i, m_items.At(i).data);
        return Control::Handle(message, wParam, lParam);
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

// Sends LBN_SELCHANGE even when the item was already selected.
bool ListBoxControl::Select(int index)
{
    if (!Usable() || !m_items.Has(index))
        return false;
    m_items.Select(index);
    Changed();
    if ((Style() & LBS_NOTIFY) != 0)
        Command(LBN_SELCHANGE);
    return true;
}

bool ListBoxControl::DoubleClick(int index)
{
    // Taken first because the LBN_SELCHANGE handler may destroy the window. IsWindow is then asked
    // before Style(), and the second command is left out.
    const HWND self = Window();
    if (!Select(index))
        return false;
    if (IsWindow(self) && (Style() & LBS_NOTIFY) != 0)
        Command(LBN_DBLCLK);
    return true;
}

// LBS_HASSTRINGS makes an owner-drawn list keep strings again; a list without an owner-draw style
// keeps them in either case.
bool ListBoxControl::KeepsData() const
{
    return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0 && (Style() & LBS_HASSTRINGS) == 0;
}
