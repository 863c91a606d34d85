/*
 * Runs the message dialog's task frame by frame and checks its measured size, its opening and
 * closing steps, its input handling and the parameters it refuses. The fixture holds a
 * texture-backed text field, a parent task and the dialog's task pointer; tests fill parameters,
 * create the task, feed it input and read its work object. The state is 3 while opening, 4 while
 * the tests send input and 5 once closing starts. Ending the task sets the pointer back to null,
 * so the work object may be read only before that.
 */
#include "Common/WindowControl/MessageDialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/UserInterface/UIFItem.h"
#include "Lib/app/GameResult.h"
#include "support/DialogTaskTest.h"

namespace {

using namespace uif_test;

constexpr char kLongText[] = "未読テキストをスキップすることは\nできません。";

class MessageDialogTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        const UINT sizes[] = {512};
        ASSERT_EQ(pages.Create(&g_Graphics, 1, sizes), S_OK);
        ASSERT_EQ(field.Init(&g_Graphics, &control, nullptr, 121), S_OK);
        ASSERT_EQ(pages.AddTextField(&field), S_OK);
        parent = MakeTask("parent", 1, 1);
    }
    void TearDown() override
    {
        field.Release();
        pages.Release();
        DialogTaskTest::TearDown();
    }

    // Starts from the defaults of InitMessageDialogParams, which supply the skins and the check
    // picture left alone here. EXPECT is used because a fatal ASSERT cannot return from a function
    // that has a return value. The dialog is centred vertically on y = 300, while x = 400 is its
    // left edge, centre or right edge for alignment 0, 1 or 2.
    MessageDialogParams Params(LPCSTR text, DWORD* check = nullptr, BYTE* result = nullptr, UINT alignment = 1)
    {
        MessageDialogParams params{};
        EXPECT_EQ(InitMessageDialogParams(&params), S_OK);
        params.textField = &field;
        params.x = 400;
        params.y = 300;
        params.alignment = alignment;
        params.text = text;
        params.mvPrio = 10;
        params.drPrio = 10;
        params.rootId = 120;
        params.checkValue = check;
        params.result = result;
        return params;
    }
    HRESULT Open(LPCSTR text, DWORD* check = nullptr, BYTE* result = nullptr, UINT alignment = 1)
    {
        const MessageDialogParams params = Params(text, check, result, alignment);
        return CreateMessageDialog(&dialog, parent, &params);
    }
    // Null unless GetTaskWorkAs succeeds. Callers dereference the result directly, so they may
    // call this only while the dialog's task exists.
    CTWork_MessageDialog* Dialog() const
    {
        CTWork_MessageDialog* work = nullptr;
        return GetTaskWorkAs(dialog, &work) == S_OK ? work : nullptr;
    }
    // Opened and waiting for the reader.
    void OpenAndShow(LPCSTR text, DWORD* check = nullptr, BYTE* result = nullptr)
    {
        ASSERT_EQ(Open(text, check, result), S_OK);
        // Eight frames cover the whole animated opening: after seven the state is still 3, and the
        // eighth brings state 4.
        Frames(8);
        ASSERT_EQ(Dialog()->State(), 4u);
    }
    POINT CheckCentre() const
    {
        const GsUIF::CItem* const box = Dialog()->CheckItem();
        return POINT{box->ScreenX() + box->Width() / 2, box->ScreenY() + box->Height() / 2};
    }

    CTextFieldCharTextureBuffer pages;
    CTextField field;
    CTaskInfo* parent = nullptr;
    CTaskInfo* dialog = nullptr;
};

