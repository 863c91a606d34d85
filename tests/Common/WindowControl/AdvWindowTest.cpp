/*
 * Drives one message window task through the Adv functions and through its work object, and
 * compares placement, styles, fades, text state and the drawn picture with fixed numbers. The
 * fixture opens the window with the skin; SetText lays a page out as bytes and hands it to the
 * window, and Frames then lets motions and typing advance. The window, its text state in pack and
 * the global settings in g_SystemInf are shared, so the order of calls inside a test matters:
 * settings come before the show or the text they should affect.
 */
#include "Common/WindowControl/AdvWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Initial.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Common/TextControl/TextRuby.h"
#include "Common/WindowControl/WaitIcon.h"
#include "Lib/app/GameResult.h"
#include "support/HandleFile.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessageWindowTest.h"
#include "support/PageLines.h"
#include "support/ReportRecorder.h"
#include "support/GoldenPicture.h"

namespace {

// The base SetUp has to run first, because OpenNormalWindow builds on what it prepares. Each test
// therefore begins with an open window whose message alpha and flags it can read through Work().
class AdvWindowTest : public MessageWindowTest {
protected:
    void SetUp() override
    {
        MessageWindowTest::SetUp();
        OpenNormalWindow();
    }
    // The line count comes from the vector, so a name counts as a line of the page: with hasName
    // set, the first string is the name and the message begins at the second. The last argument is
    // fixed at 0; the refusal test passes 3 there and gets E_INVALIDARG.
    HRESULT SetText(int number, UINT startLine, UINT startOffset, bool hasName, const std::vector<std::string>& lines,
                    const SAdvTextInfoSets& sets = {})
    {
        page = PageLines(lines);
        return AdvWindowSetText(task, number, startLine, startOffset, hasName, static_cast<UINT>(lines.size()),
                                page.data(), sets, 0);
    }
    // The alpha of the message text serves as the measure of a fade: 0 is hidden and 256 is the
    // end of an opening motion.
    UINT MessageAlpha() { return Work()->MessageText().GetAlpha(); }

