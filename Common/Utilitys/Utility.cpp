#include "Common/Utilitys/Utility.h"

#include "Lib/app/File.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

HRESULT DuplicateFileHandle(const CPartialFile* file, HANDLE* handle)
{
    if (!file || !handle)
        return E_INVALIDARG;
    if (!DuplicateHandle(GetCurrentProcess(), file->GetHandle(), GetCurrentProcess(), handle, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return ReportErrorHResult(SRC_LOC, HRESULT_FROM_WIN32(GetLastError()));
    return S_OK;
}
