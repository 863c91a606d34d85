/*
 * Checks the file pointer and succeeds without touching the file; null is reported as
 * E_INVALIDARG.
 */
#include "Game/slgpart/SGLSave.h"

#include "Lib/app/Report.h"

HRESULT SGLSave(IRWFile* const file)
{
    if (!file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return S_OK;
}

HRESULT SGLLoad(IRFile* const file)
{
    if (!file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return S_OK;
}
