/*
 * Runs small assembled scripts through the comparison, switch, jump, call, wait and no-operation
 * commands and checks which way control went. A test builds a Cd3Script, hands it to Run and steps
 * the scenario task with Frame, which answers false when a command is refused. The path taken is
 * read from marker variables that the script sets along the way, and from the call depth and
 * script position in g_LocalSceneParam. Tests with several cases end the task and run the
 * controller before the next Run. Key input has to be given before the Frame that is to see it.
 */
#include "Common/ScenarioControl/ScriptStd.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/main.h"
#include "Lib/app/File.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/VirtualKeys.h"
#include "support/ScriptCommandTest.h"

namespace {

using A = Cd3Argument;
using namespace ScriptId;

constexpr DWORD kDecide = 0x80;

// Adds one assigned key to the shared script fixture, so that a test can choose frame by frame
// whether the advance input is pressed. g_InputPlus is global and outlives a test, which is why
// both SetUp and TearDown clear its assignments.
class ScriptStdTest : public ScriptCommandTest {
protected:
    void SetUp() override
    {
        ScriptCommandTest::SetUp();
        g_InputPlus.ClearAssignments();
        g_InputPlus.AssignKeyCode(kDecide, 0, VK_RETURN);
    }
    void TearDown() override
    {
        // The assignment goes first, then one more EndFrame and Update move the input on, so that
        // a key pressed in a test's last frame does not reach the next test. The base fixture is
        // torn down last, as it was set up first.
        g_InputPlus.ClearAssignments();
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
        ScriptCommandTest::TearDown();
    }
    // A frame in which 決定 was pressed, or none.
    void Input(bool decide)
    {
        // The order matters: EndFrame closes the previous frame's input, the key event falls
        // between the two calls, and Update takes it up for the coming Frame.
        g_InputPlus.EndFrame();
        if (decide)
            g_InputPlus.OnKeyDown(VK_RETURN);
        g_InputPlus.Update(false, false, 33);
    }
    // The builder's Command(id, arguments) form takes no mode, so commands that depend on jump or
    // call mode are put together here.
    static Cd3Command WithMode(WORD id, std::vector<Cd3Argument> arguments, WORD mode)
    {
        Cd3Command command;
        command.id = id;
        command.arguments = std::move(arguments);
        command.mode = mode;
        return command;
    }
};

TEST_F(ScriptStdTest, EachComparisonJumpsOrCallsOnlyWhenItHolds)
{
    // The four order comparisons are tried with equal operands, where LT and GT fail but LE and GE
    // hold. The -1 and 0 pairs need a signed comparison: as unsigned numbers -1 would be the
    // largest value and LT would fail. EQ + 10 and LT + 10 are further ids that must behave like
    // EQ and LT.
    const struct {
        WORD id;
        LONG a;
        LONG b;
        bool holds;
    } cases[] = {
        {EQ, 3, 3, true},   {EQ, 3, 4, false},  {NE, 3, 4, true},  {NE, 3, 3, false},
        {LT, -1, 0, true},  {LT, 0, -1, false}, {LT, 2, 2, false}, {GT, 0, -1, true},
        {GT, 2, 2, false},  {LE, 3, 3, true},   {LE, 4, 3, false}, {GE, 3, 3, true},
        {GE, 2, 3, false},  {EQ + 10, 5, 5, true}, {LT + 10, 5, 4, false},
    };
    for (const auto& c : cases)
        for (const WORD mode : {SCRIPT_MODE_JUMP, SCRIPT_MODE_CALL}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " " << c.a << "," << c.b << " mode " << mode);
            // Both markers are cleared for each round, since a value left by the round before
            // would look like a path taken in this one.
            Var(V(0)) = 0;
            Var(V(1)) = 0;
            Var(V(3)) = c.a;
            Cd3Script script;
            // The operands come first, then the target label and a number. Call mode needs a fifth
            // argument, the return label, which jump mode does not have.
            std::vector<Cd3Argument> arguments = {A::Var(V(3)), A::Int(c.b), A::Str("T"), A::Int(0)};
            if (mode == SCRIPT_MODE_CALL)
                arguments.push_back(A::Str("R"));
            script.ReturnPoint("R").Command(WithMode(c.id, arguments, mode));
            // This marker is reached when the condition fails or when a call has returned; the one
            // at T is reached only when the condition holds.
            script.Command(SET, {A::Var(V(0)), A::Int(1)}).Command(Stop());
            script.Label("T").Command(SET, {A::Var(V(1)), A::Int(2)});
            if (mode == SCRIPT_MODE_CALL)
                script.Command(RETURN);
            else
                script.Command(Stop());
            Run(script);
            ASSERT_TRUE(Frame());
            // For LT with -1 and 0 in jump mode, V(1) becomes 2 and V(0) stays 0. In call mode the
            // RETURN leads back, so V(0) becomes 1 as well. With 0 and -1 both modes leave V(1) at
            // 0 and set V(0) to 1.
            EXPECT_EQ(Var(V(1)), c.holds ? 2 : 0);
            // A false condition goes on after the last argument; a call comes back there.
            EXPECT_EQ(Var(V(0)), c.holds && mode == SCRIPT_MODE_JUMP ? 0 : 1);
            EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 0u);
            EndTaskNow(scenario);
            Controller().Run();
        }
}

