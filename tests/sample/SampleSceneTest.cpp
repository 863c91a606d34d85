/*
 * Runs the sample scene to its end and checks picture, text and sound together. SetUp prepares the
 * services the scene needs and adds TMakeSampleScene as a task; after that SceneFrame drives it,
 * advancing one frame of the main loop, the requested system sound and the mixer. RunUntil repeats
 * this until a condition holds, and the conditions use Scene() and Choice(), which return null
 * while the task or its work isn't there. The single test stops at the choice, checks the back
 * buffer, clicks the second entry and waits for the scene to finish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/TextControl/FontTable.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/DSound/DSoundTesting.h"
#include "fixtures/PictureStreams.h"
#include "sample/SampleInstallation.h"
#include "sample/SampleScene.h"
#include "support/RecordingWindow.h"
#include "support/ReportRecorder.h"
#include "support/TrayParentTest.h"

namespace {

using tray_test::TrayParentTest;

// The scene on the sample installation with what start-up makes ready before
// the logo part: the standard faces, the variables, the window skins, the
// display objects, the sound on the null output, the system sounds.
class SampleSceneTest : public TrayParentTest {
protected:
    void SetUp() override
    {
        TrayParentTest::SetUp();
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        for (const SampleFile& file : files) {
            // The parent folder has to exist before the file can be written into it.
            std::filesystem::create_directories(std::filesystem::path(data.Host(file.path)).parent_path());
            data.WriteBytes(file.path, file.bytes);
        }
        // The first four built-in rows are copied and a FACE_ID_END row closes the table.
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
        CPartialFile definitions;
        ASSERT_EQ(OpenArchiveContent(&definitions, GetGameConstString(GCS_SCENARIO_ARCHIVE),
                                     GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr),
                  S_OK);
        ASSERT_EQ(LoadVariableDefinitions(&definitions), S_OK);
        g_LocalSceneParam.Reset();
        DWORD job = 0;
        ASSERT_EQ(StartWindowSkinInit(&job), S_OK);
        // The skins are prepared by a worker job; waiting for it and then checking its result here
        // means the scene doesn't start before they are ready.
        ASSERT_EQ(g_ThreadWorker.WaitJob(job), TWR_OK);
        ASSERT_EQ(PollWorkerJob(job), S_OK);
        ASSERT_EQ(g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
        ASSERT_EQ(buffer.Create(&g_Graphics, 512, 2, 6), S_OK);
        ASSERT_TRUE(g_AdvObjectManager.SetImageBuffer(&buffer));

        for (UINT bit = 0; bit < 5; ++bit)
            g_SystemInf.SetSoundFlag(bit, bit != 4);
        for (UINT type = 0; type < 5; ++type)
            g_SystemInf.SetVolume(type, 255);
        g_SystemInf.SetSystemSeEnabled(true);
        g_SystemInf.SetWindowOpacity(192);
        // Has to come before InitSound, so that the sound opens on the null output and
        // DSoundAdvance decides how far it mixes.
        DSoundUseNullOutput(true);
        ASSERT_TRUE(InitSound(window.handle));
        ASSERT_EQ(SoundAvailable, 1);
        ASSERT_EQ(GlobalSoundManager.Initialize(g_TaskController.get(), true), S_OK);
        ASSERT_TRUE(RegisterSoundBanks(&GlobalSoundManager));
        ASSERT_TRUE(RegisterSoundTypes(&GlobalSoundManager));
        ASSERT_TRUE(LoadStaticSe());

        scene = CreateTaskInfo(SRC_LOC, &scene, "sample");
        ASSERT_NE(scene, nullptr);
        scene->SetMoveFunc(TMakeSampleScene, nullptr);
        ASSERT_TRUE(AddTask(Root(), scene));
        ShowTask(scene);
    }
    void TearDown() override
    {
        // The scene goes first, while the managers it uses still exist, and frames are run before
        // those are released. The image buffer is released after the display manager, which was
        // given a pointer to it.
        EndTaskNow(scene);
        RunFrames();
        GlobalSoundManager.Release();
        ReleaseStaticSe();
        g_AdvObjectManager.Release();
        buffer.Release();
        TrayParentTest::TearDown();
        ReleaseWindowSkins();
        ShutdownSound();
        DSoundUseNullOutput(false);
        ReleaseFonts();
        UnloadScenarioVariables();
    }

    CTWork_SampleScene* Scene() const
    {
        CTWork_SampleScene* work = nullptr;
        return scene && scene->Work() && GetTaskWorkAs(scene, &work) == S_OK ? work : nullptr;
    }
    // A frame of the main loop with the system sound of the frame and a frame of mixing.
    void SceneFrame(DWORD held = 0, LONG x = 10, LONG y = 10)
    {
        Frame(held, x, y);
        // Copied before the play call, so the test below doesn't depend on what that call leaves
        // in SystemSoundRequest.
        const int requested = SystemSoundRequest;
        PlayRequestedSystemSound();
        if (requested == 1)
            decideStarted = StaticSeLists[1].IsFirstPlaying();
        // Converts the frame's milliseconds to samples at 44100 a second: a step of 10 would give
        // 441, with any fraction dropped.
        ASSERT_TRUE(DSoundAdvance(44100 * step / 1000));
        const std::vector<SHORT> mixed = DSoundTakeCapture();
        // The peak only grows, so it covers all scene frames so far and not just this one.
        for (const SHORT sample : mixed)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    // Frames until the condition holds; the pictures and the choice bars load on the worker.
    template <class Condition>
    void RunUntil(Condition condition)
    {
        // Yielding gives the worker time between frames, and the limit of 20000 frames turns a
        // condition that never comes true into a failure instead of a hang.
        for (int i = 0; i < 20000 && !condition(); ++i) {
            std::this_thread::yield();
            SceneFrame();
        }
        ASSERT_TRUE(condition());
    }
    CTWork_Dest* Choice() const
    {
        CTWork_Dest* work = nullptr;
        return Scene() && Scene()->Choice() && GetDestWork(Scene()->Choice(), &work) == S_OK ? work : nullptr;
    }

    ReportRecorder reports;
    RecordingWindow window;
    AdvObject::CImageBuffer buffer;
    CTaskInfo* scene = nullptr;
    // Updated only in frames that request system sound 1, so a later frame without that request
    // leaves the result of the click in place.
    bool decideStarted = false;
    int loudest = 0;
};

DWORD Rgb(const std::vector<DWORD>& screen, int x, int y)
{
    return screen[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF;
}

bool Near(DWORD colour, DWORD expected)
{
    // Each channel may differ by up to 8 and is checked alone, so a large error in one can't be
    // hidden by the others.
    for (const int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

void WritePng(const std::vector<DWORD>& screen, const char* path)
{
    // Colour type 2 is PNG truecolour, with three samples a pixel in the order red, green, blue;
    // alpha is left out.
    TestPng png;
    png.width = 800;
    png.height = 600;
    png.colorType = 2;
    for (const DWORD pixel : screen)
        for (const int shift : {16, 8, 0})
            png.samples.push_back(static_cast<WORD>((pixel >> shift) & 0xFF));
    const std::vector<BYTE> bytes = EncodePng(png);
    FILE* const file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TEST_F(SampleSceneTest, PlaysTheScriptThenTheChoiceWhoseSecondPickWritesOne)
{
    RunUntil([this] { return Choice() && Choice()->State() == 9; });
    Frame();  // the window's last fade step
    EXPECT_TRUE(IsBgmPlaying(1));
    EXPECT_GT(loudest, 1000) << "BGM 1 in the mixed output";

    std::vector<DWORD> screen;
    ASSERT_EQ(D3D9ReadBackBuffer(device.Device(), screen), S_OK);
    // Written before the colour checks, so the frame is on disk to look at when one of them fails.
    WritePng(screen, SAMPLE_SCENE_FRAME_PATH);
    // The sky of the background, the bust-up's face at its end position (250, 100), the choice bars.
    EXPECT_TRUE(Near(Rgb(screen, 60, 20), 0x3A6AB1)) << std::hex << Rgb(screen, 60, 20);
    EXPECT_TRUE(Near(Rgb(screen, 400, 200), 0xF0D0B8)) << std::hex << Rgb(screen, 400, 200);
    EXPECT_FALSE(Near(Rgb(screen, 100, 200), 0xF0D0B8)) << "nothing left where the bust-up passed";
    const GsUIF::CItem* const second = Choice()->Entry(1).button;
    EXPECT_EQ(second->ScreenY(), 300);
    // The message window with the speaker's name and the whole line: light text pixels in its text rectangle.
    CTaskInfo* const window = Scene()->MessageWindow();
    CTWork_AdvWindow* talk = nullptr;
    ASSERT_EQ(GetAdvWindowWork(window, &talk), S_OK);
    EXPECT_TRUE(AdvWindowIsShown(window));
    EXPECT_TRUE(talk->GetFlags() & ADV_WINDOW_NAME_DRAWN);
    EXPECT_TRUE(AdvWindowIsTextComplete(window));
    RECT text{};
    ASSERT_EQ(AdvWindowGetTextRect(window, &text), S_OK);
    // The text rectangle is clamped to the screen because Rgb indexes without a check. OR-ing 0x0F
    // into each channel lets values from 0xF0 up count as white: 0xF0 becomes 0xFF, while 0xEF
    // stays 0xEF, 16 short of white and over the 8 that Near allows.
    int light = 0;
    for (LONG y = std::max<LONG>(text.top, 0); y < std::min<LONG>(text.bottom, 600); ++y)
        for (LONG x = std::max<LONG>(text.left, 0); x < std::min<LONG>(text.right, 800); ++x)
            light += Near(Rgb(screen, x, y) | 0x0F0F0F, 0xFFFFFF);
    EXPECT_GT(light, 200) << text.left << "," << text.top << " " << text.right << "," << text.bottom;
    int characters = 0;
    ASSERT_EQ(AdvWindowGetTextCharCount(window, &characters), S_OK);
    EXPECT_EQ(characters, 20) << "the whole line";

    // The pick is a press in one frame and a release in the next at the same point, 100 right of
    // and 30 below the second bar's screen position.
    SceneFrame(uif_test::kLeftClick, second->ScreenX() + 100, second->ScreenY() + 30);
    SceneFrame(0, second->ScreenX() + 100, second->ScreenY() + 30);
    EXPECT_TRUE(decideStarted) << "system sound 1 at the pick";
    RunUntil([this] { return Scene()->CurrentStep() == CTWork_SampleScene::DONE; });
    EXPECT_EQ(*FindScenarioVariable("rv"), 1);
    // The second choice's line follows in the window.
    ASSERT_EQ(AdvWindowGetTextCharCount(window, &characters), S_OK);
    EXPECT_EQ(characters, 14);
    EXPECT_EQ(reports.Count(""), 0u) << "no error on the way";
}

}  // namespace
