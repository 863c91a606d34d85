/*
 * Runs the global g_SLGUnitCtrl, directly and through the mcrSLG functions, against a freshly
 * loaded map with two places. Tests that need characters from tables first call SetGameData, which
 * registers in-memory tables and loads the parties of mission 1; EnemyFromParty and MakeChara then
 * build from those rows. Results are read back from the state the controller shares between calls:
 * the unit, party and outside lists of each side, where Side(true) is the enemy and Side(false)
 * the player, the map list, and the places' own unit counts. Serials, unit numbers and list sizes
 * carry over from call to call within a test, so the order of the calls matters.
 */
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "Lib/app/GameResult.h"
#include "support/StrategyMapTest.h"

namespace {

// The two ids are kept 100 apart so that a mix-up shows: Skill(4, 2) has local id 4, global id 104
// and the name "s4".
SkillRow Skill(DWORD local, int type)
{
    SkillRow skill;
    skill.globalId = 100 + local;
    skill.localId = local;
    skill.name = "s" + std::to_string(local);
    skill.type = type;
    skill.maxUses = 1;
    return skill;
}

// An empty key marks a party slot without a character. Fields not set here keep the defaults of
// PartyInfoRow, and tests change them on the returned copy.
PartyInfoRow Member(const std::string& key, DWORD row, DWORD allRounder = 0)
{
    PartyInfoRow member;
    member.key = key;
    member.characterRow = row;
    member.allRounder = allRounder;
    return member;
}

class SLGUnitCtrlTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before a map can be loaded. A failed assertion here
        // makes gtest skip the test body, so tests may rely on Place(0) and Place(1).
        StrategyMapTest::SetUp();
        ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
    }
    // Enemy characters "EMCharaInfoE1.bin" rows 1 and 2 (god beast rows 1 and 2), god beasts 5 and 6, the
    // player character 3 with its growth rows, and the parties of mission 1.
    void SetGameData(const std::vector<std::vector<PartyInfoRow>>& parties)
    {
        CharaRow first;
        first.id = 101;
        first.name = "Imp";
        first.godBeastNumber = 1;
        // Copied from the first row, so just the id, name and god beast row differ.
        CharaRow second = first;
        second.id = 102;
        second.name = "Ogre";
        second.godBeastNumber = 2;
        globals.AddInfo000("EMCharaInfoE1.bin", TableOf<CharaRow>({first, second}));
        // God beast numbers are rows counted from 1, not ids: number 1 finds the beast with id 5,
        // number 2 the one with id 6. The ids differ from the rows so that tests can tell them
        // apart.
        GodBeastRow five;
        five.id = 5;
        GodBeastRow six;
        six.id = 6;
        globals.AddInfo000("GodBeast.bin", TableOf<GodBeastRow>({five, six}));
        CharaRow hero;
        hero.id = 3;
        hero.name = "Hero";
        hero.level = 4;
        hero.godBeastNumber = 2;
        hero.key = "HER";
        // Two blank rows put the hero in the third row, so the row and the id are both 3. The
        // table ends there, which makes row 4 the first invalid one.
        globals.AddInfo000("CharaInfo.bin", TableOf<CharaRow>({CharaRow{}, CharaRow{}, hero}));
        std::vector<GrowthRow> growth(5);
        // Row level - 1 holds the values of a level, so the hero at level 4 reads growth[3] and
        // gets 400 maximum HP. The table name carries the hero's key, "HER".
        for (DWORD level = 1; level <= 5; ++level)
            growth[level - 1].maxHP = 100 * level;
        globals.AddInfo000("GrowthHER.bin", TableOf(growth));
        // Skills 1, 4 and 7 take the second row, the others the first.
        std::vector<SkillRow> skills;
        for (DWORD k = 1; k <= 9; ++k)
            skills.push_back(Skill(k, k % 3 == 1 ? 2 : 1));
        globals.SetSkills(5, skills);
        globals.AddInfo000(PartyFileName(1), PartyTable(parties));
        // Comes last because the party table must be registered before it is loaded. A failure
        // returns from this helper alone; the calling test goes on.
        ASSERT_EQ(LoadMissonEMPartyInfo(1), S_OK);
    }
    // Returns 0 for an empty slot, which can't be mistaken for a skill because local ids start at
    // 1 here.
    static int SkillNumber(const CSLGCharacter* chara, int row, int column)
    {
        const CSkillInfo* const skill = chara->godBeast.slots[row][column].skill;
        return skill ? static_cast<int>(skill->localId) : 0;
    }
    // The fixed arguments 3, 4 and 100 come back as the unit's moveRoutine, owner and ip. Every
    // enemy made this way is named "enemy".
    static HRESULT EnemyFromParty(int party, CSLGUnit** unit, CSLGPlace* place = nullptr)
    {
        return g_SLGUnitCtrl.MakeEnemyUnit("enemy", place, nullptr, 3, 4, 100, party, unit);
    }
    // The head is an anchor and not a character, so the walk starts at head.next and an empty list
    // gives an empty vector.
    static std::vector<CSLGCharacter*> List(const CSLGCharacter& head)
    {
        std::vector<CSLGCharacter*> list;
        for (CSLGCharacter* chara = head.next; chara; chara = chara->next)
            list.push_back(chara);
        return list;
    }
    // The map list has its own link, mapNext, apart from the unit list of a side. A unit can
    // therefore be counted in its side and still be missing here, as the player units without a
    // place are.
    static std::vector<CSLGUnit*> MapList()
    {
        std::vector<CSLGUnit*> list;
        for (CSLGUnit* unit = g_SLGUnitCtrl.MapListHead().mapNext; unit; unit = unit->mapNext)
            list.push_back(unit);
        return list;
    }
};

