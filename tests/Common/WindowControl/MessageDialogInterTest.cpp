/*
 * Opens a modal message dialog over a running screen task and checks that the screen stops, stays
 * visible as a captured picture and resumes afterwards. The request only marks a new root as
 * pending; the frame in progress still moves the screen, and the next ones run the dialog alone.
 * The tests read the recorded events to see who moved, and the confirmation settings to see what
 * the check box changed.
 */
#include "Common/WindowControl/MessageDialogInter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Lib/app/GameResult.h"
#include "support/DialogTaskTest.h"

namespace {

using namespace uif_test;

constexpr D3DCOLOR kUnderneath = 0xFF20C040;
constexpr char kText[] = "未読テキストをスキップすることはできません。";

// The running screen paints the whole back buffer; the modal dialog suspends it.
class MessageDialogInterTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        screen = MakeTask("screen", 1, 1);
        Work(screen)->onDraw = [](CTaskInfo*) {
            g_Graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, kUnderneath, 1.0f, 0);
            return TaskContinue;
        };
        // Confirmation 3 is switched on for each test, since the dialog is not created for a type
        // that is off.
        g_SystemInf.SetConfirmEnabled(3, true);
    }

    bool Moved(const std::vector<std::string>& frame, const char* name) const
    {
        return std::find(frame.begin(), frame.end(), std::string("move ") + name) != frame.end();
    }
    // A frame's events, with the input of that frame.
    std::vector<std::string> Step(DWORD held = 0, LONG x = 790, LONG y = 590)
    {
        // The default pointer position is near the lower right corner, away from the dialog, so a
        // plain step does not hover over its items.
        Frame(held, x, y);
        return events;
    }
    // The dialog under the modal root.
    CTWork_MessageDialog* Dialog()
    {
        return ChildWork<CTWork_MessageDialog>(Root());
    }

    CTaskInfo* screen = nullptr;
    CTaskInfo* modal = nullptr;
};

TEST_F(MessageDialogInterTest, SuspendsTheTreeShowsTheCaptureAndSwitchesOffATickedConfirmation)
{
    Frame();
    // The 9 is a value the dialog is not expected to give, so the 0 checked at the end must have
    // been written by it.
    BYTE result = 9;
    ASSERT_EQ(CreateMessageDialogInter(&modal, &result, kText, 3), S_OK);
    EXPECT_TRUE(IsRootTaskPending());
    // A second request is refused while the first root is pending, even though it asks for no
    // outputs.
    EXPECT_EQ(CreateMessageDialogInter(nullptr, nullptr, kText, 3), E_ROOT_PENDING);
    EXPECT_TRUE(Moved(Step(), "screen")) << "the frame of the request still runs the screen";
    EXPECT_EQ(Root(), modal);
    EXPECT_FALSE(Moved(Step(), "screen"));
    Frames(8);
    CTWork_MessageDialog* const dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->State(), 4u);
    const std::vector<DWORD> pixels = device.BackBuffer();
    // The back buffer is 800 pixels wide, so the index is y x 800 + x. The mask drops the alpha
    // byte, leaving the colour to be compared.
    EXPECT_EQ(pixels[5 * 800 + 5] & 0xFFFFFF, kUnderneath & 0xFFFFFF) << "the captured frame behind the dialog";
    const RECT rect = dialog->Rect();
    EXPECT_NE(pixels[(rect.top + 2) * 800 + 400] & 0xFFFFFF, kUnderneath & 0xFFFFFF) << "the dialog over it";

    const GsUIF::CItem* const box = dialog->CheckItem();
    ASSERT_TRUE(box->IsVisible());
    // Ticks the box first and then confirms with the key; the setting is expected to be off once
    // the dialog has closed.
    Press(kLeftClick, box->ScreenX() + 5, box->ScreenY() + 5);
    Frame(kDecide);
    bool resumed = false;
    // Closing takes several frames, so the screen's first move is awaited for up to 12 frames
    // instead of at a fixed one.
    for (int i = 0; i < 12 && !resumed; ++i)
        resumed = Moved(Step(), "screen");
    EXPECT_TRUE(resumed);
    EXPECT_EQ(modal, nullptr);
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(3));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(MessageDialogInterTest, TypesOffOrNeverShownReturnOneAtOnceAndAlwaysShownHasNoBox)
{
    g_SystemInf.SetConfirmEnabled(3, false);
    for (const UINT type : {3u, 16u, 15u, 99u}) {
        // S_FALSE is the answer for a dialog that is not shown: no task is handed out and no root
        // becomes pending, so the caller carries on without waiting.
        EXPECT_EQ(CreateMessageDialogInter(&modal, nullptr, kText, type), S_FALSE) << type;
        EXPECT_EQ(modal, nullptr) << type;
        EXPECT_FALSE(IsRootTaskPending()) << type;
    }
    ASSERT_EQ(CreateMessageDialogInter(&modal, nullptr, kText, 17), S_OK);
    Frames(10);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->CheckItem()->IsVisible());
    Frame(kCancel);
    Frames(12);
    EXPECT_EQ(modal, nullptr);
    // There was no box to tick, so closing by cancel must leave the setting as it was.
    EXPECT_TRUE(g_SystemInf.IsConfirmEnabled(17));
}

}  // namespace
