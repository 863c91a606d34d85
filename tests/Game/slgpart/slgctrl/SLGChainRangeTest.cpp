/*
 * Checks that the range helpers for character and unit chains survive a loop body that takes the
 * current element out of its chain. One walk moves each party character outside and the other
 * deletes each enemy unit. Both must visit everything once in order of creation and leave an empty
 * chain.
 */
#include "Game/slgpart/slgctrl/SLGChainRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StrategyMapTest.h"

namespace {

class SLGChainRangeTest : public StrategyMapTest {};

TEST_F(SLGChainRangeTest, AWalkVisitsEveryRecordOnceWhileTheBodyMovesOrDeletesIt)
{
    for (const char* name : {"a", "b", "c"})
        NewChara(false, 1, 1, name);
    const CSLGSide& player = g_SLGUnitCtrl.Side(false);
    std::vector<std::string> moved;
    // The body takes chara out of this chain, so the walk cannot rely on its link afterwards.
    for (CSLGCharacter& chara : SLGCharasAfter(player.party)) {
        moved.push_back(chara.slgName);
        ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(&chara), S_OK);
    }
    EXPECT_EQ(moved, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(player.party.next, nullptr);

    ASSERT_EQ(LoadMap(MapDesc::WithPlaces(1)), S_OK);
    std::vector<DWORD> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(UnitOn(&Place(0), true)->number);
    std::vector<DWORD> deleted;
    for (CSLGUnit& unit : SLGUnitsAfter(g_SLGUnitCtrl.Side(true).units)) {
        deleted.push_back(unit.number);
        ASSERT_EQ(g_SLGUnitCtrl.DeleteEnemyUnit(&unit), S_OK);
    }
    EXPECT_EQ(deleted, made);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.sideNext, nullptr);
}

}  // namespace
