/*
 * Folds the thread's last Win32 error into an HRESULT; call it before another API call overwrites
 * that error.
 */
#include "Lib/app/GameResult.h"

#include "Platform/Kernel/Kernel.h"

HRESULT HResultFromLastError()
{
    return HRESULT_FROM_WIN32(GetLastError());
}

HRESULT FailureFromLastError()
{
    const HRESULT hr = HResultFromLastError();
    return FAILED(hr) ? hr : E_FAIL;
}
