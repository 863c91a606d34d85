/*
 * Saves and loads the whole strategy model and checks it in two ways: a model built through the
 * game's own calls must survive a round trip, and a save written by the fixture must load and be
 * written again byte for byte. The model lives in globals, so it is reset around each test and
 * compared through a text in which places and units appear by name, since their addresses change
 * with a load. Further tests damage a save chunk by chunk and expect the load to fail with the
 * report belonging to that chunk. The save is a row of chunks, mostly a tag, a size, a body and a
 * CRC, and the offsets in the tests follow from that.
 */
#include "Game/slgpart/slgctrl/SLGSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/StrategySaveWriter.h"
#include "support/StrategyMapTest.h"
#include "support/TempFolder.h"

namespace {

// Makes an event factor by hand. For a named kind it also allocates the text, which the factor
// then owns.
SSLGEventFactor Factor(DWORD kind, DWORD value, const std::string& text = "")
{
    SSLGEventFactor factor;
    factor.kind = kind;
    factor.value = value;
    if (kind & SLG_FACTOR_NAMED) {
        // One byte more than the text, so that the copy below brings the terminating zero with it.
        factor.text.reset(new char[text.size() + 1]);
        std::memcpy(factor.text.get(), text.c_str(), text.size() + 1);
    }
    return factor;
}

// Puts the map name in front, because two maps can both have a P1. A missing place becomes "-",
// which keeps the text comparable where a pointer is null.
std::string PlaceText(const CSLGPlace* place)
{
    if (!place)
        return "-";
    return std::string(place->mapEntry ? place->mapEntry->name : "?") + "/" + place->name;
}

std::string UnitText(const CSLGUnit* unit)
{
    return unit ? unit->name : "-";
}

// The head is an anchor and no character itself, so the walk starts behind it. The order of the
// list becomes part of the text, so a load that reverses the list is noticed.
void DescribeCharas(std::ostream& out, const CSLGCharacter& head)
{
    for (const CSLGCharacter* c = head.next; c; c = c->next)
        out << "  chara " << c->slgName << " id " << c->GetId() << " flags " << c->slgFlags << " x "
            << c->GetExtra0() << "," << c->GetExtra1() << " ip " << c->ipShare << " hp " << c->GetHP() << "/"
            << c->GetMaxHP() << " unit " << c->GetUnitNumber() << "." << c->GetRoleNumber() << " at "
            << PlaceText(c->place) << "\n";
}

void DescribeFactor(std::ostream& out, const SSLGEventFactor& f)
{
    out << " [" << f.kind << " " << f.value << " " << f.Text() << "]";
}

// Everything the save carries, with places and units by name.
std::string DescribeModel()
{
    // Two models count as equal if these texts are equal. A field that is added to the save needs
    // a place here too, or the round trip does not compare its meaning, just its bytes.
    std::ostringstream out;
    const CSLGCtrl& c = g_SLGCtrl;
    out << "ctrl " << c.stateFlags << " " << c.missionIT << " " << c.totalIT << " " << c.gatheredMana << " "
        << c.manaPool << " " << c.manaStock << " " << c.manaRate << " " << c.baseManaRate << " " << c.manaCarry << " "
        << c.GetActiveSceneName() << " " << PlaceText(c.defaultPlace) << " " << c.bgm << " " << c.cameraDistance;
    for (int i = 0; i < 3; ++i)
        out << " " << c.cameraOffset[i] << " " << c.lookAt[i] << " " << c.cameraAngles[i];
    out << " acting " << UnitText(c.GetActiveUnit()) << " at " << PlaceText(c.activePlace);
    for (int i = 0; i < SLG_SNAPSHOT_SLOTS; ++i)
        out << " " << c.GetSnapshot(i).chara << ":" << c.GetSnapshot(i).hp;
    out << " battle " << c.battleFought << " " << c.battleResult << " " << UnitText(c.battleAttacker) << " "
        << UnitText(c.battleDefender) << " eso " << c.GetEsoFile() << " " << c.GetEsoComposition() << " "
        << PlaceText(c.effectPlace) << " owners " << c.playerOwner;
    for (int i = 0; i < SLG_OWNER_COUNT; ++i)
        out << c.GetOwnerType(i);
    out << " " << c.captureCount << " " << c.defeatCount << " " << c.GetMissionID() << "\n";
    out << "current " << g_SLGPlaceCtrl.GetCurrentMapName() << "\n";
    // Walks all visited maps and not just the current one, since the save has to carry the owners
    // and constructions of maps that were left.
    for (int e = 0; e < g_SLGPlaceCtrl.GetMapEntryCount(); ++e) {
        const SLGMapEntry& map = g_SLGPlaceCtrl.GetMapEntry(e);
        out << "map " << map.name << " " << map.count << "\n";
        for (int i = 0; i < map.count; ++i) {
            const CSLGPlace& p = map.places[i];
            // Marks the places that have data. That tells the open map from those that were merely
            // visited, and the difference has to survive the load.
            out << " place " << p.name << (p.data ? " data" : "") << " " << p.flags << " " << p.owner;
            for (int s = 0; s < SLG_PLACE_BUILDINGS; ++s)
                out << " " << p.extraWords[s] << "/" << p.buildings[s].word << "/" << p.buildings[s].level << "/"
                    << p.buildings[s].third << "/" << p.constructions[s].progress << "/" << p.constructions[s].target;
            for (const CSLGPlace* other : p.protection)
                out << " " << PlaceText(other);
            // Empty slots are printed as well, so a unit that returns in a different slot changes
            // the text.
            for (const CSLGUnit* unit : p.playerUnits)
                out << " " << UnitText(unit);
            for (const CSLGUnit* unit : p.enemyUnits)
                out << " " << UnitText(unit);
            out << "\n";
        }
    }
    for (const bool enemy : {false, true}) {
        const CSLGSide& side = g_SLGUnitCtrl.Side(enemy);
        out << "side " << enemy << " " << side.charaCounter << " " << side.unitCounter << "\n";
        DescribeCharas(out, side.party);
        out << " outside\n";
        DescribeCharas(out, side.outside);
        // The side's own unit entry serves as the anchor of the list, as the head does for the
        // characters.
        for (const CSLGUnit* u = side.units.sideNext; u; u = u->sideNext) {
            out << "  unit " << u->number << " " << u->name << " " << u->moveRoutine << " " << u->roleRoutine << " "
                << u->stayCount << " " << u->infoValue << " " << u->spareWord << " " << u->owner << " " << u->ip << " "
                << u->flags << " " << PlaceText(u->place) << " " << PlaceText(u->previousPlace) << " "
                << PlaceText(u->targetPlace) << " " << PlaceText(u->reservedPlace) << " "
                << PlaceText(u->aiTargetPlace);
            for (const CSLGCharacter* chara : u->slots)
                out << " " << (chara ? chara->slgName : "-");
            out << "\n";
        }
    }
    // Player units are numbered from 1. This lookup is separate from the list of the side above,
    // so both ways to a unit are compared.
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n)
        out << "player unit " << n << " " << UnitText(g_SLGUnitCtrl.GetPlayerUnit(n)) << "\n";
    for (int list = 0; list < CSLGEventStack::ListCount; ++list)
        for (const SSLGEventStackInf* e = g_SLGEventStack.First(static_cast<CSLGEventStack::List>(list)); e;
             e = e->next) {
            out << "event " << list << " " << e->key << " " << e->trigger << " " << e->condition;
            DescribeFactor(out, e->compare);
            for (int i = 0; i < e->ElementCount(); ++i)
                DescribeFactor(out, e->elements[static_cast<size_t>(i)]);
            // Adds how many events carry this pair of names over the stacks, so a lost or doubled
            // copy shows up at each event of that name.
            out << " named " << g_SLGEventStack.CountNamed(e->nameA, e->nameB) << "\n";
        }
    // Tutorial items are numbered from 1, with the count as the last valid number.
    for (int n = 1; n <= g_SLGTutorialList.GetCount(); ++n) {
        const SLGTutorialItem& item = *g_SLGTutorialList.GetItem(n);
        out << "tutorial " << item.text1 << "|" << item.text2 << "|" << item.text3 << "\n";
    }
    return out.str();
}

