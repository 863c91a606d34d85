/*
 * Exercises the functions through which the script drives the map: camera moves, target points,
 * effects, lines of text, and the appearing and vanishing of enemies. With a map task they start a
 * display only from the message wait of a running event; elsewhere they fail, report it and leave
 * the map as it was. A display takes the main task out of that wait and ends by bringing it back,
 * which is what the tests step towards. An effect requested without a map task is recorded by name
 * in g_SLGCtrl and played once the map opens.
 */
#include "Game/slgpart/SLGMainScriptEntries.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/slgpart/SLGEsoPlayer.h"
#include "support/SlgMapScriptTest.h"

namespace {

// The text says that the function cannot run because the task is not in the message wait. It names
// TCtrlChild_MoveCamera whichever entry is refused, so one string serves for all six.
constexpr char kRefused[] = "TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態でないためこの関数は実行できません。";

class SLGMainScriptEntriesTest : public SlgMapScriptTest {
protected:
    CTaskInfo* Main() { return Adventure()->StrategyTask(); }
    bool InWait() { return Main()->Function() == TMvSlgMain_MessageWait; }
    // The list's players take turns: any of them.
    static bool Playing(COVlist& list)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Player(i).IsPlaying())
                return true;
        return false;
    }
};

TEST_F(SLGMainScriptEntriesTest, DisplaysAreRefusedOutsideTheMessageWaitAndChangeNothing)
{
    // The file has to exist, so that the effect is refused because of the wait and not because it
    // cannot be opened.
    StoreEso("ef.eso", 6);
    const struct {
        const char* name;
        std::function<HRESULT(CTaskInfo*)> entry;
    } entries[] = {
        {"move camera", [](CTaskInfo* t) { return TCtrlChild_MoveCamera(t, Place(2), 500); }},
        {"target point", [](CTaskInfo* t) { return TCtrlChild_SlgMain_TargetPoint(t, Place(2)); }},
        {"effect", [](CTaskInfo* t) { return TCtrlChild_SlgMain_PlayESO(t, Place(2), "ef.eso", nullptr); }},
        {"line", [](CTaskInfo* t) { return TCtrlChild_ShowInfo(t, "x", 100); }},
        {"appear", [](CTaskInfo* t) { return TCtrlChild_SetEnemyAppEffect(t, nullptr, nullptr, true); }},
        {"vanish", [](CTaskInfo* t) { return TCtrlChild_SetEnemyDeleteEffect(t, nullptr, 0, true); }},
    };
    ShowMap("");
    Enemy("foe", 1);
    const float lookAt = g_SLGCtrl.lookAt[0];
    // Out of the event, then inside another display that the script started.
    for (const bool inDisplay : {false, true}) {
        // The line shown in the second round succeeds without any change of step, so the refusals
        // of the first round come from this flag alone.
        Map()->eventRunning = inDisplay ? TRUE : FALSE;
        if (inDisplay) {
            // No frame is run after this, so the line is still on display while all the entries
            // are tried.
            ASSERT_EQ(TCtrlChild_ShowInfo(Main(), "line", 5000), S_OK);
        }
        const TaskFunction step = Main()->Function();
        for (const auto& e : entries) {
            // The count keeps growing over both rounds, hence the comparison with the value just
            // before the call.
            const size_t before = reports.Count(kRefused);
            EXPECT_EQ(e.entry(Main()), E_FAIL) << e.name;
            EXPECT_EQ(reports.Count(kRefused), before + 1) << e.name;
            EXPECT_EQ(Main()->Function(), step) << e.name;
        }
        EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], lookAt);
        EXPECT_EQ(Map()->cameraTargetPlace, nullptr);
        EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_ESO], nullptr);
        EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_UNIT_EFFECT], nullptr);
        // An accepted vanish sets this mark on its unit, so a clear mark shows that the refused
        // ones never reached the unit.
        EXPECT_FALSE(g_SLGUnitCtrl.FindEnemyUnit("foe")->flags & SLG_UNIT_MARKED);
    }
    // A refused effect is not put aside for later either, unlike one requested without a map task.
    EXPECT_STREQ(g_SLGCtrl.GetEsoFile(), "");
}

TEST_F(SLGMainScriptEntriesTest, AnEffectPlayedBeforeTheMapOpensStartsWithTheCameraOnItsPlace)
{
    StoreEso("ef.eso", 6);
    // The effect command directly follows the one that opens the map, so it is given while the map
    // is still being set up.
    ASSERT_TRUE(Play(CompileCd3Source("*start\n102 1 0\n230 \"map01.wed\" \"P0\"\n223 \"P2\" \"ef.eso\"\n233\n"
                                      "102 30000 0\n")));
    bool started = false;
    ASSERT_TRUE(StepUntil([&] {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        CTaskInfo* const eso = SlgTaskTable.tasks[SLG_SLOT_ESO];
        // Only the first frame with an active and visible player is examined, since the camera may
        // move once the effect runs.
        if (!started && eso && TCtrlChild_EsoPlayer_IsActive(eso) && eso->IsVisible()) {
            started = true;
            // The places lie 100 apart along x: P2 is at 300, and the effect on place 1 in the
            // next test leaves the camera at 200.
            EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], 300.0f) << "the camera stands on the place when it starts";
            EXPECT_TRUE(Map()->esoCamera);
        }
        // The wait alone is not enough to stop on, because the map could be in it before the
        // effect has started.
        return Adventure()->StrategyTask() && InWait() && started;
    }));
    EXPECT_STREQ(g_SLGCtrl.GetEsoFile(), "") << "played, no longer recorded";
    EXPECT_FALSE(Map()->esoCamera);
    EXPECT_TRUE(SlgTaskTable.tasks[SLG_SLOT_UNIT_DRAW]->IsVisible()) << "the map's marks are back";
}