TEST_F(SLGUnitCtrlTest, TheSixPlayerUnitsAreNumberedNamedAndOffTheMap)
{
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    // The repeated call must not add a second set: the counts below stay at six.
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    const char* const names[] = {"第１部隊", "第２部隊", "第３部隊", "第４部隊", "第５部隊", "第６部隊"};
    CSLGUnit* units[SLG_PLAYER_UNIT_COUNT] = {};
    ASSERT_EQ(g_SLGUnitCtrl.GetPlayerUnits(units), 6);
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i) {
        SCOPED_TRACE(i);
        // GetPartyUnit counts from 1 while the array counts from 0; 0 and 7 are the first numbers
        // outside the range and give null.
        EXPECT_EQ(units[i], GetPartyUnit(i + 1));
        EXPECT_EQ(units[i]->number, static_cast<DWORD>(i + 1));
        EXPECT_EQ(units[i]->owner, SLG_PLAYER_OWNER);
        EXPECT_STREQ(units[i]->name, names[i]);
        EXPECT_EQ(units[i]->flags, SLG_UNIT_ALL_ROUNDER_ALLOWED);
        EXPECT_EQ(units[i]->place, nullptr);
    }
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).units.GetListCount(), 6);
    EXPECT_TRUE(MapList().empty());
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerUnit("第３部隊"), units[2]);
    EXPECT_EQ(GetPartyUnit(0), nullptr);
    EXPECT_EQ(GetPartyUnit(7), nullptr);
    // Clearing the side forgets the numbered units with it.
    g_SLGUnitCtrl.ClearSide(false);
    EXPECT_EQ(GetPartyUnit(1), nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).unitCounter, 0);
}

