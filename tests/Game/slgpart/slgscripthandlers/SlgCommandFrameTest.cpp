/*
 * Tests the frame the SLG script commands share: halting, running a command body with its
 * arguments, advancing the script, checking unit numbers and looking up units and characters.
 * Three handlers of its own go into a copy of the real command table, so one script can mix them
 * with real commands. Two of them pass a body to UmeSlgRunCommand, and one body notes its
 * arguments in globals the tests read after the run.
 */
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Common/Initial.h"
#include "support/SlgCommandTest.h"

namespace {

// kFailing must stay the highest of the three ids, since it sets the size of the table.
constexpr WORD kHalting = 300;
constexpr WORD kTolerated = 301;
constexpr WORD kFailing = 302;

// Counts every run of ToleratedBody, while the two arrays keep only its first two.
int g_bodyRuns = 0;
DWORD g_bodyFlags[2] = {};
DWORD g_bodyCount[2] = {};

// Leaves done alone and returns what UmeSlgHalt gives, so the test sees the effect of the halt by
// itself.
HRESULT HaltingHandler(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    return UmeSlgHalt(work);
}

// Accepts null arguments and notes them as a count of 0. It returns S_FALSE, a success code other
// than S_OK, to show that the runner does not insist on S_OK.
HRESULT ToleratedBody(CTaskInfo*, const CParamCtrl3* arguments, DWORD flags)
{
    if (g_bodyRuns < 2) {
        g_bodyFlags[g_bodyRuns] = flags;
        g_bodyCount[g_bodyRuns] = arguments ? arguments->Count() : 0;
    }
    ++g_bodyRuns;
    return S_FALSE;
}

// Any failing HRESULT would do; the runner has to turn it into the end of the run.
HRESULT FailingBody(CTaskInfo*, const CParamCtrl3*, DWORD)
{
    return E_ACCESSDENIED;
}

HRESULT ToleratedHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return UmeSlgRunCommand(task, work, done, ToleratedBody);
}

HRESULT FailingHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return UmeSlgRunCommand(task, work, done, FailingBody);
}

// Runs scripts against its own handler table. The table is a member, so it lives as long as the
// test whose scripts use it.
class SlgCommandFrameTest : public SlgCommandTest {
protected:
    void SetUp() override
    {
        SlgCommandTest::SetUp();
        g_bodyRuns = 0;
        table.fill(nullptr);
        // The real handlers are copied first, so the three ids set afterwards win. Entries between
        // the two groups stay null.
        for (DWORD id = 0; id < ScriptCommandCount(); ++id)
            table[id] = ScriptCommandTable()[id];
        table[kHalting] = HaltingHandler;
        table[kTolerated] = ToleratedHandler;
        table[kFailing] = FailingHandler;
    }
    void RunOwn(const Cd3Script& script)
    {
        // Each script is installed under a new name, "own1" and then "own2", so a test can run
        // several.
        const std::string name = "own" + std::to_string(++runs);
        Install(name, script);
        Start(table.data(), static_cast<DWORD>(table.size()), name.c_str());
    }

    std::array<ScriptCommandHandler, kFailing + 1> table{};
    int runs = 0;
};

TEST_F(SlgCommandFrameTest, NotImplementedIdsEndTheRunAndTheReservedOnesComplete)
{
    // 188 and 284 are the reserved ids: they do nothing and the script passes on.
    ASSERT_TRUE(RunCommands({Command(188), Command(284)}));
    EXPECT_TRUE(ReachedMarker());
    for (const WORD id : {175, 176, 179, 260, 261}) {
        EXPECT_FALSE(RunCommand(id)) << id;
        // Makes the ended run show its error box, whose text must hold 80004001, the value of
        // E_NOTIMPL. The boxes are cleared afterwards so the next id is judged by its own.
        ShowExitError(nullptr);
        ASSERT_FALSE(exitBoxes.empty());
        EXPECT_NE(exitBoxes.back().find("80004001"), std::string::npos) << id;
        exitBoxes.clear();
    }
}

TEST_F(SlgCommandFrameTest, AHaltedCommandKeepsTheScriptOnItWhileOtherTasksRun)
{
    MakeTask("other", 50, 50);
    Cd3Script script;
    script.Command(kHalting).Command(ScriptId::SET, {A::Var(V(9)), A::Int(1)}).Command(Stop());
    RunOwn(script);
    // Taken once the script has been started, to show that four frames later it still stands at
    // the same place.
    const DWORD position = Position();
    const std::vector<std::string> frames = RunFrames(4);
    // The halt leaves the task with a handler that does nothing, while the other task moves once
    // in each of the four frames.
    EXPECT_EQ(Scenario()->CurrentHandler(), ReturnZero);
    EXPECT_EQ(Position(), position);
    EXPECT_FALSE(ReachedMarker());
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "move other"), 4);
}

