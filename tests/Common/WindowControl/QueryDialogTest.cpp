/*
 * Tests the yes/no dialog built by CreateQueryDialog: its measured layout, the ways to answer it,
 * its initial focus and its refusals. Most tests fill the parameters with Params, open the dialog,
 * run frames until State() is 4 and then send clicks or keys. The dialog writes its results
 * through pointers to answer, click and a check value local to the test, so it has to end before
 * that local goes out of scope. It ends through Close after an answer, or at once through
 * EndTaskNow and RunFrames.
 */
#include "Common/WindowControl/QueryDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Common/UserInterface/UIFItem.h"
#include "Lib/app/GameResult.h"
#include "support/DialogTaskTest.h"

namespace {

using namespace uif_test;

constexpr char kQuestion[] = "タイトルへ戻ります。よろしいですか？";
constexpr DWORD kCentred = 0x39;

class QueryDialogTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        parent = MakeTask("parent", 1, 1);
    }

    // The defaults come first and the fields below replace some of them, so the order matters. The
    // struct holds the question and the check value as pointers, so what they point to must
    // outlive the opening and, for the check value, the dialog.
    QueryDialogParams Params(LPCSTR question, DWORD options = 0, DWORD* check = nullptr)
    {
        QueryDialogParams params{};
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return one.
        EXPECT_EQ(InitQueryDialogParams(&params), S_OK);
        params.glyphPageSize = 256;
        params.alignment = 1;
        params.question = question;
        params.mvPrio = 10;
        params.drPrio = 10;
        params.rootId = 120;
        params.answer = &answer;
        params.clickByte = &click;
        params.options = options;
        params.checkValue = check;
        return params;
    }
    LONG CaptionWidth(LPCSTR caption)
    {
        const RECT bounds = Measure(caption, TEXT_DEFAULT_RUN_FLAGS);
        return bounds.right - bounds.left;
    }
    HRESULT Open(const QueryDialogParams& params) { return CreateQueryDialog(&dialog, parent, &params); }
    CTWork_QueryDialog* Dialog() const
    {
        CTWork_QueryDialog* work = nullptr;
        return GetTaskWorkAs(dialog, &work) == S_OK ? work : nullptr;
    }
    // Opens the dialog and gives it eight frames to reach state 4, the one in which the tests send
    // their input.
    void OpenAndShow(const QueryDialogParams& params)
    {
        ASSERT_EQ(Open(params), S_OK);
        Frames(8);
        ASSERT_EQ(Dialog()->State(), 4u);
    }
    POINT Centre(UINT button) const
    {
        const GsUIF::CItem* const item = Dialog()->GetButton(button).item;
        return POINT{item->ScreenX() + item->Width() / 2, item->ScreenY() + item->Height() / 2};
    }
    void Click(UINT button)
    {
        const POINT at = Centre(button);
        Frame(0, at.x, at.y);
        Press(kLeftClick, at.x, at.y);
    }
    // The close curve runs out and the task ends.
    void Close()
    {
        // The handle turns null as the task ends, which stops the loop; a dialog that stays open
        // fails below after ten frames.
        for (int i = 0; i < 10 && dialog; ++i)
            Frame();
        EXPECT_EQ(dialog, nullptr);
    }

    CTaskInfo* parent = nullptr;
    CTaskInfo* dialog = nullptr;
    DWORD answer = 7;
    // Starts at 0, because a default button gets no focus when this byte holds 1.
    BYTE click = 0;
};