    // Owns the bytes whose address AdvWindowSetText receives. Being a member, they outlast the
    // call; the next SetText replaces them, which ends any pointer into the old page.
    std::vector<BYTE> page;
};

TEST_F(AdvWindowTest, TheSkinPlacesTheWindowTheNameAndTheirStyles)
{
    POINT position{};
    SIZE size{};
    ASSERT_EQ(AdvWindowGetPlacement(task, &position, &size), S_OK);
    EXPECT_EQ(position.x, 100);
    EXPECT_EQ(position.y, 300);
    EXPECT_EQ(size.cx, 600);
    EXPECT_EQ(size.cy, 150);
    EXPECT_EQ(Work()->GetNameOrigin().x, 680) << "End -20 of 100 .. 700";
    EXPECT_EQ(Work()->GetNameOrigin().y, 260) << "Begin -40 of 300";

    // A size of -1 x -1 asks for the skin's size. The 300 x 100 set first makes the check
    // meaningful, since the width must come back to 600 and cannot simply have stayed there.
    const SIZE other{300, 100};
    const SIZE fromSkin{-1, -1};
    ASSERT_EQ(AdvWindowSetPlacement(task, nullptr, &other), S_OK);
    ASSERT_EQ(AdvWindowSetPlacement(task, nullptr, &fromSkin), S_OK);
    ASSERT_EQ(AdvWindowGetPlacement(task, &position, &size), S_OK);
    EXPECT_EQ(size.cx, 600);

    // The style callbacks take their owner as a void pointer, so the cast fixes which base address
    // travels through it. With several base classes the address of the derived object may be a
    // different one.
    void* const owner = static_cast<ITaskWork*>(Work());
    SAdvTextCharStyle charStyle{};
    SAdvTextStyle style{};
    // The size setting is a percentage: 24 x 80 / 100 is 19.2, cut to 19. It reaches the character
    // size, while the line style keeps its 24.
    ASSERT_EQ(g_LocalSceneParam.SetFontSize(80), S_OK);
    ASSERT_EQ(CTWork_AdvWindow::MessageBaseStyle(&style, &charStyle, owner), S_OK);
    EXPECT_EQ(charStyle.size, 19u) << "24 x 80 / 100";
    EXPECT_EQ(style.size, 24u);
    EXPECT_EQ(charStyle.faceId, 0u) << "the skin's Gothic";
    EXPECT_EQ(charStyle.rubySize, 12u);
    pack.SetFontFace(2);
    // The line style may be null when just the character style is wanted. The face chosen in the
    // text state now wins over the skin's face 0.
    ASSERT_EQ(CTWork_AdvWindow::MessageBaseStyle(nullptr, &charStyle, owner), S_OK);
    EXPECT_EQ(charStyle.faceId, 2u) << "the text state's face";
    ASSERT_EQ(CTWork_AdvWindow::NameBaseStyle(&style, &charStyle, owner), S_OK);
    EXPECT_EQ(charStyle.size, 20u);
    EXPECT_EQ(charStyle.colour, 0xFFFFFFu);
    STextCharAttr attribute{};
    // CharStyle reads the two styles that NameBaseStyle has just filled, so the order counts: the
    // cell height of 20 agrees with the name's character size of 20.
    ASSERT_EQ(CTWork_AdvWindow::CharStyle(&attribute, &style, &charStyle, owner), S_OK);
    EXPECT_EQ(attribute.fixedCellHeight, 20);
    EXPECT_EQ(attribute.shadowAlpha, 200);
    LONG face = -1;
    ASSERT_EQ(AdvWindowGetNameFontFace(task, &face), S_OK);
    EXPECT_EQ(face, 0);
}

// Bad arguments, a window without a skin, a creation without a text state and a task with foreign
// work each have their own code, so a caller can tell them apart. The getters at the end are
// softer: they leave the output alone or give false or null.
TEST_F(AdvWindowTest, RefusalsNameTheirCause)
{
    const ReportRecorder reports;
    EXPECT_EQ(AdvWindowSetPlacementChecked(task, nullptr, nullptr), E_INVALIDARG);
    const WaitIconSkin* icon = nullptr;
    AdvWindow::CSkinVTextureList* textures = nullptr;
    EXPECT_EQ(AdvWindowGetWaitIcon(task, &icon, &textures, true, 7), E_INVALIDARG);
    EXPECT_EQ(Work()->StartMotion(4, nullptr), E_INVALIDARG);
    // The opening motion needs a duration, so a null pointer is refused here, whereas the hide
    // motion answers a null duration with E_NOTIMPL.
    EXPECT_EQ(Work()->StartMotion(ADV_MOTION_OPEN, nullptr), E_INVALIDARG);
    EXPECT_EQ(Work()->SetText(0, 0, 0, false, 1, PageLines({"a"}).data(), {}, 3), E_INVALIDARG);
    WindowSkinSet set{};
    EXPECT_EQ(AdvWindowSetSkin(task, 0, &set), E_INVALIDARG);

    // A window without a skin.
    CTaskInfo* bare = nullptr;
    // The skin is absent but the text state is given, so creation succeeds and the lack shows up
    // later, in the calls that need the skin. The second setup differs in its last member alone,
    // the null text state, and that already stops the creation.
    const AdvWindowSetup setup{10, 0, 1, &kTextureEdge, nullptr, 0, 4, &pack};
    ASSERT_EQ(CreateAdvWindow(&bare, nullptr, &setup), S_OK);
    const SIZE fromSkin{-1, -1};
    EXPECT_EQ(AdvWindowSetPlacement(bare, nullptr, &fromSkin), E_FAIL);
    EXPECT_EQ(AdvWindowGetWaitIcon(bare, &icon, &textures, true, 0), E_OBJECT_MISSING);
    const AdvWindowSetup noState{10, 0, 1, &kTextureEdge, nullptr, 0, 4, nullptr};
    EXPECT_EQ(CreateAdvWindow(&bare, nullptr, &noState), E_INVALIDARG);

    // A task whose work is of another class.
    CTaskInfo* other = nullptr;
    const WaitIconParam parameters{20, 0x60027D8};
    ASSERT_EQ(CreateWaitIcon(&other, nullptr, &parameters), S_OK);
    EXPECT_EQ(AdvWindowShowAllText(other), E_BAD_CAST);
    // Counted before the calls below, because further failed lookups may add reports of their own.
    EXPECT_EQ(reports.Count("bad cast : from"), 1u);
    LONG face = 7;
    // The getter answers S_OK although the cast failed, and the 7 put in beforehand shows that the
    // output was not written.
    EXPECT_EQ(AdvWindowGetMessageFontFace(other, &face), S_OK) << "a failed lookup answers 0";
    EXPECT_EQ(face, 7);
    EXPECT_FALSE(AdvWindowIsTextComplete(other));
    EXPECT_EQ(AdvWindowGetTextInfoPack(other), nullptr);
}

// Swaps the task's work for an object of another class and runs one pass of the controller. Run
// must give false, the failed cast must be reported at least once, and the exit error must have
// been entered.
TEST_F(AdvWindowTest, AWorkOfAnotherClassIsFatalToTheMoveAndOnlyReportedByTheDraw)
{
    // The real work is kept so that it can be put back; the replacement lives on this test's
    // stack.
    ITaskWork* const own = task->Work();
    CTWork_WaitIcon other;
    task->SetWork(&other);
    {
        const ReportRecorder reports;
        const MessageBoxRecorder boxes;
        g_FrameTimer.timeStep = 33;
        EXPECT_FALSE(g_TaskController->Run()) << "the fatal control code ends the run";
        EXPECT_GE(reports.Count("bad cast : from"), 1u);
        EXPECT_GE(reports.Count("ExitErrorReprot entry"), 1u);
        // Called while the message box recorder still exists, so that the box of the pending exit
        // error goes to the recorder.
        ShowExitError(nullptr);
    }
    // Must happen before the test returns: otherwise the task would keep a pointer to the
    // destroyed local, and the fixture's teardown would work on it.
    task->SetWork(own);
}

TEST_F(AdvWindowTest, AnAnimatedShowFadesInOverTwoHundredMilliseconds)
{
    ASSERT_EQ(AdvWindowShow(task, true), S_OK);
    EXPECT_TRUE(AdvWindowIsShown(task)) << "the shown bit follows the request at once";
    EXPECT_TRUE(AdvWindowIsInMotion(task));
    Frames(1);
    EXPECT_EQ(MessageAlpha(), 0u) << "the motion's time starts with the next frame";
    std::vector<UINT> levels;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        levels.push_back(MessageAlpha());
    }
    // The levels fit steps of 33 ms over 200 ms: 33 x 256 / 200 gives 42, 66 ms gives 84 and 198
    // ms gives 253, fractions dropped. The seventh step would be at 231 ms and is held at 256.
    EXPECT_EQ(levels, (std::vector<UINT>{42, 84, 126, 168, 211, 253, 256}));
    EXPECT_FALSE(AdvWindowIsInMotion(task));
    EXPECT_EQ(Work()->GetMotionState(), ADV_MOTION_IDLE);

