#pragma once
// A battle character: one occupant of a role slot for the length of a battle.
// It answers the character value interface for the battle's copy of the
// character, with the combat totals, colours and battle mana of the battle,
// and carries the state the rule engine works on.

#include <vector>

#include "Game/battlepart/Turnflow/BattleStatus.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/Chain.h"

// Role 4 is a character called in by a setup skill.
constexpr int FLOW_ROLE_CALLED = 4;
constexpr int FLOW_SIDE_SLOTS = 4;
constexpr int FLOW_ROLE_SLOTS = 3;
constexpr int FLOW_USES_LIMIT = 99;

enum FlowCharState {
    FLOW_STATE_READY = 0,
    FLOW_STATE_ARMED = 1,
    FLOW_STATE_ACTED = 2,
    FLOW_STATE_VANISHED = 3,
    FLOW_STATE_DOWN = 4,
};

// Forwards every value to the status record's character; an unbound battle
// character answers as an empty one and ignores changes.
class CFlowChar0 : public IBaseCharaInfo {
public:
    DWORD GetRecordSize() const override { return 0; }
    LPCSTR GetArchiveName() const override { return nullptr; }
    LPCSTR GetArchiveNameByNumber() const override { return nullptr; }
    HRESULT ReadRecord(IRFile&) override { return E_NOTIMPL; }
    HRESULT WriteSave(IRWFile&) override { return E_NOTIMPL; }
    HRESULT ReadSave(IRFile&) override { return E_NOTIMPL; }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    DWORD GetId() const override { return Source().GetId(); }
    DWORD GetSecondNumber() const override { return Source().GetSecondNumber(); }
    int GetLevel() const override { return Source().GetLevel(); }
    int GetValue6() const override { return Source().GetValue6(); }
    int GetIPGrowth() const override { return Source().GetIPGrowth(); }
    int GetValue8() const override { return Source().GetValue8(); }
    int GetValue9() const override { return Source().GetValue9(); }
    int GetValue10() const override { return Source().GetValue10(); }
    DWORD GetId() override { return Source().GetId(); }
    int GetHP() const override { return Source().GetHP(); }
    int GetMaxHP() const override { return Source().GetMaxHP(); }
    const CGodBeastInfo* GetGodBeastInfo() const override { return Target() ? Target()->GetGodBeastInfo() : nullptr; }
    CGodBeastInfo* GetGodBeastInfo() override { return Target() ? Target()->GetGodBeastInfo() : nullptr; }
    int GetGodBeastNumber() const override { return Source().GetGodBeastNumber(); }
    int GetValue1() const override { return Source().GetValue1(); }
    int GetBattleMana() const override { return Source().GetBattleMana(); }
    int GetValue2() const override { return Source().GetValue2(); }
    DWORD GetGodBeastId() const override { return Source().GetGodBeastId(); }
    int GetValue3() const override { return Source().GetValue3(); }
    int GetValue4() const override { return Source().GetValue4(); }
    int GetValue5() const override { return Source().GetValue5(); }
    int GetValue7() const override { return Source().GetValue7(); }
    int GetValue12() const override { return Source().GetValue12(); }
    int GetValueCount() const override { return CHARA_ORIHALCON_COUNT; }
    int GetOrihalcon(int position) const override { return Source().GetOrihalcon(position); }
    LPCSTR GetName() const override { return Source().GetName(); }
    int GetSelectedColumn(int row) const override { return Source().GetSelectedColumn(row); }
    const CSkillInfo* GetSelectedSkill(int row) const override { return Source().GetSelectedSkill(row); }
    bool AddHP(int amount, bool keepAlive) override { return Target() && Target()->AddHP(amount, keepAlive); }
    bool HasAnyFlag(DWORD mask) const override { return Source().HasAnyFlag(mask); }
    bool HasAllFlags(DWORD mask) const override { return Source().HasAllFlags(mask); }
    int GetSelectedUses(int) const override { return -1; }
    int GetSlotUses(int row, int column) const override { return Source().GetSlotUses(row, column); }
    bool HasAnyFlag2(DWORD mask) const override { return Source().HasAnyFlag2(mask); }
    bool HasAllFlags2(DWORD mask) const override { return Source().HasAllFlags2(mask); }
    int GetUnitNumber() const override { return Source().GetUnitNumber(); }
    int GetTrainingAbility() const override { return 0; }
    int GetFilterIndex1() const override { return 0; }
    int GetConstructionAbility() const override { return 0; }
    int GetFilterIndex2() const override { return 0; }
    int GetRoleNumber() const override { return Source().GetRoleNumber(); }
    void SetId(DWORD id) override { Change(&CCharaInfo::SetId, id); }
    void SetSecondNumber(DWORD number) override { Change(&CCharaInfo::SetSecondNumber, number); }
    void SetLevel(int level) override { Change(&CCharaInfo::SetLevel, level); }
    void SetValue6(int value) override { Change(&CCharaInfo::SetValue6, value); }
    void SetStat0(int value) override { Change(&CCharaInfo::SetStat0, value); }
    void SetStat1(int value) override { Change(&CCharaInfo::SetStat1, value); }
    void SetStat2(int value) override { Change(&CCharaInfo::SetStat2, value); }
    void SetStat3(int value) override { Change(&CCharaInfo::SetStat3, value); }
    void SetAttribute(int n, int value) override { Change(&CCharaInfo::SetAttribute, n, value); }
    void SetStatBonus0(int value) override { Change(&CCharaInfo::SetStatBonus0, value); }
    void SetStatBonus1(int value) override { Change(&CCharaInfo::SetStatBonus1, value); }
    void SetStatBonus2(int value) override { Change(&CCharaInfo::SetStatBonus2, value); }
    void SetStatBonus3(int value) override { Change(&CCharaInfo::SetStatBonus3, value); }
    void SetAttributeBonus(int n, int value) override { Change(&CCharaInfo::SetAttributeBonus, n, value); }
    void SetIPGrowth(int value) override { Change(&CCharaInfo::SetIPGrowth, value); }
    void SetValue9(int value) override { Change(&CCharaInfo::SetValue9, value); }
    void SetHP(int hp) override { Change(&CCharaInfo::SetHP, hp); }
    void SetMaxHP(int hp) override { Change(&CCharaInfo::SetMaxHP, hp); }
    void SetSelectedColumn(int row, int column) override { Change(&CCharaInfo::SetSelectedColumn, row, column); }
    void SetValue1(int value) override { Change(&CCharaInfo::SetValue1, value); }
    void SetValue4(int value) override { Change(&CCharaInfo::SetValue4, value); }
    void SetValue5(int value) override { Change(&CCharaInfo::SetValue5, value); }
    void SetValue7(int value) override { Change(&CCharaInfo::SetValue7, value); }
    HRESULT SetOrihalcon(int position, int number) override;
    void SetUnitNumber(int number) override { Change(&CCharaInfo::SetUnitNumber, number); }
    void SetRoleNumber(int number) override { Change(&CCharaInfo::SetRoleNumber, number); }
    int GetValue11() const override { return Source().GetValue11(); }
    const GodBeastSkillSlot* GetSelectedSlot(int row) const override { return Source().GetSelectedSlot(row); }
    const GodBeastSkillSlot* GetSkillSlot(int row, int column) const override { return Source().GetSkillSlot(row, column); }
    int GetEquipSum2() const override { return Source().GetEquipSum2(); }
    int GetEquipSum3() const override { return Source().GetEquipSum3(); }
    int GetEquipSum4() const override { return Source().GetEquipSum4(); }
    int GetEquipSum5() const override { return Source().GetEquipSum5(); }
    int GetEquipSum6() const override { return Source().GetEquipSum6(); }
    int GetEquipSum7() const override { return Source().GetEquipSum7(); }
    void SetExtra1(int) override {}
    int GetExtra1() const override { return 0; }
    void SetExtra0(int) override {}
    int GetExtra0() const override { return 0; }
    int GetDisplayNumber() const override { return Source().GetDisplayNumber(); }
    void SetSubName(LPCSTR key) override { Change(&CCharaInfo::SetSubName, key); }
    LPCSTR GetSubName() const override { return Source().GetSubName(); }
    void SetFlags(DWORD bits) override { Change(&CCharaInfo::SetFlags, bits); }
    void MaskFlags(DWORD mask) override { Change(&CCharaInfo::MaskFlags, mask); }
    void GetShortKey(char* out) const override { Source().GetShortKey(out); }
    void DumpValues() const override {}

