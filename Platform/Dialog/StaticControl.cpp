/*
 * Answers WM_GETDLGCODE itself and leaves other messages to Control; a click reports STN_CLICKED
 * only if the control is usable and has SS_NOTIFY.
 */
#include "Platform/Dialog/StaticControl.h"

#include "Platform/Dialog/Dialog.h"

LRESULT StaticControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    return Control::Handle(message, wParam, lParam);
}

bool StaticControl::Click()
{
    if (!Usable() || (Style() & SS_NOTIFY) == 0)
        return false;
    Command(STN_CLICKED);
    return true;
}