// Gives the tests an archive with two maps, a temporary folder for the save file, and helpers to
// save, load and build a model.
class SLGSaveTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        // The model is global and would otherwise still hold what an earlier test left in it.
        SLGResetModel();
        // Loading a save opens its active map by name, so both maps have to be in the archive
        // before a test loads anything.
        MapArchive({{"mapA.wed", MapDesc::WithPlaces(4).Link(0, 1).Link(1, 2).Link(2, 3)},
                    {"mapB.wed", MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2)}})
            .Write(globals.data.Host("WED.arc"));
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the model goes first, while the environment of the base
        // class still stands.
        SLGResetModel();
        StrategyMapTest::TearDown();
    }

    // Writes the model to a file and returns the bytes of that file.
    std::vector<BYTE> Save()
    {
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("slg.bin").c_str(), true, true, true), S_OK);
        EXPECT_EQ(SGLSave(&file), S_OK);
        // Closed before the file is read back, so the bytes are those of the finished file.
        file.Close();
        return folder.ReadBytes("slg.bin");
    }
    // Returns the result of the load instead of checking it, because the tests with damaged saves
    // expect a failure. The file itself must open in either case.
    HRESULT Load(const std::vector<BYTE>& bytes)
    {
        folder.WriteBytes("slg.bin", bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("slg.bin").c_str(), true, false, false), S_OK);
        return SGLLoad(&file);
    }

    // Puts a character into a unit and derives its further words from the id. With id 20 it has 60
    // as extra word and 25 as IP share, so mixed-up characters are noticed after a load.
    static CSLGCharacter* Chara(CSLGUnit* unit, UINT slot, const char* name, DWORD id, int hp)
    {
        CSLGCharacter* const chara = CharaIn(unit, slot, hp, 100, name);
        chara->SetId(id);
        // The side mark of the character follows the unit it joins.
        if (unit->IsEnemy())
            chara->slgFlags |= SLG_CHARA_ENEMY;
        chara->SetExtra0(static_cast<int>(id) * 3);
        chara->ipShare = static_cast<int>(id) + 5;
        return chara;
    }

    // A running mission: two maps, the first visited twice, units of both sides, events and tutorials.
    void BuildModel()
    {
        // The order mapA, mapB, mapA leaves two map entries, of which mapA is current and has
        // place data. What is set on mapB in between has to be saved although that map is closed.
        ASSERT_EQ(mcrSLGOpenActiveScene("mapA.wed"), S_OK);
        Place(1).owner = 3;
        ASSERT_EQ(mcrSLGOpenActiveScene("mapB.wed"), S_OK);
        Place(2).owner = 4;
        Place(2).flags = SLG_PLACE_FLAG_CLOSED;
        ASSERT_EQ(mcrSLGOpenActiveScene("mapA.wed"), S_OK);
        Place(1).StartConstruction(300, 2, 1, 5, 0);
        // Stops at 120 of 300, so that progress and target are both saved with values of their
        // own.
        Place(1).AdvanceConstruction(120);
        Place(0).extraWords[3] = 9;
        Place(2).protection[1] = &Place(3);

        // Creates the numbered player units, which the loop below fetches by number.
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n) {
            CSLGUnit* const unit = g_SLGUnitCtrl.GetPlayerUnit(n);
            Chara(unit, 0, ("hero" + std::to_string(n)).c_str(), static_cast<DWORD>(n), 50 + n);
            // Each unit gets different values, such as 300 IP and 53 hit points for unit 3, so
            // that exchanged records do not go unnoticed.
            unit->SetIP(100 * n);
            unit->moveRoutine = static_cast<DWORD>(n);
            // Units 1 to 5 go to the places 1, 2, 3, 0 and 1. The remaining ones stay without a
            // place, which the save must be able to express as well.
            if (n < 6) {
                ASSERT_EQ(SetUnitPlace(unit, &Place(n % 4), 2), S_OK);
            }
        }
        CSLGUnit* const first = g_SLGUnitCtrl.GetPlayerUnit(1);
        Chara(first, 2, "second", 20, 40);
        // Joins the party first and is then moved out, so that the separate list of characters
        // outside is not empty.
        CSLGCharacter* const spare = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "spare");
        ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(spare), S_OK);
        // Three different places, so that a load that swaps the target, the reserved place and the
        // AI target is found out.
        first->targetPlace = &Place(2);
        first->reservedPlace = &Place(3);
        first->aiTargetPlace = &Place(0);
        for (int n = 1; n <= 3; ++n) {
            CSLGUnit* foe = nullptr;
            ASSERT_EQ(g_SLGUnitCtrl.MakeUnit(("foe" + std::to_string(n)).c_str(), true, &Place(3), &Place(0), 4, 200,
                                             3, nullptr, nullptr, nullptr, 0, &foe),
                      S_OK);
            // Each enemy has its character in another slot, 0, 1 and 2, leaving empty slots before
            // it in the second and third unit.
            Chara(foe, static_cast<UINT>(n - 1), ("oni" + std::to_string(n)).c_str(), static_cast<DWORD>(30 + n), 60);
            foe->roleRoutine = 7;
            foe->infoValue = 12;
        }

        CSLGCtrl& ctrl = g_SLGCtrl;
        // Making the unit the acting one records the hit points of its characters. It has to come
        // before the damage below, otherwise the snapshot would hold 10 instead of 51.
        ctrl.SetActiveUnit(first);
        // The snapshot is of before the damage.
        first->GetChara(0)->SetHP(10);
        ctrl.activePlace = &Place(2);
        ctrl.stateFlags = SLG_STATE_IT_EVENT | SLG_STATE_SCRIPT_MARK;
        ctrl.SetIT(12, 340);
        ctrl.SetMana(100, 50, 7);
        ctrl.gatheredMana = 33;
        ctrl.baseManaRate = 4;
        ctrl.manaCarry = 0.25f;
        ctrl.bgm = 11;
        ctrl.cameraDistance = 1.5f;
        ctrl.cameraOffset[1] = 2.5f;
        ctrl.lookAt[2] = -3.0f;
        ctrl.cameraAngles[0] = 0.75f;
        ctrl.defaultPlace = &Place(0);
        ctrl.battleFought = 1;
        ctrl.battleResult = 2;
        ctrl.battleAttacker = g_SLGUnitCtrl.GetPlayerUnit(2);
        ctrl.battleDefender = g_SLGUnitCtrl.FindEnemyUnit("foe2");
        ctrl.SetPlayEso("ef01.eso", "burst");
        ctrl.SetPlayEsoPlace(&Place(1));
        ctrl.playerOwner = 5;
        // Two owners far apart in the table. A shift of the table by one entry would move both.
        ctrl.SetOwnerType(3, EALLIENCETYPE_Enemy);
        ctrl.SetOwnerType(47, EALLIENCETYPE_Player);
        ctrl.captureCount = 6;
        ctrl.defeatCount = 2;

        // Shared by several of the events below as the value they compare with.
        const SSLGEventFactor number = Factor(SLG_FACTOR_NUMBER, 30);
        const SSLGEventFactor elements[] = {Factor(SLG_FACTOR_PLACE_NAME, 2, "P1"), Factor(SLG_FACTOR_NUMBER, 4)};
        constexpr DWORD always = SLG_COMBINE_ALWAYS | SLG_COMPARE_EQUAL;
        // Together the four registrations put an event on each of the lists for steps, moves, the
        // end of a battle and the end of a move, with none, one or two elements.
        ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_IT | SLG_CHECK_IT_TOTAL, always, number, 0, nullptr, "it", "a"), S_OK);
        ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_MOVE | SLG_CHECK_CONTACT, SLG_COMBINE_ALL | SLG_COMPARE_EQUAL,
                                         Factor(SLG_FACTOR_CHARA_NAME, 5, "hero1"), 2, elements, "move", "b"),
                  S_OK);
        ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_AFTER_BATTLE | SLG_CHECK_BATTLE_RESULT, always, number, 0, nullptr,
                                         "battle", "c"),
                  S_OK);
        ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_AFTER_MOVE | SLG_CHECK_OCCUPATION, SLG_COMBINE_ANY | SLG_COMPARE_EQUAL,
                                         number, 1, elements, "after", "d"),
                  S_OK);
        // Fired copies wait in the order they fired.
        ASSERT_EQ(g_SLGEventStack.EventStackLink(*g_SLGEventStack.First(CSLGEventStack::Move)), S_OK);
        // Fired after the move event, although the step event was registered before it. The
        // waiting stack has to keep the order of firing.
        ASSERT_EQ(g_SLGEventStack.EventStackLink(*g_SLGEventStack.First(CSLGEventStack::IT)), S_OK);

        ASSERT_EQ(g_SLGTutorialList.Add("Moving", "tut_move", "move"), S_OK);
        ASSERT_EQ(g_SLGTutorialList.Add("Building", "tut_build", "build"), S_OK);
    }

    // Holds the save file that Save writes and Load reads.
    TempFolder folder;
};

