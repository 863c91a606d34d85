/*
 * Checks the script commands that calculate: assignments, choices by the result variable, bit
 * arrays and random numbers. The fixture wraps a single command in a script that stops after it,
 * runs one frame and answers whether that frame succeeded. Tests set variables beforehand and read
 * them afterwards. Variables keep their values from one run to the next, and several tests build
 * on what an earlier command left behind.
 */
#include "Common/ScenarioControl/ScriptStd_Math.h"

#include <gtest/gtest.h>

#include <climits>

#include "Common/Initial.h"
#include "Platform/Kernel/Kernel.h"
#include "support/ScriptCommandTest.h"

namespace {

using A = Cd3Argument;
using namespace ScriptId;

class ScriptStdMathTest : public ScriptCommandTest {
protected:
    // Runs one command and then stops; answers whether the frame went well.
    bool RunOne(const Cd3Command& command)
    {
        // A test may call this many times. The task of the previous command is ended and the
        // controller run before a new script starts.
        if (scenario) {
            EndTaskNow(scenario);
            Controller().Run();
            ShowExitError(nullptr);
        }
        Cd3Script script;
        script.Command(command).Command(Stop());
        Run(script);
        return Frame();
    }
    // Leaves mode and count at their defaults, which suits commands that do not carry a count of
    // their own.
    bool RunOne(WORD id, std::vector<Cd3Argument> arguments)
    {
        Cd3Command command;
        command.id = id;
        command.arguments = std::move(arguments);
        return RunOne(command);
    }
    // A bit command: the stored count is the number of bit numbers.
    bool RunBits(WORD id, std::vector<Cd3Argument> head, const std::vector<LONG>& bits)
    {
        // The count covers the bit numbers alone and not the head arguments. For bits 0, 33 and 31
        // behind a head of two arguments it is 3, though the command has five arguments.
        Cd3Command command;
        command.id = id;
        command.arguments = std::move(head);
        for (const LONG bit : bits)
            command.arguments.push_back(A::Int(bit));
        command.count = static_cast<WORD>(bits.size());
        return RunOne(command);
    }
};

TEST_F(ScriptStdMathTest, TheEightAssignments)
{
    // Results wrap at 32 bits: INT_MAX plus 1 gives INT_MIN, and 65536 times 65536 is 2 to the
    // 32nd and leaves 0. Division cuts toward zero, so -7 by 2 and 7 by -2 both give -3.
    const struct {
        WORD id;
        LONG start;
        LONG value;
        LONG expected;
    } cases[] = {
        {SET, 5, -3, -3},
        {ADD, 40, 2, 42},
        {ADD, INT_MAX, 1, INT_MIN},
        {SUB, INT_MIN, 1, INT_MAX},
        {SUB, 0, -7, 7},
        {MUL, -6, 7, -42},
        {MUL, 65536, 65536, 0},
        {DIV, -7, 2, -3},
        {DIV, 7, -2, -3},
        {DIV, INT_MIN, 1, INT_MIN},
        {AND, 0xF0F0, 0xFF00, 0xF000},
        {OR, 0xF0, 0x0F, 0xFF},
        {XOR, -1, 0x0F, ~0x0F},
    };
    for (const auto& c : cases) {
        Var(V(0)) = c.start;
        EXPECT_TRUE(RunOne(c.id, {A::Var(V(0)), A::Int(c.value)})) << c.id << " " << c.start;
        EXPECT_EQ(Var(V(0)), c.expected) << c.id << " " << c.start << " " << c.value;
        // With 8 bytes for the command and 8 for each argument, the assignment ends at 24.
        // Position 40 is 16 bytes further on, inside the stop.
        EXPECT_EQ(Position(), 40u);  // on the stop after the command
    }
    // The value may be a variable and the target a global.
    Var(V(1)) = 11;
    EXPECT_TRUE(RunOne(SET, {A::Var(kGlobal0), A::Var(V(1))}));
    EXPECT_EQ(Var(kGlobal0), 11);
}

TEST_F(ScriptStdMathTest, AssignmentsWithoutAResultAreRefused)
{
    // INT_MIN divided by -1 would be 2 to the 31st, one more than a LONG can hold, so it is
    // refused like a division by zero. The target keeps its value in both cases.
    Var(V(0)) = INT_MIN;
    EXPECT_FALSE(RunOne(DIV, {A::Var(V(0)), A::Int(-1)}));
    EXPECT_FALSE(RunOne(DIV, {A::Var(V(0)), A::Int(0)}));
    EXPECT_EQ(Var(V(0)), INT_MIN);
    EXPECT_FALSE(RunOne(SET, {A::Int(3), A::Int(1)}));  // no storage
    EXPECT_FALSE(RunOne(SET, {A::Var(V(0))}));          // no value
}

TEST_F(ScriptStdMathTest, StoredValuesCountAndStrayVariablesAreRefused)
{
    Var(V(0)) = 1;
    EXPECT_TRUE(RunOne(ADD, {A::Var(V(0)), A::Stored(41)}));
    EXPECT_EQ(Var(V(0)), 42);
    // Past the globals and past the locals, as the target and as the value.
    EXPECT_FALSE(RunOne(ADD, {A::Var(20), A::Int(1)}));
    // The local space ends with slot 149, so 150 is the first number outside it. A refused value
    // must leave the target at 42.
    EXPECT_FALSE(RunOne(ADD, {A::Var(V(0)), A::Var(V(150))}));
    EXPECT_EQ(Var(V(0)), 42);
}

TEST_F(ScriptStdMathTest, AnAssignmentAtTheEndOfTheCodeWrapsOrIsRefused)
{
    // The addition is the block's last command: its step leads back to the yield at the start.
    Cd3Script script;
    // The yield fills bytes 0 to 8 and the addition runs from 8 to the end. The first frame stops
    // at the yield with 0. Each later frame adds 1, wraps to the start and yields again at
    // position 8, which gives 1 and then 2.
    script.Command(YIELD).Command(ADD, {A::Var(V(0)), A::Int(1)});
    Run(script);
    for (LONG frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Frame());
        EXPECT_EQ(Var(V(0)), frame);
        EXPECT_EQ(Position(), 8u);
    }
    // Its second argument would lie past the end.
    EndTaskNow(scenario);
    Controller().Run();
    ShowExitError(nullptr);
    Cd3Script cut;
    cut.Command(YIELD).Command(ADD, {A::Var(V(0))});
    Run(cut);
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());
    // The 2 comes from the script before; the cut addition fails in its second frame without
    // touching it.
    EXPECT_EQ(Var(V(0)), 2);
}

