/*
 * Runs event commands 251 to 257 and 279 as scripts and checks what they leave in the global
 * g_SLGEventStack. Argument lists come from Registration, are lengthened by AddElement and run
 * through RunCommand or RunCommands. The tests then read the entry at the head of the expected
 * list, or count the entries. Since the stack outlives each script, a loop that reads its own
 * fresh entry has to empty the stack at the start of each round.
 */
#include "Game/slgpart/slgscripthandlers/SlgEventCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SlgCommandTest.h"

namespace {

class SlgEventCommandsTest : public SlgCommandTest {
protected:
    void TearDown() override
    {
        // The stack is global, so entries left by one test would be counted by the next one.
        g_SLGEventStack.FreeAll();
        SlgCommandTest::TearDown();
    }
    // Label, file, condition index, a number base factor and the condition word 0x10000 | 0x08.
    static std::vector<Cd3Argument> Registration(const std::string& label, LONG index, const std::string& file = "")
    {
        // Eight arguments are enough to register, while seven are fatal. The order matters to
        // callers that patch the list by position: index 7 is the comparison half of the condition
        // word.
        return {A::Str(label), A::Str(file), A::Int(index), A::Int(SLG_FACTOR_NUMBER), A::Int(5), A::Str(""),
                A::Int(SLG_COMBINE_FIRST), A::Int(SLG_COMPARE_EQUAL)};
    }
    // An element takes three arguments, so a list with n elements has 8 + 3n of them; sixteen
    // elements make 56.
    static void AddElement(std::vector<Cd3Argument>& arguments, LONG kind, LONG value, const std::string& text = "")
    {
        arguments.insert(arguments.end(), {A::Int(kind), A::Int(value), A::Str(text)});
    }
    static int Count(CSLGEventStack::List list)
    {
        // Counts from the head of one list, so events already waiting to run are not included.
        return CSLGEventStack::GetEventCount(g_SLGEventStack.First(list));
    }
};

TEST_F(SlgEventCommandsTest, EachCommandRegistersInItsListWithTheConditionBitOfTheIndex)
{
    const struct {
        WORD id;
        CSLGEventStack::List list;
        DWORD listBit;
    } cases[] = {{251, CSLGEventStack::IT, SLG_EVENT_IT},
                 {252, CSLGEventStack::Move, SLG_EVENT_MOVE},
                 {253, CSLGEventStack::AfterBattle, SLG_EVENT_AFTER_BATTLE},
                 {254, CSLGEventStack::AfterMove, SLG_EVENT_AFTER_MOVE}};
    // The position in this array is the script's condition index. The bits do not follow a plain
    // shift: index 4 gives 0x10, index 5 gives 0x100 and index 10 gives 0x1000000, which is why
    // each is written out.
    const DWORD conditionBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x100, 0x1000, 0x2000, 0x4000, 0x8000, 0x1000000};
    for (const auto& c : cases) {
        for (LONG index = 0; index <= 10; ++index) {
            // New entries go to the end of a list, so without this First would keep returning the
            // entry of index 0.
            g_SLGEventStack.FreeAll();
            ASSERT_TRUE(RunCommand(c.id, Registration("ev", index, "other.cd3"))) << c.id;
            const SSLGEventStackInf* const event = g_SLGEventStack.First(c.list);
            ASSERT_NE(event, nullptr) << c.id;
            EXPECT_EQ(event->trigger, c.listBit | conditionBits[index]) << c.id << " " << index;
            EXPECT_EQ(event->condition, SLG_COMBINE_FIRST | SLG_COMPARE_EQUAL);
            EXPECT_EQ(event->compare.kind, SLG_FACTOR_NUMBER);
            EXPECT_EQ(event->compare.value, 5u);
            EXPECT_STREQ(event->nameA, "ev");
            EXPECT_STREQ(event->nameB, "other.cd3");
        }
    }
}