    ASSERT_EQ(AdvWindowShow(task, true), S_OK);
    EXPECT_FALSE(AdvWindowIsInMotion(task)) << "a shown window starts nothing";
    ASSERT_EQ(AdvWindowHide(task, false), S_OK);
    EXPECT_EQ(MessageAlpha(), 0u);
    EXPECT_FALSE(AdvWindowIsShown(task));

    g_SystemInf.SetInterfaceAnimation(false);
    ASSERT_EQ(AdvWindowShow(task, true), S_OK);
    // The direct show sets 255, while a finished fade ends at 256, so code that compares alphas
    // has to expect both.
    EXPECT_EQ(MessageAlpha(), 255u) << "shown at once without the animation setting";
    EXPECT_FALSE(AdvWindowIsInMotion(task));
}

// Finishing a motion jumps to its end values at once, but the motion state stays at requested
// until the next frame returns it to idle. A caller that polls the state right after FinishMotion
// therefore still sees a request.
TEST_F(AdvWindowTest, AFinishedMotionLeavesTheWindowAtItsEnd)
{
    const DWORD duration = 200;
    ASSERT_EQ(Work()->StartMotion(ADV_MOTION_OPEN, &duration), S_OK);
    ASSERT_EQ(Work()->FinishMotion(), S_OK);
    EXPECT_EQ(MessageAlpha(), 256u);
    EXPECT_TRUE(AdvWindowIsShown(task));
    EXPECT_FALSE(AdvWindowIsInMotion(task));
    EXPECT_EQ(Work()->FinishMotion(), S_FALSE) << "no motion left";
    EXPECT_EQ(Work()->GetMotionState(), ADV_MOTION_REQUESTED);
    Frames(1);
    EXPECT_EQ(Work()->GetMotionState(), ADV_MOTION_IDLE);

    // The hide motion reports E_NOTIMPL, yet the request has its effect: the shown bit is gone and
    // the state is the closed one.
    EXPECT_EQ(Work()->StartMotion(ADV_MOTION_HIDE, nullptr), E_NOTIMPL);
    EXPECT_FALSE(AdvWindowIsShown(task));
    EXPECT_EQ(Work()->GetMotionState(), ADV_MOTION_REQUESTED_CLOSED);
}

