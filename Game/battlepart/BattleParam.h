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
    BYTE turnLimit;                    // 100: none
    BYTE background;
    BYTE music;
    // The place's battle modifiers, in the order the battle command fills them.
    int colours[5];       // white, blue, red, green, black: both sides
    int combatDeltas[4];  // attack, defence, force, resistance: the second unit's side only
};