TEST_F(SlgCommandFrameTest, TheRunnerTakesEveryArgumentAndCountsAPositiveBodyAsSuccess)
{
    Cd3Script script;
    script.Command(kTolerated, {A::Int(1), A::Str("x"), A::Int(3)}, 0x15)
        .Command(kTolerated)
        .Command(ScriptId::SET, {A::Var(V(9)), A::Int(1)})
        .Command(Stop());
    RunOwn(script);
    // One frame is enough for both tolerated commands and the marker, as neither body makes the
    // script wait.
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(g_bodyRuns, 2);
    EXPECT_EQ(g_bodyCount[0], 3u);
    EXPECT_EQ(g_bodyFlags[0], 0x15u) << "the command's own flag word, not an argument's";
    EXPECT_EQ(g_bodyCount[1], 0u) << "a command without arguments gets none";
    EXPECT_EQ(g_bodyFlags[1], 0u);

    Cd3Script failing;
    failing.Command(kFailing, {A::Int(1)}).Command(Stop());
    RunOwn(failing);
    EXPECT_FALSE(Frame());
}

TEST_F(SlgCommandFrameTest, AFailingAdvanceIsReportedAndReturned)
{
    EXPECT_TRUE(FAILED(UmeSlgAdvanceWithReport(nullptr, SRC_LOC)));
    EXPECT_GE(reports.Count("error : hr=0x"), 1u);
}

TEST_F(SlgCommandFrameTest, UnitNumberChecksShowTheirBoxes)
{
    // A unit number runs from 1 to 7, a unit choice from 0 to 6. Each check is tried at both ends
    // and just past them, which gives two reports apiece.
    EXPECT_TRUE(UmeSlgCheckUnitNumber(1, SRC_LOC));
    EXPECT_TRUE(UmeSlgCheckUnitNumber(7, SRC_LOC));
    EXPECT_FALSE(UmeSlgCheckUnitNumber(0, SRC_LOC));
    EXPECT_FALSE(UmeSlgCheckUnitNumber(8, SRC_LOC));
    EXPECT_EQ(reports.Count("部隊番号が不正です。"), 2u);
    EXPECT_TRUE(UmeSlgCheckUnitChoice(0, SRC_LOC));
    EXPECT_TRUE(UmeSlgCheckUnitChoice(6, SRC_LOC));
    EXPECT_FALSE(UmeSlgCheckUnitChoice(7, SRC_LOC));
    EXPECT_FALSE(UmeSlgCheckUnitChoice(-1, SRC_LOC));
    EXPECT_EQ(reports.Count("部隊番号の指定が不正です。"), 2u);
}

TEST_F(SlgCommandFrameTest, LookupsFindUnitsAndCharactersOnBothSidesAndLists)
{
    CSLGCharacter* const member = Chara(5, "m", 100, 3, 1);
    CSLGCharacter* const away = Chara(6, "w");
    ASSERT_EQ(g_SLGUnitCtrl.MoveCharaToOutside(away), S_OK);
    // Starts as the opposite of the expected answer, so the lookup has to write it even for a
    // party member.
    BOOL outside = TRUE;
    EXPECT_EQ(UmeSlgFindPlayerCharaById(5, &outside), member);
    EXPECT_FALSE(outside);
    EXPECT_EQ(UmeSlgFindPlayerCharaById(6, &outside), away);
    EXPECT_TRUE(outside);
    EXPECT_EQ(UmeSlgFindPlayerCharaById(7, nullptr), nullptr);
    CSLGUnit* unit = nullptr;
    // The lookup by key can also hand back the unit the character stands in, and takes null where
    // the caller does not ask for the list.
    EXPECT_EQ(UmeSlgFindPlayerCharaByKey("m", nullptr, &unit), member);
    EXPECT_EQ(unit, Unit(3));

    CSLGUnit* enemy = nullptr;
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("foe", true, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &enemy),
              S_OK);
    CSLGCharacter* const imp = g_SLGUnitCtrl.AddChara(true, new CSLGCharacter, "imp");
    ASSERT_EQ(enemy->SetChara(imp, 0), S_OK);
    EXPECT_EQ(UmeSlgFindEnemyCharaByKey("imp", &unit), imp);
    EXPECT_EQ(unit, enemy);
    EXPECT_EQ(UmeSlgFindUnitByName("foe"), enemy);
    EXPECT_EQ(UmeSlgFindUnitByName("nobody"), nullptr);

    // Numbers 1 to 6 are the player's own units. 7 stands for the acting unit, which may be an
    // enemy, and gives null while there is none.
    EXPECT_EQ(GetPartyUnit(6), Unit(6));
    for (const int n : {0, 7, 8})
        EXPECT_EQ(GetPartyUnit(n), nullptr) << n << ", no acting unit";
    g_SLGCtrl.SetActiveUnit(enemy);
    EXPECT_EQ(GetPartyUnit(7), enemy);
    g_SLGCtrl.SetActiveUnit(nullptr);
}

}  // namespace
