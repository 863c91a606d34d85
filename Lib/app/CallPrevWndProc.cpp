#include "Lib/app/CallPrevWndProc.h"

#include "Lib/app/Report.h"

LRESULT CallPrevWndProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (procedure == nullptr) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return 0;
    }
    return CallWindowProcA(procedure, window, message, wParam, lParam);
}
