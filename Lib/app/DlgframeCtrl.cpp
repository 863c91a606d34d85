/*
 * Creates a child control and puts SubclassProc in front of its own window procedure, with the
 * wrapper's address in the window's user data. SubclassProc looks the wrapper up and calls the
 * virtual WindowProc, which by default falls back to the saved procedure. Whichever ends first,
 * wrapper or window, Release cuts the link between them.
 */
#include "Lib/app/DlgframeCtrl.h"

#include "Lib/app/CallPrevWndProc.h"

CDlgframeCtrl::~CDlgframeCtrl()
{
    if (m_window == nullptr)
        return;
    // Release clears m_window, hence the copy. Unhooking must come before DestroyWindow, whose
    // messages would otherwise reach an object already being destroyed.
    const HWND window = m_window;
    Release();
    DestroyWindow(window);
}

bool CDlgframeCtrl::Create(DWORD style, int x, int y, int width, int height, HWND parent, int id)
{
    const HWND window = CreateWindowExA(0, ClassName(), "", style, x, y, width, height, parent,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (window == nullptr)
        return false;
    m_window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDlgframeCtrl::SubclassProc)));
    return true;
}

LRESULT CDlgframeCtrl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallPrevWndProc(m_previous, window, message, wParam, lParam);
}

// Gives the control back its own procedure, so nothing reaches the wrapper afterwards.
void CDlgframeCtrl::Release()
{
    SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
    m_window = nullptr;
}

LRESULT CDlgframeCtrl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const self = reinterpret_cast<CDlgframeCtrl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return self->WindowProc(window, message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets; letting go here leaves the destructor
    // nothing to destroy.
    const WNDPROC previous = self->m_previous;
    self->Release();
    return CallPrevWndProc(previous, window, message, wParam, lParam);
}