// Compares twice: the text shows that the model means the same, and the bytes of the second save
// show that nothing the format carries has changed.
TEST_F(SLGSaveTest, ARunningModelComesBackWholeAndSavesTheSameBytesAgain)
{
    BuildModel();
    const std::string before = DescribeModel();
    const std::vector<BYTE> bytes = Save();
    // Without the reset the load could pass by leaving the old model in place.
    SLGResetModel();
    ASSERT_EQ(Load(bytes), S_OK);
    EXPECT_EQ(DescribeModel(), before);
    EXPECT_EQ(Save(), bytes);

    // The acting unit keeps its recorded snapshot, not one of its hit points now.
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(0).hp, 51);
    // The damage done after the snapshot is kept too: 10 hit points now against the recorded 51. A
    // load that took a new snapshot when it restores the acting unit would give 10 for both.
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit()->GetChara(0)->GetHP(), 10);
    EXPECT_TRUE(g_SLGCtrl.GetActiveUnit()->flags & SLG_UNIT_ACTING);
    // Fired copies are back on the waiting stack in their order, loaded without the existence checks.
    const SSLGEventStackInf* waiting = g_SLGEventStack.GetWaitStack();
    ASSERT_NE(waiting, nullptr);
    // The move event fired first and therefore stands first.
    EXPECT_STREQ(waiting->nameA, "move");
    ASSERT_NE(waiting->next, nullptr);
    EXPECT_STREQ(waiting->next->nameA, "it");
    // The other map's places stay without place data until it is opened.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlaceInMap("mapB.wed", "P2")->data, nullptr);
    // The owner set during the short visit is there, although the place has no data at the moment.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlaceInMap("mapB.wed", "P2")->owner, 4);
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlaceInMap("mapA.wed", "P1")->constructions[0].progress, 120u);
}

