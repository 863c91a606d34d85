/*
 * Exercises CSLGUnit on a small map that SetUp loads afresh for each test: how a unit gains and
 * pays IP, fills its role slots, changes places and decides which commands are open to it.
 * Characters and units are registered with the global g_SLGUnitCtrl through two helpers, and the
 * tests then write fields directly or call the unit's methods. A unit, its characters and the
 * place it stands on hold data about one another, so many checks read all three after one call.
 * Where the order of steps matters, the state one step leaves behind is the input of the next.
 */
#include "Game/slgpart/slgctrl/SLGUnit.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/StrategyMapTest.h"

namespace {

class SLGUnitTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        // 0 (cost 500, a base) - 1 (cost 900) - 2 (cost 3), and 0 - 3.
        MapDesc map = MapDesc::WithPlaces(4);
        // The costs are picked so that results tell the places apart. A stay on 500 costs 375, and
        // 3 gives 2 because three quarters of it, 2.25, loses its fraction.
        map.points[0].baseCost = 500;
        map.points[0].kind = 1;
        map.points[1].baseCost = 900;
        map.points[2].baseCost = 3;
        map.points[2].kind = 2;
        map.Link(0, 1).Link(1, 2).Link(0, 3);
        ASSERT_EQ(LoadMap(map), S_OK);
    }
    // Hands a new character to the side chosen by enemy; no test here deletes it. With hp 0 the
    // character fills a slot but does not count as alive.
    static CSLGCharacter* Chara(const char* name, int hp = 10, bool enemy = false)
    {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(enemy, new CSLGCharacter, name);
        chara->hp = hp;
        chara->maxHP = 100;
        return chara;
    }
    // Characters a and b go to the first two roles and the third stays empty. EXPECT is used
    // because ASSERT needs a function returning void, so after a failed MakeUnit the caller can
    // get nullptr.
    static CSLGUnit* Unit(CSLGPlace* place, CSLGCharacter* a, CSLGCharacter* b = nullptr, bool enemy = false,
                          DWORD extra = 0)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit("u", enemy, place, nullptr, 0, 0, 0, a, b, nullptr, extra, &unit), S_OK);
        return unit;
    }
};

TEST_F(SLGUnitTest, IPStaysWithinItsLimitsAndPaysForStayingAndMoving)
{
    CSLGUnit* const unit = Unit(&Place(0), Chara("a"));
    // IP is held between -5000 and 5000: 6000 is cut to the upper limit, and 0 - 20000 stops at
    // the lower one.
    unit->SetIP(6000);
    EXPECT_EQ(unit->ip, 5000);
    unit->SetIP(0);
    unit->AddIP(-20000);
    EXPECT_EQ(unit->ip, -5000);

    struct Stay {
        CSLGPlace* place;
        int lowered;
    };
    // A stay costs three quarters of the place's base cost, and no place counts as a cost of 1000.
    // So 1000 IP falls by 375, by 2 or by 750, and stayCount goes up by one each time.
    for (const Stay& c : {Stay{&Place(0), 375}, Stay{&Place(2), 2}, Stay{nullptr, 750}}) {
        unit->place = c.place;
        unit->SetIP(1000);
        const int stays = unit->stayCount;
        unit->PayStayIP();
        EXPECT_EQ(unit->ip, 1000 - c.lowered);
        EXPECT_EQ(unit->stayCount, stays + 1);
    }
    unit->place = &Place(1);
    // A real place with cost 1000 is charged the same 750 as no place, which leaves 250 of the
    // 1000.
    Place(1).data->baseCost = 1000;
    unit->SetIP(1000);
    unit->PayStayIP();
    EXPECT_EQ(unit->ip, 250);
    Place(1).data->baseCost = 900;

    // A move pays the place it left, else the one it stands on; with neither the IP is gone.
    struct Move {
        CSLGPlace* previous;
        CSLGPlace* place;
        int ip;
    };
    // In the first case paying the place left gives 1000 - 500 = 500, while paying place 1 would
    // give 100, so the order of preference shows in the result.
    for (const Move& c : {Move{&Place(0), &Place(1), 500}, Move{nullptr, &Place(0), 500}, Move{nullptr, nullptr, 0}}) {
        unit->previousPlace = c.previous;
        unit->place = c.place;
        unit->stayCount = 4;
        unit->SetIP(1000);
        unit->PayMoveIP();
        EXPECT_EQ(unit->ip, c.ip);
        // Paying for a move ends the run of stays and forgets the place left, so the same
        // departure is not charged twice.
        EXPECT_EQ(unit->stayCount, 0);
        EXPECT_EQ(unit->previousPlace, nullptr);
    }
    // The unit's own move from 0 to 2 leaves 0 as the place it pays.
    unit->place = nullptr;
    unit->SetPlace(&Place(0));
    unit->SetPlace(&Place(2));
    unit->SetIP(0);
    unit->PayMoveIP();
    // The charge is the 500 of place 0; paying for place 2 would have left -3. It also shows that
    // a move may push the IP below zero.
    EXPECT_EQ(unit->ip, -500);
}

