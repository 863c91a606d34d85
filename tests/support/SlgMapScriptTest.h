#pragma once
// Strategy commands that play on the map, run in the adventure of a new game
// over a map of three places P0..P2 at x = 100, 200 and 300: with the map
// hidden a listing runs after the start; with the map shown the strategy
// part starts, the map is put into its message wait and "*ev" runs as the
// map's event. Both end in the marker. The recorded calls of the map's
// script entries tell what the commands asked of the map.

#include <string>
#include <vector>

#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/MapWriter.h"
#include "support/SlgMapInstallation.h"
#include "support/AdventureScriptTest.h"

class SlgMapScriptTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2);
        for (size_t i = 0; i < map.points.size(); ++i)
            map.points[i].position[0] = 100.0f * static_cast<float>(i + 1);
        slg_main_test::InstallStrategyMap(data, MapSceneFile(map));
        SetSlgScriptDisplayFrames(0);
    }
    void TearDown() override
    {
        SetSlgScriptDisplayFrames(0);
        AdventureScriptTest::TearDown();
        g_SLGUnitCtrl.Clear();
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
        g_SLGCtrl.Reset();
    }

    // The listing with the map hidden; it runs at the next step, after the map is open.
    void PlayHidden(const std::string& listing)
    {
        ASSERT_TRUE(PlayAfterStart(listing + "33 v:1 7\n"));
        ASSERT_EQ(mcrSLGOpenActiveScene("map01.wed"), S_OK);
    }
    // The strategy part runs with the map open and in its message wait; "*ev" waits for RunEvent.
    void ShowMap(const std::string& event)
    {
        ASSERT_TRUE(Play(CompileCd3Source("*start\n102 1 0\n230 \"map01.wed\" \"P0\"\n233\n102 30000 0\n*ev\n" +
                                          event + "33 v:1 7\n102 30000 0\n")));
        ASSERT_TRUE(StepUntil([this] { return Adventure()->IsStrategyActive() && !Adventure()->IsSwitchPending(); }));
        ASSERT_TRUE(StepUntil([this] { return CurrentHandler() == UmeSlgIdle; }, 5));
        ASSERT_NE(Map(), nullptr);
        // The set-up's picture jobs end before each frame, so the frames it takes do not depend on the load.
        ASSERT_TRUE(StepUntil([this] {
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            return Adventure()->StrategyTask()->Function() == TMvSlgMain_MessageWait;
        }));
        Map()->eventRunning = TRUE;
    }
    // The map hands "*ev" to the script.
    void RunEvent()
    {
        SlgSubAdventureRequest request{"ev", nullptr};
        Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE, &request});
    }
    // Frames until the marker; -1 when a frame ended the game or the limit passed.
    int MarkerFrames(int limit = 60)
    {
        for (int frames = 0; frames <= limit; ++frames) {
            if (ReachedMarker())
                return frames;
            if (!Step())
                return -1;
        }
        return -1;
    }
    // False when a frame within `frames` ended the game.
    bool Survives(int frames = 5)
    {
        for (int i = 0; i < frames; ++i)
            if (!Step())
                return false;
        return true;
    }

    CWork_SlgMain* Map()
    {
        CWork_SlgMain* work = nullptr;
        return GetSlgMainWork(Adventure()->StrategyTask(), &work) == S_OK ? work : nullptr;
    }
    std::vector<SlgScriptCall> Calls()
    {
        std::vector<SlgScriptCall> calls;
        for (const SlgScriptCallRecord& record : Map()->script.calls)
            calls.push_back(record.call);
        return calls;
    }
    const SlgScriptCallRecord& LastCall(SlgScriptCall call)
    {
        const std::vector<SlgScriptCallRecord>& calls = Map()->script.calls;
        for (auto at = calls.rbegin(); at != calls.rend(); ++at)
            if (at->call == call)
                return *at;
        ADD_FAILURE() << "no such call";
        return calls.front();
    }
    static CSLGPlace* Place(int n) { return g_SLGPlaceCtrl.FindPlace(("P" + std::to_string(n)).c_str()); }
    // A player character in slot 0 of unit n, which stands at place `at` when given.
    static CSLGUnit* Station(int n, int at = -1)
    {
        CSLGUnit* const unit = GetPartyUnit(n);
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, ("c" + std::to_string(n)).c_str());
        EXPECT_EQ(unit->SetChara(chara, 0), S_OK);
        if (at >= 0) {
            EXPECT_EQ(SetUnitPlace(unit, Place(at), 1), S_OK);
        }
        return unit;
    }
    // An enemy unit without characters, standing at place `at` when given.
    static CSLGUnit* Enemy(const char* name, int at = -1)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(name, true, at >= 0 ? Place(at) : nullptr, nullptr, 0, 0, 0, nullptr, nullptr,
                                         nullptr, 0, &unit),
                  S_OK);
        return unit;
    }
};