// The save form of a character in a unit on a place of the active map, as joining the unit leaves it.
CharaSave CharaInUnit(DWORD id, int unit, int role, int place)
{
    CharaSave save;
    save.row.id = id;
    save.unitNumber = unit;
    save.roleNumber = role;
    save.placeNumber = place;
    // A place of -1 means none, and the name then stays as the fixture leaves it. Otherwise number
    // and name have to agree, since the save is compared byte for byte.
    if (place >= 0)
        save.placeName = "P" + std::to_string(place);
    return save;
}

SlgPlaceFields PlaceNamed(const std::string& name)
{
    SlgPlaceFields place;
    place.name = name;
    return place;
}

// The name and flags belong to the record around the character, while the save form goes in as a
// whole behind them.
SlgCharaFields CharaRecord(const std::string& name, DWORD flags, const CharaSave& save)
{
    SlgCharaFields chara;
    chara.name = name;
    chara.flags = flags;
    chara.save = save;
    return chara;
}

// Fills in what the units of this save have in common. A test that needs flags, IP or targets sets
// them on the result.
SlgUnitFields UnitOnMapA(DWORD number, const std::string& name, const std::string& place, const std::string& previous)
{
    SlgUnitFields unit;
    unit.number = number;
    unit.name = name;
    unit.map = "mapA.wed";
    unit.place = place;
    unit.previousPlace = previous;
    return unit;
}

