/*
 * Covers the commands on places, routes, owners, mana and buildings, run on a small map of three
 * places in a row. SetUp writes the map, opens it and gives two owner indexes their sides;
 * building tests also call WriteBuildings, because refunds and rates come from tables on disk.
 * Each test runs one or more commands and compares script variables, often kRv, with the state of
 * the places and g_SLGCtrl. Three outcomes are told apart: the script goes on, it ends with an
 * error, or it stays on the command.
 */
#include "Game/slgpart/slgscripthandlers/SlgPlaceCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/SLGRouteProtection.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "fixtures/GameDataWriter.h"
#include "fixtures/MapWriter.h"
#include "support/SlgCommandTest.h"

namespace {

// Owner indexes of the tests' alliance table.
constexpr int kPlayerSide = 3;
// The numbers themselves mean nothing: the side of an owner is whatever type SetUp enters for its
// index.
constexpr int kEnemySide = 5;

class SlgPlaceCommandsTest : public SlgCommandTest {
protected:
    void SetUp() override
    {
        SlgCommandTest::SetUp();
        // P0 - P1 - P2, bases worth 40 mana each; P0 and P2 are not neighbours.
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2);
        for (MapPointDesc& point : map.points) {
            point.kind = 1;
            point.mana = 40;
        }
        // The archive has to be on disk before the scene is opened, since the places are read from
        // it.
        MapArchive({{"map01.wed", map}}).Write(folder.Host("WED.arc"));
        ASSERT_EQ(mcrSLGOpenActiveScene("map01.wed"), S_OK);
        g_SLGCtrl.SetOwnerType(kPlayerSide, EALLIENCETYPE_Player);
        g_SLGCtrl.SetOwnerType(kEnemySide, EALLIENCETYPE_Enemy);
    }
    static CSLGPlace& Place(int n) { return g_SLGPlaceCtrl.GetPlaceArray()[n]; }
    static A Name(int n) { return A::Str("P" + std::to_string(n)); }
    // Building 1 at level 1 with the refunds 10, 20, 30, 40 by third word and a mana rate bonus of 6.
    void WriteBuildings()
    {
        BuildingRow row;
        // Added to the base rate of the player: with a base of 3, one finished building gives 9.
        row.manaRateBonus = 6;
        row.firstList[0] = 10;
        row.firstList[1] = 20;
        row.firstList[2] = 30;
        row.firstList[3] = 40;
        std::vector<ZpakContent> tables;
        // The loader gets a file for every table number, with names padded to three digits such as
        // building_001.bin. Only the first holds values; the others have one default row.
        for (int n = 1; n <= static_cast<int>(BUILDING_TABLE_COUNT); ++n)
            tables.push_back({(n < 10 ? "building_00" : "building_0") + std::to_string(n) + ".bin",
                              TableOf<BuildingRow>({n == 1 ? row : BuildingRow{}}).Content()});
        BuildZpak(tables).Write(folder.Host("Info000.zpak"));
        ASSERT_EQ(LoadBuildingTables(), S_OK);
    }
    // A finished building 1 at level 1 in slot 0 with the third word.
    static void Build(CSLGPlace& place, int third) { place.buildings[0] = {1, 1, third}; }
    // A halted script is not a failed one. RunCommands still returns true, and only the handler
    // left in place shows that the script no longer moves.
    bool Halted() { return Scenario()->CurrentHandler() == ReturnZero; }
};

