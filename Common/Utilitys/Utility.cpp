#include "Common/Utilitys/Utility.h"

#include <array>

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
