#include <gtest/gtest.h>

#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/GameResult.h"

namespace {

// The battle column of the interface: the battle's own values in slots 60 to
// 63 and 100 to 103, everything else forwarded to the character it was built from.
class BattleColumnDouble : public IBaseCharaInfo {
public:
    explicit BattleColumnDouble(IBaseCharaInfo& character) : c(character) {}

    DWORD GetRecordSize() const override { return 0; }
    LPCSTR GetArchiveName() const override { return nullptr; }
    LPCSTR GetArchiveNameByNumber() const override { return nullptr; }
    HRESULT ReadRecord(IRFile&) override { return E_NOTIMPL; }
    HRESULT WriteSave(IRWFile&) override { return E_NOTIMPL; }
    HRESULT ReadSave(IRFile&) override { return E_NOTIMPL; }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    DWORD GetId() const override { return c.GetId(); }
    DWORD GetSecondNumber() const override { return c.GetSecondNumber(); }
    int GetLevel() const override { return c.GetLevel(); }
    int GetValue6() const override { return c.GetValue6(); }
    int GetStat0() const override { return c.GetStat0(); }
    int GetStat1() const override { return c.GetStat1(); }
    int GetStat2() const override { return c.GetStat2(); }
    int GetStat3() const override { return c.GetStat3(); }
    int GetAttribute(int n) const override { return c.GetAttribute(n); }
    int GetStatBonus0() const override { return c.GetStatBonus0(); }
    int GetStatBonus1() const override { return c.GetStatBonus1(); }
    int GetStatBonus2() const override { return c.GetStatBonus2(); }
    int GetStatBonus3() const override { return c.GetStatBonus3(); }
    int GetAttributeBonus(int n) const override { return c.GetAttributeBonus(n); }
    int GetIPGrowth() const override { return c.GetIPGrowth(); }
    int GetValue8() const override { return c.GetValue8(); }
    int GetValue9() const override { return c.GetValue9(); }
    int GetValue10() const override { return c.GetValue10(); }
    DWORD GetId() override { return c.GetId(); }
    int GetHP() const override { return c.GetHP(); }
    int GetMaxHP() const override { return c.GetMaxHP(); }
    const CGodBeastInfo* GetGodBeastInfo() const override { return c.GetGodBeastInfo(); }
    CGodBeastInfo* GetGodBeastInfo() override { return c.GetGodBeastInfo(); }
    int GetGodBeastNumber() const override { return c.GetGodBeastNumber(); }
    int GetValue1() const override { return c.GetValue1(); }
    int GetBattleMana() const override { return c.GetBattleMana(); }
    int GetValue2() const override { return c.GetValue2(); }
    DWORD GetGodBeastId() const override { return c.GetGodBeastId(); }
    int GetValue3() const override { return c.GetValue3(); }
    int GetValue4() const override { return c.GetValue4(); }
    int GetValue5() const override { return c.GetValue5(); }
    int GetValue7() const override { return c.GetValue7(); }
    int GetValue12() const override { return c.GetValue12(); }
    int GetValueCount() const override { return c.GetValueCount(); }
    int GetOrihalcon(int p) const override { return c.GetOrihalcon(p); }
    LPCSTR GetName() const override { return c.GetName(); }
    int GetSelectedColumn(int r) const override { return c.GetSelectedColumn(r); }
    const CSkillInfo* GetSelectedSkill(int r) const override { return c.GetSelectedSkill(r); }
    bool AddHP(int amount, bool keepAlive) override { return c.AddHP(amount, keepAlive); }
    bool HasAnyFlag(DWORD mask) const override { return c.HasAnyFlag(mask); }
    bool HasAllFlags(DWORD mask) const override { return c.HasAllFlags(mask); }
    int GetSelectedUses(int r) const override { return c.GetSelectedUses(r); }
    int GetSlotUses(int r, int column) const override { return c.GetSlotUses(r, column); }
    bool HasAnyFlag2(DWORD mask) const override { return c.HasAnyFlag2(mask); }
    bool HasAllFlags2(DWORD mask) const override { return c.HasAllFlags2(mask); }
    int GetUnitNumber() const override { return c.GetUnitNumber(); }
    int GetTrainingAbility() const override { return 0; }
    int GetFilterIndex1() const override { return 0; }
    int GetConstructionAbility() const override { return 0; }
    int GetFilterIndex2() const override { return 0; }
    int GetRoleNumber() const override { return c.GetRoleNumber(); }
    void SetId(DWORD id) override { c.SetId(id); }
    void SetSecondNumber(DWORD number) override { c.SetSecondNumber(number); }
    void SetLevel(int level) override { c.SetLevel(level); }
    void SetValue6(int value) override { c.SetValue6(value); }
    void SetStat0(int value) override { c.SetStat0(value); }
    void SetStat1(int value) override { c.SetStat1(value); }
    void SetStat2(int value) override { c.SetStat2(value); }
    void SetStat3(int value) override { c.SetStat3(value); }
    void SetAttribute(int n, int value) override { c.SetAttribute(n, value); }
    void SetStatBonus0(int value) override { c.SetStatBonus0(value); }
    void SetStatBonus1(int value) override { c.SetStatBonus1(value); }
    void SetStatBonus2(int value) override { c.SetStatBonus2(value); }
    void SetStatBonus3(int value) override { c.SetStatBonus3(value); }
    void SetAttributeBonus(int n, int value) override { c.SetAttributeBonus(n, value); }
    void SetIPGrowth(int value) override { c.SetIPGrowth(value); }
    void SetValue9(int value) override { c.SetValue9(value); }
    void SetHP(int hp) override { c.SetHP(hp); }
    void SetMaxHP(int hp) override { c.SetMaxHP(hp); }
    void SetSelectedColumn(int r, int column) override { c.SetSelectedColumn(r, column); }
    void SetValue1(int value) override { c.SetValue1(value); }
    void SetValue4(int value) override { c.SetValue4(value); }
    void SetValue5(int value) override { c.SetValue5(value); }
    void SetValue7(int value) override { c.SetValue7(value); }
    HRESULT SetOrihalcon(int p, int number) override { return c.SetOrihalcon(p, number); }
    void SetUnitNumber(int number) override { c.SetUnitNumber(number); }
    void SetRoleNumber(int number) override { c.SetRoleNumber(number); }
    int GetValue11() const override { return c.GetValue11(); }
    const GodBeastSkillSlot* GetSelectedSlot(int r) const override { return c.GetSelectedSlot(r); }
    const GodBeastSkillSlot* GetSkillSlot(int r, int column) const override { return c.GetSkillSlot(r, column); }
    int GetEquipSum2() const override { return c.GetEquipSum2(); }
    int GetEquipSum3() const override { return c.GetEquipSum3(); }
    int GetEquipSum4() const override { return c.GetEquipSum4(); }
    int GetEquipSum5() const override { return c.GetEquipSum5(); }
    int GetEquipSum6() const override { return c.GetEquipSum6(); }
    int GetEquipSum7() const override { return c.GetEquipSum7(); }
    void SetExtra1(int) override {}
    int GetExtra1() const override { return 0; }
    void SetExtra0(int) override {}
    int GetExtra0() const override { return 0; }
    int GetDisplayNumber() const override { return c.GetDisplayNumber(); }
    void SetSubName(LPCSTR key) override { c.SetSubName(key); }
    LPCSTR GetSubName() const override { return c.GetSubName(); }
    void SetFlags(DWORD bits) override { c.SetFlags(bits); }
    void MaskFlags(DWORD mask) override { c.MaskFlags(mask); }
    void GetShortKey(char* out) const override { c.GetShortKey(out); }
    void DumpValues() const override { c.DumpValues(); }

private:
    IBaseCharaInfo& c;
};

TEST(BaseCharaInfoTest, ABattleCharacterAnswersItsOwnSlotsAndForwardsTheRest)
{
    CCharaInfo character;
    character.SetId(140);
    character.trainingAbility = 7;
    character.constructionAbility = 3;
    character.SetExtra0(5);
    character.SetMaxHP(100);
    character.SetHP(80);
    BattleColumnDouble battle(character);
    IBaseCharaInfo& info = battle;

    EXPECT_EQ(info.GetTrainingAbility(), 0);
    EXPECT_EQ(info.GetConstructionAbility(), 0);
    EXPECT_EQ(info.GetExtra0(), 0);
    info.SetExtra0(9);
    EXPECT_EQ(character.GetExtra0(), 5);

    EXPECT_EQ(info.GetDisplayNumber(), 18);
    EXPECT_TRUE(info.AddHP(50, false));
    EXPECT_EQ(character.GetHP(), 100);
    info.SetFlags(0x12);
    info.MaskFlags(0x10);
    EXPECT_TRUE(character.HasAllFlags(0x10));
    EXPECT_FALSE(character.HasAnyFlag(0x2));
    EXPECT_EQ(info.GetRecordSize(), 0u);
}

TEST(BaseCharaInfoTest, TheSecondFlagWordIsTheOneTheClassAnswers)
{
    class MapCharacter : public CCharaInfo {
    public:
        DWORD GetSecondFlags() const override { return 0x200; }
    };
    MapCharacter character;
    character.flags2 = 0x1;
    const IBaseCharaInfo& info = character;
    EXPECT_TRUE(info.HasAnyFlag2(0x201));
    EXPECT_FALSE(info.HasAllFlags2(0x201));
    EXPECT_FALSE(info.HasAnyFlag2(0x1));
}

}  // namespace
