/*
 * Formats printf-style messages into fixed stack buffers and passes them to the debugger, the
 * report log or a message box. DebugMessageBox forwards to DebugMessageBoxV, which shares
 * FormatAndLog with MainWindowMessageBox; of these, the last goes on to show a box. The caller's
 * source location travels with the text, so the log names the place that raised the message.
 */
#include "Common/Utilitys/DebugOutput.h"

#include "Common/MainWindow.h"
#include "Common/main.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace {

// At most 1024 characters and the terminator.
constexpr size_t kMessageSize = 1025;

void FormatAndLog(const SourceLocation& where, char (&text)[kMessageSize], LPCSTR format, va_list arguments)
{
    StringCchVPrintfA(text, kMessageSize, format, arguments);
    // The finished text goes through "%s", so a percent sign in it is not taken as a format again.
    ReportMessage(where, REPORT_ERROR, "%s", text);
}

}  // namespace

void DebugPrintf(const SourceLocation& where, LPCSTR format, ...)
{
    char prefix[kMessageSize];
    StringCchPrintfA(prefix, kMessageSize, "%s(%u) : [0x%x] : ", where.file, where.line, GetCurrentThreadId());
    char message[kMessageSize];
    va_list arguments;
    va_start(arguments, format);
    StringCchVPrintfA(message, kMessageSize, format, arguments);
    va_end(arguments);
    // Prefix and message have separate buffers, so a long file path takes no room from the
    // message.
    OutputDebugStringA(prefix);
    OutputDebugStringA(message);
}

void DebugPrintSystemError(DWORD code)
{
    // A code the system has no text for still ends its line.
    char text[kMessageSize] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   kMessageSize - 1, nullptr);
    OutputDebugStringA(text);
    OutputDebugStringA("\n");
}

int DebugMessageBox(const SourceLocation& where, HWND owner, UINT style, LPCSTR caption, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int answer = DebugMessageBoxV(where, owner, style, caption, format, arguments);
    va_end(arguments);
    return answer;
}

int DebugMessageBoxV(const SourceLocation& where, HWND, UINT, LPCSTR, LPCSTR format, va_list arguments)
{
    char text[kMessageSize];
    FormatAndLog(where, text, format, arguments);
    return IDOK;
}

int MainWindowMessageBox(const SourceLocation& where, HWND window, UINT style, LPCSTR, LPCSTR format, ...)
{
    char text[kMessageSize];
    va_list arguments;
    va_start(arguments, format);
    FormatAndLog(where, text, format, arguments);
    va_end(arguments);

    // The record points into this stack frame; that holds because SendMessageA returns after the
    // receiver has handled the message.
    const MainWindowMessageBoxRecord record{where.file, where.line, style, nullptr, text};
    const HWND target = window ? window : g_MainWindow;
    if (!IsWindow(target))
        return MessageBoxA(window, record.text, record.caption, record.style);
    const LRESULT answer = SendMessageA(target, WM_APP_MESSAGE_BOX, 0, reinterpret_cast<LPARAM>(&record));
    // Button identifiers are nonzero, so 0 can stand for a box that was not answered.
    if (answer == 0)
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : the main window did not answer the box");
    return static_cast<int>(answer);
}