// Each command breaks one rule: a mode that its id does not accept, an argument too few for its
// mode, or a label that is not defined. For example, EQ with four arguments is complete as a jump
// but lacks the return label as a call.
TEST_F(ScriptStdTest, BadModesAndShortCommandsAreRefused)
{
    const std::vector<Cd3Command> commands = {
        WithMode(EQ, {A::Int(1), A::Int(1), A::Str("T"), A::Int(0)}, 0),
        WithMode(EQ, {A::Int(1), A::Int(1), A::Str("T")}, SCRIPT_MODE_JUMP),
        WithMode(EQ, {A::Int(1), A::Int(1), A::Str("T"), A::Int(0)}, SCRIPT_MODE_CALL),
        WithMode(RV_JUMP, {A::Int(1), A::Str("T")}, SCRIPT_MODE_JUMP),
        WithMode(SWITCH, {A::Int(1), A::Str("T")}, SCRIPT_MODE_JUMP),
        WithMode(SWITCH, {A::Int(1), A::Str("T"), A::Int(0)}, SCRIPT_MODE_CALL),
        WithMode(CALL, {A::Str("R"), A::Str("T"), A::Int(0)}, SCRIPT_MODE_JUMP),
        WithMode(CALL, {A::Str("R"), A::Str("T")}, SCRIPT_MODE_CALL),
        WithMode(CALL_PARAMS, {A::Str("T")}, 0),
        WithMode(JUMP, {A::Str("nowhere"), A::Int(0)}, 0),
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        Cd3Script script;
        // T exists both as a label and as a function, and R as a return point, so that a refusal
        // comes from the command's own form and not from a missing target. Only "nowhere" has no
        // target.
        script.ReturnPoint("R").Command(commands[i]).Label("T").Command(Stop());
        script.Function("T").Command(Stop());
        Run(script);
        EXPECT_FALSE(Frame());
        // The refusal must come before anything is pushed, or a failed call would leave an entry
        // on the call stack.
        EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 0u);
        EndTaskNow(scenario);
        Controller().Run();
        ShowExitError(nullptr);
    }
}

TEST_F(ScriptStdTest, TheResultVariableSelectsTheJump)
{
    // The command compares its first argument, 4, with the result variable. At 4 it jumps to T and
    // the marker becomes 2; at 5 it goes on behind its arguments and the marker becomes 1.
    for (const LONG rv : {4, 5}) {
        Var(kRv) = rv;
        Var(V(0)) = 0;
        Cd3Script script;
        script.Command(WithMode(RV_JUMP, {A::Int(4), A::Str("T"), A::Int(0)}, SCRIPT_MODE_JUMP));
        script.Command(SET, {A::Var(V(0)), A::Int(1)}).Command(Stop());
        script.Label("T").Command(SET, {A::Var(V(0)), A::Int(2)}).Command(Stop());
        Run(script);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Var(V(0)), rv == 4 ? 2 : 1);
        EndTaskNow(scenario);
        Controller().Run();
    }
}

