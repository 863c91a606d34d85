#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/InitialTask.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/TitlePart/TitlePart.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "sample/SampleInstallation.h"
#include "support/AdventureScriptTest.h"
#include "support/SampleFiles.h"
#include "support/StrategyModel.h"

namespace {

// The sample story on the sample installation from its second choice: the
// listing of "main" as it stands, entered at the night's branch, its pages
// turned by 決定.
class SampleStoryTest : public AdventureScriptTest {
protected:
    void InstallData() override
    {
        AdventureTest::InstallData();
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(data, files);
    }
    void TearDown() override
    {
        AdventureScriptTest::TearDown();
        ClearStrategyModel();
    }
    static std::string NightBranch()
    {
        std::ifstream in(HOSHIZUE_SOURCE_DIR "/sample/main.txt", std::ios::binary);
        std::stringstream listing;
        listing << in.rdbuf();
        std::string text = listing.str();
        text.replace(text.find("*start\n"), 7, "*meadow\n");
        return "*start\n13 \"night\" \"main\"\n" + text;
    }
    static std::string PlaceOf(const CSLGUnit* const unit)
    {
        return unit && unit->place ? unit->place->name : "nowhere";
    }
    // 決定 every 20 frames until the condition holds, at most `limit` frames.
    template <class Condition>
    bool PressUntil(Condition condition, const int limit = 3000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Press(i % 20 == 0 ? uif_test::kDecide : 0);
        return condition();
    }
    // The story up to the map, its script idling while the map runs.
    void OpenMap()
    {
        ASSERT_EQ(LoadStartUpTables(), S_OK);
        ASSERT_TRUE(Play(CompileCd3Source(NightBranch())));
        ASSERT_TRUE(PressUntil([this] { return Adventure()->IsStrategyActive() && !Adventure()->IsSwitchPending(); }));
    }
};

TEST_F(SampleStoryTest, TheSecondChoiceOpensTheMapWithBothUnitsAtTheHarbourAndTheShadesOnTheRidge)
{
    OpenMap();
    const CSLGUnit* const first = GetPartyUnit(1);
    const CSLGUnit* const second = GetPartyUnit(2);
    EXPECT_EQ(PlaceOf(first), "Harbour");
    EXPECT_EQ(PlaceOf(second), "Harbour");
    EXPECT_NE(first->GetChara(1), nullptr) << "mira and rin";
    // Mira teaches, Sora builds at the Harbour's empty slots, both paid from the mission's stock.
    EXPECT_TRUE(first->CanTrain());
    EXPECT_TRUE(second->CanConstruct());
    int stock = 0;
    g_SLGCtrl.GetMana(nullptr, &stock, nullptr);
    EXPECT_EQ(stock, 300);
    // The gates of the Harbour and of the Keep, both the player's, join them by energy jumps.
    EXPECT_EQ(g_SLGPlaceCtrl.FindPlace("Keep")->owner, SLG_PLAYER_OWNER);
    EXPECT_TRUE(first->CanEnergyJump());
    const CSLGUnit* const shades = g_SLGUnitCtrl.FindEnemyUnit("shades");
    ASSERT_NE(shades, nullptr);
    EXPECT_EQ(PlaceOf(shades), "Ridge");
    EXPECT_EQ(shades->infoValue, 5u) << "the battle's turn limit";
}

TEST_F(SampleStoryTest, TheArrivalOnTheRidgeEndsTheMissionAndTheSceneLeavesForTheTitle)
{
    OpenMap();
    SlgSubAdventureRequest request{"ridge", nullptr};
    Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE, &request});
    // The line, the map's end, the mission result, the last lines and the adventure's end.
    bool resultShown = false;
    bool mapEnded = false;
    ASSERT_TRUE(PressUntil([&] {
        if (Adventure()) {
            resultShown |= IsTaskActive(Adventure()->Effects().missionResult);
            mapEnded |= resultShown && !Adventure()->IsStrategyActive();
        }
        return Root()->Function() == TMakeTitlePart;
    }));
    EXPECT_TRUE(resultShown);
    EXPECT_TRUE(mapEnded);
}

}  // namespace
