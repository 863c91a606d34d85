/*
 * Plays the logo part from the wait screen to the hand-over to the title, on a real task tree with
 * a test device, a scripted pad and a generated archive. SetUp stores the archive, brings up the
 * wait screen and makes the logo part the root task's next step; Frame() then advances clock,
 * input and tasks by one step. Tests look at the logo's alpha, at a pixel of the back buffer and
 * at the function the root task will run next. They stop as soon as that function is the title's,
 * so the title part itself does not run.
 */
#include "Game/LogoPart/LogoPart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Tasks/WaitScreen.h"
#include "Game/LogoPart/Logo.h"
#include "Game/TitlePart/TitlePart.h"
#include "Lib/app/InputPlus.h"
#include "fixtures/PictureStreams.h"
#include "fixtures/WaitScreenPicture.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/PictureLoadTest.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

namespace {

using uif_test::kCancel;
using uif_test::kDecide;
using uif_test::kLeftClick;
using uif_test::kRightClick;
using uif_test::kUp;

constexpr DWORD kFastForward = 0x1000;
constexpr DWORD kLogoColour = 0xC02828;

std::vector<BYTE> LogoPng(DWORD colour)
{
    // Splits 0xRRGGBB into its bytes; 0xC02828 becomes red 192, green 40 and blue 40. One flat
    // colour makes any single pixel enough to recognise the picture.
    return EncodePng(SolidTestPng(800, 600, BYTE(colour >> 16), BYTE(colour >> 8), BYTE(colour)));
}

class LogoPartTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        // Has to be in place before the wait screen is created and the logo part runs, since their
        // pictures come from this archive.
        StoreArchive({{"WaitScreen.4ag", WriteWaitScreenPicture()}, {"logo.png", LogoPng(kLogoColour)}});
        uif_test::ReadProgramInputFromPad(pad, kFastForward);
        ASSERT_EQ(CreateWaitScreen(), S_OK);
        StartLogoPart();
    }
    void TearDown() override
    {
        // Ends the tasks while the graphics device still exists; the device is a member and is
        // destroyed after TearDown.
        g_TaskController.reset();
        g_InputPlus.ClearAssignments();
        // The input object outlives the test, so it gets the real clock back.
        g_InputPlus.SetClock(timeGetTime);
        TaskTreeTest::TearDown();
    }

    void StoreArchive(const std::vector<ZpakContent>& contents) const
    {
        data.WriteBytes("gd.arc", BuildZpak(contents).main.bytes);
    }
    // The wait screen up, the logo part next on the root task.
    void StartLogoPart()
    {
        ASSERT_EQ(ShowWaitScreen(0), S_OK);
        Root()->SetMoveFunc(TMakeLogoPart, nullptr);
    }

    // One frame of the main loop with the actions held.
    bool Frame(DWORD held = 0, DWORD elapsed = uif_test::kFrame)
    {
        // The clock and the pad must be set before the input update, and the update must precede
        // the tasks, or they would see the actions of the previous frame. The time step is written
        // directly, without the limit that the frame timer applies.
        uif_test::g_clock += elapsed;
        uif_test::HoldPadActions(pad, held, kFastForward);
        g_InputPlus.Update(true, false, elapsed);
        g_FrameTimer.timeStep = elapsed;
        const bool ran = Controller().Run();
        g_InputPlus.EndFrame();
        return ran;
    }
    CTaskInfo* LogoTask()
    {
        CTWork_LogoPart* part = nullptr;
        // The root task has no work between two parts, so this is checked before the work is read
        // as that of the logo part.
        return Root()->Work() && SUCCEEDED(GetTaskWorkAs(Root(), &part)) ? part->logo : nullptr;
    }
    const CTWrok_Logo* Logo()
    {
        CTWrok_Logo* work = nullptr;
        CTaskInfo* const task = LogoTask();
        // Null as soon as the logo task is no longer active, which the tests take as the end of
        // the logo.
        return task && task->IsActive() && SUCCEEDED(GetTaskWorkAs(task, &work)) ? work : nullptr;
    }
    // Frames until the logo is shown; their number.
    int UntilShown(DWORD held = 0)
    {
        int frames = 0;
        while (frames < 200 && !(Logo() && Logo()->IsSkippable())) {
            EXPECT_TRUE(Frame(held));
            ++frames;
        }
        return frames;
    }
    // Frames until the title part is the root task's next step; whether it came.
    bool UntilTitleNext(int frames, DWORD held = 0)
    {
        // Looks before each frame, so the loop stops with the title as the next step instead of
        // running it.
        for (int frame = 0; frame < frames && Root()->Function() != TMakeTitlePart; ++frame)
            EXPECT_TRUE(Frame(held));
        return Root()->Function() == TMakeTitlePart;
    }
    // The centre of the 800 by 600 picture: row 300, column 400. The mask removes the top byte,
    // leaving the colour as 0xRRGGBB.
    DWORD ScreenPixel() const { return device.BackBuffer()[300 * 800 + 400] & 0xFFFFFF; }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    DataFolder data;
    uif_test::ScriptedPad pad;
};

