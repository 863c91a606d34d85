/*
 * Formats a path into a fixed local buffer and opens it for writing or reading through the Win32
 * file API, reporting a failure of either step.
 */
#include "Game/Test/OpenFileByFormat.h"

#include <cstdarg>
#include <cstdio>

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

HRESULT OpenFileByFormat(HANDLE* file, BOOL write, LPCSTR format, ...)
{
    char path[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(path, sizeof path, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text needs, so 1024 or more means it was cut; 1023
    // characters still fit with the terminator.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path)
        return ReportError(SRC_LOC, E_FAIL);
    *file = write ? CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                  : CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (*file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, HResultFromLastError());
    return S_OK;
}