TEST_F(AdvWindowTest, TextsTakeTheNameAndTypeTheMessage)
{
    g_SystemInf.SetTextSpeed(50);
    ASSERT_EQ(SetText(1, 0, 0, true, {"星野", "一行目", "二行目"}), S_OK);
    CTWork_AdvWindow& work = *Work();
    EXPECT_TRUE(work.GetFlags() & ADV_WINDOW_NAME_DRAWN);
    EXPECT_FALSE(work.NameText().IsRevealing()) << "the name shows at once";
    EXPECT_EQ(work.NameText().GetLineCount(), 1u);
    EXPECT_TRUE(work.MessageText().IsRevealing());
    EXPECT_EQ(work.MessageText().GetLineCount(), 2u);
    EXPECT_FALSE(AdvWindowIsTextComplete(task));
    // Seven counted characters at 50 ms are 350 ms; 350 / 33 is 10 in whole frames, and the 3
    // extra frames cover the start and the dropped fraction, 13 in total.
    Frames(2 + 7 * 50 / 33 + 1);
    EXPECT_TRUE(AdvWindowIsTextComplete(task));
    int count = 0;
    ASSERT_EQ(AdvWindowGetTextCharCount(task, &count), S_OK);
    // Two lines of three characters count as 7, one more than their characters. The two characters
    // of the name are not included.
    EXPECT_EQ(count, 3 + 1 + 3);

    // The next text of the page has no name.
    ASSERT_EQ(SetText(2, 1, 6, false, {"一行目", "二行目続き"}), S_OK);
    // The flag follows the latest text, so a text without a name takes the name off again even
    // within the same page.
    EXPECT_FALSE(work.GetFlags() & ADV_WINDOW_NAME_DRAWN);
    ASSERT_EQ(AdvWindowShowAllText(task), S_OK);
    EXPECT_TRUE(AdvWindowIsTextComplete(task));

    // A name alone leaves the message as it was.
    ASSERT_EQ(SetText(3, 0, 0, true, {"名前"}), S_OK);
    EXPECT_TRUE(work.GetFlags() & ADV_WINDOW_NAME_DRAWN);
    EXPECT_EQ(work.MessageText().Field().GetTextLines().size(), 2u);

    // An inactive window clears nothing.
    SetTaskActive(task, false);
    // The call still answers S_OK, so the return value does not tell whether anything was cleared;
    // the two remaining lines do.
    ASSERT_EQ(AdvWindowClearText(task), S_OK);
    EXPECT_EQ(work.MessageText().Field().GetTextLines().size(), 2u);
    SetTaskActive(task, true);

    // A requested clear empties both texts before the next one.
    ASSERT_EQ(AdvWindowRequestClear(task), S_OK);
    // The request by itself changes nothing yet. The old two lines stay until the next SetText,
    // which is what empties the message and the name.
    EXPECT_EQ(work.MessageText().Field().GetTextLines().size(), 2u);
    ASSERT_EQ(SetText(4, 0, 0, false, {"新しい頁"}), S_OK);
    EXPECT_EQ(work.MessageText().Field().GetTextLines().size(), 1u);
    EXPECT_TRUE(work.NameText().Field().GetChars().empty());
    EXPECT_FALSE(work.GetFlags() & ADV_WINDOW_NAME_DRAWN);
}