TEST_F(ScriptStdMathTest, TheResultVariableChoosesTheValue)
{
    const std::vector<Cd3Argument> arguments = {A::Var(V(0)), A::Int(10), A::Int(20), A::Int(30), A::Int(40),
                                                A::Int(50)};
    // The result variable counts the values from 1, so 3 picks 30. At 0 and 6 there is nothing to
    // pick: the command still succeeds, leaves the target at -1 and steps over its six arguments.
    for (const auto& [rv, expected] : {std::pair{3, 30}, std::pair{1, 10}, std::pair{5, 50}, std::pair{0, -1},
                                       std::pair{6, -1}}) {
        Var(V(0)) = -1;
        Var(kRv) = rv;
        EXPECT_TRUE(RunOne(RV_SET, arguments)) << rv;
        EXPECT_EQ(Var(V(0)), expected) << rv;
        EXPECT_EQ(Position(), 72u);
    }
    // The target must be a named variable; a chosen zero divisor has no result.
    Var(kRv) = 1;
    EXPECT_FALSE(RunOne(RV_SET, {A::Var(kUnnamed), A::Int(1), A::Int(2), A::Int(3), A::Int(4), A::Int(5)}));
    EXPECT_FALSE(RunOne(RV_DIV, {A::Var(V(0)), A::Int(0), A::Int(2), A::Int(3), A::Int(4), A::Int(5)}));
    // The zero is still among the arguments, but 2 is chosen, so only the chosen divisor decides
    // about failure.
    Var(kRv) = 2;
    EXPECT_TRUE(RunOne(RV_DIV, {A::Var(V(0)), A::Int(0), A::Int(2), A::Int(3), A::Int(4), A::Int(5)}));
}

TEST_F(ScriptStdMathTest, BitArraysSpanConsecutiveSlots)
{
    // Bit n lies in word n / 32 at place n % 32. Bits 0 and 31 give 0x80000001 in the first word,
    // and 33 is bit 1 of the second word, which gives 2.
    EXPECT_TRUE(RunBits(BIT_SET, {A::Int(2), A::Var(V(0))}, {0, 33, 31}));
    EXPECT_EQ(static_cast<DWORD>(Var(V(0))), 0x80000001u);
    EXPECT_EQ(Var(V(1)), 2);
    EXPECT_TRUE(RunBits(BIT_CLEAR, {A::Int(2), A::Var(V(0))}, {31, 33}));
    EXPECT_EQ(Var(V(0)), 1);
    EXPECT_EQ(Var(V(1)), 0);
    // Bit 64 lies past two words: the bits before it are set, then the command fails.
    EXPECT_FALSE(RunBits(BIT_SET, {A::Int(2), A::Var(V(0))}, {3, 64}));
    // Bit 0 was still set from the steps above, and bit 3 adds 8. The failure at 64 does not take
    // that back.
    EXPECT_EQ(Var(V(0)), 9);
}

