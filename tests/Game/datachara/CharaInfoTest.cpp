/*
 * Checks the character record: loading it from a table, growth, recovery, equipment, god beast
 * skills, damage to HP and the saved form. The tables that characters refer to are global and are
 * filled through GameDataGlobals, so a test must set them before it adds skills, equips items or
 * reads a save. Saved and Read pass a character through a real file, and comparing the bytes of
 * Saved serves as a check that nothing in the saved state changed. Skill slots form a grid with
 * one row for each skill type from 1 to 3.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/GameDataWriter.h"
#include "support/GameDataGlobals.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

SkillRow Skill(DWORD local, int type, int maxUses, DWORD globalId = 0)
{
    SkillRow skill;
    // Without a global id, local skill 4 gets 1004.
    skill.globalId = globalId ? globalId : 1000 + local;
    skill.localId = local;
    skill.name = "Skill" + std::to_string(local);
    skill.type = type;
    skill.maxUses = maxUses;
    return skill;
}

class CharaInfoTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }

    std::vector<BYTE> Saved(CCharaInfo& character)
    {
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("chara.bin").c_str(), true, true, true), S_OK);
        EXPECT_EQ(character.WriteSave(file), S_OK);
        // Closed before the bytes are read back, so that the file is complete.
        file.Close();
        return folder.ReadBytes("chara.bin");
    }
    HRESULT Read(CCharaInfo& character, const std::vector<BYTE>& bytes)
    {
        folder.WriteBytes("chara.bin", bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("chara.bin").c_str(), true, false, false), S_OK);
        return character.ReadSave(file);
    }
    // God beast 5 with a table of three skills of each type.
    void SetGodBeast(CCharaInfo& character)
    {
        // Skill k has type (k - 1) / 3 + 1 and k + 10 uses: skill 1 is type 1 with 11 uses, skill
        // 9 is type 3 with 19. The table belongs to the globals, not to the character, and stays
        // set for others.
        std::vector<SkillRow> skills;
        for (DWORD k = 1; k <= 9; ++k)
            skills.push_back(Skill(k, static_cast<int>((k - 1) / 3 + 1), static_cast<int>(k + 10)));
        globals.SetSkills(5, skills);
        character.godBeast.id = 5;
        character.godBeast.number = 77;
    }

    GameDataGlobals globals;
    TempFolder folder;
    ReportRecorder reports;
};

TEST_F(CharaInfoTest, ATableRowBecomesTheCharacterWithEverythingElseReset)
{
    CharaRow row;
    row.id = 3;
    row.name = "Aoi";
    row.level = 7;
    row.hp = 500;
    row.stats[3] = 44;
    row.godBeastNumber = 2;
    row.values9to12[3] = 12;
    row.key = "AOI01";
    globals.AddInfo000("CharaInfo.bin", TableOf<CharaRow>({CharaRow{}, row}));

    CCharaInfo character;
    // These fields have no source in the table row. They are set beforehand so that the load must
    // visibly clear them.
    character.unitNumber = 4;
    character.orihalcon[2] = 9;
    character.godBeast.id = 3;
    character.extra[1] = 8;
    // Rows count from 0, so 1 picks the second one.
    ASSERT_EQ(character.LoadFromArchive("CharaInfo.bin", 1), S_OK);
    EXPECT_EQ(character.GetId(), 3u);
    EXPECT_STREQ(character.GetName(), "Aoi");
    EXPECT_EQ(character.GetHP(), 500);
    EXPECT_EQ(character.GetMaxHP(), 500);
    EXPECT_EQ(character.GetStat3(), 44);
    EXPECT_EQ(character.godBeastNumber, 2);
    EXPECT_EQ(character.GetValue12(), 12);
    EXPECT_STREQ(character.GetSubName(), "AOI01");
    // The unit number is cleared to -1, not 0.
    EXPECT_EQ(character.GetUnitNumber(), -1);
    EXPECT_EQ(character.GetOrihalcon(2), 0);
    EXPECT_EQ(character.GetGodBeastInfo(), nullptr);
    EXPECT_EQ(character.GetExtra1(), 0);
    EXPECT_EQ(CCharaInfo::kRecordSize, 174u);
    EXPECT_THROW(character.CopyFrom(static_cast<const ILsBinaryLoader&>(character)), HRESULT);
}

TEST_F(CharaInfoTest, GrowthSetsTheLevelsRowAndKeepsHalfTheNewMaximum)
{
    std::vector<GrowthRow> rows;
    // Level 1 has maximum 100, level 2 has 101 and level 3 has 102. The character's key AOI
    // selects GrowthAOI.bin.
    for (DWORD level = 1; level <= 3; ++level)
        rows.push_back({0, 100 + level - 1, {level, level + 1, level + 2, level + 3}, level * 7});
    globals.AddInfo000("GrowthAOI.bin", TableOf(rows));
    CCharaInfo character;
    std::strcpy(character.key, "AOI");
    character.level = 1;
    character.hp = 10;

    ASSERT_EQ(SetCharaGrowthLevel(&character, 2, true), S_OK);
    EXPECT_EQ(character.level, 2);
    EXPECT_EQ(character.GetHP(), 61);  // min(10 + 5100 / 100, 101)
    EXPECT_EQ(character.GetMaxHP(), 101);
    EXPECT_EQ(character.GetStat0(), 2);
    EXPECT_EQ(character.GetValue4(), 14);

    // Level 0 asks for the level after the current one, here 2 + 1 = 3.
    ASSERT_EQ(SetCharaGrowthLevel(&character, 0, false), S_OK);  // the next level
    EXPECT_EQ(character.level, 3);
    EXPECT_EQ(character.GetHP(), 102);

    // 99 is accepted although the table ends at level 3: the level is stored as 99, while the
    // values come from the last row, as the maximum of 102 and the stat of 3 + 3 = 6 show.
    ASSERT_EQ(SetCharaGrowthLevel(&character, 99, false), S_OK);
    EXPECT_EQ(character.level, 99);
    EXPECT_EQ(character.GetMaxHP(), 102);
    EXPECT_EQ(character.GetStat3(), 6);

    character.level = 1;
    // Level 4 has no row and is refused, unlike 99. The last check shows that neither this nor the
    // missing table changes the level.
    EXPECT_EQ(SetCharaGrowthLevel(&character, 4, false), E_INVALIDARG);
    std::strcpy(character.key, "XYZ");
    EXPECT_EQ(SetCharaGrowthLevel(&character, 2, false), E_DAMAGED_DATA);  // no such content
    EXPECT_EQ(character.level, 1);
}

TEST_F(CharaInfoTest, RecoveryCarriesFractionsUntilTheyExceedOne)
{
    CCharaInfo character;
    character.maxHP = 100;
    character.hp = 50;
    // A step of 100 against a maximum of 100 is worth 1.0. That alone is not more than one, so it
    // is only carried; the second step makes 2.0, which goes to HP as 2 and empties the carry.
    character.RecoverHPStep(100);
    EXPECT_EQ(character.GetHP(), 50);
    EXPECT_FLOAT_EQ(character.recoveryCarry, 1.0f);
    character.RecoverHPStep(100);
    EXPECT_EQ(character.GetHP(), 52);
    EXPECT_FLOAT_EQ(character.recoveryCarry, 0.0f);
    // Zero must be accepted and recover nothing.
    character.RecoverHPStep(0);
    EXPECT_EQ(character.GetHP(), 52);

    // Past the maximum: the maximum, and the carry is emptied.
    character.hp = 99;
    character.recoveryCarry = 0.5f;
    character.RecoverHPStep(40);
    EXPECT_EQ(character.GetHP(), 100);
    EXPECT_FLOAT_EQ(character.recoveryCarry, 0.0f);

    SetGodBeast(character);
    ASSERT_EQ(AddGodBeastSkill(&character.godBeast, 1), S_OK);  // 11 uses
    ASSERT_EQ(AddGodBeastSkill(&character.godBeast, 9), S_OK);  // 19 uses
    // Skills 1 and 9 have types 1 and 3, so they land in the first column of rows 0 and 2.
    GodBeastSkillSlot& first = character.godBeast.slots[0][0];
    GodBeastSkillSlot& third = character.godBeast.slots[2][0];
    first.uses = 1;
    third.uses = 19;
    // A step equal to the 11 uses is again worth 1.0 and is carried once before it counts. The
    // other skill is already at its 19 uses, so it gains nothing and keeps no carry.
    character.RecoverSkillStep(11);
    EXPECT_EQ(first.uses, 1);
    EXPECT_FLOAT_EQ(first.carry, 1.0f);
    character.RecoverSkillStep(11);
    EXPECT_EQ(first.uses, 3);
    EXPECT_FLOAT_EQ(first.carry, 0.0f);
    EXPECT_EQ(third.uses, 19);
    EXPECT_FLOAT_EQ(third.carry, 0.0f);

    first.carry = 0.75f;
    character.ResetSkillCounters();
    EXPECT_FLOAT_EQ(first.carry, 0.0f);
}

TEST_F(CharaInfoTest, OrihalconRaisesTheAbilitiesAndSumsItsValues)
{
    std::vector<OrihalconNameRow> items;
    const int firstValues[] = {0, 3, 0, 5, 2, 1};
    for (int n = 1; n <= 6; ++n) {
        // The first two values feed the abilities; the following six are n times 1 to 6, which
        // makes the sums below easy to check.
        OrihalconNameRow item{static_cast<DWORD>(n), "Item", {firstValues[n - 1], 10 - n, n, 2 * n, 3 * n, 4 * n, 5 * n, 6 * n}};
        items.push_back(item);
    }
    globals.SetOrihalcon(items);
    CCharaInfo character;
    for (int p = 0; p < 5; ++p)
        ASSERT_EQ(character.SetOrihalcon(p, p + 1), S_OK);
    // The abilities take the highest value among the equipped items, not the sum: of 0, 3, 0, 5, 2
    // the 5, and of 9, 8, 7, 6, 5 the 9.
    EXPECT_EQ(character.GetTrainingAbility(), 5);
    EXPECT_EQ(character.GetConstructionAbility(), 9);
    ASSERT_EQ(character.SetOrihalcon(0, 6), S_OK);
    EXPECT_EQ(character.GetTrainingAbility(), 5);
    EXPECT_EQ(character.GetOrihalcon(0), 6);

    // Items 6, 2, 3, 4, 5 equipped.
    const int sums[] = {character.GetEquipSum2(), character.GetEquipSum3(), character.GetEquipSum4(),
                        character.GetEquipSum5(), character.GetEquipSum6(), character.GetEquipSum7()};
    // The numbers add up to 6 + 2 + 3 + 4 + 5 = 20, so value 2 sums to 20 and value 7 to 6 * 20 =
    // 120.
    for (int value = 2; value <= 7; ++value)
        EXPECT_EQ(sums[value - 2], (value - 1) * 20) << value;
    ASSERT_NE(character.GetCharaOrihalconName(4), nullptr);
    EXPECT_EQ(character.GetCharaOrihalconName(4)->number, 5u);
    EXPECT_EQ(character.GetCharaOrihalconName(5), nullptr);

    const std::vector<BYTE> before = Saved(character);
    // The first three have a bad number, 7 being one past the table; the last two have a good
    // number but a position outside 0 to 4.
    const struct {
        int position;
        int number;
    } refused[] = {{0, 0}, {1, -3}, {2, 7}, {5, 1}, {-1, 1}};
    for (const auto& r : refused) {
        EXPECT_EQ(character.SetOrihalcon(r.position, r.number), E_INVALIDARG) << r.position << " " << r.number;
        EXPECT_EQ(Saved(character), before);
    }
    EXPECT_EQ(reports.Count("指定されたオリハルコンネーム番号 0 は不正です。"), 1u);
    // A bad position is reported with the item number as well, so both such cases produce the text
    // for number 1.
    EXPECT_EQ(reports.Count("指定されたオリハルコンネーム番号 1 は不正です。"), 2u);
}

TEST_F(CharaInfoTest, ABattleCopyComesBackWithItsCountersOnlyWhileAlive)
{
    CCharaInfo battle;
    battle.hp = 12;
    battle.missionCounters[0] = 5;
    battle.missionCounters[3] = 2;
    std::strcpy(battle.placeName, "Gate");
    CCharaInfo character;
    character.CopyFromBattle(battle);
    EXPECT_EQ(character.missionCounters[3], 2);
    EXPECT_STREQ(character.placeName, "Gate");
    // With HP 0 the counters are not taken over but set to 0, which also clears those from the
    // copy before. The place name is kept.
    battle.hp = 0;
    character.CopyFromBattle(battle);
    EXPECT_EQ(character.missionCounters[0], 0);
    EXPECT_EQ(character.missionCounters[3], 0);
    EXPECT_STREQ(character.placeName, "Gate");
}

TEST_F(CharaInfoTest, GodBeastSkillsFillTheirTypesRow)
{
    CCharaInfo character;
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 1), E_INVALID_DATA);
    character.godBeast.id = 48;
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 1), E_INVALID_DATA);

    // Skills 1 to 4 share type 2, one more than its row can hold; types 0 and 4 have no row.
    std::vector<SkillRow> skills = {Skill(1, 2, 4), Skill(2, 2, 5), Skill(3, 2, 6), Skill(4, 2, 7), Skill(5, 0, 1),
                                    Skill(6, 4, 1)};
    globals.SetSkills(5, skills);
    character.godBeast.id = 5;
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 0), E_INVALIDARG);
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 7), E_INVALIDARG);
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 5), E_INVALIDARG);  // type 0: no row
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 6), E_INVALIDARG);  // type 4
    EXPECT_EQ(character.GetSelectedColumn(1), -1);

    // Filling the middle column first leaves a gap on either side. Skill 1 takes column 0 and
    // becomes the selected one, skill 2 skips to column 2, and skill 3 finds the row full and gets
    // S_FALSE.
    character.godBeast.slots[1][1].Bind(g_SkillArrays[4].GetRecord(3));
    ASSERT_EQ(AddGodBeastSkill(&character.godBeast, 1), S_OK);
    EXPECT_EQ(character.GetSelectedColumn(1), 0);
    EXPECT_EQ(character.GetSelectedUses(1), 4);
    ASSERT_EQ(AddGodBeastSkill(&character.godBeast, 2), S_OK);
    EXPECT_EQ(character.GetSkillSlot(1, 2)->skill->localId, 2u);
    EXPECT_EQ(AddGodBeastSkill(&character.godBeast, 3), S_FALSE);
    // The slot bound by hand still has skill 4 with its 7 uses, so the refused skill replaced
    // nothing.
    EXPECT_EQ(character.GetSlotUses(1, 1), 7);
    EXPECT_EQ(character.GetSlotUses(0, 0), -1);
    EXPECT_EQ(character.GetSelectedSkill(0), nullptr);

    EXPECT_EQ(character.GetGodBeastNumber(), 0);
    character.godBeast.id = 0;
    EXPECT_EQ(character.GetGodBeastNumber(), -1);
    EXPECT_EQ(character.GetSelectedColumn(1), -1);
}

TEST_F(CharaInfoTest, LearnedWillsAreKeptOnceUntilTheListIsFull)
{
    CGodBeastInfo godBeast;
    // The answer 1 means that the will is in the list, whether it was added now or before.
    EXPECT_EQ(AddLearnedWill(&godBeast, 9), 1);
    EXPECT_EQ(AddLearnedWill(&godBeast, 9), 1);
    EXPECT_EQ(godBeast.learnedWills[1], 0);
    // Together with will 9 this makes 71, which fills the list. A new will is then refused with 0,
    // while 42, already in it, still gets 1.
    for (int w = 10; w < 10 + 70; ++w)
        ASSERT_EQ(AddLearnedWill(&godBeast, w), 1) << w;
    EXPECT_EQ(AddLearnedWill(&godBeast, 100), 0);
    EXPECT_EQ(AddLearnedWill(&godBeast, 42), 1);
}

// A character whose god beast holds a skill in every slot, with uses and carries of its own.
CharaSave FullSave()
{
    CharaSave save;
    save.row.id = 21;
    save.row.name = "Hinata";
    save.row.level = 12;
    save.row.hp = 80;
    save.maxHP = 120;
    save.row.key = "HIN";
    save.row.flags2 = 0x40;
    save.placeNumber = 3;
    save.unitNumber = 2;
    save.roleNumber = 1;
    // SetOrihalcon would refuse a negative number, but the saved form carries it unchanged.
    save.orihalcon[4] = -2;
    save.placeName = "North gate";
    save.text = "A longer text of the character";
    save.missionCounters[2] = 6;
    save.recoveryCarry = 0.25f;
    save.extra[0] = 77;
    save.godBeast.row = {5, 6, "Kirin", 77, {1, 2, 3}};
    save.godBeast.selectedColumns[2] = 1;
    save.godBeast.learnedWills[0] = 3;
    // Slot 4, for example, gets skill number 5, 4 uses and a carry of 2.0. The numbers count from
    // 1.
    for (signed char i = 0; i < 9; ++i)
        save.godBeast.slots[i] = {static_cast<signed char>(i + 1), i, 0.5f * i};
    return save;
}

TEST_F(CharaInfoTest, TheSaveFormRoundTripsAndRestoresUsesAfterBinding)
{
    // This character only serves to fill the global skill table, which Read needs to bind the
    // saved slots.
    CCharaInfo empty;
    SetGodBeast(empty);
    const CharaSave save = FullSave();
    const std::vector<BYTE> bytes = CharaSaveBytes(save);

    CCharaInfo character;
    ASSERT_EQ(Read(character, bytes), S_OK);
    EXPECT_EQ(Saved(character), bytes);
    EXPECT_EQ(character.GetId(), 21u);
    EXPECT_EQ(character.GetMaxHP(), 120);
    EXPECT_EQ(character.GetOrihalcon(4), -2);
    EXPECT_STREQ(character.text, "A longer text of the character");
    EXPECT_EQ(character.GetExtra0(), 77);
    EXPECT_EQ(character.GetGodBeastId(), 5u);
    EXPECT_EQ(character.GetSelectedColumn(2), 1);
    for (int i = 0; i < 9; ++i) {
        const GodBeastSkillSlot& slot = character.godBeast.slots[i / 3][i % 3];
        ASSERT_EQ(slot.skill, g_SkillArrays[4].GetRecord(static_cast<DWORD>(i)));
        // Binding a slot sets its uses to the skill's maximum, 11 for the first, so the saved uses
        // have to be put in afterwards or they would be lost.
        EXPECT_EQ(slot.uses, i);
        EXPECT_FLOAT_EQ(slot.carry, 0.5f * static_cast<float>(i));
    }
    CCharaInfo copy;
    copy.CopyFrom(character);
    EXPECT_EQ(Saved(copy), bytes);

    // Without a god beast: the single byte 0 in its block.
    CharaSave none = save;
    none.godBeast.row.id = 0;
    const std::vector<BYTE> short_ = CharaSaveBytes(none);
    // Read into the character that still has a god beast, so the load must remove the old one.
    ASSERT_EQ(Read(character, short_), S_OK);
    EXPECT_EQ(character.GetGodBeastInfo(), nullptr);
    EXPECT_EQ(character.GetSelectedColumn(2), -1);
    EXPECT_EQ(Saved(character), short_);
    const std::vector<BYTE> tail(short_.end() - 3, short_.end());
    EXPECT_EQ(tail, (std::vector<BYTE>{0, 0, 0}));
}

TEST_F(CharaInfoTest, ADamagedSaveFormIsRefused)
{
    // Fills the skill table, so that the refusals in the loop come from the damage and not from a
    // failed binding.
    CCharaInfo setup;
    SetGodBeast(setup);
    for (const CharaSaveDamage damage : {CharaSaveDamage::RecordCrc, CharaSaveDamage::GodBeastByte,
                                         CharaSaveDamage::GodBeastForm, CharaSaveDamage::LastSlotCrc,
                                         CharaSaveDamage::ShortLastSlot}) {
        CCharaInfo character;
        EXPECT_EQ(Read(character, CharaSaveBytes(FullSave(), damage)), E_DAMAGED_DATA) << static_cast<int>(damage);
    }
    // No table to bind to, or a row past it: damage, never a read past the tables.
    CharaSave save = FullSave();
    save.godBeast.row.id = 48;
    CCharaInfo character;
    EXPECT_EQ(Read(character, CharaSaveBytes(save)), E_DAMAGED_DATA);
    EXPECT_EQ(character.GetGodBeastInfo(), nullptr);
    save = FullSave();
    // The table has nine skills, so number 10 is one past it. The god beast is cleared as a whole,
    // not left with the slots before it.
    save.godBeast.slots[4].number = 10;
    EXPECT_EQ(Read(character, CharaSaveBytes(save)), E_DAMAGED_DATA);
    EXPECT_EQ(character.GetGodBeastInfo(), nullptr);
}

TEST_F(CharaInfoTest, AddHPKeepsAliveCapsAndFloors)
{
    // With keepAlive, 30 - 50 stops at 1, but a character already at 0 stays there and is not
    // revived. The answer tells whether any HP is left.
    const struct {
        int hp;
        int amount;
        bool keepAlive;
        int left;
        bool alive;
    } cases[] = {
        {30, -50, true, 1, true}, {30, -50, false, 0, false}, {80, 50, false, 100, true},
        {0, -5, true, 0, false},  {30, -29, true, 1, true},   {30, -10, true, 20, true},
    };
    for (const auto& c : cases) {
        CCharaInfo character;
        character.maxHP = 100;
        character.hp = c.hp;
        IBaseCharaInfo& info = character;
        EXPECT_EQ(info.AddHP(c.amount, c.keepAlive), c.alive) << c.hp << " " << c.amount;
        EXPECT_EQ(info.GetHP(), c.left) << c.hp << " " << c.amount;
    }
}

TEST_F(CharaInfoTest, DisplayNumberShortKeyAndFilterRows)
{
    CCharaInfo character;
    for (DWORD id = 136; id <= 142; ++id) {
        character.SetId(id);
        // Only ids 137 to 141 are shifted, to 15 to 19; 136 and 142 test both edges.
        EXPECT_EQ(character.GetDisplayNumber(), id >= 137 && id <= 141 ? static_cast<int>(id) - 122 : static_cast<int>(id));
    }
    // Nineteen letters are cut to 15.
    character.SetSubName("ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(character.GetSubName(), "ABCDEFGHIJKLMNO");
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    character.GetShortKey(out);
    // The short key is three bytes without a terminating zero: the x that follows is untouched, so
    // callers cannot treat the result as a string.
    EXPECT_EQ(std::string(out, 5), "ABCxx");

    globals.SetFilterIndex({{3, 4}, {5, 6}});
    // Ids count from 1, so id 2 reads the second row. Ids 0 and 3 lie outside the two rows and
    // give 0.
    character.SetId(2);
    EXPECT_EQ(character.GetFilterIndex1(), 5);
    EXPECT_EQ(character.GetFilterIndex2(), 6);
    for (const DWORD id : {0u, 3u}) {
        character.SetId(id);
        EXPECT_EQ(character.GetFilterIndex1(), 0);
        EXPECT_EQ(character.GetFilterIndex2(), 0);
    }
}

}  // namespace
