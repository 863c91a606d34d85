#pragma once
// The value record of one character: its row of the character table, grown
// by level from its growth file, with up to five pieces of orichalcum and
// its god beast with the nine skill slots.

#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/GameDataRecord.h"
#include "Game/datachara/GodBeastInfo.h"

class COrihalconName;
class CGrowthInfo;

constexpr int CHARA_STAT_COUNT = 4;
constexpr int CHARA_MISSION_COUNTERS = 4;
constexpr int CHARA_COUNTER_BATTLES_WON = 3;
constexpr int CHARA_TEXT_SIZE = 260;

class CCharaInfo : public TRecordFields<IBaseCharaInfo> {
public:
    static constexpr DWORD kRecordSize = 174;

    CCharaInfo() = default;
    ~CCharaInfo() override = default;
    CCharaInfo(const CCharaInfo&) = default;
    CCharaInfo& operator=(const CCharaInfo&) = default;

    DWORD GetRecordSize() const override { return kRecordSize; }
    LPCSTR GetArchiveName() const override { return GAME_DATA_ARCHIVE; }
    LPCSTR GetArchiveNameByNumber() const override { return GAME_DATA_ARCHIVE; }
    // The table row; everything the row does not hold is reset.
    HRESULT ReadRecord(IRFile& file) override;
    // The record block, a one-byte block with the god beast's id and, when
    // there is one, the god beast's save form.
    HRESULT WriteSave(IRWFile& file) override;
    HRESULT ReadSave(IRFile& file) override;
    // Characters are copied by the typed CopyFrom; asking through the loader
    // is a fault of the caller, raised as E_NOTIMPL.
    HRESULT CopyFrom(const ILsBinaryLoader& other) override;
    void CopyFrom(const CCharaInfo& other) { *this = other; }
    // Takes a battle's copy back: the mission counters of a fallen character are cleared.
    void CopyFromBattle(const CCharaInfo& other);

    // One step of recovery over time t: the carry grows by maximum / t and
    // its whole part moves into the hit points (the skill uses for RecoverSkillStep).
    void RecoverHPStep(int t);
    void RecoverSkillStep(int t);
    void ResetSkillCounters();

    DWORD GetId() const override { return id; }
    DWORD GetSecondNumber() const override { return secondNumber; }
    int GetLevel() const override { return level; }
    int GetValue6() const override { return value6; }
    int GetStat0() const override { return stats[0]; }
    int GetStat1() const override { return stats[1]; }
    int GetStat2() const override { return stats[2]; }
    int GetStat3() const override { return stats[3]; }
    int GetAttribute(int n) const override;
    int GetStatBonus0() const override { return 0; }
    int GetStatBonus1() const override { return 0; }
    int GetStatBonus2() const override { return 0; }
    int GetStatBonus3() const override { return 0; }
    int GetAttributeBonus(int) const override { return 0; }
    int GetIPGrowth() const override { return ipGrowth; }
    int GetValue8() const override { return value8; }
    int GetValue9() const override { return values9to12[0]; }
    int GetValue10() const override { return values9to12[1]; }
    DWORD GetId() override { return id; }
    int GetHP() const override { return hp; }
    int GetMaxHP() const override { return maxHP; }
    const CGodBeastInfo* GetGodBeastInfo() const override { return godBeast.id >= 1 ? &godBeast : nullptr; }
    CGodBeastInfo* GetGodBeastInfo() override { return godBeast.id >= 1 ? &godBeast : nullptr; }
    int GetGodBeastNumber() const override;
    int GetValue1() const override { return value1; }
    int GetBattleMana() const override { return 0; }
    int GetValue2() const override { return value2; }
    DWORD GetGodBeastId() const override { return godBeast.id; }
    int GetValue3() const override { return value3; }
    int GetValue4() const override { return value4; }
    int GetValue5() const override { return value5; }
    int GetValue7() const override { return value7; }
    int GetValue12() const override { return values9to12[3]; }
    int GetValueCount() const override { return CHARA_ORIHALCON_COUNT; }
    int GetOrihalcon(int position) const override;
    LPCSTR GetName() const override { return name; }
    int GetSelectedColumn(int row) const override;
    const CSkillInfo* GetSelectedSkill(int row) const override;
    bool AddHP(int amount, bool keepAlive) override;
    bool HasAnyFlag(DWORD mask) const override { return (flags & mask) != 0; }
    bool HasAllFlags(DWORD mask) const override { return (flags & mask) == mask; }
    int GetSelectedUses(int row) const override;
    int GetSlotUses(int row, int column) const override;
    bool HasAnyFlag2(DWORD mask) const override { return (GetSecondFlags() & mask) != 0; }
    bool HasAllFlags2(DWORD mask) const override { return (GetSecondFlags() & mask) == mask; }
    int GetUnitNumber() const override { return unitNumber; }
    int GetTrainingAbility() const override { return trainingAbility; }
    int GetFilterIndex1() const override;
    int GetConstructionAbility() const override { return constructionAbility; }
    int GetFilterIndex2() const override;
    int GetRoleNumber() const override { return roleNumber; }
    void SetId(DWORD value) override { id = value; }
    void SetSecondNumber(DWORD value) override { secondNumber = value; }
    void SetLevel(int value) override { level = value; }
    void SetValue6(int value) override { value6 = value; }
    void SetStat0(int value) override { stats[0] = value; }
    void SetStat1(int value) override { stats[1] = value; }
    void SetStat2(int value) override { stats[2] = value; }
    void SetStat3(int value) override { stats[3] = value; }
    void SetAttribute(int n, int value) override;
    void SetStatBonus0(int) override {}
    void SetStatBonus1(int) override {}
    void SetStatBonus2(int) override {}
    void SetStatBonus3(int) override {}
    void SetAttributeBonus(int, int) override {}
    void SetIPGrowth(int value) override { ipGrowth = value; }
    void SetValue9(int value) override { values9to12[0] = value; }
    void SetHP(int value) override { hp = value; }
    void SetMaxHP(int value) override { maxHP = value; }
    void SetSelectedColumn(int row, int column) override;
    void SetValue1(int value) override { value1 = value; }
    void SetValue4(int value) override { value4 = value; }
    void SetValue5(int value) override { value5 = value; }
    void SetValue7(int value) override { value7 = value; }
    HRESULT SetOrihalcon(int position, int number) override;
    void SetUnitNumber(int number) override { unitNumber = number; }
    void SetRoleNumber(int number) override { roleNumber = number; }
    int GetValue11() const override { return values9to12[2]; }
    const GodBeastSkillSlot* GetSelectedSlot(int row) const override;
    const GodBeastSkillSlot* GetSkillSlot(int row, int column) const override;
    int GetEquipSum2() const override { return EquipSum(2); }
    int GetEquipSum3() const override { return EquipSum(3); }
    int GetEquipSum4() const override { return EquipSum(4); }
    int GetEquipSum5() const override { return EquipSum(5); }
    int GetEquipSum6() const override { return EquipSum(6); }
    int GetEquipSum7() const override { return EquipSum(7); }
    void SetExtra1(int value) override { extra[1] = value; }
    int GetExtra1() const override { return extra[1]; }
    void SetExtra0(int value) override { extra[0] = value; }
    int GetExtra0() const override { return extra[0]; }
    int GetDisplayNumber() const override;
    void SetSubName(LPCSTR value) override;
    LPCSTR GetSubName() const override { return key; }
    void SetFlags(DWORD bits) override { flags |= bits; }
    void MaskFlags(DWORD mask) override { flags &= mask; }
    void GetShortKey(char* out) const override;
    void DumpValues() const override {}