TEST_F(SLGUnitTest, SharesAndRatesComeFromTheCharacters)
{
    CSLGCharacter* const a = Chara("a", 10);
    CSLGCharacter* const b = Chara("b", 0);
    CSLGCharacter* const c = Chara("c", 5);
    a->ipGrowth = 7;
    b->ipGrowth = 100;
    c->ipGrowth = 4;
    CSLGUnit* const unit = Unit(&Place(0), a, b);
    ASSERT_EQ(unit->SetChara(c, 2), S_OK);
    EXPECT_EQ(unit->GetAliveCharaCount(), 2);
    // Only a and c are alive, so the average is (7 + 4) / 2 = 5 with the fraction dropped.
    // Counting b would give 111 / 3 = 37.
    EXPECT_EQ(unit->GetAverageIPRate(), 5);
    unit->SetIP(100);
    // Three steps at the average rate of 5 add 15 to the 100.
    unit->AdvanceIP(3);
    EXPECT_EQ(unit->ip, 115);
    unit->SetIP(-10);
    // The divisor here is three and not the two alive: -10 / 3 is cut toward zero to -3, where two
    // would give -5.
    EXPECT_EQ(unit->DistributeIP(), -3);
    EXPECT_EQ(a->ipShare, -3);
    EXPECT_EQ(c->ipShare, -3);
    // A unit without characters must answer 0 from both methods instead of dividing by a count of
    // zero.
    CSLGUnit empty;
    EXPECT_EQ(empty.DistributeIP(), 0);
    EXPECT_EQ(empty.GetAverageIPRate(), 0);
}