// Builds a text state by hand, sends it through a file block into the window's own state and
// refreshes. The page is marked as named, so its first line must come back as the two characters
// of the name and the other two lines as the message.
TEST_F(AdvWindowTest, ARefreshAfterALoadShowsTheWholePage)
{
    CAdvTextInfoPack saved;
    ASSERT_EQ(saved.SetSkinName("Normal"), S_OK);
    ASSERT_EQ(saved.SetTextSource(9, "ch01"), S_OK);
    saved.SetPageFlags(ADV_TEXT_PAGE_NAMED);
    ASSERT_EQ(saved.PageText().AppendPlainText("星野\n一行目\n二行目"), S_OK);
    // The page is marked as shown and its line data is brought up to date before the block is
    // written, so the loaded state describes a finished page.
    saved.SetAllShown();
    saved.UpdateLineInfo();
    const std::vector<BYTE> block =
        BytesWrittenThrough(folder, [&](HANDLE file) { return saved.WriteBlock(file); });
    ASSERT_EQ(ReadThrough(folder, block, [&](HANDLE file) { return pack.ReadBlock(file); }), S_OK);

    ASSERT_EQ(AdvWindowShow(task, false), S_OK);
    ASSERT_EQ(AdvWindowRefreshText(task), S_OK);
    CTWork_AdvWindow& work = *Work();
    EXPECT_EQ(work.NameText().Field().GetChars().size(), 2u);
    EXPECT_EQ(work.MessageText().GetLineCount(), 2u);
    EXPECT_FALSE(work.MessageText().IsRevealing()) << "text speed 0";
    EXPECT_EQ(work.MessageText().Field().GetTextNumber(), 9);

    SetTaskActive(task, false);
    EXPECT_EQ(AdvWindowRefreshText(task), S_OK) << "an inactive window does nothing";
}

TEST_F(AdvWindowTest, AFullPageFitsTheTwoGlyphPages)
{
    // Four lines of 20 characters plus the name make the page. Two glyphs alternate, so the
    // characters number 80 but the different shapes are few.
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += i % 2 ? "杖" : "星";
    CTextRubyInfoBuffer ruby;
    const BYTE rubyText[] = {4, 0, 0, 0, 0x82, 0xD9, 0x82, 0xB5};
    for (WORD textLine = 0; textLine < 4; ++textLine)
        for (WORD column = 0; column < 20; column += 4)
            ASSERT_EQ(ruby.AddRuby(1, textLine, column, 2, 0, rubyText), S_OK);
    g_SystemInf.SetTextDecorationEnabled(true);
    ASSERT_EQ(SetText(1, 0, 0, true, {"星野", line, line, line, line}, {nullptr, &ruby, nullptr, nullptr, nullptr}),
              S_OK);
    CTWork_AdvWindow& work = *Work();
    EXPECT_EQ(work.MessageText().GetLineCount(), 4u);
    EXPECT_EQ(work.MessageText().Field().GetRubyChars().size(), 4u * 5 * 2);
    EXPECT_EQ(work.GlyphPages().Update(), S_FALSE) << "everything placed, nothing left dirty";
    for (const auto& character : work.MessageText().Field().GetChars())
        EXPECT_LT(character->placement.page, 2u);
}

TEST_F(AdvWindowTest, TheWindowLooksAsItsGoldenImage)
{
    // The window covers 100 to 700 by 300 to 450 and the name starts at height 260, so the area
    // leaves a margin of 4 pixels at the left and top and 2 below.
    constexpr RECT kArea{96, 256, 800, 452};  // the message window and the name window
    constexpr int kTolerance = 24;
    g_SystemInf.SetTextDecorationEnabled(true);
    // Without the animation the window is at full alpha at once, so the single frame below is
    // enough for the picture.
    g_SystemInf.SetInterfaceAnimation(false);
    ASSERT_EQ(AdvWindowShow(task, true), S_OK);
    ASSERT_EQ(SetText(1, 0, 0, true, {"星野", "夜空に星の杖が光る。", "その光は遠く、静かだった。"}), S_OK);
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    // Paints the back buffer black first, so that whatever shows through or beside the window has
    // a known colour in the comparison.
    g_Graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    g_Graphics.EndScene();
    Frames(1);
    EXPECT_TRUE(MatchesGoldenScreen(g_Graphics.GetDevice(), kArea, 4, "AdvWindow.ppm", kTolerance));
}

}  // namespace
