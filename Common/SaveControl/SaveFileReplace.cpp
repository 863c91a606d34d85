/*
 * Replaces a file in two stages: the caller's function fills a temporary file, which is then
 * renamed over the target.
 */
#include "Common/SaveControl/SaveFileReplace.h"

#include <string>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Call it directly after the failed function, before another call changes the last error.
HRESULT LastErrorFailure()
{
    return ReportErrorHResult(SRC_LOC, FailureFromLastError());
}

// Writes, flushes and closes the temporary file.
HRESULT WriteTemporary(LPCSTR path, const std::function<HRESULT(HANDLE)>& write)
{
    CRWFile file;
    HRESULT hr = file.Open(path, true, true, true);
    if (FAILED(hr))
        return hr;
    hr = write(file.GetHandle());
    if (FAILED(hr))
        return hr;
    if (!FlushFileBuffers(file.GetHandle()))
        return LastErrorFailure();
    return S_OK;
}

}  // namespace

HRESULT WriteFileReplacing(LPCSTR path, const std::function<HRESULT(HANDLE file)>& write)
{
    if (!path || !write)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // In the same folder as the target, so the rename stays on one volume.
    const std::string temporary = std::string(path) + SAVE_TEMPORARY_SUFFIX;
    HRESULT hr = WriteTemporary(temporary.c_str(), write);
    // WriteTemporary has closed its unshared handle by now; an open one would block the rename.
    if (SUCCEEDED(hr) && !MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        hr = LastErrorFailure();
    if (FAILED(hr))
        DeleteFileA(temporary.c_str());
    return hr;
}
