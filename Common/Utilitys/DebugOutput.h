#pragma once
// Debugger output and the two message boxes of the program: the error-path
// box, which only logs its text, and the box that the main window shows on
// behalf of any thread.

#include <cstdarg>

#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

// "%s(%u) : [0x%x] : " (source file, line, thread id) and the message, to the debugger output.
void DebugPrintf(const SourceLocation& where, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

// The system's text for a Win32 error code (at most 1024 characters) and a line feed, to the debugger output.
void DebugPrintSystemError(DWORD code);

// Formats the message (at most 1024 characters), logs it as an error and
// answers IDOK without showing anything; owner, style and caption are unused.
int DebugMessageBox(const SourceLocation& where, HWND owner, UINT style, LPCSTR caption, LPCSTR format, ...)
    __attribute__((format(printf, 5, 6)));
int DebugMessageBoxV(const SourceLocation& where, HWND owner, UINT style, LPCSTR caption, LPCSTR format,
                     va_list arguments);

// What the main window receives with its private message WM_APP+3 (lParam).
struct MainWindowMessageBoxRecord {
    const char* file;
    UINT line;
    UINT style;
    LPCSTR caption;  // always null
    LPCSTR text;
};

// Formats the message (at most 1024 characters), logs it as an error and has
// the window (null: the main window) show it on its thread; the caller blocks
// until it is answered. Before the main window exists the caller shows the box
// itself. The caption is not passed on. Answers the button, 0 when the box
// could not be shown.
int MainWindowMessageBox(const SourceLocation& where, HWND window, UINT style, LPCSTR caption, LPCSTR format, ...)
    __attribute__((format(printf, 5, 6)));