TEST_F(QueryDialogTest, TheQuestionsRightEdgeTheButtonsAndTheBoxSizeTheDialog)
{
    // The dialog's width follows the right edge of the centred text and not the text's own width.
    // Text running from 280 to 520 on the field gives a dialog 520 + 80 = 600 wide.
    const RECT question = Measure(kQuestion, kCentred);
    ASSERT_GT(question.left, 100) << "centred on the 800-wide field";
    const LONG pair = std::max(CaptionWidth("はい"), CaptionWidth("いや")) + 100;

    struct Case {
        LPCSTR question, yes, no;
        bool check;
        LONG width, height, button;
    };
    const RECT small = Measure("？", kCentred);
    const LONG wide = CaptionWidth("はいはいはいはい");
    // The tick box adds 19 to the height: 15 + 122 = 137 below the question instead of 118. Null
    // captions give buttons sized for いいえ. In the last row, a caption 200 wide gives two buttons
    // of 300 and a dialog of 2 * 300 + 100 = 700.
    const Case cases[] = {
        {kQuestion, "はい", "いや", false, question.right + 80, question.bottom + 118, pair},
        {kQuestion, nullptr, nullptr, true, question.right + 80, question.bottom + 15 + 122,
         CaptionWidth("いいえ") + 100},
        // The buttons are wider than the question's right edge.
        {"？", "はいはいはいはい", "いや", false, 2 * (wide + 100) + 100, small.bottom + 118, wide + 100},
    };
    ASSERT_GT(2 * (wide + 100) + 20, small.right);
    for (const Case& c : cases) {
        // Not 0, so that the 0 expected below proves that opening clears the value.
        DWORD check = 5;
        QueryDialogParams params = Params(c.question, 0, c.check ? &check : nullptr);
        params.yesCaption = c.yes;
        params.noCaption = c.no;
        ASSERT_EQ(Open(params), S_OK);
        const RECT rect = Dialog()->Rect();
        EXPECT_EQ(rect.right - rect.left, c.width) << c.yes;
        EXPECT_EQ(rect.bottom - rect.top, c.height) << c.yes;
        EXPECT_EQ(rect.left, 400 - (c.width >> 1)) << "centred on the screen";
        // The halves round differently for an odd width: 601 puts the left edge at 400 - 300 = 100
        // but the middle at 301.
        const LONG cx = (c.width + 1) >> 1;
        const GsUIF::CItem* const yes = Dialog()->GetButton(CTWork_QueryDialog::kYes).item;
        const GsUIF::CItem* const no = Dialog()->GetButton(CTWork_QueryDialog::kNo).item;
        const GsUIF::CItem* const box = Dialog()->GetButton(CTWork_QueryDialog::kCheck).item;
        EXPECT_EQ(yes->Width(), c.button);
        EXPECT_EQ(yes->ScreenX() - rect.left, cx - c.button - 10);
        EXPECT_EQ(no->ScreenX() - rect.left, cx + 10);
        EXPECT_EQ(yes->ScreenY() - rect.top, c.height - 58);
        EXPECT_EQ((box->Style() & GsUIF::STYLE_HIDDEN) == 0, c.check);
        if (c.check) {
            EXPECT_EQ(check, 0u);
            EXPECT_EQ(box->ScreenY() - rect.top, c.height - 58 - 15 - 4);
        }
        EndTaskNow(dialog);
        RunFrames();
    }
    // The openings above left request 3; the -1 set next stays in place if the silent opening
    // makes no request.
    EXPECT_EQ(SystemSoundRequest, 3);
    SystemSoundRequest = -1;
    EXPECT_EQ(Open(Params(kQuestion, QUERY_SILENT)), S_OK);
    EXPECT_EQ(SystemSoundRequest, -1) << "no opening sound";
}

TEST_F(QueryDialogTest, ClicksAndDecideAnswerAndTellWhichItWas)
{
    OpenAndShow(Params(kQuestion));
    Click(CTWork_QueryDialog::kYes);
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(click, 1);
    EXPECT_EQ(SystemSoundRequest, 1);
    EXPECT_EQ(Dialog()->State(), 6u) << "closing from the frame of the click";
    EXPECT_FALSE(Dialog()->RootItem()->IsVisible());
    Close();

    // Decide on the yes button focused as the dialog opens.
    g_SystemInf.SetAutoSelectDefault(true);
    // The click above left 1 here, which would keep the focus off the yes button.
    click = 0;
    OpenAndShow(Params(kQuestion, QUERY_FOCUS_YES));
    EXPECT_EQ(control.FocusedItem(), Dialog()->GetButton(CTWork_QueryDialog::kYes).item);
    Press(kDecide);
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(click, 0);
    Close();

    // No clears the box.
    DWORD check = 0;
    OpenAndShow(Params(kQuestion, 0, &check));
    Click(CTWork_QueryDialog::kCheck);
    EXPECT_EQ(check, 1u);
    EXPECT_EQ(Dialog()->State(), 4u);
    Click(CTWork_QueryDialog::kNo);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(check, 0u);
    EXPECT_EQ(SystemSoundRequest, 2);
    Close();
}

