#include "Common/Utilitys/Utility.h"

#include <cstring>
#include <utility>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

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