TEST_F(MessageDialogTest, TheDialogIsSizedFromItsTextAndItsCheckBox)
{
    const RECT text = Measure(kLongText, TEXT_DEFAULT_RUN_FLAGS);
    // Were the text narrower, the width with a check box would come from the 223-wide box and the
    // long-text case would no longer test the text.
    ASSERT_GT(text.right, 223) << "wider than the check box";
    const LONG width = text.right + 80;
    struct Case {
        LPCSTR text;
        bool check;
        UINT alignment;
        LONG left, width, height;
    };
    const LONG shortHeight = Measure("はい", TEXT_DEFAULT_RUN_FLAGS).bottom;
    // With a box, the wider of text and box decides the width: はい is narrower than 223, so the
    // dialog is 223 + 80 = 303 wide and, right-aligned at 400, starts at 97. The box also changes
    // the height added to the text from 80 to 15 + 70.
    const Case cases[] = {
        {kLongText, false, 1, 400 - (width >> 1), width, text.bottom + 80},
        {"はい", false, 1, 400 - 92, 184, shortHeight + 80},  // the natural width of the base frame
        {kLongText, true, 0, 400, width, text.bottom + 15 + 70},
        {"はい", true, 2, 400 - 303, 223 + 80, shortHeight + 15 + 70},
    };
    for (const Case& c : cases) {
        // Neither 0 nor 1, so the clearing done by opening can be seen.
        DWORD check = 7;
        const MessageDialogParams params = Params(c.text, c.check ? &check : nullptr, nullptr, c.alignment);
        ASSERT_EQ(CreateMessageDialog(&dialog, parent, &params), S_OK) << c.text;
        const RECT rect = Dialog()->Rect();
        EXPECT_EQ(rect.left, c.left) << c.text;
        EXPECT_EQ(rect.right - rect.left, c.width) << c.text;
        EXPECT_EQ(rect.bottom - rect.top, c.height) << c.text;
        EXPECT_EQ(rect.top, 300 - (c.height >> 1)) << c.text;
        const GsUIF::CItem* const box = Dialog()->CheckItem();
        EXPECT_EQ(box->IsVisible(), c.check) << c.text;
        if (c.check) {
            EXPECT_EQ(check, 0u) << "opening clears the box";
            EXPECT_EQ(box->ScreenX() - rect.left, ((c.width + 1) >> 1) - 111) << c.text;
            EXPECT_EQ(box->ScreenY() - rect.top, (c.check ? c.height - 15 - 70 : 0) + 50) << c.text;
        }
        EXPECT_EQ(SystemSoundRequest, 3);
        EndTaskNow(dialog);
        RunFrames();
    }
}

TEST_F(MessageDialogTest, OpensAndClosesOnTheCurvesOrInOneFrameEach)
{
    ASSERT_EQ(Open("はい"), S_OK);
    Frames(2);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(Dialog()->Animation().opacity, 0u);
    EXPECT_FALSE(Dialog()->RootItem()->IsVisible());
    Frames(2);
    // Four frames give 66 ms because the first two leave the animation at 0 and each later one
    // adds 33. Opacity grows linearly, 66 * 255 / 150 = 112 in whole numbers, while the scale
    // follows a square root from 0.9 towards 1.
    EXPECT_EQ(Dialog()->Animation().opacity, 66u * 255 / 150);
    EXPECT_FLOAT_EQ(Dialog()->Animation().scale, 0.9f + 0.1f * std::sqrt(66.0f / 150.0f));
    Frames(3);
    EXPECT_EQ(Dialog()->State(), 3u) << "the fifth step reaches 150 ms";
    Frame();
    EXPECT_EQ(Dialog()->State(), 4u);
    EXPECT_TRUE(Dialog()->RootItem()->IsVisible());
    Press(kDecide);
    Frame();
    // Closing lowers the opacity from 255 in the same 33 ms steps: 255 - 56 = 199.
    EXPECT_EQ(Dialog()->Animation().opacity, 255u - 33u * 255 / 150);
    Frames(5);
    EXPECT_EQ(dialog, nullptr);

    // Without animations, and with fast-forward held: one frame each way.
    for (const bool animations : {false, true}) {
        g_SystemInf.SetInterfaceAnimation(animations);
        // Each pass has a single reason for the short way: animations off with nothing held, or
        // animations on with fast-forward held.
        const DWORD held = animations ? kFastForward : 0;
        CTaskInfo* quick = nullptr;
        const MessageDialogParams params = Params("はい");
        ASSERT_EQ(CreateMessageDialog(&quick, parent, &params), S_OK);
        CTWork_MessageDialog* work = nullptr;
        ASSERT_EQ(GetTaskWorkAs(quick, &work), S_OK);
        Frames(3, held);
        EXPECT_EQ(work->State(), 3u);
        Frame(held);
        Frame(held | kDecide);
        Frames(2, held);
        // The last use of the work pointer, since the next frame ends its task.
        EXPECT_EQ(work->State(), 7u);
        Frame(held);
        EXPECT_EQ(quick, nullptr) << "ended and detached";
    }
}