TEST_F(QueryDialogTest, CancelAndTheRightClickAnswerNoOnlyWithTheOption)
{
    OpenAndShow(Params(kQuestion));
    Frame(kCancel);
    Frame(kRightClick);
    EXPECT_EQ(Dialog()->State(), 4u) << "without the option cancel does nothing";
    EndTaskNow(dialog);
    RunFrames();

    struct Case {
        DWORD input;
        BYTE click;
    };
    for (const Case c : {Case{kCancel, 0}, Case{kRightClick, 1}}) {
        DWORD check = 0;
        answer = 7;
        // Neither 0 nor 1, so both expected values must have been written.
        click = 9;
        OpenAndShow(Params(kQuestion, QUERY_CANCEL_ANSWERS_NO, &check));
        Click(CTWork_QueryDialog::kCheck);
        Frame(c.input);
        EXPECT_EQ(answer, 0u) << c.input;
        EXPECT_EQ(click, c.click) << c.input;
        EXPECT_EQ(check, 0u) << c.input;
        EXPECT_EQ(Dialog()->GetButton(CTWork_QueryDialog::kNo).status, 2u);
        Close();
    }
}

TEST_F(QueryDialogTest, TheDefaultButtonTakesTheFocusOnlyWhenTheClickByteHeldZero)
{
    g_SystemInf.SetAutoSelectDefault(true);
    struct Case {
        DWORD options;
        BYTE click;
        int focused;  // -1 none
    };
    // Yes wins when both options are set, and a click byte of 1 keeps the focus off even with an
    // option.
    const Case cases[] = {
        {QUERY_FOCUS_YES, 0, 0},
        {QUERY_FOCUS_NO, 0, 1},
        {QUERY_FOCUS_YES | QUERY_FOCUS_NO, 0, 0},
        {QUERY_FOCUS_NO, 1, -1},
        {0, 0, -1},
    };
    for (const Case& c : cases) {
        click = c.click;
        // Drops the focus of the case before, which could otherwise pass for a default in the rows
        // that expect none.
        control.SetFocus(nullptr, false);
        OpenAndShow(Params(kQuestion, c.options));
        const GsUIF::CItem* const expected =
            c.focused < 0 ? nullptr : Dialog()->GetButton(static_cast<UINT>(c.focused)).item;
        EXPECT_EQ(control.FocusedItem(), expected) << c.options << " " << int{c.click};
        EndTaskNow(dialog);
        RunFrames();
    }
}

TEST_F(QueryDialogTest, RefusalsCreateNothing)
{
    EXPECT_EQ(CreateQueryDialog(&dialog, parent, nullptr), E_INVALIDARG);
    struct Case {
        const char* what;
        void (*spoil)(QueryDialogParams&);
    };
    // Params gives a complete set and a row spoils one field of it, so the refusal can be laid to
    // that field.
    const Case cases[] = {
        {"no answer", [](QueryDialogParams& p) { p.answer = nullptr; }},
        {"no question", [](QueryDialogParams& p) { p.question = nullptr; }},
        {"no body skins", [](QueryDialogParams& p) { p.bodySkins = nullptr; }},
        {"no button skins", [](QueryDialogParams& p) { p.buttonSkins = nullptr; }},
        {"no fields and no page size", [](QueryDialogParams& p) { p.glyphPageSize = 0; }},
        {"an empty check picture", [](QueryDialogParams& p) { p.checkPicture.height = 0; }},
    };
    for (const Case& c : cases) {
        QueryDialogParams params = Params(kQuestion);
        c.spoil(params);
        EXPECT_EQ(Open(params), E_INVALIDARG) << c.what;
        RunFrames();
        EXPECT_EQ(dialog, nullptr) << c.what;
        EXPECT_EQ(control.CurrentGroup(), 0) << c.what;
    }
    // A work object made directly, without CreateQueryDialog, has not been given what Open and
    // Draw need, so both refuse.
    CTWork_QueryDialog bare;
    CTaskInfo* const task = MakeTask("bare", 1, 1);
    EXPECT_EQ(bare.Open(task, kQuestion, nullptr, nullptr, &answer, nullptr, nullptr, 120, 0), E_OBJECT_MISSING);
    EXPECT_EQ(bare.Draw(), E_OBJECT_MISSING);
}

}  // namespace
