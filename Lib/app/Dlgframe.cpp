/*
 * Runs a modal dialog on behalf of an object: DoModal passes the object as the init parameter,
 * WM_INITDIALOG stores it in the window's user data, and later messages find it there and go to
 * its virtual handlers. The default handlers do nothing or end the dialog, so a derived class
 * overrides just what it needs. The user data is therefore taken, and the object must outlive the
 * DoModal call.
 */
#include "Lib/app/Dlgframe.h"

#include "Platform/Window/MessageBox.h"

INT_PTR CDlgframe::DoModal(HINSTANCE instance, LPCSTR templateName, HWND parent)
{
    return DialogBoxParamA(instance, templateName, parent, DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDlgframe::OnInitDialog(HWND) {}
void CDlgframe::OnDestroy(HWND) {}
void CDlgframe::OnGetMinMaxInfo(HWND, MINMAXINFO*) {}
void CDlgframe::OnWindowPosChanged(HWND, WINDOWPOS*) {}
void CDlgframe::OnSize(HWND, UINT, int, int) {}
void CDlgframe::OnDropFiles(HDROP) {}

void CDlgframe::OnOK(HWND dialog)
{
    // DoModal returns this value, and OK, Cancel and close all give 0 by default, so the result
    // alone does not tell them apart.
    EndDialog(dialog, 0);
}

bool CDlgframe::OnCancel(HWND)
{
    return true;
}

void CDlgframe::OnClose(HWND dialog)
{
    if (OnCancel(dialog))
        EndDialog(dialog, 0);
}

INT_PTR CDlgframe::OnCommand(HWND, HWND, int, UINT)
{
    return 0;
}

INT_PTR CDlgframe::OnSysCommand(HWND, UINT, int, int)
{
    return 0;
}

INT_PTR CDlgframe::OnMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

void CDlgframe::RecordWindowRect(HWND dialog)
{
    // A minimised or maximised window does not show its normal rectangle, so the last one recorded
    // stays.
    if (!IsIconic(dialog) && !IsZoomed(dialog))
        GetWindowRect(dialog, &m_windowRect);
}

INT_PTR CDlgframe::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CDlgframe*>(lParam);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        self->RecordWindowRect(dialog);
        self->OnInitDialog(dialog);
        return 1;
    }
    auto* self = reinterpret_cast<CDlgframe*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no object is stored
    // yet; 0 leaves them to the default handling.
    if (self == nullptr)
        return 0;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            self->OnOK(dialog);
            return 1;
        }
        if (id == IDCANCEL) {
            if (self->OnCancel(dialog))
                EndDialog(dialog, 0);
            return 1;
        }
        return self->OnCommand(dialog, reinterpret_cast<HWND>(lParam), id, HIWORD(wParam));
    }
    case WM_CLOSE:
        self->OnClose(dialog);
        return 1;
    case WM_DESTROY:
        self->OnDestroy(dialog);
        return 0;
    case WM_GETMINMAXINFO:
        self->OnGetMinMaxInfo(dialog, reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        self->OnWindowPosChanged(dialog, reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_MOVE:
        self->RecordWindowRect(dialog);
        return 0;
    case WM_SIZE:
        self->RecordWindowRect(dialog);
        self->OnSize(dialog, static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DROPFILES:
        self->OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // The SHORT casts keep the sign: left of the primary monitor, 0xFFF6 means -10, not 65526.
        return self->OnSysCommand(dialog, static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)),
                                  static_cast<SHORT>(HIWORD(lParam)));
    default:
        return self->OnMessage(dialog, message, wParam, lParam);
    }
}
