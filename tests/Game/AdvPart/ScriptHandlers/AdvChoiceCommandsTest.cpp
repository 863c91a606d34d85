/*
 * Plays short choice scripts through the adventure fixture and checks what the reader sees and
 * what the script gets back. A test hands a listing to Play, OpenChoices runs frames until the
 * choice window waits, Take clicks one shown button, and further frames let the script go on. The
 * result is read from local slot 0 through Rv, while global variable 1 changes from 0 to 7 once
 * the script has moved past the choice. Bad listings and a missing result variable must end the
 * game instead.
 */
#include "Game/AdvPart/ScriptHandlers/AdvChoiceCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Common/SaveControl/AutoSave.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/Dest.h"
#include "Lib/app/GameResult.h"
#include "support/AdventureScriptTest.h"

namespace {

using namespace AdvPart;

// The choice window's state while it waits for the reader.
constexpr UINT kDestWaiting = 9;
// The adventure fixture names local slot 0 "rv".
constexpr UINT kRvSlot = 0;

class AdvChoiceCommandsTest : public AdventureScriptTest {
protected:
    void InstallData() override
    {
        AdventureTest::InstallData();
        StorePicture("Dest.4ag", MakeTestPng(6, 8, 256, 256, 3));
    }
    // Null while there is no adventure, no choice task or no verified work behind the task, so
    // callers can poll it from frame to frame.
    CTWork_Dest* Dest()
    {
        CTWork_Dest* work = nullptr;
        CTaskInfo* const task = Adventure() ? Adventure()->Effects().choice : nullptr;
        return task && GetDestWork(task, &work) == S_OK ? work : nullptr;
    }
    // Frames until the choices wait for the reader; the picture loads on the worker.
    void OpenChoices()
    {
        // The yield gives the worker time to load, and the bound turns a load that never finishes
        // into a failed assertion instead of a hang.
        for (int i = 0; i < 100000 && !(Dest() && Dest()->State() == kDestWaiting); ++i) {
            std::this_thread::yield();
            Frame();
        }
        ASSERT_NE(Dest(), nullptr);
        ASSERT_EQ(Dest()->State(), kDestWaiting);
    }
    // A click on the shown choice.
    void Take(UINT shown)
    {
        // The index counts shown choices, so a hidden one shifts those after it. OpenChoices must
        // have succeeded first, as Dest() is used unchecked.
        const GsUIF::CItem* const button = Dest()->Entry(shown).button;
        Press(uif_test::kLeftClick, button->ScreenX() + 100, button->ScreenY() + 30);
    }
    LONG Rv() const { return g_LocalScenarioVariable.Slots()[kRvSlot]; }
};

TEST_F(AdvChoiceCommandsTest, TheTakenChoiceIsInRvAfterAnAutomaticSave)
{
    for (const bool skipping : {false, true}) {
        SCOPED_TRACE(skipping ? "skipping" : "reading");
        // Both rounds share one fixture; without this the counts of 1 and 2 below would include
        // the first round's saves.
        ResetAutoSaveState();
        SkipModeFlag = skipping ? 1 : 0;
        ASSERT_TRUE(Play("63 0 1 0\n100/3 \"a\" \"b\" \"c\"\n"));
        OpenChoices();
        EXPECT_EQ(Dest()->ShownCount(), 3u);
        EXPECT_FALSE(AdvWindowIsShown(Adventure()->GetWindowTask(0)));
        EXPECT_EQ(GetAutoSaveCount(), 1u);
        EXPECT_EQ(Global(1), 0);

        Take(1);
        for (int i = 0; i < 200 && Global(1) != 7; ++i)
            Frame();
        EXPECT_EQ(Global(1), 7);
        // The result counts from one: shown index 1 gives 2.
        EXPECT_EQ(Rv(), 2);
        EXPECT_EQ(Adventure()->Effects().choice, nullptr);
        AutoSaveEntry newest{};
        ASSERT_EQ(GetAutoSaveCount(), 2u);
        // Entry 0 is the newest save, here the one added by taking the choice.
        ASSERT_EQ(GetAutoSaveEntry(0, &newest), S_OK);
        EXPECT_EQ(newest.situation, AUTO_SAVE_SITUATION_CHOICE);
    }
}

TEST_F(AdvChoiceCommandsTest, ConditionsHideChoicesOrShowThemUnselectable)
{
    // Condition 2 hides "a", 0 leaves "b" selectable and 1 shows "c" disabled. So entry 0 is "b",
    // and taking it gives 1 although it stands second in the script.
    ASSERT_TRUE(Play("101/3 \"a\" 2 \"b\" 0 \"c\" 1\n"));
    OpenChoices();
    ASSERT_EQ(Dest()->ShownCount(), 2u);
    EXPECT_STREQ(Dest()->Entry(0).text, "b");
    EXPECT_EQ(Dest()->Entry(1).status, DestChoiceEntry::DISABLED);
    // The taken choice counts among the shown ones.
    Take(0);
    for (int i = 0; i < 200 && Global(1) != 7; ++i)
        Frame();
    EXPECT_EQ(Rv(), 1);
}

TEST_F(AdvChoiceCommandsTest, ATextOfSixtyBytesIsTakenWhole)
{
    const std::string text(60, 'x');
    ASSERT_TRUE(Play("100/1 \"" + text + "\"\n"));
    OpenChoices();
    EXPECT_EQ(std::string(Dest()->Entry(0).text), text);
}

TEST_F(AdvChoiceCommandsTest, BadChoicesEndTheGameAfterTheirMessages)
{
    const struct {
        std::string commands;
        const char* message;
    } cases[] = {
        {"100/1 \"" + std::string(61, 'x') + "\"\n", "選択肢のテキストが不正です。"},
        {"101/2 \"a\" 0 \"b\" 3\n", "条件の値が不正です。 usage=3"},
        {"101/2 \"a\" 0 \"b\" -1\n", "条件の値が不正です。 usage=4294967295"},
        {"101/2 \"a\" 1 \"b\" 2\n", "選択可能な選択肢が１つもありません。"},
        // Record counts that do not match the choices.
        {"100/2 \"a\"\n", nullptr},
        {"101/2 \"a\" 0 \"b\"\n", nullptr},
        {"100/7 \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\"\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        // The reports pile up over the cases, so each case compares with the counts from before
        // its own Play.
        const size_t before = c.message ? reports.Count(c.message) : 0;
        const size_t exits = reports.Count(ExitEntry(E_FAIL));
        EXPECT_FALSE(Play(c.commands));
        if (c.message) {
            EXPECT_EQ(reports.Count(c.message), before + 1);
        }
        EXPECT_EQ(reports.Count(ExitEntry(E_FAIL)), exits + 1);
        EXPECT_EQ(Dest(), nullptr);
    }
}

TEST_F(AdvChoiceCommandsTest, AScriptWithoutRvEndsTheGameOnceAChoiceIsTaken)
{
    // Creating the variables anew leaves them without names, so the lookup of "rv" fails although
    // slot 0 exists. The choices still open; the failure comes with the click.
    g_LocalScenarioVariable.Release();
    ASSERT_EQ(g_LocalScenarioVariable.Create(LOCAL_SCENARIO_VARIABLE_COUNT), S_OK);
    ASSERT_EQ(FindScenarioVariable("rv"), nullptr);
    ASSERT_TRUE(Play("100/2 \"a\" \"b\"\n"));
    OpenChoices();
    Take(0);
    bool running = true;
    for (int i = 0; i < 200 && running; ++i)
        running = Step();
    EXPECT_FALSE(running);
    EXPECT_EQ(reports.Count("scenario variable \"rv\" not found"), 1u);
    EXPECT_EQ(reports.Count(ExitEntry(E_FAIL)), 1u);
}

}  // namespace
