/*
 * Accepts a slot when its file exists, and verifies the content only then.
 */
#include "Game/slgpart/SLGLocalSave.h"

#include "Common/SaveControl/LocalSave.h"
#include "Platform/Kernel/Kernel.h"

bool IsLocalSaveAvailable(const UINT slot)
{
    return GetLocalSaveAttributes(slot) != INVALID_FILE_ATTRIBUTES && SUCCEEDED(VerifyLocalSave(slot));
}