// A small mission as the fixture writes it: one map, a unit of each side, one event of each kind of list.
StrategySaveFields SmallSave()
{
    // The numbers in this save depend on each other: unit, role and place of a character must fit
    // the units below, or writing the loaded model would not give the same bytes.
    StrategySaveFields s;
    s.control.activeScene = "mapA.wed";
    s.control.activeUnit = "u1";
    s.control.activePlace = "P2";
    // The first slot records character 11 with 77 hit points, the two others are marked unused by
    // -1.
    s.control.snapshot[0][0] = 11;
    s.control.snapshot[0][1] = 77;
    s.control.snapshot[1][0] = s.control.snapshot[2][0] = -1;
    s.control.snapshot[1][1] = s.control.snapshot[2][1] = -1;
    s.control.defaultPlace = "P0";
    s.control.ownerTypes[47] = 1;
    s.control.totalIT = 99;
    SlgMapFields map{"mapA.wed", {}};
    for (int i = 0; i < 4; ++i)
        map.places.push_back(PlaceNamed("P" + std::to_string(i)));
    // The top bit marks building 3 as still under construction; the pair below is its progress, 40
    // of 90.
    map.places[1].buildings[0][0] = 3 | 0x80000000u;
    map.places[1].buildings[0][1] = 2;
    map.places[1].constructions[0][0] = 40;
    map.places[1].constructions[0][1] = 90;
    map.places[3].protection[0] = "P2";
    s.maps.push_back(map);
    // The further words are also the save form's own, which is read last.
    s.playerParty.push_back(CharaRecord("hero", 0, CharaInUnit(11, 1, 0, 2)));
    // The same two words are stored in the record and again in the save form. Both are set,
    // because the form is read last and would otherwise overwrite them.
    s.playerParty[0].extra0 = s.playerParty[0].save.extra[0] = 4;
    s.playerParty[0].extra1 = s.playerParty[0].save.extra[1] = 5;
    s.playerParty[0].ipShare = 6;
    // Role 1 of unit 2. No character takes role 0 there, so the slot must come from the stored
    // role and not from the order of the records.
    s.playerParty.push_back(CharaRecord("mate", 0, CharaInUnit(12, 2, 1, 2)));
    // Outside all units, which is written as -1 for unit, role and place.
    s.playerOutside.push_back(CharaRecord("spare", 0, CharaInUnit(13, -1, -1, -1)));
    s.enemyParty.push_back(CharaRecord("oni", 0x40000000u, CharaInUnit(31, 1, 0, 3)));
    // Three characters, counting the one outside, and two units. The enemy side has one of each.
    s.playerCounters[0] = 3;
    s.playerCounters[1] = 2;
    s.enemyCounters[0] = 1;
    s.enemyCounters[1] = 1;
    SlgUnitFields u1 = UnitOnMapA(1, "u1", "P2", "P1");
    u1.flags = 0x80000000u;
    u1.ip = 300;
    // Both player units are on P2, but u1 is the acting one, which the load treats differently
    // when it stations the units.
    s.playerUnits = {u1, UnitOnMapA(2, "u2", "P2", "P2")};
    SlgUnitFields foe = UnitOnMapA(1, "foe", "P3", "P3");
    foe.flags = 0x40000000u;
    foe.words[5] = 3;
    foe.targetPlace = "P0";
    s.enemyUnits = {foe};
    // A unit name and a place that do not exist: loaded events are not checked.
    SlgEventFields fired{0x80000000u | 0x10000u | 1, 8, {0x2, 5, "ghost"}, -1, {{0x100, 2, "P9"}}, "ev", "one"};
    // List 0 holds the waiting events. For a named factor the value is the length of its text, 5
    // for "ghost" and 2 for "P9".
    s.events[0].push_back(fired);
    SlgEventFields it = fired;
    // The copy for the step list differs from the fired event in the top bit of the trigger alone.
    it.trigger = 0x10000u | 1;
    s.events[1].push_back(it);
    s.tutorials.push_back({"Moving", "tut_move", "move"});
    return s;
}

// Compares the written bytes as a whole with the fixture, then picks single fields by offset, so
// that an error shared by reader and writer does not pass.
TEST_F(SLGSaveTest, TheChunksFollowTheDocumentedLayout)
{
    // Every fixed body size the reader checks is the documented one.
    const std::pair<DWORD, size_t> sizes[] = {
        {SLG_SAVE_CTRL_SIZE, SlgControlBody({}).size()},   {SLG_SAVE_MAP_SIZE, SlgMapBody("", 0).size()},
        {SLG_SAVE_PLACE_SIZE, SlgPlaceBody({}).size()},    {SLG_SAVE_CHARA_SIZE, SlgCharaBody({}).size()},
        {SLG_SAVE_UNIT_SIZE, SlgUnitBody({}).size()},      {SLG_SAVE_EVENT_SIZE, SlgEventBody({}).size()},
        {SLG_SAVE_FACTOR_SIZE, SlgFactorBody({}).size()},  {SLG_SAVE_TUTORIAL_MIN_SIZE, SlgTutorialBody({}).size()},
        {SLG_SAVE_CHARA_HEAD_SIZE, 8},                     {SLG_SAVE_UNIT_HEAD_SIZE, 76},
        {SLG_SAVE_EVENT_HEAD_SIZE, 4},                     {SLG_SAVE_TUTORIAL_HEAD_SIZE, 4},
    };
    for (const auto& [constant, documented] : sizes)
        EXPECT_EQ(constant, documented);
    const std::vector<BYTE> written = StrategySaveBytes(SmallSave());
    ASSERT_EQ(Load(written), S_OK);
    const std::vector<BYTE> bytes = Save();
    // Load and Save together have to reproduce the save of the fixture exactly, including the
    // fields that no line below samples.
    EXPECT_EQ(bytes, written);

    // Samples of the control record, the first place record and the first unit record.
    ASSERT_GT(bytes.size(), 3000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SLGC");
    // A chunk starts with four bytes of tag and four of size, so its body begins at 8. The size
    // covers the body without the CRC.
    EXPECT_EQ(LoadLe32(bytes.data() + 4), SLG_SAVE_CTRL_SIZE);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 8 + 412), "u1");
    // The owner types start at 1288 with four bytes each, so owner 47 is at 1288 + 188 = 1476.
    EXPECT_EQ(LoadLe32(bytes.data() + 8 + 1288 + 4 * 47), 1u);
    EXPECT_EQ(LoadLe32(bytes.data() + 8 + 8), 99u);
    // The CRC is taken over the body alone, without tag and size, and lies directly behind it in
    // two bytes.
    const WORD crc = Crc16(bytes.data() + 8, SLG_SAVE_CTRL_SIZE, nullptr);
    EXPECT_EQ(LoadLe16(bytes.data() + 8 + SLG_SAVE_CTRL_SIZE), crc);
    const size_t plce = 8 + SLG_SAVE_CTRL_SIZE + 2;
    EXPECT_EQ(std::string(bytes.begin() + plce, bytes.begin() + plce + 4), "PLCE");
    // The list chunk consists of its tag and a count and has neither a body nor a CRC, so the next
    // chunk follows after 8 bytes.
    EXPECT_EQ(std::string(bytes.begin() + plce + 8, bytes.begin() + plce + 12), "PLCC");
    // Steps over the list head, the map chunk and the place chunk of P0. The two chunks take 8
    // bytes of head and 2 of CRC each in addition to their body.
    const size_t second = plce + 8 + 8 + SLG_SAVE_MAP_SIZE + 2 + 8 + SLG_SAVE_PLACE_SIZE + 2;
    EXPECT_EQ(std::string(bytes.begin() + second, bytes.begin() + second + 4), "PLCD");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + second + 8), "P1");
    // The building slots begin at 108 with three words each. Eight slots take 96 bytes, so the
    // constructions begin at 204, and the target is the second word there.
    EXPECT_EQ(LoadLe32(bytes.data() + second + 8 + 108), 3 | 0x80000000u);
    EXPECT_EQ(LoadLe32(bytes.data() + second + 8 + 204 + 4), 90u);
    const std::string text(bytes.begin(), bytes.end());
    // Finds the first unit record, which is that of u1, as the player units are written before the
    // enemy's.
    const size_t unit = text.find("UNPD");
    ASSERT_NE(unit, std::string::npos);
    EXPECT_EQ(LoadLe32(bytes.data() + unit + 4), SLG_SAVE_UNIT_SIZE);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + unit + 8 + 100), "mapA.wed");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + unit + 8 + 228), "P1");
    EXPECT_EQ(LoadLe32(bytes.data() + unit + 8 + 92), 300u);
}

