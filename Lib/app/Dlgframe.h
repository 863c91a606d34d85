#pragma once
// A modal dialog object: one shared dialog procedure hands the window's
// messages to virtual handlers of the object.

#include "Platform/Dialog/Dialog.h"

using HDROP = HANDLE;

class CDlgframe {
public:
    CDlgframe() = default;
    virtual ~CDlgframe() = default;
    CDlgframe(const CDlgframe&) = delete;
    CDlgframe& operator=(const CDlgframe&) = delete;

    // Runs the dialog of the template (a name or MAKEINTRESOURCEA id); -1 when it cannot be made.
    INT_PTR DoModal(HINSTANCE instance, LPCSTR templateName, HWND parent);
    // The dialog's last normal window rectangle on the screen.
    const RECT& WindowRect() const { return m_windowRect; }

protected:
    virtual void OnInitDialog(HWND dialog);
    virtual void OnDestroy(HWND dialog);
    virtual void OnGetMinMaxInfo(HWND dialog, MINMAXINFO* info);
    virtual void OnWindowPosChanged(HWND dialog, WINDOWPOS* position);
    virtual void OnSize(HWND dialog, UINT sizeType, int width, int height);
    virtual void OnDropFiles(HDROP drop);
    virtual void OnOK(HWND dialog);
    // Whether Cancel may end the dialog.
    virtual bool OnCancel(HWND dialog);
    virtual void OnClose(HWND dialog);
    virtual INT_PTR OnCommand(HWND dialog, HWND control, int id, UINT code);
    virtual INT_PTR OnSysCommand(HWND dialog, UINT command, int x, int y);
    virtual INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void RecordWindowRect(HWND dialog);

    RECT m_windowRect{};
};