TEST_F(SLGUnitCtrlTest, EnemyUnitsComeFromTheMissionParties)
{
    PartyInfoRow skilled = Member("E1", 1);
    for (DWORD k = 0; k < 9; ++k)
        skilled.skillRows[k] = k + 1;
    skilled.value9 = 8;
    PartyInfoRow ownBeast = Member("E1", 2);
    ownBeast.godBeastNumber = 1;
    // Party 2 has rows but no keys, and party 3 has three keyed members whose allRounder values
    // are 1, 0 and 3; both are refused. Party 4 has a single member, in the middle slot, with
    // allRounder 1, and yields an all-rounder unit.
    SetGameData({{skilled, ownBeast, Member("", 0)},
                 {Member("", 1), Member("", 1), Member("", 1)},
                 {Member("E1", 1, 1), Member("E1", 1), Member("E1", 2, 3)},
                 {Member("", 0), Member("E1", 2, 1), Member("", 0)},
                 {Member("E1", 1), Member("E1", 9), Member("", 0)}});
    struct Case {
        int party;
        HRESULT result;
        int members;
        bool allRounder;
    };
    const Case cases[] = {{1, S_OK, 2, false}, {2, SLG_E_INVALID_PARTY, 0, false},
                          {3, SLG_E_INVALID_PARTY, 0, false}, {4, S_OK, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        // The enemy party list keeps growing over the cases, so the growth is checked and not the
        // total: party 1 adds two characters, the refused parties none, party 4 one.
        const int before = g_SLGUnitCtrl.Side(true).party.GetListCount();
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(EnemyFromParty(c.party, &unit), c.result);
        EXPECT_EQ(g_SLGUnitCtrl.Side(true).party.GetListCount(), before + c.members);
        if (FAILED(c.result)) {
            EXPECT_EQ(unit, nullptr);
            continue;
        }
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->IsEnemy());
        EXPECT_EQ(unit->GetCharaCount(), c.members);
        EXPECT_EQ((unit->flags & SLG_UNIT_ALL_ROUNDER) != 0, c.allRounder);
        EXPECT_EQ(unit->moveRoutine, 3u);
        EXPECT_EQ(unit->owner, 4);
        EXPECT_EQ(unit->ip, 100);
    }

    // Party 1: the characters in member order, named by their records, with their skills and god beasts.
    CSLGUnit* const first = g_SLGUnitCtrl.FindEnemyUnitByNumber(1);
    ASSERT_NE(first, nullptr);
    CSLGCharacter* const imp = first->GetChara(0);
    CSLGCharacter* const ogre = first->GetChara(1);
    ASSERT_NE(ogre, nullptr);
    EXPECT_STREQ(imp->slgName, "Imp");
    EXPECT_EQ(imp->serial, 1);
    EXPECT_EQ(imp->GetSLGFlags(), SLG_CHARA_ENEMY);
    EXPECT_EQ(imp->GetValue9(), 8);
    EXPECT_EQ(imp->godBeast.id, 5u);
    // The member's god-beast row stands in for the character's own (row 2).
    EXPECT_EQ(ogre->godBeast.id, 5u);
    // Serials follow the order of creation within the side, so the second member of the first
    // party gets 2.
    EXPECT_EQ(ogre->serial, 2);
    EXPECT_EQ(g_SLGUnitCtrl.FindEnemyChara("Ogre"), ogre);
}

TEST_F(SLGUnitCtrlTest, SkillsOfAPartyMemberAreAddedColumnByColumn)
{
    PartyInfoRow member = Member("E1", 1);
    // With k + 1 stored at index k, a skill number shows which index it came from: 1, 4, 7 are the
    // indices 0, 3, 6. Skills 3, 6 and 9 share type 1 with 2, 5 and 8 but are added later, so they
    // must not appear in the columns checked below.
    for (DWORD k = 0; k < 9; ++k)
        member.skillRows[k] = k + 1;
    SetGameData({{Member("", 0), member, Member("", 0)}});
    CSLGUnit* unit = nullptr;
    ASSERT_EQ(EnemyFromParty(1, &unit), S_OK);
    // The skipped record leaves its slot empty.
    EXPECT_EQ(unit->GetChara(0), nullptr);
    const CSLGCharacter* const chara = unit->GetChara(1);
    ASSERT_NE(chara, nullptr);
    // Added in the order 1, 4, 7, 2, 5, 8, 3, 6, 9: the second row takes 1, 4, 7, the first 2, 5, 8.
    const int second[] = {SkillNumber(chara, 1, 0), SkillNumber(chara, 1, 1), SkillNumber(chara, 1, 2)};
    const int first[] = {SkillNumber(chara, 0, 0), SkillNumber(chara, 0, 1), SkillNumber(chara, 0, 2)};
    EXPECT_EQ(std::vector<int>(second, second + 3), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(std::vector<int>(first, first + 3), (std::vector<int>{2, 5, 8}));
}

TEST_F(SLGUnitCtrlTest, BadPartyNumbersUseTheFirstAndFailuresLeaveTheirCharacters)
{
    PartyInfoRow noBeast = Member("E1", 1);
    // The god beast table has two rows, so 3 is the first number past its end.
    noBeast.godBeastNumber = 3;
    SetGameData({{Member("E1", 1), Member("", 0), Member("", 0)},
                 {Member("E1", 1), Member("E1", 9), Member("", 0)},
                 {noBeast, Member("", 0), Member("", 0)}});
    // Three parties are loaded, so 0, 4 and -2 all lie outside 1 to 3. Each call still succeeds
    // with party 1 and reports the number it was given once.
    for (const int party : {0, 4, -2}) {
        CSLGUnit* unit = nullptr;
        ASSERT_EQ(EnemyFromParty(party, &unit), S_OK) << party;
        EXPECT_STREQ(unit->GetChara(0)->slgName, "Imp");
        const std::string box = "敵ユニット番号（" + std::to_string(party) + "）が不適切です。3 まで。";
        EXPECT_EQ(reports.Count(box), 1u) << party;
    }
    // The second member's row lies past its table: the first member stays in the party list, no unit.
    const int units = g_SLGUnitCtrl.Side(true).units.GetListCount();
    CSLGUnit* unit = nullptr;
    EXPECT_EQ(EnemyFromParty(2, &unit), E_INVALIDARG);
    EXPECT_EQ(unit, nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.GetListCount(), units);
    const std::vector<CSLGCharacter*> enemies = List(g_SLGUnitCtrl.Side(true).party);
    // Three characters come from the loop above and the fourth from the failed call. That last one
    // belongs to no unit, hence the unit number -1.
    ASSERT_EQ(enemies.size(), 4u);
    EXPECT_EQ(enemies.back()->GetUnitNumber(), -1);
    // A god-beast row past its table leaves no character either.
    EXPECT_EQ(EnemyFromParty(3, &unit), E_INVALIDARG);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).party.GetListCount(), 4);
    // Party 1 is valid, so the missing name is what gets refused.
    EXPECT_EQ(g_SLGUnitCtrl.MakeEnemyUnit(nullptr, nullptr, nullptr, 0, 0, 0, 1, &unit), E_INVALIDARG);
}

