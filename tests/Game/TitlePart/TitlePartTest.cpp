/*
 * Drives the title screen frame by frame through a root task and checks its picture, sounds and
 * hand-over. The fixture writes a picture container and a sound pack into the test's data folder,
 * turns on the null sound output and installs the title part as the root's move function; the
 * helpers then run frames until a step or a new root function is reached. Expected pictures are
 * composed from the same atlas that was written to the archive, so a pixel difference points at
 * drawing or placement. Pictures and sound must be in place before the move function is set, and
 * global settings are put back in the tear-down.
 */
#include "Game/TitlePart/TitlePart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/InitialTask.h"
#include "Common/AppFolders.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Game/TitlePart/TitleTrial.h"
#include "Platform/DSound/DSoundTesting.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/ZpakWriter.h"
#include "sample/SampleCanvas.h"
#include "support/DialogTaskTest.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/TempFolder.h"
#include "support/TitleLayout.h"
#include "support/TitleScreen.h"

namespace {

using namespace uif_test;
using namespace title_layout;

// SetUp writes tracks 1 to 17, so the title's track is the last one in the pack and a pack cut
// short would leave it out.
constexpr int kTitleBgm = 17;

// Every piece and every look a flat colour of its own on a ground that no piece uses.
CSampleCanvas Atlas()
{
    CSampleCanvas atlas("atlas", 860, 760);
    atlas.Fill({0, 0, 860, 760}, 0xFF202020);
    DWORD colour = 0xFF104080;
    // The sum is taken modulo 2^24 and made opaque again, so the first colour painted is
    // 0xFF277B91 (0x104080 + 0x173B11). The step is odd, so no colour comes twice within 2^24
    // calls.
    const auto next = [&colour] { return colour = 0xFF000000 | ((colour + 0x173B11) & 0xFFFFFF); };
    for (const auto& piece : kPieces)
        atlas.Fill({piece.source.x, piece.source.y, piece.source.width, piece.source.height}, next());
    for (int id = 0; id < 3; ++id)
        for (const POINT& look : kLooks[id])
            atlas.Fill({look.x, look.y, kButtons[id].width, kButtons[id].height}, next());
    return atlas;
}

// The title part on the root task, over the title's pictures in "gd.arc" and
// the sound of the game on the null output.
class TitlePartTest : public DialogTaskTest {
protected:
    // The null output is chosen before InitSound, and the sound manager needs the sound already
    // initialised when it registers its banks and types. The move function comes last, once the
    // archives it reads exist.
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        for (UINT bit = 0; bit < 5; ++bit)
            g_SystemInf.SetSoundFlag(bit, bit != 4);
        g_SystemInf.SetVolume(0, 255);
        DSoundUseNullOutput(true);
        ASSERT_TRUE(InitSound(device.window));
        ASSERT_EQ(GlobalSoundManager.Initialize(&Controller(), true), S_OK);
        ASSERT_TRUE(RegisterSoundBanks(&GlobalSoundManager));
        ASSERT_TRUE(RegisterSoundTypes(&GlobalSoundManager));
        std::vector<SoundPackEntry> tracks;
        for (int n = 1; n <= kTitleBgm; ++n)
            tracks.push_back({EncodeTone({44100, 2, 4410, 220.0 * n, 0.3})});
        WriteSoundPack(data.Host("BM0000.bin"), tracks);
        // The title demands exactly two pictures in its container; the second is a small filler,
        // and the layout is compared with the atlas alone.
        WritePictures({atlas, CSampleCanvas("second", 16, 16)});
        Base()->SetMoveFunc(TMakeTitlePart, nullptr);
    }
    // The sound manager is released while the sound is still initialised, and the null output is
    // switched off only after the shutdown. The save folder and the two globals outlive a test, so
    // they are reset here for the next one.
    void TearDown() override
    {
        GlobalSoundManager.Release();
        DialogTaskTest::TearDown();
        ShutdownSound();
        DSoundUseNullOutput(false);
        ReleaseSaveLoadSkins();
        SetAppFolder(AppFolder::Save, "");
        g_RunWhileInactive = 0;
        g_StartSlot = 0;
    }

    void WritePictures(const std::vector<CSampleCanvas>& pictures) const
    {
        GafContainer container;
        for (const CSampleCanvas& picture : pictures)
            container.pictures.push_back(GafPlanesPicture(picture.Png(), GAF_PLANE_PNG));
        WriteArchive(WriteGafContainer(container, "TitleTrial.4ag").bytes);
    }
    // Takes finished container bytes, so that a test can also store a container with a wrong magic
    // or picture count.
    void WriteArchive(const std::vector<BYTE>& container) const
    {
        BuildZpak({{"TitleTrial.4ag", container}}).main.Write(data.Host("gd.arc"));
    }

