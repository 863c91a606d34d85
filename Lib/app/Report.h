#pragma once
// Reports of failures and notable events, and the binary log file beside the
// executable. Any thread may report.

#include <cstdarg>

#include "Platform/Win32Types.h"

// Where a report comes from: the source file as the build names it, and the line.
struct SourceLocation {
    const char* file;
    UINT line;
};
#define SRC_LOC (SourceLocation{__FILE__, static_cast<UINT>(__LINE__)})

constexpr UINT REPORT_ERROR = 0;
constexpr UINT REPORT_INFO = 1;
constexpr UINT REPORT_WARNING = 2;
// Reaches the sink but never the log file (cancellations).
constexpr UINT REPORT_NOTICE = 0x10000;

using ReportSink = void (*)(UINT level, const char* text);

// Returns -1 so that a caller can return the report as its failure.
int ReportMessage(const SourceLocation& where, UINT level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Returns the HRESULT it was given.
HRESULT ReportHResult(HRESULT hr, const SourceLocation& where, UINT level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Reports "error" at the place of the failure.
void ReportError(const SourceLocation& where);
// The same, handing back the caller's failure result (an HRESULT, false, null ...) to return.
template <typename Result>
Result ReportError(const SourceLocation& where, Result result)
{
    ReportError(where);
    return result;
}
// "error : hr=0x%08x [%s]" with the DirectX error name; returns hr.
HRESULT ReportErrorHResult(const SourceLocation& where, HRESULT hr);
// The older form used by the definition-file parser.
void ReportPlain(const SourceLocation& where, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Null installs the default sink, which does nothing.
void SetPlainReportSink(ReportSink sink);
void SetReportSink(ReportSink sink);

void InitLog();
// Reports made afterwards, on any thread, no longer reach the file.
void EndLog();
// Recreates the log file at this path and writes its header; answers whether the header was written.
bool OpenLog(const char* path);
void WriteLogRecord(const char* file, UINT line, UINT level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The text of a printf-style report wrapper: cut to `size` bytes and always terminated.
void FormatReportText(char* text, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

// Doubles every '%' in place, stepping by CP932 characters; the buffer needs one byte more per '%'.
void EscapePercent(char* text);
