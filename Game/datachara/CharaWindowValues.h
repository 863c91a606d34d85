#pragma once
// What the map's training and construction windows read of a character, by
// the names the windows use, on the slots of the character value interface
// that hold them.

#include "Game/datachara/CharaScreenValues.h"

// The row of the character's trainer file that is its trainer record; 0: no trainer.
inline DWORD IsTrainer(const IBaseCharaInfo& c)
{
    const int row = c.GetTrainingAbility();
    return row > 0 ? static_cast<DWORD>(row) : 0;
}
// Each trainer has a file "Training%02u.bin" of its own, numbered by the character.
inline DWORD GetTrainerFileNumber(const IBaseCharaInfo& c)
{
    return c.GetId();
}
inline int GetTrainingCost(const IBaseCharaInfo& c) { return c.GetValue8(); }
// 1..10 for an architect; its table 1..4.
inline int GetArchitectLevel(const IBaseCharaInfo& c) { return c.GetConstructionAbility(); }
inline int GetArchitectType(const IBaseCharaInfo& c) { return c.GetValue9(); }
