#pragma once
// The parameter block of a battle, filled by the battle script commands and
// copied whole by the battle.

#include "Platform/Win32Types.h"

class CUmeVirtualBattle;

// The block's size in the game's 32-bit layout.
constexpr DWORD BATTLE_PARAM_SIZE = 48;

struct BattleParam {
    CUmeVirtualBattle* virtualBattle;  // optional
    BYTE firstIsParty;                 // 1 a party unit, 0 an enemy unit
    BYTE firstUnit;
    BYTE secondUnit;
    BYTE flags[3];
    DWORD values[9];  // read only by the battle
};
