#pragma once
// The strategy model's state for a new game.

#include "Platform/Win32Types.h"

// Resets the strategy model and makes the six empty player units.
HRESULT TaskLocalSaveDefault();
