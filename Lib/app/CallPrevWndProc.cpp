/*
 * Uses CallWindowProcA because a replaced procedure may be a handle, not a callable address.
 */
#include "Lib/app/CallPrevWndProc.h"

#include "Lib/app/Report.h"

LRESULT CallPrevWndProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (procedure == nullptr)
        return ReportError(SRC_LOC, 0);
    return CallWindowProcA(procedure, window, message, wParam, lParam);
}