TEST_F(LogoPartTest, AfterTheWaitScreenItFadesInHoldsFadesOutAndHandsOverToTheTitle)
{
    // The wait screen fades in, stays a second and fades out before the logo shows.
    EXPECT_GE(UntilShown() * uif_test::kFrame, 2000u);
    EXPECT_FALSE(IsWaitScreenShown());
    // Frame numbers from the show, 50 ms each, and the alpha after them.
    const std::map<int, WORD> alphas = {{1, 12},    {10, 127}, {19, 242}, {20, 255}, {21, 255},
                                        {50, 255},  {81, 255}, {83, 243}, {92, 128}, {101, 13}};
    int frame = 0;
    while (Logo() && frame < 200) {
        ASSERT_TRUE(Frame(0, 50));
        ++frame;
        // The logo may end in the frame just run, so it is asked for again before its alpha is
        // read.
        if (const auto at = alphas.find(frame); at != alphas.end() && Logo()) {
            EXPECT_EQ(Logo()->Alpha(), at->second) << frame;
        }
        if (frame == 50) {
            // At full alpha nothing of the background is mixed in, so the exact colour can be
            // expected.
            EXPECT_EQ(ScreenPixel(), kLogoColour);
        }
    }
    EXPECT_EQ(frame, 102);
    EXPECT_EQ(Root()->Function(), LogoPart_Wait);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Root()->Function(), LogoPart_Switch);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Root()->Function(), TMakeTitlePart);
    EXPECT_EQ(Root()->Work(), nullptr);
}

TEST_F(LogoPartTest, SkipInputsCountOnlyOnceTheLogoIsShown)
{
    for (const DWORD action : {kLeftClick, kRightClick, kDecide, kCancel}) {
        SCOPED_TRACE(action);
        // Before the wait screen has gone: nothing.
        ASSERT_TRUE(Frame());
        // A complete press and release while the wait screen is up; it must not be remembered and
        // end the logo later.
        ASSERT_TRUE(Frame(action));
        ASSERT_TRUE(Frame());
        ASSERT_GT(UntilShown(), 0);
        // During the fade-in: the logo ends where it is, without a fade-out.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(Frame(kUp));
        ASSERT_NE(Logo(), nullptr);
        const WORD alpha = Logo()->Alpha();
        EXPECT_GT(alpha, 0);
        EXPECT_LT(alpha, 255);
        ASSERT_TRUE(Frame(action));
        EXPECT_EQ(Logo(), nullptr);
        EXPECT_TRUE(UntilTitleNext(2));
        // Puts the logo part back in place of the title before that runs, so the next action
        // starts from the wait screen again.
        StartLogoPart();
    }
}

