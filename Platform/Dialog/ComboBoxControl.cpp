/*
 * Runs the combo box over an item list and a dropped flag. Messages change these without a CBN
 * notification, whereas Select, which needs a visible and enabled control, also closes the list
 * and sends the notifications. A drop-down list takes its window text from the selected item; the
 * other styles leave it to the default handling.
 */
#include "Platform/Dialog/ComboBoxControl.h"

#include "Platform/Dialog/Dialog.h"

LRESULT ComboBoxControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The signed cast keeps a wParam of -1 as index -1.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // CBS_SORT applies to CB_ADDSTRING alone; an insert asks for a position of its own.
        const bool sorted = message == CB_ADDSTRING && (Style() & CBS_SORT) != 0;
        const int at = m_items.Insert(message == CB_ADDSTRING ? -1 : index,
                                      ListItem{TextIn(reinterpret_cast<LPCSTR>(lParam)), 0}, sorted);
        Changed();
        return at < 0 ? CB_ERR : at;
    }
    case CB_DELETESTRING: {
        if (!m_items.Has(index))
            return CB_ERR;
        // Sent before the removal, while the index still names the item, so the parent can release
        // what the data stands for.
        AnnounceDeletedItem(ODT_COMBOBOX, index, m_items.At(index).data);
        m_items.Remove(index);
        Changed();
        return m_items.Count();
    }
    case CB_RESETCONTENT:
        for (int i = m_items.Count() - 1; i >= 0; --i)
            AnnounceDeletedItem(ODT_COMBOBOX, i, m_items.At(i).data);
        m_items.Clear();
        Changed();
        return TRUE;
    case CB_GETCOUNT:
        return m_items.Count();
    case CB_GETCURSEL:
        return m_items.Selection();
    case CB_SETCURSEL: {
        const bool selected = m_items.Select(index);
        Changed();
        return selected ? index : CB_ERR;
    }
    case CB_GETLBTEXT:
        if (!m_items.Has(index))
            return CB_ERR;
        // The message gives no buffer size: the caller must have room for the length
        // CB_GETLBTEXTLEN answers plus one byte for the terminator.
        return static_cast<LRESULT>(CopyTextOut(m_items.At(index).text, reinterpret_cast<char*>(lParam), SIZE_MAX));
    case CB_GETLBTEXTLEN:
        return m_items.Has(index) ? static_cast<LRESULT>(m_items.At(index).text.size()) : CB_ERR;
    case CB_GETITEMDATA:
        return m_items.Has(index) ? static_cast<LRESULT>(m_items.At(index).data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!m_items.Has(index))
            return CB_ERR;
        m_items.At(index).data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case CB_FINDSTRINGEXACT:
        return m_items.FindExact(index, TextIn(reinterpret_cast<LPCSTR>(lParam)));
    case CB_SELECTSTRING: {
        const int found = m_items.FindExact(index, TextIn(reinterpret_cast<LPCSTR>(lParam)));
        if (found < 0)
            return CB_ERR;
        // Unlike ComboBoxControl::Select, this sends the parent no CBN_SELCHANGE.
        m_items.Select(found);
        Changed();
        return found;
    }
    case CB_SHOWDROPDOWN:
        m_dropped = wParam != 0;
        Changed();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped;
    case CB_LIMITTEXT:
        return TRUE;
    case WM_GETTEXT:
        if (IsDropDownList()) {
            const std::string text = m_items.Has(m_items.Selection()) ? m_items.At(m_items.Selection()).text : "";
            return static_cast<LRESULT>(CopyTextOut(text, reinterpret_cast<char*>(lParam), wParam));
        }
        return Control::Handle(message, wParam, lParam);
    case WM_GETTEXTLENGTH:
        if (IsDropDownList())
            return m_items.Has(m_items.Selection()) ? static_cast<LRESULT>(m_items.At(m_items.Selection()).text.size()) : 0;
        return Control::Handle(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
        // Items still in the list are announced now, so that the parent can release their data
        // before the control goes.
        for (int i = m_items.Count() - 1; i >= 0; --i)
            AnnounceDeletedItem(ODT_COMBOBOX, i, m_items.At(i).data);
        return Control::Handle(message, wParam, lParam);
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

bool ComboBoxControl::Select(int index)
{
    if (!Usable() || !m_items.Has(index))
        return false;
    m_items.Select(index);
    m_dropped = false;
    Changed();
    // Each Command runs the parent's handler, which may destroy this window and the object with
    // it. The handle is copied first, so the checks between the notifications need no member of a
    // control that may be gone.
    const HWND self = Window();
    Command(CBN_SELENDOK);
    if (IsWindow(self))
        Command(CBN_CLOSEUP);
    if (IsWindow(self))
        Command(CBN_SELCHANGE);
    return true;
}