TEST_F(SLGUnitTest, RoleSlotsRefuseAndTheLastCharacterTakesTheUnitOffTheMap)
{
    CSLGCharacter* const a = Chara("a");
    CSLGCharacter* const b = Chara("b");
    CSLGUnit* const unit = Unit(&Place(0), a);
    // A character carries its own copy of where it is: unit number, role, place, place number and
    // place name. These have to follow each change made through the unit.
    EXPECT_EQ(a->GetUnitNumber(), static_cast<int>(unit->number));
    EXPECT_EQ(a->GetRoleNumber(), 0);
    EXPECT_EQ(a->place, &Place(0));
    EXPECT_EQ(a->placeNumber, 0);
    EXPECT_STREQ(a->placeName, "P0");

    // Roles run from 0 to 2, so 3 is the first one refused, although the message gives it as the
    // maximum.
    EXPECT_EQ(unit->SetChara(b, 3), E_FAIL);
    EXPECT_EQ(reports.Count("指定されたロール番号が最大値を超えています。(3 (Max:3))"), 1u);
    // A taken slot is refused and not overwritten: a keeps role 0 and b still belongs to no unit,
    // which reads as -1.
    EXPECT_EQ(unit->SetChara(b, 0), E_FAIL);
    EXPECT_EQ(reports.Count("指定された位置にすでに他のキャラクタがいます。(set : b Role : 0 )"), 1u);
    EXPECT_EQ(unit->GetChara(0), a);
    EXPECT_EQ(b->GetUnitNumber(), -1);
    EXPECT_EQ(unit->GetChara(3), nullptr);

    ASSERT_EQ(unit->SetChara(b, 2), S_OK);
    // A swap has to rewrite the role number in both characters as well as the slots. An index of 3
    // is refused here too.
    ASSERT_EQ(unit->SwapChara(0, 2), S_OK);
    EXPECT_EQ(unit->GetChara(0), b);
    EXPECT_EQ(b->GetRoleNumber(), 0);
    EXPECT_EQ(a->GetRoleNumber(), 2);
    EXPECT_EQ(unit->SwapChara(0, 3), E_FAIL);

    // Some IP is set so that its drop to 0 at the end can be seen.
    unit->SetIP(300);
    // With a still in role 2 the unit keeps its place, and only b loses its links.
    ASSERT_EQ(unit->LeaveChara(b), S_OK);
    EXPECT_EQ(b->GetUnitNumber(), -1);
    EXPECT_EQ(b->place, nullptr);
    EXPECT_EQ(Place(0).playerUnits[0], unit);
    // Setting nullptr empties the slot. As a was the last character, the unit also leaves its
    // place and the map list and loses its IP.
    ASSERT_EQ(unit->SetChara(nullptr, 2), S_OK);
    EXPECT_EQ(a->GetRoleNumber(), -1);
    EXPECT_EQ(a->placeNumber, -1);
    EXPECT_STREQ(a->placeName, "");
    EXPECT_EQ(unit->place, nullptr);
    EXPECT_EQ(Place(0).GetPlayerUnitCount(), 0);
    EXPECT_FALSE(unit->IsInMapList());
    EXPECT_EQ(unit->ip, 0);
}

TEST_F(SLGUnitTest, AllRounderModeNeedsOneCharacter)
{
    CSLGCharacter* const a = Chara("a");
    CSLGCharacter* const b = Chara("b");
    CSLGUnit* const two = Unit(&Place(0), a, b);
    // Both flags are set by hand first, to show that a refused request also clears them in the
    // unit and in the character that held the mode.
    two->flags |= SLG_UNIT_ALL_ROUNDER;
    b->flags |= SLG_CHARA_ALL_ROUNDER;
    EXPECT_EQ(two->UpdateAllRounder(true), E_FAIL);
    EXPECT_EQ(two->flags & SLG_UNIT_ALL_ROUNDER, 0u);
    EXPECT_EQ(b->flags & SLG_CHARA_ALL_ROUNDER, 0u);
    EXPECT_EQ(two->GetAllRounderRole(), -1);

    CSLGCharacter* const c = Chara("c");
    CSLGUnit* const one = Unit(&Place(0), nullptr);
    // The character goes into role 1 so that GetAllRounderRole has to return its real slot and not
    // simply 0.
    ASSERT_EQ(one->SetChara(c, 1), S_OK);
    ASSERT_EQ(one->UpdateAllRounder(true), S_OK);
    EXPECT_EQ(one->flags & SLG_UNIT_ALL_ROUNDER, SLG_UNIT_ALL_ROUNDER);
    EXPECT_EQ(c->flags & SLG_CHARA_ALL_ROUNDER, SLG_CHARA_ALL_ROUNDER);
    EXPECT_EQ(one->GetAllRounderRole(), 1);
    EXPECT_EQ(one->GetAllRounderChara(), c);
    ASSERT_EQ(one->UpdateAllRounder(false), S_OK);
    EXPECT_EQ(c->flags & SLG_CHARA_ALL_ROUNDER, 0u);
    // Not allowed: refused.
    one->flags &= ~SLG_UNIT_ALL_ROUNDER_ALLOWED;
    EXPECT_EQ(one->UpdateAllRounder(true), E_FAIL);
    EXPECT_EQ(CSLGUnit().UpdateAllRounder(true), E_FAIL);
}

