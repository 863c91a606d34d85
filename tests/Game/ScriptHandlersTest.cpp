/*
 * Checks which handler each script command id leads to, and what a program meets at the ids that
 * do no work. The first test reads the table itself and then the same rows through a scenario work
 * that was given the table. The others run small scripts on the command fixture, where an empty
 * row, a not-implemented row and a failing row each end differently.
 */
#include "Game/ScriptHandlers.h"

#include <gtest/gtest.h>

#include <set>
#include <span>

#include "Common/AdvObject/AdvObjectMotionScript.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/Initial.h"
#include "Common/ScenarioControl/ScriptStd.h"
#include "Common/ScenarioControl/ScriptStd_Math.h"
#include "Game/AdvPart/ScriptHandlers/AdvMessageCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvPictureCommands.h"
#include "Game/AdvPart/ScriptHandlers/AdvTextStyleCommands.h"
#include "Game/GameCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgCharaCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "Game/slgpart/slgscripthandlers/SlgEnemyCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgEventCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgMapCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgMissionCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgPlaceCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgPlacementCommands.h"
#include "Game/slgpart/slgscripthandlers/SlgVirtualBattle.h"
#include "support/ScriptCommandTest.h"

namespace {

using A = Cd3Argument;

TEST(ScriptHandlersTest, EveryIdHasItsRow) {
    const ScriptCommandHandler* const table = ScriptCommandTable();
    // The ids run from 0 to 285. The test stops here on a wrong count, because everything below
    // indexes the table up to its last id.
    ASSERT_EQ(ScriptCommandCount(), 286u);
    // Samples of the table, with shared handlers listed under each id that uses them. The Rv
    // arithmetic lies eight ids above the plain one: Set is 33 and 41, Xor is 40 and 48.
    const struct {
        DWORD id;
        ScriptCommandHandler handler;
    } rows[] = {
        {0, NopHandler},
        {2, PassHandler},
        {11, PassHandler},
        {10, ReturnHandler},
        {12, CallWithParamsHandler},
        {13, JumpHandler},
        {14, RvJumpHandler},
        {24, RvJumpHandler},
        {15, CondJumpHandler<CompareEqual>},
        {26, CondJumpHandler<CompareNotEqual>},
        {17, CondJumpHandler<CompareLess>},
        {28, CondJumpHandler<CompareGreater>},
        {19, CondJumpHandler<CompareLessEqual>},
        {30, CondJumpHandler<CompareGreaterEqual>},
        {21, NotImplementedCommandHandler},
        {31, NotImplementedCommandHandler},
        {22, SwitchJumpHandler},
        {32, SwitchJumpHandler},
        {23, CallHandler},
        {33, MathHandler<ScriptMathOp::Set>},
        {37, MathHandler<ScriptMathOp::Div>},
        {40, MathHandler<ScriptMathOp::Xor>},
        {41, RvMathHandler<ScriptMathOp::Set>},
        {48, RvMathHandler<ScriptMathOp::Xor>},
        {49, BitSetHandler},
        {50, BitClearHandler},
        {51, BitTestAllHandler},
        {52, BitTestAnyHandler},
        {53, RandomHandler},
        {54, Pass54Handler},
        {102, WaitHandler},
        {103, YieldHandler},
        {1, AdvPart::Message},
        {60, AdvPart::Message},
        {67, AdvPart::Ruby},
        {71, AdvPart::UmeFont},
        {84, AdvPart::Speaker},
        {132, AdvObject::ObjectCreate},
        {145, AdvObject::ObjectImageLoadWait},
        {146, AdvPart::ObjectBustupMode},
        {150, AdvObject::ObjectMoveWait},
        {285, UmeSlgRechargeSkills},
        {188, UmeSlgReserved188},
        {258, UmeAdvBattle},
        {195, UmePermanentWill},
        {210, UmePlaceSetEnable},
        {228, UmePlaceHasBuilding},
        {250, UmeSlgGetDefeatCount},
        {251, UmeEventRegistIT},
        {279, UmeEventRegistManaShortage},
        {259, UmeVirtualBattle},
    };
    for (const auto& row : rows)
        EXPECT_EQ(table[row.id], row.handler) << row.id;
    // Spans give the three tables one common type, so arrays of different lengths can stand in the
    // same list.
    for (const auto family : {std::span<const ScriptCommandRow>(kSlgMapCommands),
                              std::span<const ScriptCommandRow>(kSlgPlacementCommands),
                              std::span<const ScriptCommandRow>(kSlgEnemyCommands)})
        for (const ScriptCommandRow& row : family)
            EXPECT_EQ(table[row.id], row.handler) << row.id;
    EXPECT_EQ(table[147], nullptr);
    // Every strategy command has its handler: none shows the not-implemented notice.
    for (DWORD id = 175; id <= 285; ++id)
        EXPECT_NE(table[id], NotImplementedCommandHandler) << id;
    const std::set<DWORD> failing = {114, 122, 175, 176, 179, 260, 261};
    for (const DWORD id : failing) {
        EXPECT_EQ(table[id], table[114]) << id;
        // The shared failing handler answers without using its arguments, so null will do for all
        // three.
        EXPECT_EQ(table[id](nullptr, nullptr, nullptr), E_NOTIMPL) << id;
    }
    // The task hands out each row as it stands.
    CTWork_Scenario work;
    work.SetCommandTable(table, ScriptCommandCount());
    for (DWORD id = 0; id < ScriptCommandCount(); ++id) {
        // The empty row is left out because fetching it is an error of its own, which the script
        // test below covers.
        if (id != 147) {
            EXPECT_EQ(work.FetchScenarioHandler(id), table[id]) << id;
        }
    }
}

// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need the
// fixture get a name of their own.
class ScriptTableRunTest : public ScriptCommandTest {};

TEST_F(ScriptTableRunTest, TheEmptyRowIsReportedWithItsId) {
    Cd3Script script;
    script.Command(147);
    Run(script);
    // The program ends at the empty row, and the report names the id once.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(reports.Count("指定されたコマンドは利用できません。\nID=147"), 1u);
}

TEST_F(ScriptTableRunTest, ANotImplementedRowGoesOnNextFrameAndAFailingRowEndsTheProgram) {
    Cd3Script script;
    // The assignment between the two commands shows how far the program has come: the variable is
    // 0 until the script goes on after command 21.
    script.Command(21).Command(ScriptId::SET, {A::Var(V(0)), A::Int(1)}).Command(114);
    Run(script);
    EXPECT_TRUE(Frame());
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_NE(exitBoxes[0].find("このコマンドはまだ実装されていません。"), std::string::npos);
    EXPECT_EQ(Var(V(0)), 0);
    // This frame carries out the assignment and reaches command 114 as well, so the variable is
    // set although the program ends.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(Var(V(0)), 1);
    ShowExitError(nullptr);
    ASSERT_EQ(exitBoxes.size(), 2u);
    // 80004001 is E_NOTIMPL in hexadecimal, the result of the failing row carried through to the
    // exit box.
    EXPECT_NE(exitBoxes[1].find("80004001"), std::string::npos) << exitBoxes[1];
}

}  // namespace
