#pragma once
// A child control made at run time and subclassed: its messages reach the
// wrapper's WindowProc, and what that leaves goes to the control's own
// procedure. The wrapper destroys a control that outlives it.

#include "Platform/Window/Window.h"

class CDlgframeCtrl {
public:
    CDlgframeCtrl() = default;
    virtual ~CDlgframeCtrl();
    CDlgframeCtrl(const CDlgframeCtrl&) = delete;
    CDlgframeCtrl& operator=(const CDlgframeCtrl&) = delete;

    // Makes the control of ClassName as a child of `parent` with the id; false when it cannot be made.
    bool Create(DWORD style, int x, int y, int width, int height, HWND parent, int id);
    // Null once the control is gone.
    HWND Window() const { return m_window; }

protected:
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LPCSTR ClassName() const = 0;

private:
    static LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Release();

    HWND m_window = nullptr;
    WNDPROC m_previous = nullptr;
};