TEST_F(SLGMainScriptEntriesTest, IsPlayingEsoHoldsFromTheEffectsEndUntilTheMessageWaitIsBack)
{
    ShowMap("");
    StoreEso("ef.eso", 6);
    ASSERT_EQ(TCtrlChild_SlgMain_PlayESO(Main(), Place(1), "ef.eso", nullptr), S_OK);
    EXPECT_EQ(TCtrlChild_IsPlayingESO(Main()), 1);
    int afterEnd = 0;
    bool played = false;
    ASSERT_TRUE(StepUntil([&] {
        const bool playing = TCtrlChild_EsoPlayer_IsActive(SlgTaskTable.tasks[SLG_SLOT_ESO]) > 0;
        // Stays true once the player has been active, which tells the frames after the effect from
        // those before it.
        played = played || playing;
        // Tested before the expectation below, because in the wait the answer is already 0.
        if (InWait())
            return true;
        EXPECT_EQ(TCtrlChild_IsPlayingESO(Main()), 1);
        // Counts the frames in which the player has finished but the map has not returned; a
        // script that asks in between must still be told to wait.
        afterEnd += played && !playing ? 1 : 0;
        return false;
    }));
    EXPECT_TRUE(played);
    EXPECT_GT(afterEnd, 1) << "the fade to black and back takes frames";
    EXPECT_EQ(TCtrlChild_IsPlayingESO(Main()), 0);
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], 200.0f) << "the map's camera comes back where the effect was";
    EXPECT_EQ(TCtrlChild_IsPlayingESO(nullptr), E_FAIL);
}

TEST_F(SLGMainScriptEntriesTest, AnEffectThatCannotOpenFailsAndTheMapStaysInItsWait)
{
    ShowMap("");
    // Longer than the name kept in g_SLGCtrl, so it tries the opening, the report and the
    // recording with an oversized name.
    const std::string longName(400, 'e');
    for (const std::string& name : {std::string("none.eso"), longName}) {
        EXPECT_EQ(TCtrlChild_SlgMain_PlayESO(Main(), nullptr, name.c_str(), longName.c_str()), E_FAIL) << name;
        EXPECT_TRUE(InWait());
        EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_ESO], nullptr);
    }
    // The report carries all 400 characters uncut, and only the first of the two attempts matches
    // this text.
    EXPECT_EQ(reports.Count("TMakeSlgEsoPlayer( none.eso, " + longName + " ) の実行に失敗"), 1u);
    ASSERT_EQ(TCtrlChild_SlgMain_PlayESO(nullptr, nullptr, longName.c_str(), longName.c_str()), S_OK);
    // Recording cuts the name to SLG_CTRL_NAME_SIZE - 1 characters, which leaves room for the
    // closing zero.
    EXPECT_EQ(std::string(g_SLGCtrl.GetEsoFile()), longName.substr(0, SLG_CTRL_NAME_SIZE - 1));
}

TEST_F(SLGMainScriptEntriesTest, AVanishSoundsOnlyForUnitsWithSomeoneAliveButAlwaysPlays)
{
    ShowMap("");
    CSLGUnit* const dead = Station(1, 0);
    CSLGUnit* const living = Station(2, 0);
    // Hit points are given to this unit alone; they are what makes the difference between the two
    // cases.
    living->GetChara(0)->SetHP(10);
    const bool seWasOn = g_SystemInf.IsSeEnabled();
    g_SystemInf.SetSeEnabled(true);
    // Without loaded lists or voices the living unit is silent too, so the expectation depends on
    // what the fixture could load.
    const bool sound = Map()->loadedSeLists == SLG_MAP_SE_LISTS && Map()->seLists[6].Count() > 0;
    const struct {
        CSLGUnit* unit;
        bool sounds;
    } cases[] = {{dead, false}, {living, sound}};
    for (const auto& c : cases) {
        ASSERT_EQ(TCtrlChild_SetEnemyDeleteEffect(Main(), c.unit, 0, false), S_OK);
        EXPECT_EQ(Playing(Map()->seLists[6]), c.sounds);
        EXPECT_TRUE(c.unit->flags & SLG_UNIT_MARKED);
        EXPECT_EQ(TCtrlChild_IsUnitEffectEnd(Main()), 0) << "the vanish runs";
        // The vanish must finish before the next case, as a new one is refused until the map is
        // back in its wait.
        ASSERT_TRUE(StepUntil([this] { return TCtrlChild_IsUnitEffectEnd(Main()) == 1; }));
        // Keeps a voice of this case from being counted in the next.
        Map()->seLists[6].StopAll();
    }
    g_SystemInf.SetSeEnabled(seWasOn);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].unit, dead);
    EXPECT_EQ(TCtrlChild_IsUnitEffectEnd(nullptr), E_FAIL);
}

}  // namespace