    virtual void Reset() { m_status = nullptr; }
    // The character's own values that the battle column hides.
    virtual int GetCharaValueCount() const { return Source().GetValueCount(); }
    virtual int GetCharaTrainingAbility() const { return Source().GetTrainingAbility(); }
    virtual int GetCharaConstructionAbility() const { return Source().GetConstructionAbility(); }
    virtual void SetCharaValue8(int value) { Change(&CCharaInfo::SetValue8, value); }
    virtual void SetCharaValue10(int value) { Change(&CCharaInfo::SetValue10, value); }
    virtual const GodBeastSkillSlot* GetCharaSelectedSlot(int row) const { return Source().GetSelectedSlot(row); }
    virtual const GodBeastSkillSlot* GetCharaSkillSlot(int row, int column) const
    {
        return Source().GetSkillSlot(row, column);
    }

    CBattleStatus* Status() const { return m_status; }

protected:
    // The bound character, or an empty one.
    const CCharaInfo& Source() const;
    CCharaInfo* Target() const { return m_status ? m_status->Character() : nullptr; }

    CBattleStatus* m_status = nullptr;

private:
    template <class Setter, class... Args>
    void Change(Setter setter, Args... args)
    {
        if (CCharaInfo* const character = Target())
            (character->*setter)(args...);
    }
};