// Loads the save of the fixture into an empty model and checks that names have become pointers to
// the right places, units and characters.
TEST_F(SLGSaveTest, LoadingRebuildsByNameAndStationsAllButTheActingUnitOnTheActingPlace)
{
    ASSERT_EQ(Load(StrategySaveBytes(SmallSave())), S_OK);
    CSLGUnit* const u1 = g_SLGUnitCtrl.FindPlayerUnit("u1");
    CSLGUnit* const u2 = g_SLGUnitCtrl.FindPlayerUnit("u2");
    ASSERT_TRUE(u1 && u2);
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), u1);
    EXPECT_EQ(u1->place, g_SLGPlaceCtrl.FindPlace("P2"));
    EXPECT_EQ(u1->previousPlace, g_SLGPlaceCtrl.FindPlace("P1"));
    // u1 has P2 as its place too, but as the acting unit it is left out of the list of the active
    // place, so u2 stands in the first slot.
    EXPECT_EQ(Place(2).playerUnits[0], u2);
    EXPECT_EQ(Place(2).playerUnits[1], nullptr);
    EXPECT_EQ(Place(3).enemyUnits[0], g_SLGUnitCtrl.FindEnemyUnit("foe"));
    EXPECT_EQ(Place(3).protection[0], &Place(2));
    EXPECT_TRUE(Place(1).IsUnderConstruction(0));
    EXPECT_EQ(Place(1).constructions[0].progress, 40u);
    EXPECT_EQ(g_SLGUnitCtrl.GetPlayerUnit(2), u2);
    EXPECT_STREQ(u1->GetChara(0)->slgName, "hero");
    // Placed by the role number of the record: role 1 is slot 1, although this is the sole
    // character of the unit.
    EXPECT_STREQ(u2->GetChara(1)->slgName, "mate");
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).outside.next->GetUnitNumber(), -1);
    // The characters of the party and the one outside share this counter.
    EXPECT_EQ(g_SLGUnitCtrl.Side(false).charaCounter, 3);
    // The recorded value of the save, not one worked out from the loaded character.
    EXPECT_EQ(g_SLGCtrl.GetSnapshot(0).hp, 77);
    EXPECT_EQ(g_SLGCtrl.defaultPlace, &Place(0));
    // The events came back although their factors name nothing that exists.
    ASSERT_NE(g_SLGEventStack.GetWaitStack(), nullptr);
    EXPECT_STREQ(g_SLGEventStack.GetWaitStack()->elements[0].Text(), "P9");
    // The waiting copy and the event on the step list carry the same names and are both counted.
    EXPECT_EQ(g_SLGEventStack.CountNamed("ev", "one"), 2);
}

