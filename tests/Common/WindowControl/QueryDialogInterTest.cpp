/*
 * Opens the query dialog through CreateQueryDialogInter and watches its effect on the rest of the
 * task tree. A screen task logs its moves, so a frame without the event "move screen" shows that
 * the tree is suspended, and the event's return shows that it has resumed. The tests tell an
 * untouched result from a written one by the odd starting values in answer and click. The type,
 * passed last, decides whether the question is asked, and for type 2 a setting in g_SystemInf can
 * switch it off.
 */
#include "Common/WindowControl/QueryDialogInter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Lib/app/GameResult.h"
#include "support/DialogTaskTest.h"
#include "support/GoldenPicture.h"

namespace {

using namespace uif_test;

constexpr char kQuestion[] = "タイトルへ戻ります。\nよろしいですか？";

// The running screen: stripes over the back buffer, so that its capture shows.
class QueryDialogInterTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        screen = MakeTask("screen", 1, 1);
        Work(screen)->onDraw = [](CTaskInfo*) {
            g_Graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF304050, 1.0f, 0);
            g_Graphics.BeginScene();
            // Fifteen bands, each 20 high, at y 0, 40 and so on to 560; the cleared colour shows
            // between them.
            for (LONG y = 0; y < 600; y += 40) {
                const RECT band{0, y, 800, y + 20};
                GsFillRect(&g_Graphics, &band, 0, 0, 1.0f, 1.0f, 0.0f, 0x2080C0, 255, GS_BLEND_NORMAL);
            }
            g_Graphics.EndScene();
            return TaskContinue;
        };
        g_SystemInf.SetConfirmEnabled(2, true);
    }

    // Runs one frame, then looks for the move in the event list. A true followed by a false, as
    // the first test expects, needs a list that Frame starts anew.
    bool ScreenMoved()
    {
        Frame();
        return std::find(events.begin(), events.end(), "move screen") != events.end();
    }
    CTWork_QueryDialog* Dialog()
    {
        return ChildWork<CTWork_QueryDialog>(Root());
    }

    CTaskInfo* screen = nullptr;
    // Neither 0 nor 1, the two answers, so a 7 still there means that nothing was written.
    DWORD answer = 7;
    BYTE click = 9;
};

TEST_F(QueryDialogInterTest, AYesWithTheBoxTickedSwitchesTheQuestionOffAndTheTreeResumes)
{
    Frame();
    ASSERT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr, 0, 2), S_OK);
    EXPECT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr, 0, 2), E_ROOT_PENDING);
    // One more move is allowed after the creation; the next call must find none.
    EXPECT_TRUE(ScreenMoved());
    EXPECT_FALSE(ScreenMoved()) << "suspended from the next frame";
    Frames(8);
    CTWork_QueryDialog* const dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->State(), 4u);
    // The box comes before yes, because yes answers the question and starts the close.
    for (const UINT button : {CTWork_QueryDialog::kCheck, CTWork_QueryDialog::kYes}) {
        const GsUIF::CItem* const item = dialog->GetButton(button).item;
        Frame(0, item->ScreenX() + 20, item->ScreenY() + 5);
        Press(kLeftClick, item->ScreenX() + 20, item->ScreenY() + 5);
    }
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(click, 1);
    bool resumed = false;
    for (int i = 0; i < 12 && !resumed; ++i)
        resumed = ScreenMoved();
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(2));
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(QueryDialogInterTest, TypesOffOrNeverAskedAnswerOneAndUnknownTypesAreRefused)
{
    g_SystemInf.SetConfirmEnabled(2, false);
    EXPECT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr, 0, 2), S_FALSE);
    EXPECT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr, 0, 16), S_FALSE);
    EXPECT_EQ(answer, 7u) << "the answer is not written";
    // A refusal, not a 1 that the callers would take for a yes.
    for (const UINT type : {15u, 18u})
        EXPECT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr, 0, type),
                  E_INVALIDARG)
            << type;
    EXPECT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, nullptr, nullptr, nullptr, 0, 17), E_INVALIDARG);
    EXPECT_FALSE(IsRootTaskPending());

    ASSERT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr,
                                     QUERY_CANCEL_ANSWERS_NO, 17),
              S_OK);
    Frames(10);
    ASSERT_NE(Dialog(), nullptr);
    // Type 17 asks its question without the tick box.
    EXPECT_NE(Dialog()->GetButton(CTWork_QueryDialog::kCheck).item->Style() & GsUIF::STYLE_HIDDEN, 0u);
    Frame(kCancel);
    EXPECT_EQ(answer, 0u);
    bool resumed = false;
    for (int i = 0; i < 12 && !resumed; ++i)
        resumed = ScreenMoved();
    EXPECT_TRUE(resumed);
}

TEST_F(QueryDialogInterTest, LooksAsItsGoldenPicture)
{
    g_SystemInf.SetInterfaceAnimation(false);
    Frame();
    ASSERT_EQ(CreateQueryDialogInter(nullptr, &answer, &click, kQuestion, nullptr, nullptr, 0, 2), S_OK);
    Frames(10);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_EQ(Dialog()->State(), 4u);
    RECT area = Dialog()->Rect();
    // Twelve more pixels on each side, then a reduction by 2: a box 400 wide gives an area of 424
    // and a picture 212 wide.
    InflateRect(&area, 12, 12);
    const UINT width = static_cast<UINT>(area.right - area.left) / 2;
    const UINT height = static_cast<UINT>(area.bottom - area.top) / 2;
    EXPECT_TRUE(MatchesGoldenPicture("QueryDialogInter.ppm", ReduceToRgb(device.BackBuffer(), 800, area, 2), width,
                                     height, 24));
}

}  // namespace