class CFlowChar;

// One side of a battle: role slots 1, 2, 3 and the called-in slot.
struct CFlowSide {
    CFlowChar* slots[FLOW_SIDE_SLOTS] = {};
    // One character fills all three role slots.
    bool allRounder = false;
};

class CFlowChar : public CFlowChar0, public CChain {
public:
    struct RateEntry {
        int duration = 0;
        int value = 0;
    };

    CFlowChar();

    int GetStat0() const override { return Total(0); }
    int GetStat1() const override { return Total(1); }
    int GetStat2() const override { return Total(2); }
    int GetStat3() const override { return Total(3); }
    int GetAttribute(int n) const override;
    int GetStatBonus0() const override { return StatBonus(0); }
    int GetStatBonus1() const override { return StatBonus(1); }
    int GetStatBonus2() const override { return StatBonus(2); }
    int GetStatBonus3() const override { return StatBonus(3); }
    int GetAttributeBonus(int n) const override;
    int GetBattleMana() const override { return m_battleMana; }

    // Drops the status record (which stays as it is) and every battle state.
    void Reset() override;
    // Role n takes the selected slot of row (k = 1 ? n : k) - 1: k is 1 for
    // roles 1 to 3 and the caller's role for a called-in character. A side
    // that one character fills passes its slots.
    void Bind(CFlowSide* sideSlots, CBattleStatus* status, int role, int rowSelector);
    void ChangeRole(int role);
    void SelectColumn(int row, int column);
    // Timing, turn wait and setup flag again from the bound slot.
    void RefreshSkill();

    // The bound slot, unless its type 3 skill is silenced.
    const GodBeastSkillSlot* UsableSlot() const;
    // Strict: already armed counts; with resources the uses and the cost count too.
    bool CannotAct(bool strict, bool needResources) const;
    // A side that one character fills shares the mana over its three slots.
    void AddMana(int amount);
    // Such a side's slots 1 and 2 gain their own amounts.
    void AddManaPair(int first, int second);

    void AddRateModifier(SkillGroup group, const CSkillInfo& skill);
    void ExpireRate();
    void RemoveNewestRate();

    void SetFirstSide(bool first);
    // The sides changed places.
    void FlipSide() { m_sideFlag ^= 1; }
    // The side flags of another character, for one it called in.
    void CopySideFlags(const CFlowChar& other);
    void SetDefended(bool defended) { m_defended = defended ? 1 : 0; }
    // A called-in character keeps the timing its caller's skill gives it.
    void SetCalledIn(int timing, int turnWait);
    // The bound slot's remaining uses change, held within 0..99.
    void AddUses(int delta);
    void SetUses(int uses);
    void SetState(int state) { m_state = state; }
    void SetBattleMana(int mana);
    void SetTurnWait(int turns) { m_turnWait = turns; }

    const GodBeastSkillSlot* SkillSlot() const { return m_skillSlot; }
    const CSkillInfo* Skill() const { return m_skillSlot ? m_skillSlot->skill : nullptr; }
    CFlowSide* SideSlots() const { return m_sideSlots; }
    bool IsFirstSide() const { return m_firstSide != 0; }
    bool IsSideA() const { return m_sideFlag != 0; }
    bool HasDefended() const { return m_defended != 0; }
    bool IsSetup() const { return m_setup != 0; }
    int State() const { return m_state; }
    int Role() const { return m_role; }
    int BaseManaRate() const { return m_baseManaRate; }
    int ManaRate() const { return m_manaRate; }
    const std::vector<RateEntry>& RateList() const { return m_rates; }
    int Timing() const { return m_timing; }
    int TurnWait() const { return m_turnWait; }

private:
    int Total(int i) const { return m_status ? m_status->Total(i) : 0; }
    int StatBonus(int i) const { return m_status ? m_status->StatBonus(i) : 0; }
    void BindRow(int row);
    void RecomputeRate();
    // The bound slot in the battle's copy of the character.
    GodBeastSkillSlot* OwnSlot() const;

    const GodBeastSkillSlot* m_skillSlot = nullptr;
    CFlowSide* m_sideSlots = nullptr;
    BYTE m_firstSide = 1;
    BYTE m_sideFlag = 1;
    BYTE m_defended = 0;
    BYTE m_setup = 0;
    int m_state = FLOW_STATE_READY;
    int m_role = 0;
    int m_battleMana = 0;
    int m_baseManaRate = 2;
    int m_manaRate = 0;
    std::vector<RateEntry> m_rates;
    int m_timing = 0;
    int m_turnWait = 0;
};
