#pragma once
// The player-side strategy characters as the character screens are asked for
// them. The strategy model is not built yet: a character is its record, its
// kind, the permanent wills it holds and its link in the roster.

#include <vector>

#include "Game/datachara/tsubomiCharaInfo.h"

class CSLGCharacter : public CCharaInfo {
public:
    bool HoldsPermanentWill(int entry) const;

    // A bit of the kind masks the screens select by.
    UINT kind = 0;
    std::vector<int> permanentWills;
    CSLGCharacter* nextCharacter = nullptr;
};

// The head of the roster, in roster order.
extern CSLGCharacter* g_SLGCharacters;