TEST_F(SlgPlaceCommandsTest, PlacesCloseAndOpenOneByOneOrAllTogether)
{
    ASSERT_TRUE(RunCommand(211, {A::Int(0)}));
    for (int n = 0; n < 3; ++n)
        EXPECT_NE(Place(n).flags & SLG_PLACE_FLAG_CLOSED, 0u) << n;
    // A non-zero switch opens the place and 0 closes it, as with 211 for all of them. P2 staying
    // closed shows that only the named place changes.
    ASSERT_TRUE(RunCommand(210, {Name(1), A::Int(1)}));
    EXPECT_EQ(Place(1).flags & SLG_PLACE_FLAG_CLOSED, 0u);
    EXPECT_NE(Place(2).flags & SLG_PLACE_FLAG_CLOSED, 0u);
    ASSERT_TRUE(RunCommand(211, {A::Int(1)}));
    EXPECT_EQ(Place(0).flags & SLG_PLACE_FLAG_CLOSED, 0u);
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(SlgPlaceCommandsTest, ARouteIsBlockedAndClearedAndPlacesThatAreNotLinkedAreReportedTwice)
{
    ASSERT_TRUE(RunCommand(212, {Name(0), Name(1), A::Int(1)}));
    // The same route is checked again after 213, so the pointer taken here has to stay valid for
    // the whole test.
    const SLGRoute* const route = FindNodeBetweenPlaces(&Place(0), &Place(1));
    ASSERT_NE(route, nullptr);
    EXPECT_NE(route->word & SLG_ROUTE_BLOCKED, 0u);
    EXPECT_EQ(Place(0).protection[0], &Place(1));

    // Both places exist and only the link is absent. That is reported without ending the script,
    // unlike an unknown place name.
    ASSERT_TRUE(RunCommand(212, {Name(0), Name(2), A::Int(1)}));
    EXPECT_TRUE(ReachedMarker()) << "the script goes on";
    EXPECT_EQ(reports.Count("拠点 \"P0\" - \"P2\" は接続されていない可能性があります。"), 2u);
    EXPECT_EQ(reports.Count("SLGPlaceRouteProtection() の実行に失敗しました。"), 1u);

    // Takes no places: the blocked bit and the protection entry both have to go, or the two
    // records would disagree.
    ASSERT_TRUE(RunCommand(213));
    EXPECT_EQ(route->word & SLG_ROUTE_BLOCKED, 0u);
    EXPECT_EQ(Place(0).protection[0], nullptr);
}

TEST_F(SlgPlaceCommandsTest, AMissingPlaceIsFatalInEveryCommandThatNamesOne)
{
    // All other arguments are valid, so the unknown "PX" is the only reason for each failure.
    const struct {
        WORD id;
        std::vector<Cd3Argument> arguments;
    } cases[] = {
        {210, {A::Str("PX"), A::Int(1)}},
        {212, {Name(0), A::Str("PX"), A::Int(1)}},
        {214, {A::Str("PX"), A::Int(1)}},
        {215, {A::Var(V(1)), A::Str("PX")}},
        {222, {A::Str("PX")}},
        {224, {A::Var(V(1)), A::Str("PX"), A::Int(32), A::Str("")}},
        {225, {A::Int(0), A::Str("PX"), A::Int(0), A::Int(0)}},
        {227, {A::Str("PX"), A::Int(1)}},
        {228, {A::Var(V(1)), A::Str("PX")}},
    };
    for (const auto& c : cases) {
        ReportRecorder recorder;
        EXPECT_FALSE(RunCommand(c.id, c.arguments)) << c.id;
        EXPECT_EQ(recorder.Count("拠点 \"PX\" は存在していません。"), 1u) << c.id;
    }
    EXPECT_FALSE(RunCommand(215, {A::Var(kUnnamed), Name(0)})) << "an undefined output variable is fatal";
}

TEST_F(SlgPlaceCommandsTest, OccupyForcesTheOwnerAndPutsTheManaChangeIntoRv)
{
    Place(0).owner = kEnemySide;
    ASSERT_TRUE(RunCommands({Command(214, {Name(0), A::Int(kPlayerSide)}),
                             Command(ScriptId::SET, {A::Var(V(1)), A::Var(kRv)}),
                             Command(215, {A::Var(V(2)), Name(0)})}));
    // P0 was the enemy's and is worth 40 mana, so taking it for the player's side brings a change
    // of 40.
    EXPECT_EQ(Var(V(1)), 40);
    EXPECT_EQ(Var(V(2)), kPlayerSide);

    // Another player-side owner: the rules refuse it, the owner changes all the same and nothing is gained.
    g_SLGCtrl.SetOwnerType(7, EALLIENCETYPE_Player);
    // Both owners are on the player's side, so the place changes hands without any mana being
    // gained.
    ASSERT_TRUE(RunCommand(214, {Name(0), A::Int(7)}));
    EXPECT_EQ(Place(0).owner, 7);
    EXPECT_EQ(Var(kRv), 0);
}

TEST_F(SlgPlaceCommandsTest, OwnerTypesAreSetWithinTheTableAndReadByIndexOrFromAVariable)
{
    Var(V(3)) = 9;
    // A value the command cannot return by chance, to show that a refused index really writes 0.
    Var(V(2)) = -7;
    // Command 217 looks at its third argument only when the index is -1. With 48 and 20 it may
    // therefore name an undefined variable without harm.
    ASSERT_TRUE(RunCommands({Command(216, {A::Int(9), A::Int(EALLIENCETYPE_Friend)}),
                             Command(216, {A::Int(48), A::Int(1)}), Command(216, {A::Int(20), A::Int(5)}),
                             Command(217, {A::Var(V(1)), A::Int(-1), A::Var(V(3))}),
                             Command(217, {A::Var(V(2)), A::Int(48), A::Var(kUnnamed)}),
                             Command(217, {A::Var(V(4)), A::Int(20), A::Var(kUnnamed)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(Var(V(1)), EALLIENCETYPE_Friend) << "-1: the index from the third argument";
    EXPECT_EQ(Var(V(2)), 0) << "48 is past the table";
    EXPECT_EQ(Var(V(4)), 0) << "type 5 is refused";
    // Here the index is -1, so the undefined variable is needed and the script ends.
    EXPECT_FALSE(RunCommand(217, {A::Var(V(1)), A::Int(-1), A::Var(kUnnamed)}));
}

TEST_F(SlgPlaceCommandsTest, ManaCountersAndTheDefaultPlaceReachTheScript)
{
    // The first number is read back by 248 and the second by 249, as 12 and 345.
    g_SLGCtrl.SetIT(12, 345);
    g_SLGCtrl.defeatCount = 4;
    ASSERT_EQ(g_SLGCtrl.SetMissionID(0), S_OK);
    // Each value is set and read in the same script, so a setter has to take effect before the
    // next command. The -5 shows that 220 accepts negative amounts.
    ASSERT_TRUE(RunCommands({Command(218, {A::Int(30)}), Command(220, {A::Int(-5)}), Command(219, {A::Var(V(1))}),
                             Command(221, {A::Var(V(2))}), Command(222, {Name(2)}), Command(247, {A::Var(V(3))}),
                             Command(248, {A::Var(V(4))}), Command(249, {A::Var(V(5))}),
                             Command(250, {A::Var(V(6))})}));
    EXPECT_EQ(Var(V(1)), 30);
    EXPECT_EQ(g_SLGCtrl.gatheredMana, 30);
    EXPECT_EQ(Var(V(2)), -5);
    EXPECT_EQ(g_SLGCtrl.defaultPlace, &Place(2));
    EXPECT_EQ(Var(V(3)), 0);
    EXPECT_EQ(Var(V(4)), 12);
    EXPECT_EQ(Var(V(5)), 345);
    EXPECT_EQ(Var(V(6)), 4);
}

TEST_F(SlgPlaceCommandsTest, HasUnitFindsTheUnitByEachModeOrHaltsWhenThereIsNone)
{
    // The hero has number 21 and stands in unit 2, so searches by name, by character number and by
    // unit number each have their own value to find.
    CSLGCharacter* const hero = Chara(21, "hero", 100, 2, 0);
    ASSERT_EQ(SetUnitPlace(Unit(2), &Place(1), 1), S_OK);
    CSLGUnit* enemy = nullptr;
    // The enemy unit stands on P1 as well. Both sides can then be found on the same place, and P0
    // and P2 are left empty.
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("foe", true, &Place(1), nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &enemy),
              S_OK);
    CSLGCharacter* const imp = g_SLGUnitCtrl.AddChara(true, new CSLGCharacter, "imp");
    ASSERT_EQ(enemy->SetChara(imp, 1), S_OK);
    ASSERT_NE(hero, nullptr);
    // The mode decides how the text is read: 2 as a unit name, 4 as a unit number, 8 as a
    // character key and 16 as a character number. Modes 32 and 64 need no text. A unit that exists
    // but stands elsewhere gives 0, and the script goes on.
    const struct {
        int place;
        LONG mode;
        const char* text;
        LONG expected;
    } cases[] = {
        {1, 2, "foe", 1}, {0, 2, "foe", 0}, {1, 4, "2", 1},   {0, 4, "2", 0},  {1, 8, "hero", 1},
        {1, 8, "imp", 1}, {1, 16, "21", 1}, {1, 32, "", 1},   {0, 32, "", 0},  {1, 64, "", 1},
        {2, 64, "", 0},
    };
    for (const auto& c : cases) {
        // Neither 0 nor 1, so a command that wrote nothing would be noticed.
        Var(V(1)) = -1;
        ASSERT_TRUE(RunCommand(224, {A::Var(V(1)), Name(c.place), A::Int(c.mode), A::Str(c.text)}));
        EXPECT_EQ(Var(V(1)), c.expected) << c.mode << " " << c.text << " on P" << c.place;
        EXPECT_TRUE(ReachedMarker());
    }

    // Nothing found, or a mode without a meaning: the script stays on the command.
    for (const LONG mode : {2, 8, 16, 3}) {
        ReportRecorder recorder;
        Var(V(1)) = -1;
        Var(V(9)) = 0;
        ASSERT_TRUE(RunCommands({Command(224, {A::Var(V(1)), Name(1), A::Int(mode), A::Str("nobody")})}, 3));
        EXPECT_TRUE(Halted()) << mode;
        EXPECT_FALSE(ReachedMarker()) << mode;
        EXPECT_EQ(Var(V(1)), 0) << mode;
        EXPECT_EQ(recorder.Count("が見つかりません。"), 1u) << mode;
    }
    // The loop checks only the common end of the message; this run checks the full text for a unit
    // name.
    ReportRecorder recorder;
    ASSERT_TRUE(RunCommands({Command(224, {A::Var(V(1)), Name(1), A::Int(2), A::Str("nobody")})}));
    EXPECT_EQ(recorder.Count("指定された部隊名 \"nobody\" が見つかりません。"), 1u);
}

TEST_F(SlgPlaceCommandsTest, BreakBuildingRefundsOnlyThePlayersPlacesAndRebuildsOnRequest)
{
    WriteBuildings();
    g_SLGCtrl.baseManaRate = 3;
    Place(0).owner = kPlayerSide;
    Place(1).owner = kEnemySide;
    Build(Place(0), 2);
    Build(Place(1), 2);
    Var(kRv) = -1;
    // The arguments are the rebuild switch, the place, the building word and the third word. With
    // the switch at 0 the last two have no effect, and the slot is left empty.
    ASSERT_TRUE(RunCommand(225, {A::Int(0), Name(1), A::Int(1), A::Int(1)}));
    EXPECT_EQ(Var(kRv), 0) << "an enemy place refunds nothing";
    EXPECT_EQ(Place(1).buildings[0].word, 0u);

    // The switch puts the building back finished, third word 1; the player's own places set the rate.
    Place(0).owner = SLG_PLAYER_OWNER;
    g_SLGCtrl.SetOwnerType(SLG_PLAYER_OWNER, EALLIENCETYPE_Player);
    Place(0).buildings[0] = {1 | SLG_BUILDING_UNDER_CONSTRUCTION, 1, 2};
    // The construction bit is passed in the building word on purpose: it must be dropped, leaving
    // word 1 for a finished building.
    ASSERT_TRUE(RunCommand(225, {A::Int(1), Name(0), A::Int(1 | SLG_BUILDING_UNDER_CONSTRUCTION), A::Int(1)}));
    EXPECT_EQ(Var(kRv), 0) << "a building under construction refunds nothing";
    EXPECT_EQ(Place(0).buildings[0].word, 1u);
    EXPECT_EQ(Place(0).buildings[0].level, 1);
    EXPECT_EQ(Place(0).buildings[0].third, 1);
    // Base rate 3 plus the bonus 6 of the rebuilt building.
    EXPECT_EQ(g_SLGCtrl.manaRate, 9);

    // The building is now finished with third word 1, so breaking it pays entry 1 of the refund
    // list, 20, and takes its bonus off the rate again.
    ASSERT_TRUE(RunCommand(225, {A::Int(0), Name(0), A::Int(0), A::Int(0)}));
    EXPECT_EQ(Var(kRv), 20) << "the refund for third word 1";
    EXPECT_EQ(g_SLGCtrl.manaRate, 3);

    ASSERT_TRUE(RunCommands({Command(228, {A::Var(V(1)), Name(0)}), Command(227, {Name(0), A::Int(5)})}));
    EXPECT_EQ(Var(V(1)), 0);
    // The 5 is stored as 1: the argument acts as a switch and not as a number.
    EXPECT_EQ(Place(0).extraWords[0], 1);
}

TEST_F(SlgPlaceCommandsTest, BreakAllBuildingsSumsThePlayersRefundsAndHasBuildingSeesAnyBuilding)
{
    WriteBuildings();
    Place(0).owner = kPlayerSide;
    Place(1).owner = kEnemySide;
    Place(2).owner = kPlayerSide;
    // By third word the refunds would be 10 for P0, 40 for the enemy's P1 and 40 for P2, but the
    // one for P1 must not be added.
    Build(Place(0), 0);
    Build(Place(1), 3);
    Build(Place(2), 3);
    // A second finished building that would add another 40 if slots past the first were broken
    // too.
    Place(2).buildings[1] = {1, 1, 3};
    Place(1).buildings[0].word |= SLG_BUILDING_UNDER_CONSTRUCTION;
    // P1 is asked about before and after 226 in the same script, so the answer must change from 1
    // to 0. The enemy's building is therefore removed as well, only without a refund.
    ASSERT_TRUE(RunCommands({Command(228, {A::Var(V(1)), Name(1)}), Command(226),
                             Command(228, {A::Var(V(2)), Name(1)})}));
    EXPECT_EQ(Var(V(1)), 1) << "under construction counts";
    EXPECT_EQ(Var(V(2)), 0);
    EXPECT_EQ(Var(kRv), 10 + 40) << "slot 0 of the player's places only";
    EXPECT_EQ(Place(2).buildings[1].word, 1u);
}

}  // namespace