// The smallest save: all lists are present with a count of 0, apart from one tutorial entry
// without any text.
TEST_F(SLGSaveTest, AnEmptyModelWritesEmptyListsAndATutorialOfEmptyTextsTwelveBytes)
{
    ASSERT_EQ(g_SLGTutorialList.Add("", "", ""), S_OK);
    const std::vector<BYTE> bytes = Save();
    StrategySaveFields empty;
    empty.tutorials.push_back({});
    // The comparison starts behind the control record, so the fixture's control values need not
    // match those of a freshly reset model.
    const size_t plce = 8 + SLG_SAVE_CTRL_SIZE + 2;
    const std::vector<BYTE> expected = StrategySaveBytes(empty);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + plce, bytes.end()),
              std::vector<BYTE>(expected.begin() + plce, expected.end()));
    // The length is given because the text contains zero bytes, at which a plain string would end.
    // The list of places is empty, so the characters follow directly after its count.
    EXPECT_EQ(std::string(bytes.begin() + plce, bytes.begin() + plce + 12), std::string("PLCE\0\0\0\0CHRP", 12));
    const std::string text(bytes.begin(), bytes.end());
    const size_t tuda = text.find("TUDA");
    ASSERT_NE(tuda, std::string::npos);
    // Three lengths of four bytes each, all 0, and no text behind them.
    EXPECT_EQ(LoadLe32(bytes.data() + tuda + 4), 12u);
    EXPECT_EQ(LoadLe32(bytes.data() + text.find("EVB ") + 8), 0u);
}

// The third text serves as the key of an entry. The rule holds for entries added by a call as well
// as for loaded ones.
TEST_F(SLGSaveTest, TutorialEntriesAreToldApartByTheirThirdText)
{
    EXPECT_EQ(g_SLGTutorialList.Add("a", "b", "c"), S_OK);
    // Title and second text are new, but the key "c" exists already. The entry is refused with 1,
    // which is a success code and no failure.
    EXPECT_EQ(g_SLGTutorialList.Add("x", "y", "c"), 1);
    // Null texts are taken as empty ones, and an entry made of them counts like any other.
    EXPECT_EQ(g_SLGTutorialList.Add(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(g_SLGTutorialList.GetCount(), 2);
    EXPECT_EQ(g_SLGTutorialList.GetItem(0), nullptr);
    EXPECT_EQ(g_SLGTutorialList.GetItem(1)->text1, "a");
    EXPECT_EQ(g_SLGTutorialList.GetItem(2)->text3, "");
    EXPECT_EQ(g_SLGTutorialList.GetItem(3), nullptr);

    StrategySaveFields save;
    // Two records with one key, as a save may contain them. The load succeeds, keeps the first and
    // drops the second.
    save.tutorials = {{"one", "l1", "same"}, {"two", "l2", "same"}};
    ASSERT_EQ(Load(StrategySaveBytes(save)), S_OK);
    ASSERT_EQ(g_SLGTutorialList.GetCount(), 1);
    EXPECT_EQ(g_SLGTutorialList.GetItem(1)->text1, "one");
    // A new game empties it.
    ASSERT_EQ(TaskLocalSaveDefault(), S_OK);
    EXPECT_EQ(g_SLGTutorialList.GetCount(), 0);
}

// Replaces the first chunk with the tag by another.
std::vector<BYTE> Replaced(const std::vector<BYTE>& save, const std::string& tag, const std::vector<BYTE>& chunk)
{
    // The tag is searched as text in the whole save, so a name that contains the tag and comes
    // earlier would be hit instead of the chunk.
    const std::string text(save.begin(), save.end());
    const size_t at = text.find(tag);
    // The list of places ends after its count. The others have their size at byte 4 and are 8
    // bytes of head, the body and 2 bytes of CRC long.
    const size_t size = tag == "PLCE" ? 8 : 8 + LoadLe32(save.data() + at + 4) + 2;
    std::vector<BYTE> out(save.begin(), save.begin() + static_cast<long>(at));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), save.begin() + static_cast<long>(at + size), save.end());
    return out;
}