TEST_F(SLGUnitTest, ArrivalClearsTheReservationWhenNoOpponentsStandThere)
{
    CSLGUnit* const unit = Unit(&Place(3), Chara("a"));
    // The pass without opponents must come first, because the enemy unit made in the second pass
    // stays on place 1.
    for (const bool opponents : {false, true}) {
        SCOPED_TRACE(opponents);
        if (opponents)
            Unit(&Place(1), Chara("e", 10, true), nullptr, true);
        unit->reservedPlace = &Place(1);
        // The target differs from the place of arrival, so reaching the target cannot be what
        // clears the reservation.
        unit->targetPlace = &Place(0);
        unit->flags |= SLG_UNIT_MOVE_LOCKED | SLG_UNIT_KEEP_RESERVATION;
        unit->SetPlace(&Place(1));
        EXPECT_EQ(unit->reservedPlace, opponents ? &Place(1) : nullptr);
        EXPECT_EQ((unit->flags & (SLG_UNIT_MOVE_LOCKED | SLG_UNIT_KEEP_RESERVATION)) != 0, opponents);
        EXPECT_EQ(unit->previousPlace, &Place(3));
        EXPECT_TRUE(unit->HasOpponentAtPlace() == opponents);
        // Going back to place 3 gives the next pass the same start; its check of previousPlace
        // depends on that.
        unit->SetPlace(&Place(3));
    }
}

TEST_F(SLGUnitTest, AHeldTargetStaysUntilTheUnitArrivesThere)
{
    CSLGUnit* const unit = Unit(&Place(3), Chara("a"));
    unit->targetPlace = &Place(2);
    unit->reservedPlace = &Place(1);
    unit->flags |= SLG_UNIT_HOLD_TARGET | SLG_UNIT_MOVE_LOCKED;
    // Place 0 is a base and would normally become the target, but the hold keeps place 2.
    unit->SetPlace(&Place(0));
    EXPECT_EQ(unit->targetPlace, &Place(2));
    EXPECT_TRUE(unit->HasTarget());
    EXPECT_TRUE(unit->HasReservation());
    // Reaching the held target drops the hold, the move lock and the reservation together, even
    // though the reserved place 1 was never visited.
    unit->SetPlace(&Place(2));
    EXPECT_EQ(unit->flags & (SLG_UNIT_HOLD_TARGET | SLG_UNIT_MOVE_LOCKED), 0u);
    EXPECT_EQ(unit->reservedPlace, nullptr);
    EXPECT_FALSE(unit->HasTarget());
    // Without the hold, each base reached becomes the target; a waypoint does not.
    unit->SetPlace(&Place(0));
    EXPECT_EQ(unit->targetPlace, &Place(0));
    unit->SetPlace(&Place(1));
    EXPECT_EQ(unit->targetPlace, &Place(0));
    unit->SetPlace(nullptr);
    EXPECT_FALSE(unit->IsInMapList());
    EXPECT_EQ(unit->GetChara(0)->place, nullptr);
}

