/*
 * Keeps pointers as list box items and hands their drawing and deletion to two callbacks. While
 * attached, the list box runs SubclassProc, which finds the object in the window's user data and
 * calls WindowProc. The system sends WM_DRAWITEM and WM_DELETEITEM to the owner window, so these
 * reach the callbacks only if the owner forwards them to DrawItem and DeleteItem.
 */
#include "Lib/app/DrawLB.h"

#include "Lib/app/CallPrevWndProc.h"

// The list box would otherwise keep calling into a freed object.
CDrawLB::~CDrawLB()
{
    Detach();
}

bool CDrawLB::Attach(HWND listBox, DeleteItemProc deleteItem, DrawItemProc drawItem, LPARAM user)
{
    Detach();
    if (!IsWindow(listBox))
        return false;
    m_listBox = listBox;
    m_deleteItem = deleteItem;
    m_drawItem = drawItem;
    m_user = user;
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDrawLB::SubclassProc)));
    SetWindowLongPtrA(listBox, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void CDrawLB::Detach()
{
    if (m_listBox == nullptr)
        return;
    // Emptying the box makes it send WM_DELETEITEM to its owner, the chance for m_deleteItem to
    // free the items. Attach calls Detach before it changes the callbacks, so old items still go
    // to the old one.
    SendMessageA(m_listBox, LB_RESETCONTENT, 0, 0);
    SetWindowLongPtrA(m_listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    SetWindowLongPtrA(m_listBox, GWLP_USERDATA, 0);
    m_listBox = nullptr;
    m_previous = nullptr;
}

LRESULT CDrawLB::AddItem(void* item)
{
    return PutItem(LB_ADDSTRING, -1, item);
}

LRESULT CDrawLB::InsertItem(int at, void* item)
{
    return PutItem(LB_INSERTSTRING, at, item);
}

LRESULT CDrawLB::PutItem(UINT message, int at, void* item)
{
    const LRESULT index = SendMessageA(m_listBox, message, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
    // LB_ERR and LB_ERRSPACE are negative, so the item data is set just for an item that was
    // really added.
    if (index >= 0)
        SendMessageA(m_listBox, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
    return index;
}

void CDrawLB::DrawItem(const DRAWITEMSTRUCT* item)
{
    if (item != nullptr && m_drawItem != nullptr)
        m_drawItem(item, m_user, reinterpret_cast<void*>(item->itemData));
}

void CDrawLB::DeleteItem(const DELETEITEMSTRUCT* item)
{
    if (item != nullptr && m_deleteItem != nullptr)
        m_deleteItem(item, reinterpret_cast<void*>(item->itemData));
}

LRESULT CDrawLB::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Detach clears m_previous, so it is read first; WM_DESTROY then still reaches the list box's
    // own procedure.
    const WNDPROC previous = m_previous;
    if (message == WM_DESTROY)
        Detach();
    return CallPrevWndProc(previous, window, message, wParam, lParam);
}

LRESULT CDrawLB::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CDrawLB*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->WindowProc(window, message, wParam, lParam);
}