TEST_F(SLGUnitCtrlTest, AFullPlaceRefusesTheSeventeenthEnemyUnit)
{
    // One member is enough, since the limit counts units and not characters.
    SetGameData({{Member("E1", 1), Member("", 0), Member("", 0)}});
    for (int i = 0; i < SLG_PLACE_UNITS; ++i) {
        CSLGUnit* unit = nullptr;
        ASSERT_EQ(EnemyFromParty(1, &unit, &Place(1)), S_OK);
    }
    CSLGUnit* unit = nullptr;
    EXPECT_EQ(EnemyFromParty(1, &unit, &Place(1)), E_FAIL);
    EXPECT_EQ(reports.Count("拠点が満員です。 [Place Name : P1 (16/16)]"), 1u);
    // The overload that takes characters directly must respect the same limit. The totals below
    // prove that neither refused call left a unit behind in the place or in the side.
    EXPECT_EQ(g_SLGUnitCtrl.MakeEnemyUnit("e", &Place(1), nullptr, 0, 0, 0, nullptr, nullptr, nullptr, false, false,
                                          &unit),
              E_FAIL);
    EXPECT_EQ(Place(1).GetEnemyUnitCount(), 16);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.GetListCount(), 16);
}

TEST_F(SLGUnitCtrlTest, PlayerCharactersFromTheTablesAndTheirLists)
{
    SetGameData({{Member("E1", 2), Member("", 0), Member("", 0)}});
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    CSLGCharacter* hero = nullptr;
    // Level 0 takes the level from the record, 4, and with it 400 maximum HP from the growth
    // table. The named call below passes 2, which overrides the record.
    ASSERT_EQ(g_SLGUnitCtrl.MakeChara(3, 0, &hero), S_OK);
    EXPECT_STREQ(hero->slgName, "Hero");
    EXPECT_EQ(hero->level, 4);
    EXPECT_EQ(hero->maxHP, 400);
    EXPECT_EQ(hero->godBeast.id, 6u);
    EXPECT_TRUE(hero->IsCastCharacter());
    CSLGCharacter* named = nullptr;
    ASSERT_EQ(g_SLGUnitCtrl.MakeChara("Twin", 3, 2, &named), S_OK);
    EXPECT_EQ(named->level, 2);
    EXPECT_EQ(named->serial, 2);
    // A row past the table leaves no character.
    CSLGCharacter* none = nullptr;
    EXPECT_EQ(g_SLGUnitCtrl.MakeChara(4, 0, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).party.GetListCount(), 2);

    CSLGCharacter* guest = nullptr;
    // Record 0 names enemy row 2, so the character is "Ogre"; a null name falls back to the
    // record's. It joins the player side but keeps the enemy flag and isn't a cast character. Its
    // serial is 3 because the failed call for row 4 used none up.
    ASSERT_EQ(g_SLGUnitCtrl.MakePlayerCharaFromParty(nullptr, *GetMissionPartyTable().GetRecord(0), &guest), S_OK);
    EXPECT_STREQ(guest->slgName, "Ogre");
    EXPECT_EQ(guest->serial, 3);
    EXPECT_EQ(guest->GetSLGFlags(), SLG_CHARA_ENEMY);
    EXPECT_FALSE(guest->IsCastCharacter());

    // The party list first, then the outside list, which is reported.
    ASSERT_EQ(GetPartyUnit(2)->SetChara(named, 1), S_OK);
    // Both characters now share a name, so the search has to choose: the party list wins until the
    // hero is renamed.
    named->SetName("Hero");
    // Moving a character outside also takes it out of its unit, so unit 2 ends up empty.
    ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(named), S_OK);
    EXPECT_EQ(GetPartyUnit(2)->GetCharaCount(), 0);
    // Starts as TRUE so that the check for FALSE proves the search wrote to it. A search without a
    // match resets it to FALSE as well.
    BOOL outside = TRUE;
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("Hero", &outside), hero);
    EXPECT_FALSE(outside);
    hero->SetName("Other");
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("Hero", &outside), named);
    EXPECT_TRUE(outside);
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("Nobody", &outside), nullptr);
    EXPECT_FALSE(outside);
    ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToParty(named), S_OK);
    // A returning character goes to the end of the party list, not back to its former position.
    EXPECT_EQ(List(g_SLGUnitCtrl.Side(false).party).back(), named);
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).outside.GetListCount(), 0);
    EXPECT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(nullptr), E_FAIL);

    // Level-ups and training marks of the party list.
    EXPECT_FALSE(g_SLGUnitCtrl.HasLevelUpChara());
    ASSERT_EQ(GetPartyUnit(4)->SetChara(guest, 0), S_OK);
    guest->slgFlags |= SLG_CHARA_LEVEL_UP;
    CSLGUnit* holder = nullptr;
    EXPECT_EQ(g_SLGUnitCtrl.FindLevelUpChara(&holder), guest);
    EXPECT_EQ(holder, GetPartyUnit(4));
    hero->SetTrainBit(true, 102);
    hero->SetTrainBit(true, 3);
    named->SetTrainBit(true, 102);
    // Bit 102 matches the id of "Ogre", the guest passed in, and is cleared on the other
    // characters of the party. The hero keeps bit 3, while the named character had no other bit
    // and is left with none.
    g_SLGUnitCtrl.ClearTrainBit(guest);
    EXPECT_FALSE(hero->HasTrainBit(102));
    EXPECT_TRUE(hero->HasTrainBits());
    EXPECT_FALSE(named->HasTrainBits());
}