TEST_F(MessageDialogTest, AClickOnTheBoxTogglesItAndOneElsewhereClosesOnceReleased)
{
    DWORD check = 0;
    BYTE result = 9;
    OpenAndShow(kLongText, &check, &result);
    const POINT box = CheckCentre();
    // Only the pointer moves here. Focus alone requests no sound, so the request of 1 after the
    // press comes from the toggle.
    Frame(0, box.x, box.y);
    EXPECT_EQ(SystemSoundRequest, 0) << "the box takes the focus";
    Press(kLeftClick, box.x, box.y);
    EXPECT_EQ(check, 1u);
    EXPECT_EQ(SystemSoundRequest, 1);
    Press(kLeftClick, box.x, box.y);
    EXPECT_EQ(check, 0u);
    Press(kDecide, box.x, box.y);
    EXPECT_EQ(check, 1u) << "the focused box takes the decide input";
    EXPECT_EQ(Dialog()->State(), 4u);

    Frame(0);
    Frame(kLeftClick);
    // Away from the box a held click does not close the dialog; it waits for the first frame
    // without one. That frame carries no new click, so the result is 0.
    Frame(kLeftClick);
    EXPECT_EQ(Dialog()->State(), 4u) << "held";
    Frame(0);
    EXPECT_EQ(Dialog()->State(), 5u) << "closed in the first frame without a click held";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(check, 1u);
}

TEST_F(MessageDialogTest, DecideAndCancelCloseAtOnceAndTheResultTellsANewClick)
{
    struct Case {
        DWORD closing;
        BYTE result;
    };
    // The result is 1 only when a mouse button goes down in the frame that closes the dialog.
    // Starting it at 9 shows that it is written in the other cases too.
    for (const Case c : {Case{kDecide, 0}, Case{kCancel, 0}, Case{kDecide | kRightClick, 1},
                         Case{kCancel | kLeftClick, 1}}) {
        BYTE result = 9;
        OpenAndShow("はい", nullptr, &result);
        Frame(c.closing);
        EXPECT_EQ(Dialog()->State(), 5u) << c.closing;
        EXPECT_EQ(result, c.result) << c.closing;
        Frames(8);
        EXPECT_EQ(dialog, nullptr);
        EXPECT_EQ(control.CurrentGroup(), 0) << "the input group is popped";
    }
}

TEST_F(MessageDialogTest, RefusalsCreateNothing)
{
    EXPECT_EQ(CreateMessageDialog(&dialog, parent, nullptr), E_INVALIDARG);
    struct Case {
        const char* what;
        // Captureless lambdas convert to this plain function pointer. Each one spoils a single
        // field of freshly built parameters, so a refusal has one cause.
        void (*spoil)(MessageDialogParams&);
        HRESULT expected;
    };
    const Case cases[] = {
        {"no text field", [](MessageDialogParams& p) { p.textField = nullptr; }, E_INVALIDARG},
        {"no skins", [](MessageDialogParams& p) { p.skins = nullptr; }, E_INVALIDARG},
        {"no text", [](MessageDialogParams& p) { p.text = nullptr; }, E_INVALIDARG},
        {"an empty check picture", [](MessageDialogParams& p) { p.checkPicture.width = 0; }, E_INVALIDARG},
        {"a check picture past its texture", [](MessageDialogParams& p) { p.checkPicture.height = 257; },
         E_INVALIDARG},
    };
    for (const Case& c : cases) {
        MessageDialogParams params = Params("はい");
        c.spoil(params);
        EXPECT_EQ(CreateMessageDialog(&dialog, parent, &params), c.expected) << c.what;
        RunFrames();
        EXPECT_EQ(dialog, nullptr) << c.what;
        EXPECT_EQ(control.CurrentGroup(), 0) << c.what;
    }

    CTWork_MessageDialog bare;
    CTaskInfo* const task = MakeTask("bare", 1, 1);
    EXPECT_EQ(bare.Open(task, "はい", nullptr, nullptr, 120), E_OBJECT_MISSING);
    EXPECT_EQ(bare.Draw(), E_OBJECT_MISSING);
}

}  // namespace