TEST_F(SlgEventCommandsTest, ElementsAreCountedWithoutTheEmptyOnesAndAnEmptyFileIsTheRunningOne)
{
    Unit(1)->SetName("alpha");
    std::vector<Cd3Argument> nine = Registration("ev", 0);
    // A ninth argument alone does not make up an element of three, and the count is expected to
    // stay 0.
    nine.push_back(A::Int(1));
    std::vector<Cd3Argument> emptyOne = Registration("ev", 0);
    // Kind 0x8000 marks an empty element, which is not counted whatever its value is.
    AddElement(emptyOne, 0x8000, 1);
    std::vector<Cd3Argument> three = Registration("ev", 0);
    // Four elements go in, and the first and third are empty, so two remain and move up to
    // positions 0 and 1.
    AddElement(three, 0x8000, 1);
    // The 99 must not survive: for a named factor it is replaced by the length of "alpha", which
    // is 5.
    AddElement(three, SLG_FACTOR_UNIT_NAME, 99, "alpha");
    AddElement(three, 0x8000, 3);
    AddElement(three, SLG_FACTOR_NUMBER, 7);
    const struct {
        std::vector<Cd3Argument> arguments;
        int elements;
    } cases[] = {{Registration("ev", 0), 0}, {nine, 0}, {emptyOne, 0}, {three, 2}};
    for (const auto& c : cases) {
        g_SLGEventStack.FreeAll();
        ASSERT_TRUE(RunCommand(251, c.arguments));
        const SSLGEventStackInf* const event = g_SLGEventStack.First(CSLGEventStack::IT);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->elementCount, c.elements) << c.arguments.size();
        EXPECT_STREQ(event->nameB, Scenario()->FileName());
        // Two empty strings would also pass the comparison above, so the name is checked to be a
        // real one.
        EXPECT_NE(event->nameB[0], '\0');
    }
    // The stack is emptied only at the start of a round, so the entry of the last case, with its
    // two elements, is still there to look at.
    const SSLGEventStackInf& event = *g_SLGEventStack.First(CSLGEventStack::IT);
    EXPECT_EQ(event.elements[0].kind, SLG_FACTOR_UNIT_NAME) << "the empty element is overwritten";
    EXPECT_EQ(event.elements[0].value, 5u) << "a named factor's value is its text's length";
    EXPECT_STREQ(event.elements[0].Text(), "alpha");
    EXPECT_EQ(event.elements[1].kind, SLG_FACTOR_NUMBER);
    EXPECT_EQ(event.elements[1].value, 7u);
}

TEST_F(SlgEventCommandsTest, ABadConditionOrTooManyElementsRegisterNothingAndAShortListIsFatal)
{
    // Sixteen elements are the most an event takes. One more drops the whole event instead of
    // cutting it short.
    std::vector<Cd3Argument> sixteen = Registration("ev", 0);
    for (int k = 0; k < 16; ++k)
        AddElement(sixteen, SLG_FACTOR_NUMBER, k);
    std::vector<Cd3Argument> seventeen = sixteen;
    AddElement(seventeen, SLG_FACTOR_NUMBER, 16);
    // Indexes 11 and -1 lie just outside the valid range 0 to 10. All three cases are reported but
    // not fatal, so the script still reaches its marker.
    for (const std::vector<Cd3Argument>& arguments : {Registration("ev", 11), Registration("ev", -1), seventeen}) {
        // A recorder for each round keeps the expected count at one report per case.
        ReportRecorder recorder;
        ASSERT_TRUE(RunCommand(252, arguments));
        EXPECT_TRUE(ReachedMarker());
        EXPECT_EQ(Count(CSLGEventStack::Move), 0) << arguments.size();
        EXPECT_EQ(recorder.Count("※ このイベントは登録されません。"), 1u) << arguments.size();
    }
    ASSERT_TRUE(RunCommand(252, sixteen));
    ASSERT_EQ(Count(CSLGEventStack::Move), 1);
    EXPECT_EQ(g_SLGEventStack.First(CSLGEventStack::Move)->elementCount, 16);

    std::vector<Cd3Argument> seven = Registration("ev", 0);
    seven.pop_back();
    ReportRecorder recorder;
    EXPECT_FALSE(RunCommand(252, seven));
    EXPECT_EQ(recorder.Count("与えられたパラメータの個数が異常です。[7/9]"), 1u);
    // The event stack refuses a condition word without a comparison: reported and fatal.
    std::vector<Cd3Argument> noComparison = Registration("ev", 0);
    // Only the combining half of the condition word is left. Unlike a bad index, this stops the
    // script.
    noComparison[7] = A::Int(0);
    EXPECT_FALSE(RunCommand(252, noComparison));
}

