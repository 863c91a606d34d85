#pragma once
// The mana rate of the player's side, which follows the buildings it owns.

#include "Platform/Win32Types.h"

// The rate = max(0, the base rate + the building bonuses of every place, on every map, that owner index 47
// holds); 0.
HRESULT mcrSLGCheckChangeMana();
