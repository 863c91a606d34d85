/*
 * Turns reports into a text line for an installable sink and, notices aside, into a binary record
 * with a CRC in the log file. InitLog has to come first, since the log functions enter g_logLock;
 * records are dropped until OpenLog has set g_logPath, and again after EndLog. The lock covers the
 * path and the file, while the sinks are atomics that are called after it is released.
 */
#include "Lib/app/Report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Lib/app/CRC.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/LogFormat.h"
#include "Platform/D3D9/DxErr.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

void NullSink(UINT, const char*) {}

CRITICAL_SECTION g_logLock;
std::string* g_logPath = nullptr;  // guarded by g_logLock; null before OpenLog
std::atomic<ReportSink> g_reportSink{NullSink};
std::atomic<ReportSink> g_plainSink{NullSink};

constexpr size_t kMessageLimit = 1024;
constexpr size_t kRecordTextBuffer = 2048;

// The length goes in unscrambled and counts the text after the cut to kMaxTextLength. No
// terminator follows, so a reader needs the length to find the next field.
void AppendScrambledText(std::vector<BYTE>& record, const char* text)
{
    const size_t length = std::min(std::strlen(text), LogFormat::kMaxTextLength);
    AppendLe32(record, static_cast<DWORD>(length));
    for (size_t i = 0; i < length; ++i)
        record.push_back(static_cast<BYTE>(text[i]) ^ LogFormat::kTextScramble);
}

void AppendCrc(std::vector<BYTE>& record)
{
    const WORD crc = Crc16(record.data(), record.size(), nullptr);
    record.push_back(static_cast<BYTE>(crc >> 8));
    record.push_back(static_cast<BYTE>(crc));
}

bool WriteWhole(HANDLE file, const std::vector<BYTE>& bytes)
{
    // WriteFile can succeed with fewer bytes than asked, so the count is compared too.
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Callers report a failure and then answer the thread's last error, so the
// log's own file calls must not change it.
struct LastErrorKeeper {
    LastErrorKeeper() : error(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(error); }
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;
    const DWORD error;
};

// Appends one record with an already formatted text. The file is opened and
// closed per record so that it is complete on disk whenever the process dies.
void AppendLogRecord(const char* file, UINT line, UINT level, const char* text)
{
    if (!g_logPath)
        return;
    const LastErrorKeeper keeper;
    const HANDLE log = CreateFileA(g_logPath->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size{};
    LARGE_INTEGER zero{};
    // size serves twice: for the limit, and as the point to cut back to when a write falls short.
    // A record that starts just below the limit is still written whole, so the file can end up
    // past it.
    if (GetFileSizeEx(log, &size) && size.QuadPart < LogFormat::kFileSizeLimit &&
        SetFilePointerEx(log, zero, nullptr, FILE_END)) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        std::vector<BYTE> record;
        AppendBytes(record, LogFormat::kRecordTag, sizeof LogFormat::kRecordTag);
        // The level sits in the upper half: REPORT_WARNING gives 0x00020000. REPORT_NOTICE would
        // shift out to 0, the value of REPORT_ERROR, but Report keeps notices away from here.
        AppendLe32(record, level << 16);
        AppendSystemTime(record, now);
        AppendScrambledText(record, file ? file : "");
        AppendLe32(record, line);
        AppendLe32(record, GetCurrentThreadId());
        AppendScrambledText(record, text);
        // The CRC covers what the record holds so far, so it has to be appended last.
        AppendCrc(record);
        // A record cut short by a failed write is taken back, so the log stays readable.
        if (!WriteWhole(log, record) && SetFilePointerEx(log, size, nullptr, FILE_BEGIN))
            SetEndOfFile(log);
    }
    CloseHandle(log);
}

struct LogLock {
    LogLock() { EnterCriticalSection(&g_logLock); }
    ~LogLock() { LeaveCriticalSection(&g_logLock); }
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;
};

// Prefix, message (at most 1024 characters), log record, sink. The message
// takes printf formats, as the game's report texts are written for them.
void Report(const SourceLocation& where, UINT level, const HRESULT* hr, const char* format, va_list arguments)
{
    // After the prefix come at most 1024 message bytes, a newline and the terminator, which leaves
    // 3070 bytes for the prefix.
    char line[4096];
    const int prefix = hr ? wsprintfA(line, "%s(%u) : [0x%x] : hr=0x%08X : ", where.file, where.line,
                                GetCurrentThreadId(), static_cast<DWORD>(*hr))
                    : wsprintfA(line, "%s(%u) : [0x%x] : ", where.file, where.line, GetCurrentThreadId());
    char message[kMessageLimit + 1];
    StringCchVPrintfA(message, sizeof message, format, arguments);
    // Copied rather than formatted again, so a '%' in the finished message stays as it is. The + 1
    // brings the terminator that strcat looks for.
    std::memcpy(line + prefix, message, std::strlen(message) + 1);
    // The record takes the bare message, as file and line have fields of their own. The lock ends
    // with this block, so a slow sink doesn't hold up the log records of other threads.
    if (level != REPORT_NOTICE) {
        LogLock lock;
        AppendLogRecord(where.file, where.line, level, message);
    }
    std::strcat(line, "\n");
    g_reportSink.load()(level, line);
}

}  // namespace