TEST_F(SLGUnitCtrlTest, TheMapListSortsStablyAndUnitsAreDeletedWithOrWithoutTheirCharacters)
{
    // Makes a unit and its one character under the same name, so either can be looked up by it.
    // The lambda returns a value, which rules out gtest's ASSERT macros; EXPECT is used instead.
    const auto unit = [](const char* name, float key) {
        CSLGUnit* made = nullptr;
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, name);
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(name, false, &Place(0), nullptr, 0, 0, 0, chara, nullptr, nullptr, 0, &made),
                  S_OK);
        // This element of display is the key that SortMapUnitList compares.
        made->display[2] = key;
        return made;
    };
    CSLGUnit* const a = unit("a", 2);
    CSLGUnit* const b = unit("b", 1);
    CSLGUnit* const c = unit("c", 2);
    CSLGUnit* const d = unit("d", 1);
    g_SLGUnitCtrl.SortMapUnitList();
    // Keys are a 2, b 1, c 2, d 1. The order is ascending and equal keys keep their former order,
    // so b stays before d and a before c.
    EXPECT_EQ(MapList(), (std::vector<CSLGUnit*>{b, d, a, c}));
    g_SLGUnitCtrl.BringUnitToFront(b);
    // The front is the end of the map list; the other units keep their order.
    EXPECT_EQ(MapList(), (std::vector<CSLGUnit*>{d, a, c, b}));

    CSLGCharacter* const kept = a->GetChara(0);
    // With false as the last argument the character outlives its unit: it stays in the party list
    // but loses its unit number and place. With true, as for unit c below, it is deleted too.
    ASSERT_EQ(g_SLGUnitCtrl.DeleteUnit(a, false, false), S_OK);
    EXPECT_EQ(kept->GetUnitNumber(), -1);
    EXPECT_EQ(kept->placeNumber, -1);
    EXPECT_EQ(kept->place, nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("a", nullptr), kept);
    EXPECT_EQ(MapList(), (std::vector<CSLGUnit*>{d, c, b}));
    EXPECT_EQ(Place(0).GetPlayerUnitCount(), 3);

    ASSERT_EQ(g_SLGUnitCtrl.DeleteUnit(c, false, true), S_OK);
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("c", nullptr), nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).units.GetListCount(), 2);
    // Deleting the last character of a unit takes the unit off its place, but the unit itself
    // remains and can still be read.
    ASSERT_EQ(g_SLGUnitCtrl.DeleteChara(d->GetChara(0), false, nullptr), S_OK);
    EXPECT_EQ(d->GetCharaCount(), 0);
    EXPECT_EQ(d->place, nullptr);

    g_SLGUnitCtrl.ClearSide(false);
    EXPECT_EQ(Place(0).GetPlayerUnitCount(), 0);
    EXPECT_TRUE(MapList().empty());
    // Clearing resets the counters along with the lists, so numbering starts over.
    const CSLGSide& side = g_SLGUnitCtrl.Side(false);
    EXPECT_EQ(side.units.GetListCount(), 0);
    EXPECT_EQ(side.party.GetListCount(), 0);
    EXPECT_EQ(side.charaCounter, 0);
    EXPECT_EQ(side.unitCounter, 0);
}

