#pragma once
// The character value interface: every part of the game reads and changes a
// character through it, whether the character is a table record, a character
// on the strategy map or a battle character. The operations stand in a fixed
// order that every implementation keeps.

#include "Lib/app/LsBinaryLoader.h"

class CGodBeastInfo;
struct GodBeastSkillSlot;
class CSkillInfo;

constexpr int CHARA_COLOUR_COUNT = 5;
constexpr int CHARA_ORIHALCON_COUNT = 5;

class IBaseCharaInfo : public ILsBinaryLoader {
public:
    virtual DWORD GetId() const = 0;
    virtual DWORD GetSecondNumber() const = 0;
    virtual int GetLevel() const = 0;
    virtual int GetValue6() const = 0;
    // Attack, defence, force, resistance.
    virtual int GetStat0() const = 0;
    virtual int GetStat1() const = 0;
    virtual int GetStat2() const = 0;
    virtual int GetStat3() const = 0;
    // Colour value n, 0 white .. 4 black.
    virtual int GetAttribute(int n) const = 0;
    // What a battle adds to the combat and colour values.
    virtual int GetStatBonus0() const = 0;
    virtual int GetStatBonus1() const = 0;
    virtual int GetStatBonus2() const = 0;
    virtual int GetStatBonus3() const = 0;
    virtual int GetAttributeBonus(int n) const = 0;
    virtual int GetIPGrowth() const = 0;
    virtual int GetValue8() const = 0;
    virtual int GetValue9() const = 0;
    virtual int GetValue10() const = 0;
    // The character number once more, for callers that hold a changeable character.
    virtual DWORD GetId() = 0;
    virtual int GetHP() const = 0;
    virtual int GetMaxHP() const = 0;
    // The god beast when its id is 1 or more, else null.
    virtual const CGodBeastInfo* GetGodBeastInfo() const = 0;
    virtual CGodBeastInfo* GetGodBeastInfo() = 0;
    // -1 without a god beast.
    virtual int GetGodBeastNumber() const = 0;
    virtual int GetValue1() const = 0;
    virtual int GetBattleMana() const = 0;
    virtual int GetValue2() const = 0;
    // 0 without a god beast.
    virtual DWORD GetGodBeastId() const = 0;
    virtual int GetValue3() const = 0;
    virtual int GetValue4() const = 0;
    virtual int GetValue5() const = 0;
    virtual int GetValue7() const = 0;
    virtual int GetValue12() const = 0;
    // Of the equipment positions.
    virtual int GetValueCount() const = 0;
    virtual int GetOrihalcon(int position) const = 0;
    virtual LPCSTR GetName() const = 0;
    // -1 without a god beast or a selection.
    virtual int GetSelectedColumn(int row) const = 0;
    virtual const CSkillInfo* GetSelectedSkill(int row) const = 0;
    // With keepAlive a loss leaves at least 1 hit point to a character that
    // has any; a gain stops at the maximum. Answers whether hit points remain.
    virtual bool AddHP(int amount, bool keepAlive) = 0;
    virtual bool HasAnyFlag(DWORD mask) const = 0;
    virtual bool HasAllFlags(DWORD mask) const = 0;
    // Remaining uses, -1 when there is no skill.
    virtual int GetSelectedUses(int row) const = 0;
    virtual int GetSlotUses(int row, int column) const = 0;
    virtual bool HasAnyFlag2(DWORD mask) const = 0;
    virtual bool HasAllFlags2(DWORD mask) const = 0;
    // -1 when no unit holds the character.
    virtual int GetUnitNumber() const = 0;
    virtual int GetTrainingAbility() const = 0;
    // The character's row of the filter index, 0 outside the table.
    virtual int GetFilterIndex1() const = 0;
    virtual int GetConstructionAbility() const = 0;
    virtual int GetFilterIndex2() const = 0;
    virtual int GetRoleNumber() const = 0;
    virtual void SetId(DWORD id) = 0;
    virtual void SetSecondNumber(DWORD number) = 0;
    virtual void SetLevel(int level) = 0;
    virtual void SetValue6(int value) = 0;
    virtual void SetStat0(int value) = 0;
    virtual void SetStat1(int value) = 0;
    virtual void SetStat2(int value) = 0;
    virtual void SetStat3(int value) = 0;
    virtual void SetAttribute(int n, int value) = 0;
    virtual void SetStatBonus0(int value) = 0;
    virtual void SetStatBonus1(int value) = 0;
    virtual void SetStatBonus2(int value) = 0;
    virtual void SetStatBonus3(int value) = 0;
    virtual void SetAttributeBonus(int n, int value) = 0;
    virtual void SetIPGrowth(int value) = 0;
    virtual void SetValue9(int value) = 0;
    virtual void SetHP(int hp) = 0;
    virtual void SetMaxHP(int hp) = 0;
    // Needs a god beast.
    virtual void SetSelectedColumn(int row, int column) = 0;
    virtual void SetValue1(int value) = 0;
    virtual void SetValue4(int value) = 0;
    virtual void SetValue5(int value) = 0;
    virtual void SetValue7(int value) = 0;
    // Equips orichalcum `number` at position 0..4; any other number or
    // position is refused with a message and changes nothing.
    virtual HRESULT SetOrihalcon(int position, int number) = 0;
    virtual void SetUnitNumber(int number) = 0;
    virtual void SetRoleNumber(int number) = 0;
    virtual int GetValue11() const = 0;
    // The slot, null when it is empty or there is no selection or god beast.
    virtual const GodBeastSkillSlot* GetSelectedSlot(int row) const = 0;
    virtual const GodBeastSkillSlot* GetSkillSlot(int row, int column) const = 0;
    // Values 2 to 7 of the equipped orichalcum, summed.
    virtual int GetEquipSum2() const = 0;
    virtual int GetEquipSum3() const = 0;
    virtual int GetEquipSum4() const = 0;
    virtual int GetEquipSum5() const = 0;
    virtual int GetEquipSum6() const = 0;
    virtual int GetEquipSum7() const = 0;
    virtual void SetExtra1(int value) = 0;
    virtual int GetExtra1() const = 0;
    virtual void SetExtra0(int value) = 0;
    virtual int GetExtra0() const = 0;
    // 137 to 141 are shown as 15 to 19.
    virtual int GetDisplayNumber() const = 0;
    virtual void SetSubName(LPCSTR key) = 0;
    virtual LPCSTR GetSubName() const = 0;
    virtual void SetFlags(DWORD bits) = 0;
    virtual void MaskFlags(DWORD mask) = 0;
    // The first three characters of the key string, not terminated.
    virtual void GetShortKey(char* out) const = 0;
    // A debug listing, empty in this build.
    virtual void DumpValues() const = 0;
};