int ReportMessage(const SourceLocation& where, UINT level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(where, level, nullptr, format, arguments);
    va_end(arguments);
    return -1;
}

// hr shows only in the sink's line; the log record gets the message without it. ReportErrorHResult
// writes the code into the message, so there it reaches both.
HRESULT ReportHResult(HRESULT hr, const SourceLocation& where, UINT level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(where, level, &hr, format, arguments);
    va_end(arguments);
    return hr;
}

void ReportError(const SourceLocation& where)
{
    ReportMessage(where, REPORT_ERROR, "error");
}

HRESULT ReportErrorHResult(const SourceLocation& where, HRESULT hr)
{
    ReportMessage(where, REPORT_ERROR, "error : hr=0x%08x [%s]", static_cast<DWORD>(hr), DXGetErrorStringA(hr));
    return hr;
}

// The record is logged as REPORT_ERROR. The debugger gets the message with its file and line, the
// plain sink the message alone.
void ReportPlain(const SourceLocation& where, const char* format, ...)
{
    char message[kMessageLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    StringCchVPrintfA(message, sizeof message, format, arguments);
    va_end(arguments);
    {
        LogLock lock;
        AppendLogRecord(where.file, where.line, REPORT_ERROR, message);
    }
    char line[4096];
    wsprintfA(line, "%s(%u) : ", where.file, where.line);
    std::strcat(line, message);
    std::strcat(line, "\n");
    OutputDebugStringA(line);
    std::strcat(message, "\n");
    g_plainSink.load()(0, message);
}

void SetPlainReportSink(ReportSink sink)
{
    // Null becomes NullSink, so reports can call the loaded pointer without testing it.
    g_plainSink = sink ? sink : NullSink;
}

void SetReportSink(ReportSink sink)
{
    g_reportSink = sink ? sink : NullSink;
}

void InitLog()
{
    InitializeCriticalSection(&g_logLock);
}

// The lock lives on: a report from another thread may still come, and finds
// the file closed.
void EndLog()
{
    LogLock lock;
    delete g_logPath;
    g_logPath = nullptr;
}

bool OpenLog(const char* path)
{
    LogLock lock;
    delete g_logPath;
    g_logPath = new std::string(path);
    DeleteFileA(path);
    const HANDLE log =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return false;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::vector<BYTE> header;
    AppendBytes(header, LogFormat::kHeaderTag, sizeof LogFormat::kHeaderTag);
    AppendLe32(header, 0);
    AppendSystemTime(header, now);
    AppendCrc(header);
    const bool written = WriteWhole(log, header);
    // The file is opened with share mode 0, so it must be closed here or AppendLogRecord could not
    // open it again.
    CloseHandle(log);
    return written;
}

// Writes to the log alone; neither sink sees the text.
void WriteLogRecord(const char* file, UINT line, UINT level, const char* format, ...)
{
    LogLock lock;
    static char text[kRecordTextBuffer];  // only used inside the log lock
    va_list arguments;
    va_start(arguments, format);
    FormatReportText(text, sizeof text, format, arguments);
    va_end(arguments);
    AppendLogRecord(file, line, level, text);
}

void FormatReportText(char* text, size_t size, const char* format, va_list arguments)
{
    std::vsnprintf(text, size, format, arguments);
}

void EscapePercent(char* text)
{
    // Built apart because the text grows, and writing in place would overwrite characters not yet
    // read. "50%" takes 4 bytes with its terminator, "50%%" takes 5.
    std::string escaped;
    for (const char* p = text; *p;) {
        const char* next = CharNextA(p);
        escaped.append(p, next);
        if (next - p == 1 && *p == '%')
            escaped.push_back('%');
        p = next;
    }
    std::memcpy(text, escaped.c_str(), escaped.size() + 1);
}
