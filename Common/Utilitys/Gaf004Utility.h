#pragma once
// Helpers between the picture library and the rest of the game: its result
// codes as HRESULTs and the owner-tag rule of containers.

#include "Lib/user/gaf004/GafResult.h"

// A code outside 0 to 42 gives E_FAIL.
HRESULT GafResultToHResult(GafResult code);

// True when the tag is exactly one of the two accepted owner tags; otherwise,
// and for null, reports "error". Checked before a container's owner key is set.
bool IsGafOwnerTagAccepted(LPCSTR ownerTag);