    // The root task of the game, under any modal one.
    CTaskInfo* Base() { return Controller().BaseRoot(); }
    CTWork_TitlePart* Part() { return TitlePartOn(Base()); }
    CTWork_TitleTrial* Title() { return TitleScreenOn(Base()); }
    // Frames until the menu waits for the buttons; their count.
    int ToMenu(DWORD held = 0)
    {
        // Step 7 is the menu waiting for input. On a timeout the result is 0, which would satisfy
        // an upper bound such as EXPECT_LE(ToMenu(), 8), so the failure is added separately.
        for (int frames = 1; frames <= 100; ++frames) {
            Frame(held);
            if (Title() && Title()->StepIndex() == 7)
                return frames;
        }
        ADD_FAILURE() << "the menu never came";
        return 0;
    }
    // Frames until the root task is handed on; the function it gets.
    TaskFunction HandedOn(int limit = 100)
    {
        // The root counts as handed on once it no longer carries the title part. If that does not
        // happen within the limit, the answer is null instead of the function still installed.
        for (int i = 0; i < limit && Part(); ++i)
            Frame();
        return Part() ? nullptr : Base()->Function();
    }
    // Empty when the back buffer shows the layout, else the differing pixels' count and the first of them.
    std::string Differences(const std::vector<DWORD>& expected)
    {
        const std::vector<DWORD> pixels = device.BackBuffer();
        size_t count = 0;
        std::string first;
        // The screen is 800 pixels wide, so index 1603 is reported as (3, 2). The top byte of the
        // back buffer is masked off, which means the expected colours must have a zero top byte.
        for (size_t i = 0; i < expected.size() && i < pixels.size(); ++i) {
            if ((pixels[i] & 0xFFFFFF) == expected[i])
                continue;
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, " first at (%zu, %zu): %06X for %06X", i % 800, i / 800,
                              pixels[i] & 0xFFFFFF, expected[i]);
                first = text;
            }
        }
        return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
    }
    // Frames that end the program with an error; the exit box.
    std::string FatalEnd()
    {
        // Run answers false when the program is to end. The error text becomes visible only
        // through ShowExitError, whose box the fixture collects in exitBoxes.
        bool running = true;
        for (int i = 0; i < 10 && running; ++i)
            running = Controller().Run();
        EXPECT_FALSE(running);
        ShowExitError(nullptr);
        return exitBoxes.empty() ? "" : exitBoxes.back();
    }

    const CSampleCanvas atlas = Atlas();
};

// The three numbers given to Layout pick one look for each button: 0 at rest, 1 focused, 2 held
// down. Sound state 2 is the music playing. The fade-in takes a second of frame time, hence the
// lower bound on the frames.
TEST_F(TitlePartTest, TheFirstFrameAfterTheFadeInIsTheLayoutAndTheButtonsShowTheirLooks)
{
    EXPECT_GE(ToMenu(), 1000 / int{kFrame});
    EXPECT_EQ(Differences(Layout(atlas, {0, 0, 0})), "");
    EXPECT_EQ(GetSoundState(kTitleBgm, AdvSound::SOUND_KIND_BGM), 2);

    Press(kRight);
    EXPECT_EQ(Differences(Layout(atlas, {1, 0, 0})), "");
    // Held down on the exit button, then dragged off it.
    Frame(kLeftClick, 519, 555);
    EXPECT_EQ(Differences(Layout(atlas, {0, 0, 2})), "");
    Frame(kLeftClick, 700, 400);
    EXPECT_EQ(Differences(Layout(atlas, {0, 0, 0})), "");
}

TEST_F(TitlePartTest, NoFadeInWithoutInterfaceAnimationOrWithFastForwardHeld)
{
    g_SystemInf.SetInterfaceAnimation(false);
    EXPECT_LE(ToMenu(), 8);
    EXPECT_EQ(Differences(Layout(atlas, {0, 0, 0})), "");

    // The part is taken off the same root and made anew. The animation is switched on again first,
    // so that in the second half only the held fast-forward can be what skips the fade.
    ASSERT_EQ(ReleaseTaskWork(Base()), true);
    g_SystemInf.SetInterfaceAnimation(true);
    Base()->SetMoveFunc(TMakeTitlePart, nullptr);
    EXPECT_LE(ToMenu(kFastForward), 8);
}

TEST_F(TitlePartTest, AnAdvanceInputEndsTheFadeInAtOnce)
{
    for (int i = 0; i < 8; ++i)
        Frame();
    // Step 6 is the fade-in, which would go on for many more frames if the input did not end it.
    ASSERT_EQ(Title()->StepIndex(), 6u);
    Frame(kDecide);
    Frame();
    EXPECT_EQ(Title()->StepIndex(), 7u);
    EXPECT_EQ(Differences(Layout(atlas, {0, 0, 0})), "");
}

