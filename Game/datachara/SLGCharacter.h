#pragma once
// The player-side strategy characters as the character screens are asked for
// them. The strategy model is not built yet: a character is its id, its kind,
// the permanent wills it holds and its link in the roster.

#include <vector>

#include "Platform/Win32Types.h"

class IBaseCharaInfo {
public:
    virtual ~IBaseCharaInfo() = default;
    virtual int GetCharaId() const = 0;
};

class CSLGCharacter : public IBaseCharaInfo {
public:
    int GetCharaId() const override { return id; }
    bool HoldsPermanentWill(int entry) const;

    int id = 0;
    // A bit of the kind masks the screens select by.
    UINT kind = 0;
    std::vector<int> permanentWills;
    CSLGCharacter* nextCharacter = nullptr;
};

// The head of the roster, in roster order.
extern CSLGCharacter* g_SLGCharacters;