    virtual void SetValue8(int value) { value8 = value; }
    virtual void SetValue10(int value) { values9to12[1] = value; }
    // The strategy character answers its map flags here.
    virtual DWORD GetSecondFlags() const { return flags2; }
    virtual const COrihalconName* GetCharaOrihalconName(int position) const;

    // The table row, in file order.
    DWORD id = 0;
    DWORD secondNumber = 0;
    char name[32] = {};
    int level = 0;
    int hp = 0;
    // Attack, defence, force, resistance.
    int stats[CHARA_STAT_COUNT] = {};
    int ipGrowth = 0;
    int value1 = 0;
    int value2 = 0;
    // Row (from 1) of "GodBeast.bin".
    int godBeastNumber = 0;
    int value3 = 0;
    int value4 = 0;
    int value5 = 0;
    int value6 = 0;
    int value7 = 0;
    int colours[CHARA_COLOUR_COUNT] = {};
    DWORD flags = 0;
    DWORD flags2 = 0;
    int value8 = 0;
    int values9to12[4] = {};
    // Names the growth file; its first three characters are the short key.
    char key[16] = {};

    int maxHP = 0;
    int unitNumber = -1;
    int roleNumber = -1;
    int placeNumber = -1;
    char text[CHARA_TEXT_SIZE] = {};
    char placeName[CHARA_TEXT_SIZE] = {};
    // 0 is an empty position.
    short orihalcon[CHARA_ORIHALCON_COUNT] = {};
    CGodBeastInfo godBeast;
    // The largest value 0 and value 1 of the orichalcum equipped.
    int trainingAbility = 0;
    int constructionAbility = 0;
    // Damage dealt, damage blocked, characters downed, battles won.
    int missionCounters[CHARA_MISSION_COUNTERS] = {};
    float recoveryCarry = 0.0f;
    int extra[2] = {};

private:
    template <class Io>
    void Fields(Io& io, bool saveForm);
    int EquipSum(int value) const;
    const GodBeastSkillSlot* Slot(int row, int column) const;
    HRESULT ReadGodBeastSave(IRFile& file);
};

// Reads the growth row of level L (L of 0 or less: the next level) from
// "Growth%s.bin"; for levels of 99 and above there is no row and nothing is read.
HRESULT LoadGrowthRecord(const CCharaInfo* character, int level, CGrowthInfo* growth);
// Moves the character to level L with the row's maximum and combat values;
// with keep, the hit points grow by half the new maximum instead of filling it.
// Levels of 99 and above keep the values they have.
HRESULT SetCharaGrowthLevel(CCharaInfo* character, int level, bool keep);
