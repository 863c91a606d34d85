#pragma once
// What the character screens read of a character, by the names the screens
// use, on the slots of the character value interface that hold them.

#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/datachara/GodBeastInfo.h"

// Status flag bits the screens read.
constexpr DWORD CHARA_FLAG_IN_UNIT = 0x1;
constexpr DWORD CHARA_FLAG_ALL_ROUNDER = 0x2;
constexpr DWORD CHARA_FLAG_IN_TRAINING = 0x200;

// Row of the full-picture layout table and 1-based icon number.
inline int GetPictureLayout(const IBaseCharaInfo& c) { return c.GetDisplayNumber(); }
inline int GetCharaNumber(const IBaseCharaInfo& c) { return c.GetDisplayNumber(); }
// Row of the g-picture layout table.
inline int GetGodBeastCount(const IBaseCharaInfo& c) { return static_cast<int>(c.GetGodBeastId()); }
inline int GetRoleSlot(const IBaseCharaInfo& c) { return c.GetRoleNumber(); }
// Face and name plate cell: the special characters 137 to 141 give 15 to 19.
inline int GetCardNumber(const IBaseCharaInfo& c) { return c.GetDisplayNumber(); }
inline int GetIPRate(const IBaseCharaInfo& c) { return c.GetIPGrowth(); }
// The strategy screen keeps the training term (0: none) and its progress in the two extra words.
inline int GetTrainingTerm(const IBaseCharaInfo& c) { return c.GetExtra1(); }
inline int GetTrainingProgress(const IBaseCharaInfo& c) { return c.GetExtra0(); }
// The battle keeps no counters of its characters yet: every character shows 0.
inline int GetBattleCounter(const IBaseCharaInfo&) { return 0; }
inline int GetSheetValue1(const IBaseCharaInfo& c) { return c.GetValue1(); }
inline int GetSheetValue2(const IBaseCharaInfo& c) { return c.GetValue2(); }
inline int GetSheetValue3(const IBaseCharaInfo& c) { return c.GetValue3(); }
inline int GetReinforcerLevel(const IBaseCharaInfo& c) { return c.GetTrainingAbility(); }
inline int GetConstructorLevel(const IBaseCharaInfo& c) { return c.GetConstructionAbility(); }
// The god beast's profile pages: its first value; 0 without a god beast.
inline int GetProfilePageCount(const IBaseCharaInfo& c)
{
    const CGodBeastInfo* const godBeast = c.GetGodBeastInfo();
    return godBeast ? static_cast<int>(godBeast->values[0]) : 0;
}
// The character's own profile pages: the number of its picture set (0: none
// of its own) and the page count, its values 11 and 12.
inline int GetCharaProfileNumber(const IBaseCharaInfo& c) { return c.GetValue11(); }
inline int GetCharaProfilePageCount(const IBaseCharaInfo& c) { return c.GetValue12(); }
// The orichalcum entries a character has, and the name record of entry n;
// null for an empty entry or a number past the table.
inline int GetOrihalconSlotCount(const IBaseCharaInfo& c) { return c.GetValueCount(); }
inline const COrihalconName* GetCharaOrihalconName(const IBaseCharaInfo& c, const int n)
{
    const int number = c.GetOrihalcon(n);
    return number >= 1 ? g_OrihalconNameBinany.GetRecord(static_cast<DWORD>(number - 1)) : nullptr;
}
// The colour of the god beast, 1 white to 5 black: its number word.
inline int GetGodBeastAttribute(const CGodBeastInfo& g) { return static_cast<int>(g.number); }
