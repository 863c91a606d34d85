/*
 * Wraps window-manager and version-resource calls in small helpers that share no state of their
 * own. The three centring functions read rectangles with GetWindowRect or system metrics, let
 * CenteredOrigin work out the new top-left corner and then move the window; the in-parent one also
 * corrects each axis with ShiftInto. Failures come back as false, null or -1, and a centring
 * function that cannot read its rectangles leaves the window where it was. A tooltip takes two
 * steps: CreateToolTipWindow first, then AddToolTip with that window for a control.
 */
#include "Common/Utilitys/WinUtil.h"

#include <vector>

#include "Common/Utilitys/StringUtility.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Version/Version.h"
#include "Platform/Window/Window.h"

namespace {

constexpr int kToolTipAutoPop = 30000;
constexpr int kToolTipInitial = 200;
constexpr int kToolTipMaxWidth = 800;
constexpr UINT kVersionParts = 4;
// A part gets eight bits of the packed version, so 256 would spill into the part above it.
constexpr DWORD kMaxVersionPart = 255;

LONG Width(const RECT& rect)
{
    return rect.right - rect.left;
}

LONG Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// The top-left corner that puts a rectangle of this size on the area's centre.
POINT CenteredOrigin(const RECT& area, LONG width, LONG height)
{
    // An area of 100..500 and a width of 200 give 100 + 200 - 100 = 200. A width of 600 gives 0,
    // left of the area, so oversized windows overhang on both sides.
    return POINT{area.left + Width(area) / 2 - width / 2, area.top + Height(area) / 2 - height / 2};
}

// The shift along one axis that brings [low, high) into [areaLow, areaHigh);
// the low edge wins when it does not fit.
LONG ShiftInto(LONG low, LONG high, LONG areaLow, LONG areaHigh)
{
    // In an area of 0..100, a span of -20..80 moves by 20 and one of 50..150 by -50; a span
    // already inside gives 0.
    if (low < areaLow)
        return areaLow - low;
    if (high > areaHigh)
        return areaHigh - high;
    return 0;
}

}  // namespace

bool CheckSingleInstance(LPCSTR mutexName, LPCSTR className, LPCSTR windowTitle)
{
    // Held, never closed, for the life of the process.
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, mutexName);
    if (!mutex)
        return false;
    // CreateMutexA also succeeds when the mutex exists, so the last error alone tells the two
    // cases apart and must be read before another call can overwrite it.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return true;
    if (const HWND running = FindWindowA(className, windowTitle)) {
        // Bringing a minimised window to the foreground does not restore it, so that comes first.
        if (IsIconic(running))
            ShowWindow(running, SW_RESTORE);
        // With a modal dialog open this activates the dialog rather than its disabled owner;
        // without a pop-up the call returns the window itself.
        SetForegroundWindow(GetLastActivePopup(running));
    }
    return false;
}

bool GetClientRectOnScreen(HWND window, RECT* rect)
{
    if (!rect || !GetClientRect(window, rect))
        return false;
    // The client rectangle starts at 0,0, so both corners need converting before they mean
    // anything on the screen.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    if (!ClientToScreen(window, &corners[0]) || !ClientToScreen(window, &corners[1]))
        return false;
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

void CenterWindowOnScreen(HWND window, BOOL repaint)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    const POINT origin = CenteredOrigin(screen, Width(rect), Height(rect));
    MoveWindow(window, origin.x, origin.y, Width(rect), Height(rect), repaint);
}