TEST_F(ScriptStdTest, ASwitchTakesTheFirstMatchingCaseOrTheDefault)
{
    // Value 1 belongs to both A and C, marked 10 and 30, so an expected 10 shows that the search
    // stops at the first match. Values 5 and 7 match no case and go to D, marked 99.
    const struct {
        LONG value;
        WORD mode;
        bool withCases;
        LONG expected;
    } cases[] = {
        {1, SCRIPT_MODE_JUMP, true, 10},   // two cases match: the first
        {2, SCRIPT_MODE_JUMP, true, 20},
        {5, SCRIPT_MODE_JUMP, true, 99},   // the default
        {1, SCRIPT_MODE_JUMP, false, 99},  // n = 3: no cases
        {1, SCRIPT_MODE_CALL, true, 10},   // the return label is the last argument, not a case
        {7, SCRIPT_MODE_CALL, true, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mode " << c.mode << " cases " << c.withCases);
        Var(V(0)) = 0;
        Var(V(1)) = 0;
        // A switch starts with its value, the default label and a number, and each case adds three
        // more arguments. With three cases that makes 12, and call mode adds the return label as
        // the 13th, which must not be read as the start of a fourth case.
        std::vector<Cd3Argument> arguments = {A::Int(c.value), A::Str("D"), A::Int(0)};
        if (c.withCases)
            for (const auto& [value, label] : {std::pair{1, "A"}, std::pair{2, "B"}, std::pair{1, "C"}}) {
                arguments.push_back(A::Int(value));
                arguments.push_back(A::Str(label));
                arguments.push_back(A::Int(0));
            }
        if (c.mode == SCRIPT_MODE_CALL)
            arguments.push_back(A::Str("R"));
        Cd3Script script;
        script.ReturnPoint("R").Command(WithMode(SWITCH, arguments, c.mode));
        script.Command(SET, {A::Var(V(1)), A::Int(1)}).Command(Stop());
        for (const auto& [label, mark] : {std::pair{"A", 10}, std::pair{"B", 20}, std::pair{"C", 30}, std::pair{"D", 99}}) {
            script.Label(label).Command(SET, {A::Var(V(0)), A::Int(mark)});
            if (c.mode == SCRIPT_MODE_CALL)
                script.Command(RETURN);
            else
                script.Command(Stop());
        }
        Run(script);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Var(V(0)), c.expected);
        // Only a call comes back behind the switch, so the marker there stays 0 in jump mode.
        EXPECT_EQ(Var(V(1)), c.mode == SCRIPT_MODE_CALL ? 1 : 0);
        EndTaskNow(scenario);
        Controller().Run();
    }
}

TEST_F(ScriptStdTest, ACallReturnsAfterItsArguments)
{
    Cd3Script script;
    // CALL has its return label as the first argument, unlike the comparisons and the switch in
    // call mode, where it is the last.
    script.ReturnPoint("R").Command(WithMode(CALL, {A::Str("R"), A::Str("S"), A::Int(0)}, SCRIPT_MODE_CALL));
    script.Command(SET, {A::Var(V(0)), A::Int(1)}).Command(Stop());
    script.Label("S").Command(SET, {A::Var(V(1)), A::Int(5)}).Command(RETURN);
    Run(script);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 1);
    EXPECT_EQ(Var(V(1)), 5);
    EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 0u);
}

TEST_F(ScriptStdTest, ACallWithParametersGivesTheCalledCodeItsFrameUntilTheReturn)
{
    Cd3Script script;
    // Parameter numbers count the call's own arguments from zero: 0 is F, 2 is the variable and 3
    // is the stored 7. The ADD in F therefore turns 30 into 37 in the caller's variable.
    script.ReturnPoint("R").Command(CALL_PARAMS, {A::Str("F"), A::Int(0), A::Var(V(2)), A::Stored(7), A::Str("R")});
    script.Command(Stop());
    // The called code adds its parameter 3 to the variable its parameter 2 names.
    script.Function("F").Command(ADD, {A::Param(2), A::Param(3)}).Command(YIELD).Command(RETURN);
    Run(script);
    Var(V(2)) = 30;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(2)), 37);
    EXPECT_EQ(Scenario()->Params().FrameCount(), 1u);
    ASSERT_EQ(g_LocalSceneParam.GetCallDepth(), 1u);
    // A command takes 8 bytes and each argument 8 more. The call ends at 48 and the stop at 72,
    // the ADD fills 72 to 96 and the yield 96 to 104.
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), 104u);  // the return, after the yield
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Scenario()->Params().FrameCount(), 0u);
    EXPECT_EQ(g_LocalSceneParam.GetCallDepth(), 0u);
    EXPECT_EQ(g_LocalSceneParam.GetScriptPos(), 48u);  // past the call and its five arguments
}