TEST_F(SLGUnitTest, ExchangingCharactersCarriesTheAllRounderAndPlacesAnUnplacedUnit)
{
    CSLGCharacter* const a = Chara("a");
    CSLGCharacter* const b = Chara("b");
    CSLGUnit* const solo = Unit(&Place(0), a, nullptr, false, SLG_UNIT_ALL_ROUNDER);
    ASSERT_EQ(solo->GetAllRounderChara(), a);
    CSLGUnit* const idle = Unit(nullptr, nullptr);
    // The target is cleared so that the one found after the exchange can only have come from solo.
    idle->targetPlace = nullptr;
    solo->targetPlace = &Place(2);
    // Slot 1 of idle is empty, so the exchange amounts to moving a. That leaves solo without
    // characters, and it gives up its place.
    ASSERT_EQ(solo->ExchangeChara(0, idle, 1), S_OK);
    EXPECT_EQ(solo->GetCharaCount(), 0);
    EXPECT_EQ(solo->place, nullptr);
    EXPECT_EQ(idle->GetChara(1), a);
    EXPECT_EQ(a->GetRoleNumber(), 1);
    EXPECT_EQ(idle->GetAllRounderChara(), a);
    // The unit that had no place joins the place of the unit the character came from.
    EXPECT_EQ(idle->place, &Place(0));
    EXPECT_EQ(idle->targetPlace, &Place(2));
    EXPECT_EQ(Place(0).playerUnits[0], idle);
    EXPECT_EQ(Place(0).GetPlayerUnitCount(), 1);
    EXPECT_EQ(a->place, &Place(0));

    CSLGUnit* const pair = Unit(&Place(3), b);
    // Both slots are filled now, so a and b trade units. The all-rounder mode goes with a to pair,
    // and idle loses its flag.
    ASSERT_EQ(pair->ExchangeChara(0, idle, 1), S_OK);
    EXPECT_EQ(pair->GetChara(0), a);
    EXPECT_EQ(idle->GetChara(1), b);
    EXPECT_EQ(pair->GetAllRounderChara(), a);
    EXPECT_EQ(idle->flags & SLG_UNIT_ALL_ROUNDER, 0u);
    EXPECT_EQ(pair->ExchangeChara(3, idle, 0), E_FAIL);
    EXPECT_EQ(pair->ExchangeChara(0, nullptr, 0), E_FAIL);
    // Both slots are empty. Exchanging them succeeds and leaves the filled ones alone.
    EXPECT_EQ(pair->ExchangeChara(1, idle, 0), S_OK);
    EXPECT_EQ(pair->GetChara(0), a);
}

