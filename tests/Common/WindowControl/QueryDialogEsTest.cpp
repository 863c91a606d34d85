/*
 * Tests a yes/no question that runs as its own task under a screen task, with the dialog as a
 * child beneath it. The fixture asks the question, clicks buttons at their screen positions and
 * waits until the screen is notified of the end. Confirm flag 5 links the steps: it decides
 * whether type 5 is asked at all, and a ticked box clears it only together with a yes.
 */
#include "Common/WindowControl/QueryDialogEs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Lib/app/GameResult.h"
#include "support/DialogTaskTest.h"

namespace {

using namespace uif_test;

constexpr char kQuestion[] = "設定内容が変更されています。\n変更した内容を適用してコンフィグ画面を閉じますか？";

class QueryDialogEsTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        screen = MakeTask("screen", 1, 1);
        recordNotifications = true;
        g_SystemInf.SetConfirmEnabled(5, true);
    }
    HRESULT Ask(UINT type, DWORD options = 0)
    {
        return CreateQueryDialogEs(&es, screen, 5, 20, &answer, &click, kQuestion, nullptr, nullptr, options, type);
    }
    // The dialog task under the Es task.
    CTWork_QueryDialog* Dialog() const
    {
        return ChildWork<CTWork_QueryDialog>(es);
    }
    void ClickButton(UINT button)
    {
        const GsUIF::CItem* const item = Dialog()->GetButton(button).item;
        // A frame with the pointer resting on the button comes before the press; 20 and 5 are
        // offsets from the item's top left corner.
        Frame(0, item->ScreenX() + 20, item->ScreenY() + 5);
        Press(kLeftClick, item->ScreenX() + 20, item->ScreenY() + 5);
    }
    // Frames until the screen hears that the Es task ended.
    bool EsEnded()
    {
        for (int i = 0; i < 12; ++i) {
            Frame();
            if (std::find(events.begin(), events.end(), "notify screen 4 ") != events.end())
                return true;
        }
        return false;
    }

    CTaskInfo* screen = nullptr;
    CTaskInfo* es = nullptr;
    DWORD answer = 7;
    BYTE click = 9;
};

TEST_F(QueryDialogEsTest, TheScreenKeepsRunningAndTheTaskEndsItselfAfterTheAnswer)
{
    ASSERT_EQ(Ask(5), S_OK);
    Frames(10);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_EQ(Dialog()->State(), 4u);
    EXPECT_NE(std::find(events.begin(), events.end(), "move screen"), events.end());
    ClickButton(CTWork_QueryDialog::kCheck);
    ClickButton(CTWork_QueryDialog::kYes);
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(click, 1);
    EXPECT_TRUE(EsEnded());
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(5)) << "the ticked box with a yes";
    RunFrames();
    EXPECT_EQ(es, nullptr);

    // A no keeps the question however the box was.
    g_SystemInf.SetConfirmEnabled(5, true);
    ASSERT_EQ(Ask(5), S_OK);
    Frames(10);
    ClickButton(CTWork_QueryDialog::kCheck);
    ClickButton(CTWork_QueryDialog::kNo);
    EXPECT_EQ(answer, 0u);
    EXPECT_TRUE(EsEnded());
    EXPECT_TRUE(g_SystemInf.IsConfirmEnabled(5));
}

TEST_F(QueryDialogEsTest, QuestionsNotAskedAnswerOneAndUnknownTypesAreRefused)
{
    g_SystemInf.SetConfirmEnabled(5, false);
    // S_FALSE, whose value is 1, is itself the reply when nothing is asked: no task is created and
    // the answer variable keeps its initial 7.
    EXPECT_EQ(Ask(5), S_FALSE);
    EXPECT_EQ(Ask(16), S_FALSE);
    EXPECT_EQ(es, nullptr);
    EXPECT_EQ(answer, 7u);
    for (const UINT type : {15u, 18u, 0xFFFFFFFFu})
        EXPECT_EQ(Ask(type), E_INVALIDARG) << type;
    // Type 17 is otherwise accepted, as the call below shows, so the null answer pointer is what
    // causes this refusal.
    EXPECT_EQ(CreateQueryDialogEs(&es, screen, 5, 20, nullptr, &click, kQuestion, nullptr, nullptr, 0, 17),
              E_INVALIDARG);
    EXPECT_EQ(es, nullptr);

    // Confirm flag 5 is still off here, yet type 17 opens its dialog.
    ASSERT_EQ(Ask(17), S_OK);
    Frames(10);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_NE(Dialog()->GetButton(CTWork_QueryDialog::kCheck).item->Style() & GsUIF::STYLE_HIDDEN, 0u)
        << "always asked, no box";
}

}  // namespace
