#pragma once
// The player-side strategy characters as the character screens are asked for
// them. The strategy model is not built yet: a character is its record and
// its link in the roster.

#include "Game/datachara/tsubomiCharaInfo.h"

class CSLGCharacter : public CCharaInfo {
public:
    CSLGCharacter* nextCharacter = nullptr;
};

// The head of the roster, in roster order.
extern CSLGCharacter* g_SLGCharacters;