TEST_F(SLGUnitTest, CommandAvailabilityFollowsFlagsPlacesOpponentsAndAbilities)
{
    CSLGCharacter* const builder = Chara("builder");
    builder->constructionAbility = 1;
    builder->trainingAbility = 1;
    Place(0).flags |= SLG_PLACE_FLAG_CONSTRUCTIBLE;
    // The five results stand in the order in which the loop checks them: CanMove,
    // HasFreeNeighbour, CanOpenUnitInfo, CanConstruct, CanTrain. Apart from the first, each case
    // makes one change to a unit on place 0, whose neighbours are 1 and 3.
    struct Case {
        const char* what;
        std::function<void(CSLGUnit&)> change;
        BOOL move, neighbour, info, construct, train;
    };
    const Case cases[] = {
        {"as made", [](CSLGUnit&) {}, TRUE, TRUE, TRUE, TRUE, TRUE},
        {"move locked", [](CSLGUnit& u) { u.flags |= SLG_UNIT_MOVE_LOCKED; }, FALSE, TRUE, TRUE, TRUE, TRUE},
        {"information off", [](CSLGUnit& u) { u.flags |= SLG_UNIT_NO_INFO; }, TRUE, TRUE, FALSE, TRUE, TRUE},
        {"construction off", [](CSLGUnit& u) { u.flags |= SLG_UNIT_NO_CONSTRUCTION; }, TRUE, TRUE, TRUE, FALSE,
         TRUE},
        {"training off", [](CSLGUnit& u) { u.flags |= SLG_UNIT_NO_TRAINING; }, TRUE, TRUE, TRUE, TRUE, FALSE},
        {"no abilities", [&](CSLGUnit&) { builder->constructionAbility = builder->trainingAbility = 0; }, TRUE, TRUE,
         TRUE, FALSE, FALSE},
        {"on a waypoint that allows no building", [](CSLGUnit& u) { u.SetPlace(&Place(1)); }, TRUE, TRUE, TRUE,
         FALSE, FALSE},
        {"neighbours full", [](CSLGUnit&) { Place(1).data->capacity = Place(3).data->capacity = 0; }, TRUE, FALSE,
         TRUE, TRUE, TRUE},
        {"an opponent on the place", [](CSLGUnit&) { Unit(&Place(0), Chara("e", 10, true), nullptr, true); }, TRUE,
         FALSE, FALSE, FALSE, FALSE},
        {"off the map", [](CSLGUnit& u) { u.SetPlace(nullptr); }, TRUE, FALSE, TRUE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what an earlier case changed outside its unit: the enemy on place 0, the
        // abilities of builder and the capacities of the neighbours.
        g_SLGUnitCtrl.ClearSide(true);
        builder->constructionAbility = builder->trainingAbility = 1;
        Place(1).data->capacity = Place(3).data->capacity = 6;
        CSLGUnit unit;
        unit.Clear();
        unit.slots[0] = builder;
        unit.SetPlace(&Place(0));
        c.change(unit);
        EXPECT_EQ(unit.CanMove(), c.move);
        EXPECT_EQ(unit.HasFreeNeighbour(), c.neighbour);
        EXPECT_EQ(unit.CanOpenUnitInfo(), c.info);
        EXPECT_EQ(unit.CanConstruct(), c.construct);
        EXPECT_EQ(unit.CanTrain(), c.train);
        // The unit is a local object, so it has to leave the place's list before its scope ends,
        // or the list would keep a pointer to it.
        unit.RemoveFromMapList();
    }
}

TEST_F(SLGUnitTest, AnEnergyJumpNeedsTwoOwnedPlacesWithItsBuilding)
{
    BuildingRow jump;
    jump.energyJumpValue = 1;
    SetBuildings({{jump}});
    CSLGUnit* const unit = Unit(&Place(0), Chara("a"));
    Place(0).buildings[0] = {1, 1, 0};
    Place(0).owner = SLG_PLAYER_OWNER;
    EXPECT_EQ(CountOwnedEnergyJumpPlaces(SLG_PLAYER_OWNER), 1);
    // One place is not enough, since a jump needs somewhere to go.
    EXPECT_FALSE(unit->CanEnergyJump());
    // The building stands in slot 3 this time, so the count has to look past a place's first slot.
    Place(2).buildings[3] = {1, 1, 0};
    Place(2).owner = SLG_PLAYER_OWNER;
    EXPECT_EQ(CountOwnedEnergyJumpPlaces(SLG_PLAYER_OWNER), 2);
    EXPECT_TRUE(unit->CanEnergyJump());
    // A building under construction does not count, which brings the number back to one.
    Place(2).buildings[3].word |= SLG_BUILDING_UNDER_CONSTRUCTION;
    EXPECT_FALSE(unit->CanEnergyJump());
}

TEST_F(SLGUnitTest, CopyingKeepsTheListLinks)
{
    CSLGCharacter* const a = Chara("a");
    CSLGUnit* const source = Unit(&Place(0), a);
    source->SetIP(77);
    source->display[2] = 4.0f;
    CSLGUnit* const copy = Unit(nullptr, nullptr);
    CSLGUnit* const sideNext = copy->sideNext;
    CSLGUnit* const sidePrev = copy->sidePrev;
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->ip, 77);
    EXPECT_EQ(copy->slots[0], a);
    EXPECT_EQ(copy->place, &Place(0));
    EXPECT_EQ(copy->number, source->number);
    EXPECT_FLOAT_EQ(copy->display[2], 4.0f);
    // The copy takes the data, even the number and the place, but keeps its own neighbours in the
    // side list. Taking over the source's links would break that list.
    EXPECT_EQ(copy->sideNext, sideNext);
    EXPECT_EQ(copy->sidePrev, sidePrev);
    // The copied place pointer does not put the copy into that place's unit list.
    EXPECT_FALSE(copy->IsInMapList());
    // Emptied by hand so that a is again held by source alone when the fixture clears up.
    copy->slots[0] = nullptr;
}

}  // namespace