TEST_F(ScriptStdMathTest, BitArraysStayInsideTheirCountAndSpace)
{
    // Bit commands refuse an unnamed target, as the kUnnamed case below shows, so the last slot is
    // given a name first. The refusal of bit 33 then comes from the space's end alone.
    ASSERT_EQ(local.DefineName("last", 149), S_OK);
    EXPECT_FALSE(RunBits(BIT_SET, {A::Int(2), A::Var(V(149))}, {33}));  // the word after the space's end
    EXPECT_TRUE(RunBits(BIT_SET, {A::Int(2), A::Var(V(149))}, {1}));
    EXPECT_EQ(Var(V(149)), 2);
    EXPECT_FALSE(RunBits(BIT_SET, {A::Int(0), A::Var(V(0))}, {}));
    EXPECT_FALSE(RunBits(BIT_SET, {A::Int(1001), A::Var(V(0))}, {}));
    EXPECT_FALSE(RunBits(BIT_SET, {A::Int(1), A::Var(kUnnamed)}, {}));
    // One word has 32 bits, and a list of 33 bit numbers is refused even though each number, 0, is
    // valid.
    EXPECT_FALSE(RunBits(BIT_SET, {A::Int(1), A::Var(V(0))}, std::vector<LONG>(33, 0)));
    EXPECT_FALSE(RunBits(BIT_ALL, {A::Int(1), A::Int(5), A::Var(V(0))}, std::vector<LONG>(33, 0)));
}

TEST_F(ScriptStdMathTest, BitTestsStoreIntoTheResultVariable)
{
    // The value 5 has bits 0 and 2 set. A test that holds stores the 7 from its arguments, and one
    // that fails leaves the result variable at -1. With no bit numbers BIT_ALL holds and BIT_ANY
    // does not.
    Var(V(0)) = 0x5;
    const struct {
        WORD id;
        std::vector<LONG> bits;
        LONG expected;
    } cases[] = {
        {BIT_ALL, {0, 2}, 7}, {BIT_ALL, {0, 1}, -1}, {BIT_ALL, {}, 7},
        {BIT_ANY, {1, 2}, 7}, {BIT_ANY, {1, 3}, -1}, {BIT_ANY, {}, -1},
    };
    for (const auto& c : cases) {
        Var(kRv) = -1;
        EXPECT_TRUE(RunBits(c.id, {A::Int(1), A::Int(7), A::Var(V(0))}, c.bits)) << c.id;
        EXPECT_EQ(Var(kRv), c.expected) << c.id << " " << c.bits.size();
    }
    EXPECT_FALSE(RunBits(BIT_ANY, {A::Int(1), A::Int(7), A::Var(V(0))}, {32}));
}

TEST_F(ScriptStdMathTest, TheRandomNumberLiesBelowTheLimitsSize)
{
    for (const unsigned seed : {1u, 7u, 1234u}) {
        CrtSrand(seed);
        // A remainder takes the sign of the dividend, so a number from CrtRand, which is not
        // negative, gives 0 to 5 with -6 just as with 6. Seeding again lets the command draw the
        // same number.
        const LONG expected = CrtRand() % -6;
        CrtSrand(seed);
        EXPECT_TRUE(RunOne(RANDOM, {A::Int(-6)}));
        EXPECT_EQ(Var(kRv), expected);
        EXPECT_GE(Var(kRv), 0);
        EXPECT_LE(Var(kRv), 5);
    }
    Var(kRv) = 9;
    // A limit of 0 cannot be divided by; the command succeeds and stores 0. INT_MIN is tried
    // because its size does not fit a LONG.
    EXPECT_TRUE(RunOne(RANDOM, {A::Int(0)}));
    EXPECT_EQ(Var(kRv), 0);
    EXPECT_TRUE(RunOne(RANDOM, {A::Int(INT_MIN)}));
    EXPECT_GE(Var(kRv), 0);
}

}  // namespace
