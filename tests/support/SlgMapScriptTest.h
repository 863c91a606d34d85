#pragma once
// Strategy commands that play on the map, run in the adventure of a new game
// over a map of three places P0..P2 at x = 100, 200 and 300: with the map
// hidden a listing runs after the start; with the map shown the strategy
// part starts, the map is put into its message wait and "*ev" runs as the
// map's event. Both end in the marker. The displays seen on the map after
// each frame tell what the commands asked of it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainScriptEntries.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGTargetPoint.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGUnitMove.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/MapWriter.h"
#include "support/SlgMapInstallation.h"
#include "support/AdventureScriptTest.h"
#include "support/StrategyModel.h"

// A display the map started: a camera move, the target point, an effect
// animation, an information line, a unit appearing or vanishing.
enum class SlgScriptCall { MoveCamera, TargetPoint, PlayEso, ShowInfo, AppearEffect, DeleteEffect };

struct SlgScriptCallRecord {
    SlgScriptCall call;
    const CSLGPlace* place;
    const CSLGUnit* unit;
    // The move's milliseconds, or the unit display's style bits.
    DWORD value;
    // A unit display of every unit of the enemy side.
    bool allEnemies;
};

class SlgMapScriptTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2);
        for (size_t i = 0; i < map.points.size(); ++i)
            map.points[i].position[0] = 100.0f * static_cast<float>(i + 1);
        slg_main_test::InstallStrategyMap(data, MapSceneFile(map));
        afterFrame = [this] { WatchDisplays(); };
    }
    void TearDown() override
    {
        afterFrame = nullptr;
        AdventureScriptTest::TearDown();
        ClearStrategyModel();
    }

    // An effect animation of one composition "出力", `frames` long at 30 frames a second.
    void StoreEso(const std::string& name, const int frames)
    {
        EsoSourceComposition composition;
        composition.name = "出力";
        composition.length = static_cast<float>(frames) / 30.0f;
        EsoSetupSource setup;
        setup.frameRate = 30;
        composition.groups.push_back({EsoCommands::ObjectSetup(0, 0, 0, setup)});
        EsoSourceFile file;
        file.compositions = {composition};
        std::filesystem::create_directories(data.Host("SEso"));
        data.WriteBytes("SEso/" + name, BuildEso(file));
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
        // What the map shows already is not the event's.
        seen = {};
        WatchDisplays();
        calls.clear();
        infoText.clear();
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
    std::vector<SlgScriptCall> Calls() const
    {
        std::vector<SlgScriptCall> kinds;
        for (const SlgScriptCallRecord& record : calls)
            kinds.push_back(record.call);
        return kinds;
    }
    const SlgScriptCallRecord& LastCall(SlgScriptCall call)
    {
        for (auto at = calls.rbegin(); at != calls.rend(); ++at)
            if (at->call == call)
                return *at;
        ADD_FAILURE() << "no such call";
        return calls.front();
    }
    // Each display the map started since the map was shown, once, in the order they started.
    void WatchDisplays()
    {
        CTaskInfo* const main = Adventure() ? Adventure()->StrategyTask() : nullptr;
        CWork_SlgMain* const map = main ? Map() : nullptr;
        if (!map)
            return;
        // A move may start and end within one frame: a new one shows in its counters.
        const SceneInterpolator& counter = map->lookAtCounters[0];
        const float move[3] = {counter.start, counter.end, counter.endTime};
        if (map->cameraTargetPlace &&
            (seen.cameraTarget != map->cameraTargetPlace || !std::equal(move, move + 3, seen.move)))
            calls.push_back({SlgScriptCall::MoveCamera, map->cameraTargetPlace, nullptr,
                             static_cast<DWORD>(counter.endTime * 1000.0f + 0.5f), false});
        std::copy(move, move + 3, seen.move);
        seen.cameraTarget = map->cameraTargetPlace;
        CTaskInfo* const placeDraw = SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW];
        auto* const places = placeDraw ? dynamic_cast<CWork_PlaceDraw*>(placeDraw->Work()) : nullptr;
        CTaskInfo* const marker = places ? places->targetPoint : nullptr;
        if (marker && marker != seen.marker)
            calls.push_back({SlgScriptCall::TargetPoint,
                             dynamic_cast<CWork_TargetPoint*>(marker->Work())->place, nullptr, 0, false});
        seen.marker = marker;
        Watch(SLG_SLOT_ESO, seen.eso, SlgScriptCall::PlayEso);
        Watch(SLG_SLOT_INFO_LINE, seen.info, SlgScriptCall::ShowInfo);
        CTaskInfo* const line = SlgTaskTable.tasks[SLG_SLOT_INFO_LINE];
        if (line && !calls.empty() && calls.back().call == SlgScriptCall::ShowInfo) {
            const auto* const shown = dynamic_cast<CWork_InfoDraw*>(line->Work());
            calls.back().value = static_cast<DWORD>(shown->displayTime);
            infoText = shown->text;
        }
        CTaskInfo* const units = SlgTaskTable.tasks[SLG_SLOT_UNIT_EFFECT];
        auto* const display = units ? dynamic_cast<CWork_UnitMove*>(units->Work()) : nullptr;
        const DWORD mode = display ? display->mode : 0;
        if (display && (units != seen.unitTask || mode != seen.unitMode) && (mode & 0xFFFF) != SLG_UNIT_MOVE) {
            const DWORD kind = mode & 0xFFFF;
            const bool appear = kind == SLG_UNIT_APPEAR_PLAYER || kind == SLG_UNIT_APPEAR_ENEMY;
            calls.push_back({appear ? SlgScriptCall::AppearEffect : SlgScriptCall::DeleteEffect,
                             display->unit ? display->unit->place : nullptr,
                             display->unit, mode & 0xFFFF0000, kind == SLG_UNIT_APPEAR_ENEMY ||
                                                                   kind == SLG_UNIT_DISAPPEAR_ENEMY});
        }
        seen.unitTask = units;
        seen.unitMode = mode;
    }
    void Watch(const int slot, CTaskInfo*& last, const SlgScriptCall call)
    {
        CTaskInfo* const task = SlgTaskTable.tasks[slot];
        if (task && task != last)
            calls.push_back({call, g_SLGCtrl.effectPlace, nullptr, 0, false});
        last = task;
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

    std::vector<SlgScriptCallRecord> calls;
    std::string infoText;
    struct {
        float move[3] = {};
        const CSLGPlace* cameraTarget = nullptr;
        CTaskInfo* marker = nullptr;
        CTaskInfo* eso = nullptr;
        CTaskInfo* info = nullptr;
        CTaskInfo* unitTask = nullptr;
        DWORD unitMode = 0;
    } seen;
};