TEST_F(ScriptStdTest, ASlotSavedInsideACallWithParametersReturnsAsWithoutTheLoad)
{
    // A call with parameters, and inside it a plain call: the slot is saved in the inner one.
    Cd3Script script;
    script.ReturnPoint("R").Command(CALL_PARAMS, {A::Str("F"), A::Int(0), A::Var(V(2)), A::Stored(7), A::Str("R")});
    script.Command(Stop());
    script.Function("F").ReturnPoint("R2").Command(WithMode(CALL, {A::Str("R2"), A::Str("S"), A::Int(0)},
                                                            SCRIPT_MODE_CALL));
    script.Command(ADD, {A::Param(2), A::Param(3)}).Command(YIELD).Command(RETURN);
    script.Label("S").Command(YIELD).Command(RETURN);

    struct State {
        size_t frames;
        size_t calls;
        LONG value;
        bool operator==(const State&) const = default;
    };
    // Steps two frames and records the state after each, so that the run with a load can be
    // compared with the run without one.
    const auto runOn = [&] {
        std::vector<State> states;
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_TRUE(Frame());
            states.push_back({Scenario()->Params().FrameCount(), g_LocalSceneParam.GetCallDepth(), Var(V(2))});
        }
        return states;
    };
    // Runs up to the yield in S, where both calls are open. An ASSERT in a lambda leaves only the
    // lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto start = [&] {
        Run(script);
        Var(V(2)) = 30;
        ASSERT_TRUE(Frame());
        ASSERT_EQ(g_LocalSceneParam.GetCallDepth(), 2u);
    };

    ASSERT_NO_FATAL_FAILURE(start());
    const std::vector<State> unloaded = runOn();
    // The first frame returns from S, adds 7 to 30 and yields with the outer call still open. The
    // second returns from F, which removes the parameter frame and the last call.
    const std::vector<State> expected = {{1, 1, 37}, {0, 0, 37}};
    ASSERT_EQ(unloaded, expected);
    EndTaskNow(scenario);
    Controller().Run();

    ASSERT_NO_FATAL_FAILURE(start());
    folder.WriteBytes("slot.bin", {});
    {
        // The scene parameters are written before the scenario state, and the load below must read
        // them in the same order. The block closes the file before it is opened again.
        CRWFile out;
        ASSERT_EQ(out.Open(folder.Game("slot.bin").c_str(), true, true, true), S_OK);
        ASSERT_EQ(g_LocalSceneParam.Save(out.GetHandle()), S_OK);
        ASSERT_EQ(SaveScenarioState(scenario, out.GetHandle()), S_OK);
    }
    EndTaskNow(scenario);
    Controller().Run();
    // The reset empties the live scene parameters, so the call depth of 2 checked after the load
    // can only come from the slot.
    g_LocalSceneParam.Reset();

    // A new task, as after loading the slot.
    Start(ScriptCommandTable(), ScriptCommandCount(), "main");
    {
        CRWFile in;
        ASSERT_EQ(in.Open(folder.Game("slot.bin").c_str(), true, false, false), S_OK);
        ASSERT_EQ(g_LocalSceneParam.Load(in.GetHandle()), S_OK);
        ASSERT_EQ(LoadScenarioState(scenario, in.GetHandle()), S_OK);
    }
    ASSERT_EQ(g_LocalSceneParam.GetCallDepth(), 2u);
    // The new task was started at "main", so it is moved to the recorded position and made to
    // fetch the command there before a frame may run.
    ASSERT_EQ(ScenarioSeekToRecordedPosition(scenario), S_OK);
    ASSERT_EQ(ScenarioFetchNext(scenario), S_OK);
    EXPECT_EQ(runOn(), unloaded);
}

TEST_F(ScriptStdTest, AReturnWithAnEmptyCallStackEndsTheProgram)
{
    Cd3Script script;
    script.Command(RETURN);
    Run(script);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(reports.Count("コールスタックが空です。これ以上 return/ret を実行することはできません。"), 1u);
}

TEST_F(ScriptStdTest, ANonSkippableWaitCountsTheFrameTimeAndIgnoresClicksAndSkip)
{
    Cd3Script script;
    script.Command(WAIT, {A::Int(1000), A::Int(0)}).Command(SET, {A::Var(V(0)), A::Int(1)}).Command(Stop());
    Run(script);
    SkipModeFlag = 1;
    SetSkipRequested(true);
    g_SystemInf.SetSkipCancelledByClick(false);
    // The request set above is cleared by the wait itself, because its second argument 0 makes it
    // non-skippable.
    ASSERT_TRUE(Frame());  // the wait starts counting in the next frame
    EXPECT_FALSE(IsSkipRequested());
    // Three frames of 250 make 750 and the wait holds in spite of the clicks. The fourth reaches
    // exactly 1000, which is enough to end it.
    g_FrameTimer.timeStep = 250;
    for (int frame = 0; frame < 3; ++frame) {
        Input(true);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Var(V(0)), 0) << frame;
    }
    Input(false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 1);
}

TEST_F(ScriptStdTest, ASkippableWaitEndsOnAnAdvanceInputAndLeavesTheSkipRequest)
{
    Cd3Script script;
    // A yield, not a stop: a non-skippable wait would clear the request.
    script.Command(WAIT, {A::Int(100000), A::Int(1)}).Command(SET, {A::Var(V(0)), A::Int(1)}).Command(YIELD);
    script.Command(Stop());
    Run(script);
    Input(false);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 0);
    Input(true);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 1);
    EXPECT_TRUE(IsSkipRequested());
}

TEST_F(ScriptStdTest, YieldAndTheNoOperationsContinue)
{
    Cd3Script script;
    script.Command(NOP).Command(PASS).Command(PASS54).Command(YIELD).Command(SET, {A::Var(V(0)), A::Int(1)});
    script.Command(Stop());
    Run(script);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 0);
    // Four commands without arguments take 8 bytes each, so the yield leaves the position at 32,
    // on the SET that runs in the next frame.
    EXPECT_EQ(Position(), 32u);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 1);
}

}  // namespace