TEST_F(SlgEventCommandsTest, ManaShortageRegistersTheAfterMoveCheck)
{
    ASSERT_TRUE(RunCommands({Command(279, {A::Str("short"), A::Str("")}), Command(279, {A::Str("s2"), A::Str("f")})}));
    ASSERT_EQ(Count(CSLGEventStack::AfterMove), 2);
    const SSLGEventStackInf& event = *g_SLGEventStack.First(CSLGEventStack::AfterMove);
    EXPECT_EQ(event.trigger, 0x2100000u);
    EXPECT_EQ(event.condition, 0x10001u);
    // The same kind marks an empty element in registrations, so this check carries no comparison
    // factor of its own.
    EXPECT_EQ(event.compare.kind, 0x8000u);
    EXPECT_EQ(event.elementCount, 0);
    EXPECT_STREQ(event.nameB, Scenario()->FileName());
    // The second registration follows the first, which shows that a list keeps the order of the
    // commands.
    EXPECT_STREQ(event.next->nameB, "f");
}

TEST_F(SlgEventCommandsTest, DeletingTakesTheRunningEventsOthersOrTheNamedOnesOrAll)
{
    // One event goes into each of the four lists; the first two share a name and file, so deletion
    // by name has to work across lists.
    ASSERT_TRUE(RunCommands({Command(251, Registration("a", 0, "f")), Command(252, Registration("a", 1, "f")),
                             Command(253, Registration("b", 0, "f")), Command(254, Registration("c", 0, "f"))}));
    // Linking adds a waiting entry and leaves the registered one in its list. Two registrations of
    // "a" therefore count as three below: IT, Move and the waiting one.
    ASSERT_EQ(g_SLGEventStack.EventStackLink(*g_SLGEventStack.First(CSLGEventStack::IT)), S_OK);
    ASSERT_EQ(g_SLGEventStack.CountNamed("a", "f"), 3);

    // Command 255 takes its name and file from the waiting event and removes the registered
    // entries that match. "b" and "c" are left for the next commands.
    ASSERT_TRUE(RunCommand(255));
    EXPECT_EQ(g_SLGEventStack.CountNamed("a", "f"), 1) << "the running event stays";
    EXPECT_EQ(Count(CSLGEventStack::IT), 0);
    EXPECT_EQ(Count(CSLGEventStack::Move), 0);
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 1);

    // "c" was registered under "f", which is not the running file, so the empty file name does not
    // match it. A name that matches nothing is not an error.
    ASSERT_TRUE(RunCommands({Command(256, {A::Str("b"), A::Str("f")}), Command(256, {A::Str("c"), A::Str("")}),
                             Command(256, {A::Str("none"), A::Str("f")})}));
    EXPECT_EQ(Count(CSLGEventStack::AfterBattle), 0);
    EXPECT_EQ(Count(CSLGEventStack::AfterMove), 1) << "an empty file names the running one";

    // Command 257 also drops the waiting event, which 255 had spared.
    ASSERT_TRUE(RunCommand(257));
    EXPECT_EQ(Count(CSLGEventStack::AfterMove), 0);
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 0);
    EXPECT_TRUE(g_SLGEventStack.Names().empty());
    ASSERT_TRUE(RunCommand(255)) << "nothing waiting";
}

TEST_F(SlgEventCommandsTest, EventFactorCpyRefusesAMissingReaderOrFactor)
{
    SSLGEventFactor factor;
    // Called directly instead of through a script. Null pointers give an error code and one
    // report, even though a factor to fill is supplied.
    EXPECT_EQ(EventFactorCpy(0, nullptr, &factor, nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("EventFactorCpy - 渡された引数が不正です。"), 1u);
}

}  // namespace
