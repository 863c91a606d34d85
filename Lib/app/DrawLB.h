#pragma once
// An owner-drawn list box whose items are pointers: drawing and deleting an
// item go to callbacks; the object subclasses the list box while attached.

#include "Platform/Dialog/Controls.h"

class CDrawLB {
public:
    using DeleteItemProc = void (*)(const DELETEITEMSTRUCT* item, void* itemData);
    using DrawItemProc = void (*)(const DRAWITEMSTRUCT* item, LPARAM user, void* itemData);

    CDrawLB() = default;
    virtual ~CDrawLB();
    CDrawLB(const CDrawLB&) = delete;
    CDrawLB& operator=(const CDrawLB&) = delete;

    bool Attach(HWND listBox, DeleteItemProc deleteItem, DrawItemProc drawItem, LPARAM user);
    void Detach();
    // Adds the pointer as an item and as its item data; answers the position or LB_ERR.
    LRESULT AddItem(void* item);
    // The same at a position (-1: the end).
    LRESULT InsertItem(int index, void* item);
    // The owner forwards WM_DRAWITEM and WM_DELETEITEM of the list box here.
    void DrawItem(const DRAWITEMSTRUCT* item);
    void DeleteItem(const DELETEITEMSTRUCT* item);
    HWND Window() const { return m_listBox; }

protected:
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PutItem(UINT message, int at, void* item);

    HWND m_listBox = nullptr;
    WNDPROC m_previous = nullptr;
    DeleteItemProc m_deleteItem = nullptr;
    DrawItemProc m_drawItem = nullptr;
    LPARAM m_user = 0;
};