// Most cases change one thing in a good save and keep the CRC of the altered chunk right, so that
// the reader gets past the checksum to the check that is meant.
TEST_F(SLGSaveTest, DamagedSavesFailWithTheirMessageOrLoadAsFarAsTheFieldsHold)
{
    const StrategySaveFields base = SmallSave();
    const std::vector<BYTE> good = StrategySaveBytes(base);
    std::vector<BYTE> badCrc = good;
    // Byte 100 lies in the body of the control record. One flipped bit there no longer agrees with
    // the stored CRC.
    badCrc[100] ^= 1;
    StrategySaveFields elements = base;
    elements.events[1][0].elements.assign(17, {1, 1, ""});
    StrategySaveFields wrongCount = base;
    // Announces two elements while one is written, so the reader finds something else where the
    // second factor should be.
    wrongCount.events[1][0].statedCount = 2;
    std::vector<BYTE> tuda = SlgTutorialBody({"a", "b", "c"});
    // The first length says 5 while its text has one character. The three lengths then no longer
    // add up to the size of the body.
    StoreLe32(tuda.data(), 5);
    StrategySaveFields badForm = base;
    badForm.enemyParty[0].damage = CharaSaveDamage::RecordCrc;
    StrategySaveFields noUnit = base;
    // The save has the player units 1 and 2, so this character names a unit that does not exist.
    noUnit.playerParty[1].save.unitNumber = 5;
    // Each case names a part of the report expected for it. The huge counts check that a number
    // from the file is refused with a report before the load relies on it.
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        const char* message;
    } cases[] = {
        {"tag", Replaced(good, "SLGC", SlgChunkBytes("SLGX", SlgControlBody(base.control))), "チャンクＩＤが異なっています"},
        {"size", Replaced(good, "PLCD", SlgChunkBytes("PLCD", std::vector<BYTE>(843))), "チャンクサイズが異なっています"},
        {"crc", badCrc, "ＣＲＣが異なります"},
        {"map count", Replaced(good, "PLCE", SlgCountBytes("PLCE", 0x7FFFFFFF)), "ヘッダの読み込みに失敗しました"},
        {"place count", Replaced(good, "PLCC", SlgChunkBytes("PLCC", SlgMapBody("mapA.wed", 0xFFFFFFFF))),
         "new SPlaceWriteData"},
        {"chara count", Replaced(good, "CHRP", SlgHeadChunk("CHRP", {0x40000000, 0x40000000}, 8)),
         "プレイヤーキャラクタ情報のヘッダの読み込みに失敗しました"},
        {"unit count", Replaced(good, "UNTE", SlgHeadChunk("UNTE", {0xFFFFFFFF, 0, 0}, 76)),
         "ユニットのヘッダの読み込みに失敗しました"},
        {"event count", Replaced(good, "EVM ", SlgHeadChunk("EVM ", {0x10000000}, 4)),
         "移動イベントスタックのヘッダ読み込みに失敗"},
        {"tutorial count", Replaced(good, "TURL", SlgHeadChunk("TURL", {0xFFFFFFF0}, 4)),
         "チュートリアルデータのヘッダの読み込みに失敗しました"},
        {"17 elements", StrategySaveBytes(elements), "イベントファクタＡパートの読み込みに失敗"},
        {"missing factor", StrategySaveBytes(wrongCount), "イベントファクタＢパートの読み込みに失敗"},
        {"tutorial lengths", Replaced(good, "TUDA", SlgChunkBytes("TUDA", tuda)), "チュートリアルデータの読み込みに失敗"},
        {"character's unit", StrategySaveBytes(noUnit), "指定された番号のユニットは存在していません"},
        {"character's form", StrategySaveBytes(badForm), "キャラクタ (oni) 情報の読み込みに失敗しました。[2/2] [1/1]"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so the count covers the reports of this load and not those
        // of the cases before.
        const ReportRecorder recorder;
        EXPECT_EQ(Load(c.bytes), E_FAIL) << c.name;
        EXPECT_EQ(recorder.Count(c.message), 1u) << c.name;
    }
    // Cut anywhere, the load fails.
    for (size_t size = 0; size < good.size(); size += 13)
        EXPECT_TRUE(FAILED(Load(std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(size))))) << size;
}

// Stores the two CRC bytes in the wrong order and expects a refusal, then does the same where both
// bytes are equal and the order cannot matter.
TEST_F(SLGSaveTest, TheStoredCrcIsLowByteFirst)
{
    // High byte first fails, unless both bytes are equal.
    SlgControlFields control;
    WORD crc = 0;
    // Raises a harmless counter until the two bytes of the CRC differ. With equal bytes the
    // swapped save would be the good one, and the refusal expected below would not come.
    do {
        ++control.defeatCount;
        const std::vector<BYTE> body = SlgControlBody(control);
        crc = Crc16(body.data(), body.size(), nullptr);
    } while ((crc >> 8) == (crc & 0xFF));
    StrategySaveFields save;
    save.control = control;
    const std::vector<BYTE> good = StrategySaveBytes(save);
    const std::vector<BYTE> swapped =
        Replaced(good, "SLGC", SlgChunkBytes("SLGC", SlgControlBody(control), ChunkCrcOrder::HighFirst));
    EXPECT_EQ(Load(swapped), E_FAIL);
    EXPECT_EQ(reports.Count("SLGReadSaveData_Common - ＣＲＣが異なります。"), 1u);
    // Now the opposite: goes on until both bytes are equal, for example 0x3A3A, so that swapping
    // them changes nothing.
    do {
        ++control.defeatCount;
        const std::vector<BYTE> body = SlgControlBody(control);
        crc = Crc16(body.data(), body.size(), nullptr);
    } while ((crc >> 8) != (crc & 0xFF));
    save.control = control;
    const std::vector<BYTE> even = Replaced(StrategySaveBytes(save), "SLGC",
                                            SlgChunkBytes("SLGC", SlgControlBody(control), ChunkCrcOrder::HighFirst));
    EXPECT_EQ(Load(even), S_OK);
    // The load has gone through to the model, as the counter has the value found by the loop.
    EXPECT_EQ(g_SLGCtrl.defeatCount, control.defeatCount);
}

TEST_F(SLGSaveTest, TextsThatFillTheirFieldsAreReadToTheFieldsEnd)
{
    StrategySaveFields save = SmallSave();
    // As long as the field itself, which leaves no room for a terminating zero. The reader has to
    // stop at the end of the field instead of running on into the next one.
    const std::string longName(64, 'n');
    save.playerUnits[1].name = longName;
    const std::string longText(64, 't');
    // The stated length of 200 is more than the field holds and has to be cut down to 64.
    save.events[1][0].compare = {SLG_FACTOR_UNIT_NAME, 200, longText};
    save.events[1][0].elements[0] = {SLG_FACTOR_PLACE_NAME, 1, "P1"};
    ASSERT_EQ(Load(StrategySaveBytes(save)), S_OK);
    // Found under all 64 characters, so the name was neither cut short nor lengthened by what
    // follows it in the record.
    EXPECT_NE(g_SLGUnitCtrl.FindPlayerUnit(longName.c_str()), nullptr);
    const SSLGEventStackInf* const event = g_SLGEventStack.First(CSLGEventStack::IT);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->compare.value, 64u);
    EXPECT_EQ(std::string(event->compare.Text()), longText);
    // A value shorter than the text keeps only that much of it.
    EXPECT_STREQ(event->elements[0].Text(), "P");
}

}  // namespace
