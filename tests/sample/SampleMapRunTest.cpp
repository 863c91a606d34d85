#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "support/SampleMapPlayTest.h"

namespace {

constexpr int kEnemyOwner = 6;
constexpr int kGrowth = 100;
constexpr int kManaRate = 50;

// A player unit on the harbour and an enemy on the ridge marching on the player's bases, both gaining 100 IP an
// IT step, the mana moving from the pool at half a point a step.
class SampleMapRunTest : public SampleMapPlayTest {
protected:
    void SetUp() override
    {
        SampleMapPlayTest::SetUp();
        lark = SampleUnit("Lark", false, kHarbour, SLG_PLAYER_OWNER, 0, kGrowth);
        crow = SampleUnit("Crow", true, kRidge, kEnemyOwner, SAMPLE_MARCH_ROUTINE, kGrowth);
        ASSERT_TRUE(lark && crow);
        larkPlace = lark->place;
        crowPlace = crow->place;
        OpenSample();
        g_SLGCtrl.baseManaRate = kManaRate;
        g_SLGCtrl.SetMana(0, 0, kManaRate);
        g_SLGCtrl.GetIT(&startIT, nullptr);
    }
    int Steps() const
    {
        DWORD now = 0;
        g_SLGCtrl.GetIT(&now, nullptr);
        return static_cast<int>(now - startIT);
    }
    static std::string NameOf(const CSLGPlace* const place) { return place ? place->GetName() : "nowhere"; }
    // "step: unit acts on place" when a unit starts acting, "step: unit to place" when it comes to another,
    // "step: text" when the information line shows a text.
    void Trace()
    {
        const auto* const line = FindTaskWork<CWork_InfoDraw>(SlgTaskTable.tasks[SLG_SLOT_INFO_LINE]);
        const std::string text = line ? line->text : "";
        if (!text.empty() && text != lastLine)
            trace.push_back(std::to_string(Steps()) + ": " + text);
        lastLine = text;
        const CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
        if (acting && acting != lastActing)
            trace.push_back(std::to_string(Steps()) + ": " + acting->name + " acts on " + NameOf(acting->place));
        lastActing = acting;
        for (const auto& [unit, last] : {std::pair{lark, &larkPlace}, std::pair{crow, &crowPlace}}) {
            if (unit->place != *last)
                trace.push_back(std::to_string(Steps()) + ": " + unit->name + " to " + NameOf(unit->place));
            *last = unit->place;
        }
    }

    CSLGUnit* lark = nullptr;
    CSLGUnit* crow = nullptr;
    const CSLGUnit* lastActing = nullptr;
    const CSLGPlace* larkPlace = nullptr;
    const CSLGPlace* crowPlace = nullptr;
    std::string lastLine;
    DWORD startIT = 0;
    std::vector<std::string> trace;
};

TEST_F(SampleMapRunTest, ThePlayerWalksTheHurtingWayToTheMillTheEnemyMarchesAndTheModelFollowsTheRules)
{
    for (int i = 0; i < g_SLGPlaceCtrl.GetPlaceCount(); ++i) {
        const SLGPlaceScreen& at = Place(i).screen;
        ASSERT_TRUE(std::abs(at.x - kRestX) > 60 || std::abs(at.y - kRestY) > 60) << NameOf(&Place(i));
    }
    SetStep(TMvSlgMain_ResumeMap);
    bool chosen = false;
    int frames = 0;
    for (; frames < 900; ++frames) {
        Trace();
        if (Now() == TMvSlgMain_UnitCommandWait && lark->place == &Place(kMill))
            break;
        if (Now() == TMvSlgMain_UnitCommandWait && !chosen) {
            ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_DESTINATION, kRestX, kRestY)) << Errors();
            chosen = true;
        } else if (Now() == TMvSlgMain_ChooseNextPlaceWait) {
            ClickPlace(kMill);
        } else {
            ASSERT_TRUE(Frame(kRestX, kRestY));
        }
    }
    EXPECT_GT(frames, 100);
    ASSERT_LT(frames, 900) << Errors();

    // Lark leaves the harbour (800) once 8 steps have paid for it, Crow the ridge (1100) after 11; Lark, at 0 on
    // the mill (900), acts again 9 steps later. The mill is a waypoint: passed, never taken.
    EXPECT_EQ(trace, (std::vector<std::string>{"8: Lark acts on Harbour", "8: Lark to Mill", "11: Crow acts on Ridge",
                                              "11: Crow to Keep", "11: [Keep] を占拠されました",
                                              "17: Lark acts on Mill"}));
    EXPECT_EQ(lark->ip, 900);
    EXPECT_EQ(crow->ip, 600);
    EXPECT_EQ(Place(kMill).owner, 0);
    EXPECT_EQ(Place(kKeep).owner, kEnemyOwner);
    EXPECT_EQ(Place(kRidge).owner, 0);
    // Neither the waypoint nor the enemy's gain brings the player mana.
    EXPECT_EQ(g_SLGCtrl.manaPool, 0);
    EXPECT_EQ(g_SLGCtrl.manaStock, 0);
    EXPECT_EQ(lark->GetChara(0)->GetHP(), 95) << "the way to the mill takes 5 % of the maximum";
    EXPECT_EQ(crow->GetChara(0)->GetHP(), 100) << "the way from the ridge to the keep does no harm";
}

}  // namespace