void CenterWindowOver(HWND reference, HWND window)
{
    RECT area{};
    RECT rect{};
    if (!GetWindowRect(reference, &area) || !GetWindowRect(window, &rect))
        return;
    // Unlike CenterWindowInParent, nothing here shifts the result into the work area.
    const POINT origin = CenteredOrigin(area, Width(rect), Height(rect));
    SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CenterWindowInParent(HWND window)
{
    RECT rect{};
    RECT workArea{};
    if (!GetWindowRect(window, &rect) || !SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0))
        return;
    // The work area is the starting value, so it stays in force when there is no parent. For an
    // owned pop-up GetParent yields the owner, which centres a dialog over its owner.
    RECT over = workArea;
    if (const HWND parent = GetParent(window))
        GetWindowRect(parent, &over);
    POINT origin = CenteredOrigin(over, Width(rect), Height(rect));
    // A window 300 wide over a parent at 0..200 gets the origin 100 - 150 = -50; with a work area
    // starting at 0 the shift of 50 puts it at 0.
    origin.x += ShiftInto(origin.x, origin.x + Width(rect), workArea.left, workArea.right);
    origin.y += ShiftInto(origin.y, origin.y + Height(rect), workArea.top, workArea.bottom);
    SetWindowPos(window, HWND_TOP, origin.x, origin.y, 0, 0, SWP_NOSIZE);
}

bool GetDlgCheck(HWND dialog, int controlId)
{
    // The indeterminate state of a three-state box counts as not checked.
    return SendDlgItemMessageA(dialog, controlId, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetDlgCheck(HWND dialog, int controlId, bool checked)
{
    SendDlgItemMessageA(dialog, controlId, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HWND CreateToolTipWindow(HINSTANCE instance, HWND owner)
{
    const HWND toolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, nullptr);
    if (!toolTip)
        return nullptr;
    SendMessageA(toolTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kToolTipAutoPop);
    SendMessageA(toolTip, TTM_SETDELAYTIME, TTDT_INITIAL, kToolTipInitial);
    // Setting a maximum width also lets the tip wrap onto several lines; without one a tooltip
    // keeps its text on a single line.
    SendMessageA(toolTip, TTM_SETMAXTIPWIDTH, 0, kToolTipMaxWidth);
    return toolTip;
}

bool AddToolTip(HWND toolTip, HWND control, LPCSTR text)
{
    if (!toolTip || !control || !text)
        return false;
    TOOLINFOA tool{};
    // The size tells the control which version of the structure it gets; older common controls
    // refuse the full, larger one.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tooltip subclasses the control to see its mouse messages, so the owner need not relay
    // them.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = control;
    tool.uId = 0;
    // The area is read once, in the control's client coordinates; a control resized later keeps
    // the old tip area.
    GetClientRect(control, &tool.rect);
    tool.lpszText = const_cast<LPSTR>(text);
    return SendMessageA(toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

LONG GetOwnVersion(LPCSTR executablePath)
{
    if (!executablePath)
        return ReportError(SRC_LOC, -1);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(executablePath, &handle);
    // A file without version data gives -1 silently, whereas a null path or a malformed number is
    // also reported.
    if (size == 0)
        return -1;
    // One byte more, zero, so that a text at the very end is still terminated.
    std::vector<BYTE> block(static_cast<size_t>(size) + 1, 0);
    if (!GetFileVersionInfoA(executablePath, handle, size, block.data()))
        return -1;
    LPVOID translation = nullptr;
    UINT translationSize = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &translationSize) ||
        translationSize < 4)
        return -1;
    const auto* const pair = static_cast<const BYTE*>(translation);
    char language[16] = {};
    // The first language and code page pair names the string table. It is two little-endian words:
    // the bytes 09 04 E4 04 give "040904e4".
    StringCchPrintfA(language, sizeof language, "%04x%04x", pair[0] | (pair[1] << 8), pair[2] | (pair[3] << 8));
    char query[64] = {};
    StringCchPrintfA(query, sizeof query, "\\StringFileInfo\\%s\\%s", language, "FileVersion");
    LPVOID text = nullptr;
    UINT textSize = 0;
    if (!VerQueryValueA(block.data(), query, &text, &textSize))
        return -1;
    DWORD parts[kVersionParts] = {};
    if (!ParseNumberList(static_cast<LPCSTR>(text), kVersionParts, parts))
        return ReportError(SRC_LOC, -1);
    DWORD version = 0;
    for (const DWORD part : parts) {
        if (part > kMaxVersionPart)
            return ReportError(SRC_LOC, -1);
        version = (version << 8) | part;
    }
    return static_cast<LONG>(version);
}