TEST_F(SLGUnitCtrlTest, EnemyUnitsLoseCharactersAndAreRemovedFromTheMap)
{
    SetGameData({{Member("E1", 1), Member("E1", 2), Member("", 0)}});
    CSLGUnit* unit = nullptr;
    ASSERT_EQ(EnemyFromParty(1, &unit, &Place(0)), S_OK);
    unit->flags |= SLG_UNIT_APPEARING;
    g_SLGUnitCtrl.ClearAppearFlags();
    EXPECT_EQ(unit->flags & SLG_UNIT_APPEARING, 0u);
    EXPECT_EQ(g_SLGUnitCtrl.FindEnemyUnit("enemy"), unit);
    // Slot 0 holds "Imp"; with true the character is deleted and can no longer be found by name,
    // while "Ogre" stays in the unit.
    ASSERT_EQ(g_SLGUnitCtrl.DeleteUnitChara(unit, 0, true), S_OK);
    EXPECT_EQ(unit->GetCharaCount(), 1);
    EXPECT_EQ(g_SLGUnitCtrl.FindEnemyChara("Imp"), nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.DeleteUnitChara(nullptr, 0, true), E_INVALIDARG);

    // A second pointer to the same unit, passed by address. Removing the unit frees what it points
    // to, so the call has to set it to null. The remaining character goes as well, which leaves
    // the enemy party list empty.
    CSLGUnit* acting = unit;
    unit->flags |= SLG_UNIT_ACTING;
    ASSERT_EQ(mcrSLGRemoveUnit(unit, &acting), S_OK);
    EXPECT_EQ(acting, nullptr);
    EXPECT_EQ(Place(0).GetEnemyUnitCount(), 0);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).party.GetListCount(), 0);
    EXPECT_EQ(g_SLGUnitCtrl.FindEnemyUnitByNumber(1), nullptr);
    EXPECT_EQ(mcrSLGLeaveUnit(nullptr), E_INVALIDARG);
}

TEST_F(SLGUnitCtrlTest, LeavingCharactersKeepsOrRestoresThePlace)
{
    const auto chara = [](const char* name) { return g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, name); };
    CSLGCharacter* const a = chara("a");
    CSLGCharacter* const b = chara("b");
    CSLGUnit* unit = nullptr;
    // The characters take slots 0 and 2 with a gap between them, so the unit still holds one after
    // the first has left.
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("u", false, &Place(1), nullptr, 0, 0, 0, a, nullptr, b, 0, &unit), S_OK);
    ASSERT_EQ(mcrSLGPlayerCharToOutSide(unit, 0, true), S_OK);
    EXPECT_EQ(List(g_SLGUnitCtrl.Side(false).outside), (std::vector<CSLGCharacter*>{a}));
    EXPECT_EQ(unit->place, &Place(1));
    // The last character leaves here, yet the unit keeps its place and its slot 0 there, unlike a
    // unit emptied through DeleteChara, which ends up without a place.
    ASSERT_EQ(mcrSLGLeaveChara(unit, 5, false), S_OK);
    EXPECT_EQ(unit->GetCharaCount(), 0);
    // Put back where it stood.
    EXPECT_EQ(unit->place, &Place(1));
    EXPECT_EQ(Place(1).playerUnits[0], unit);
    EXPECT_EQ(mcrSLGPlayerCharToOutSide(nullptr, 0, false), E_INVALIDARG);
    EXPECT_EQ(SetUnitPlace(nullptr, &Place(0), 0), E_INVALIDARG);
}

}  // namespace
