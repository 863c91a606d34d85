#pragma once
// Whether a slot save can be played from: the retry of the map's system menu
// offers itself only over a sound working slot.

#include "Platform/Win32Types.h"

// The slot's file exists and its check passes.
bool IsLocalSaveAvailable(UINT slot);
inline bool IsSlotSaveValid(UINT slot)
{
    return IsLocalSaveAvailable(slot);
}
