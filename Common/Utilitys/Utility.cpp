#include "Common/Utilitys/Utility.h"

#include <array>
#include <cstring>
#include <utility>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

HRESULT DuplicateFileHandle(const CPartialFile* file, HANDLE* handle)
{
    if (!file || !handle)
        return E_INVALIDARG;
    if (!DuplicateHandle(GetCurrentProcess(), file->GetHandle(), GetCurrentProcess(), handle, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return ReportErrorHResult(SRC_LOC, HRESULT_FROM_WIN32(GetLastError()));
    return S_OK;
}

bool FileExists(LPCSTR path)
{
    if (!path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HRESULT ResolveDefinitionFile(char (&path)[DEFINITION_FILE_PATH_SIZE], LPCSTR stem, bool* compiled)
{
    if (!stem || !compiled || std::strlen(stem) > MAX_PATH) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    for (const auto& [extension, isCompiled] : {std::pair{".def", false}, std::pair{".bin", true}}) {
        StringCchPrintfA(path, DEFINITION_FILE_PATH_SIZE, "%s%s", stem, extension);
        if (FileExists(path)) {
            *compiled = isCompiled;
            return S_OK;
        }
    }
    return E_FILE_NOT_FOUND;
}

HRESULT ZpakErrorToHResult(int xr)
{
    static constexpr std::array<DWORD, 24> kResults = {
        0x00000000u, 0x80004005u, 0x800704C7u, 0x80004005u, 0x8007001Eu, 0x8007001Du,
        0x8007006Eu, 0x8007000Eu, 0x80070057u, 0x80004005u, 0x8007049Cu, 0x8007049Cu,
        0x8007049Cu, 0x80004005u, 0x80004005u, 0x80004005u, 0x80070019u, 0x80004005u,
        0x8007049Cu, 0x8007000Du, 0x80070005u, 0x80070020u, 0x80070002u, 0x80070003u,
    };
    if (xr < 0 || static_cast<size_t>(xr) >= kResults.size())
        return E_FAIL;
    return MakeHResult(kResults[static_cast<size_t>(xr)]);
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
    char message[1025] = {};
    if (format)
        StringCchVPrintfA(message, sizeof message, format, arguments);
    ReportMessage(where, REPORT_ERROR, "%s", message);
    return IDOK;
}
