/*
 * Keeps the last common dialog error per thread, starting at 0.
 */
#include "Platform/Dialog/CommonDialogError.h"

#include "Platform/Dialog/CommonDialogs.h"

namespace {

thread_local DWORD t_error = 0;

}  // namespace

void SetCommDlgExtendedError(DWORD error)
{
    t_error = error;
}

DWORD CommDlgExtendedError()
{
    return t_error;
}