TEST_F(LogoPartTest, FastForwardHeldEndsItTheFrameItIsShown)
{
    for (int frame = 0; frame < 200 && IsWaitScreenShown(); ++frame)
        ASSERT_TRUE(Frame(kFastForward));
    // It ends in the frame in which it is shown: no frame ends with it shown.
    for (int frame = 0; frame < 2; ++frame) {
        // Two frames, because the logo may appear and end in either of them; neither may finish
        // with the logo in its skippable state.
        ASSERT_TRUE(Frame(kFastForward));
        EXPECT_TRUE(!Logo() || !Logo()->IsSkippable());
    }
    EXPECT_EQ(Logo(), nullptr);
    EXPECT_TRUE(UntilTitleNext(3, kFastForward));
}

TEST_F(LogoPartTest, AFrameOfMoreThanATenthOfASecondAdvancesTheFadeByATenth)
{
    UntilShown();
    // Goes through the frame timer instead of Frame(), which would set the step to the raw 150 ms.
    // The timer limits it to 100, so the alpha is 255 * 100 / 1000 = 25; an unlimited step would
    // give 38.
    g_FrameTimer.Tick(g_FrameTimer.previousStart);
    g_FrameTimer.previousEnd = g_FrameTimer.previousStart + 150;
    g_FrameTimer.Tick(g_FrameTimer.previousEnd);
    ASSERT_EQ(g_FrameTimer.timeStep, 100u);
    uif_test::g_clock += 150;
    g_InputPlus.Update(true, false, 150);
    ASSERT_TRUE(Controller().Run());
    g_InputPlus.EndFrame();
    ASSERT_NE(Logo(), nullptr);
    EXPECT_EQ(Logo()->Alpha(), 25);
}

TEST_F(LogoPartTest, ALooseLogoBesideTheArchiveIsShown)
{
    constexpr DWORD kLoose = 0x30B050;
    // The folder bears the archive's name without its extension. The archive still holds the other
    // colour, so the pixel shows which of the two was taken.
    std::filesystem::create_directories(data.Host("gd"));
    data.WriteBytes("gd/logo.png", LogoPng(kLoose));
    UntilShown();
    // 25 frames of 50 ms are 1250 ms, past the fade-in of one second and still within the hold.
    for (int frame = 0; frame < 25; ++frame)
        ASSERT_TRUE(Frame(0, 50));
    EXPECT_EQ(Logo()->Alpha(), 255);
    EXPECT_EQ(ScreenPixel(), kLoose);
}

TEST_F(LogoPartTest, AMissingOrDamagedLogoEndsTheProgramWithTheExitReport)
{
    std::vector<BYTE> damaged = LogoPng(kLogoColour);
    // Flips one byte in the middle: the entry is found in the archive, but its picture data no
    // longer decode.
    damaged[damaged.size() / 2] ^= 0xFF;
    const std::vector<ZpakContent> cases[] = {
        {{"WaitScreen.4ag", WriteWaitScreenPicture()}},
        {{"WaitScreen.4ag", WriteWaitScreenPicture()}, {"logo.png", damaged}},
    };
    constexpr char kReport[] = "ExitErrorReprot entry : error=3, type=3, code=0x8007049c";
    for (const std::vector<ZpakContent>& contents : cases) {
        SCOPED_TRACE(contents.size());
        StoreArchive(contents);
        ShowExitError(nullptr);
        // The count is taken as a difference, because the same report is expected again in the
        // second case.
        const size_t before = reports.Count(kReport);
        EXPECT_FALSE(Frame());
        EXPECT_EQ(reports.Count(kReport), before + 1);
        EXPECT_FALSE(IsTaskActive(LogoTask()));
        // The stopped run leaves the root task as it was, so its work is released and the logo
        // part set again for the next case.
        ReleaseTaskWork(Root());
        Root()->SetMoveFunc(TMakeLogoPart, nullptr);
    }
}

}  // namespace
