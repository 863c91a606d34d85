/*
 * Feeds a file through MD5 in pieces of at most 1024 bytes, so the memory used does not grow with
 * the file.
 */
#include "Common/FileMd5.h"

#include <algorithm>

#include "Lib/app/File.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"

HRESULT ComputeFileMd5(LPCSTR path, BYTE digest[16])
{
    if (!path || !digest)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    ULONGLONG remaining = 0;
    if (FAILED(hr = file.GetSize64(&remaining)))
        return ReportErrorHResult(SRC_LOC, hr);
    CMD5 md5;
    md5.Init();
    BYTE buffer[1024];
    // The size read beforehand controls the loop: 2500 bytes are taken as 1024, 1024 and 452.
    while (remaining > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<ULONGLONG>(remaining, sizeof buffer));
        if (FAILED(hr = file.ReadMd5(buffer, piece, &md5)))
            return ReportErrorHResult(SRC_LOC, hr);
        remaining -= piece;
    }
    // The caller's digest is first written here, so an earlier failure leaves it unchanged. An
    // empty file skips the loop and gets the digest of no data.
    md5.Final(digest);
    return S_OK;
}
