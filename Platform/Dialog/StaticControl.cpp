#include "Platform/Dialog/StaticControl.h"

#include "Platform/Dialog/BitmapResources.h"
#include "Platform/Dialog/Dialog.h"

LRESULT StaticControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    if (message == WM_CREATE && (Style() & SS_TYPEMASK) == SS_BITMAP)
        LoadPicture(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpszName);
    return Control::Handle(message, wParam, lParam);
}

bool StaticControl::Click()
{
    if (!Usable() || (Style() & SS_NOTIFY) == 0)
        return false;
    Command(STN_CLICKED);
    return true;
}

void StaticControl::LoadPicture(LPCSTR name)
{
    m_picture = LoadBitmapResource(name);
    if (m_picture.width > 0 && m_picture.height > 0)
        SetWindowPos(Window(), nullptr, 0, 0, m_picture.width, m_picture.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