// SystemSoundRequest holds the sound asked for in the frame: 0 for a focus change, 1 for an
// activation, -1 for none. The empty frames between the presses release the key, since a key still
// held does not move the focus again.
TEST_F(TitlePartTest, EachFocusChangePlaysTheFocusSoundOnceAndActivationTheOther)
{
    ToMenu();
    Frame(kRight);
    EXPECT_EQ(SystemSoundRequest, 0);
    Frame(kRight);
    EXPECT_EQ(SystemSoundRequest, -1) << "held, the focus stays";
    Frame();
    Frame(kRight);
    EXPECT_EQ(SystemSoundRequest, 0);
    EXPECT_EQ(control.FocusedItem(), Title()->ButtonAt(1).item);
    Frame();
    Frame(kDecide);
    EXPECT_EQ(SystemSoundRequest, 1);
    EXPECT_FALSE(Title()->RootItem()->IsVisible());
}

TEST_F(TitlePartTest, NewGameStopsTheMusicFadesOutAndStartsTheGameFromTheBeginning)
{
    struct Case {
        const char* name;
        bool animation;
        DWORD held;
        int musicFrames;  // while the music fades out
        int closingFrames;  // from the decision to the hand-over
    };
    const Case cases[] = {
        {"animated", true, 0, 1000 / kFrame, 1000 / kFrame + 2},
        {"no interface animation", false, 0, 100 / kFrame, 2},
        {"fast-forward held", true, kFastForward, 100 / kFrame, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A slot other than 0 is planted first, so the 0 found at the end must have been written
        // by the new game.
        g_StartSlot = 7;
        g_SystemInf.SetInterfaceAnimation(c.animation);
        Base()->SetMoveFunc(TMakeTitlePart, nullptr);
        ToMenu();
        Press(kRight);
        // Fast-forward is held in the frame of the decision and let go afterwards; that one frame
        // is enough to choose the short ending.
        Frame(kDecide | c.held);
        // The frames after the decision until the music has stopped and until the root is handed on.
        int fading = 0;
        int closing = 0;
        TaskFunction next = nullptr;
        // Frames count from 1, so 0 means that an event has not been seen yet. Music and hand-over
        // may end in either order, and the loop runs until both are known. Sound state 3 is the
        // music fading out.
        for (int frame = 1; frame <= 100 && (fading == 0 || closing == 0); ++frame) {
            Frame();
            if (fading == 0 && GetSoundState(kTitleBgm, AdvSound::SOUND_KIND_BGM) != 3)
                fading = frame;
            if (closing == 0 && !Part()) {
                closing = frame;
                next = Base()->Function();
                // The idle function replaces Initial_Restart at once, so the frames still needed
                // for the music do not restart the game inside the test.
                Base()->SetMoveFunc(IdleTaskFunction, nullptr);
            }
        }
        EXPECT_NEAR(fading, c.musicFrames, 2);
        EXPECT_NEAR(closing, c.closingFrames, 2);
        EXPECT_EQ(next, Initial_Restart);
        EXPECT_EQ(g_StartSlot, 0u);
    }
}

// The load screen runs as a second root above the title, which waits in step 10 until the answer
// comes. Cancelling brings back the menu in step 7, while a chosen slot is stored in g_StartSlot
// and the root is handed on.
TEST_F(TitlePartTest, TheLoadScreenSuspendsTheTitleAndItsAnswerLeadsBackOrToTheSlot)
{
    TempFolder saves;
    ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
    WriteSaveLoadSkins(data);
    CSSurface small;
    CSSurface large;
    ASSERT_EQ(MakeBlankThumbnails(&small, &large), S_OK);
    const SaveDataHeader description{};
    // File number 005 is slot 5, and the driver counts its entries from 0, so the test chooses
    // entry 4.
    ASSERT_EQ(WriteLocalSaveFile(saves.Game("HoshizueTrial005.bin").c_str(), &description, &small, &large), S_OK);
    const SaveScreenDriver driver([this](DWORD held, LONG x, LONG y) { Frame(held, x, y); });
    struct Case {
        const char* name;
        int slot;
        bool autoSelect;
        bool byMouse;
    };
    const Case cases[] = {
        {"cancelled", -1, false, false},
        {"cancelled, automatic cursor", -1, true, true},
        {"slot 5", 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemInf.SetAutoSelectDefault(c.autoSelect);
        Base()->SetMoveFunc(TMakeTitlePart, nullptr);
        ToMenu();
        if (c.byMouse) {
            Frame(0, 380, 555);
            Frame(kLeftClick, 380, 555);
            Frame(0, 380, 555);
        } else {
            // With nothing focused, the first press to the right reaches button 0 and the second
            // button 1, which opens the load screen.
            Press(kRight);
            Press(kRight);
            Press(kDecide);
        }
        for (int i = 0; i < 6 && !SaveScreen(); ++i)
            Frame();
        ASSERT_NE(SaveScreen(), nullptr);
        EXPECT_FALSE(SaveScreen()->IsSaveMode());
        EXPECT_EQ(SaveScreen()->IsOpenedByMouse(), c.byMouse);
        EXPECT_EQ(GetRootTaskDepth(), 1u);
        EXPECT_EQ(Title()->StepIndex(), 10u);
        if (c.slot < 0)
            ASSERT_TRUE(driver.Close());
        else
            ASSERT_TRUE(driver.Choose(c.slot - 1));
        for (int i = 0; i < 30 && SaveScreen(); ++i)
            Frame();
        for (int i = 0; i < 6; ++i)
            Frame();
        if (c.slot < 0) {
            EXPECT_EQ(Title()->StepIndex(), 7u);
            EXPECT_TRUE(Title()->RootItem()->IsVisible());
            // With the automatic cursor the focus returns to the button that opened the screen;
            // without it nothing is focused.
            EXPECT_EQ(control.FocusedItem(), c.autoSelect ? Title()->ButtonAt(1).item : nullptr);
            ASSERT_EQ(ReleaseTaskWork(Base()), true);
        } else {
            EXPECT_EQ(HandedOn(), Initial_Restart);
            EXPECT_EQ(g_StartSlot, 5u);
        }
        Base()->SetMoveFunc(IdleTaskFunction, nullptr);
        Frame();
    }
}

// From no focus, a press to the left goes to the last button. The program ends through
// EndSelfState, so Run answers false although no error box was filled.
TEST_F(TitlePartTest, ExitRunsOnWhileInactiveAndEndsTheProgramNormally)
{
    ToMenu();
    Frame(kLeft);
    ASSERT_EQ(control.FocusedItem(), Title()->ButtonAt(2).item);
    Frame(kDecide);
    EXPECT_EQ(g_RunWhileInactive, 1);
    EXPECT_EQ(HandedOn(), EndSelfState);
    EXPECT_FALSE(Controller().Run());
    ShowExitError(nullptr);
    EXPECT_TRUE(exitBoxes.empty());
}

// Three answers must leave the root's function alone: an exit from a task that is not the title's
// screen, an unknown answer 3 from the right screen, and a correct exit sent under another
// notification.
TEST_F(TitlePartTest, TheRootTakesOnlyItsScreensAnswers)
{
    ToMenu();
    CTaskInfo* const other = MakeTask("other", 1, 1);
    const TaskFunction waiting = Base()->Function();
    for (const TitleAnswer answer : {TitleAnswer{other, TITLE_EXIT, 0}, TitleAnswer{Part()->screen, 3, 0}})
        Base()->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&answer));
    EXPECT_EQ(Base()->Function(), waiting);
    const TitleAnswer exit{Part()->screen, TITLE_EXIT, 0};
    Base()->Notify(TASK_NOTIFY_CHILD_ACTIVE, reinterpret_cast<LPARAM>(&exit));
    EXPECT_EQ(Base()->Function(), waiting);
}

// One picture, three pictures and a wrong magic each end in the same data error. The work is
// released and the boxes are cleared after each pass, so that the next one is judged by its own
// box.
TEST_F(TitlePartTest, AContainerWithoutExactlyTwoPicturesOrDamagedEndsTheProgramWithTheDataError)
{
    const auto container = [](size_t pictures, const char* magic) {
        GafContainer made;
        made.magic = magic;
        made.pictures.assign(pictures, GafPlanesPicture(CSampleCanvas("small", 8, 8).Png(), GAF_PLANE_PNG));
        return WriteGafContainer(made, "TitleTrial.4ag").bytes;
    };
    const std::vector<std::vector<BYTE>> containers = {container(1, "GAF4"), container(3, "GAF4"),
                                                       container(2, "GAF5")};
    for (size_t n = 0; n < containers.size(); ++n) {
        SCOPED_TRACE(n);
        WriteArchive(containers[n]);
        Base()->SetMoveFunc(TMakeTitlePart, nullptr);
        EXPECT_NE(FatalEnd().find("[ hr8007049c ]"), std::string::npos);
        ASSERT_EQ(ReleaseTaskWork(Base()), true);
        exitBoxes.clear();
    }
}

}  // namespace
