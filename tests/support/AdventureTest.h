#pragma once
// The adventure part under the real task controller: the program's UI
// control, device, worker and input, the sound on the null output, the
// display objects, both variable spaces, the wait screen, a save folder, the
// standard faces and generated data: the skin "Normal" over "Window.4ag",
// "SystemTray.4ag" and "MenuItemAdv.png" in "wnd.arc" and a "main" compiled
// from a listing. A new game is started from the game start's first step.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/InitialTask.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/TextControl/FontTable.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/AdvPart/Adventure.h"
#include "Platform/DSound/DSoundTesting.h"
#include "fixtures/Cd3Source.h"
#include "fixtures/PictureStreams.h"
#include "fixtures/WaitScreenPicture.h"
#include "support/MessageWindowTest.h"
#include "support/PlaneDecoding.h"
#include "support/RecordingWindow.h"
#include "support/TempFolder.h"
#include "support/TrayParentTest.h"

// "Normal" of the message-window tests with a wait icon in every kind of
// both sets, anchored at the window's lower right corner.
inline std::string AdventureSkin()
{
    std::string skin = kNormalSkin;
    const size_t end = skin.rfind('}');
    std::string icons;
    const char* const kinds[] = {"Push", "Break", "PageEnd", "Auto", "Skip", "Fast", "Voice"};
    for (const char* const kind : kinds) {
        // Breaks cycle through four cells, every other icon through five.
        const int frames = std::string(kind) == "Break" ? 4 : 5;
        for (const std::string prefix : {"", "Hidden"}) {
            if (prefix.empty() && (std::string(kind) == "Push" || std::string(kind) == "PageEnd"))
                continue;  // the message-window tests' skin has them
            icons += "    WaitIcon " + prefix + kind +
                     " { Option Window HRight VBottom; AreaMargin { Left End -8; Top End -8; }"
                     " Image 0 200 0 32 34; Animation { Frame " + std::to_string(frames) +
                     "; Interval 100; NextCell 0 34; } }\n";
        }
    }
    return skin.substr(0, end) + icons + "}\n";
}

// The message-window tests' skin picture on a canvas whose texture is the
// adventure's skin texture of 1024.
inline TestPng AdventureSkinPicture()
{
    const TestPng small = NormalSkinPicture();
    TestPng png = small;
    png.width = 600;
    png.samples.assign(static_cast<size_t>(png.width) * png.height * 4, 0);
    for (UINT y = 0; y < small.height; ++y)
        std::copy_n(&small.samples[y * small.width * 4], small.width * 4, &png.samples[y * png.width * 4]);
    return png;
}

// One command a line (see fixtures/Cd3Source.h): global 1 set at once, then a long wait.
inline constexpr char kAdventureMain[] = R"(
*start
33 v:1 7
102 30000 0
13 "start"
)";

class AdventureTest : public tray_test::TrayParentTest {
protected:
    void SetUp() override
    {
        TrayParentTest::SetUp();
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
        InstallData();
        DWORD job = 0;
        ASSERT_EQ(StartWindowSkinInit(&job), S_OK);
        ASSERT_EQ(g_ThreadWorker.WaitJob(job), TWR_OK);
        ASSERT_EQ(PollWorkerJob(job), S_OK);

        ASSERT_EQ(CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT), S_OK);
        ASSERT_EQ(g_LocalScenarioVariable.Create(LOCAL_SCENARIO_VARIABLE_COUNT), S_OK);
        // A slot holds the named local variables; the scripts' results go to this one.
        ASSERT_EQ(g_LocalScenarioVariable.DefineName("rv", 0), S_OK);
        ASSERT_EQ(g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10), S_OK);
        DSoundUseNullOutput(true);
        ASSERT_TRUE(InitSound(recording.handle));
        ASSERT_EQ(GlobalSoundManager.Initialize(g_TaskController.get(), true), S_OK);
        ASSERT_TRUE(RegisterSoundBanks(&GlobalSoundManager));
        ASSERT_TRUE(RegisterSoundTypes(&GlobalSoundManager));
        ASSERT_EQ(g_SoundStack.Initialize(&GlobalSoundManager), S_OK);
        ASSERT_EQ(CreateWaitScreen(), S_OK);
        ASSERT_EQ(ShowWaitScreen(0), S_OK);
        ResetAutoSaveState();
        g_StartSlot = 0;
        pollTray = false;
        baseline = CountTasks(Root());
    }
    void TearDown() override
    {
        ReleaseTaskWork(Root());
        for (int i = 0; i < 3; ++i)
            g_TaskController->Run();
        g_PlayTimeCounting = false;
        g_StartSlot = 0;
        g_SoundStack.Release();
        GlobalSoundManager.Release();
        g_AdvObjectManager.Release();
        TrayParentTest::TearDown();
        ReleaseWindowSkins();
        ShutdownSound();
        DSoundUseNullOutput(false);
        g_LocalScenarioVariable.Release();
        g_LocalSceneParam.Reset();
        ReleaseFonts();
        SetAppFolder(AppFolder::Save, "");
    }

    // The skin, its picture, the tray's and the menu's pictures and "main", as loose files.
    virtual void InstallData()
    {
        data.WriteFile("skin.def", AdventureSkin());
        GafContainer window;
        window.pictures = {PngPicture(AdventureSkinPicture())};
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/Window.4ag", WriteGafContainer(window, "Window.4ag").bytes);
        StorePicture("SystemTray.4ag", MakeTestPng(6, 8, 256, 256, 7));
        data.WriteBytes("wnd/MenuItemAdv.png", EncodePng(SolidTestPng(333, 320, 90, 60, 30)));
        std::filesystem::create_directories(data.Host("gd"));
        data.WriteBytes("gd/WaitScreen.4ag", WriteWaitScreenPicture());
        InstallMain(kAdventureMain);
    }
    void InstallMain(const std::string& listing) const
    {
        std::filesystem::create_directories(data.Host("CDFiles"));
        data.WriteBytes("CDFiles/main.cd3", CompileCd3Source(listing).Build().bytes);
    }

    // The log entry of the game's end with the result.
    static std::string ExitEntry(const HRESULT hr)
    {
        char text[40];
        std::snprintf(text, sizeof text, "type=3, code=0x%08x", static_cast<unsigned>(hr));
        return text;
    }
    static size_t CountTasks(const CTaskInfo* task)
    {
        size_t count = 0;
        const CChain& children = task->ChildList();
        for (const CChain* node = children.Next(); node != &children; node = node->Next())
            count += 1 + CountTasks(CTaskInfo::FromNode(node));
        return count;
    }

    CTaskInfo* AdventureTask()
    {
        CTWork_AdvPart* part = nullptr;
        return Root()->Work() && GetTaskWorkAs(Root(), &part) == S_OK ? part->adventureTask : nullptr;
    }
    AdvPart::CTWork_Adventure* Adventure()
    {
        AdvPart::CTWork_Adventure* work = nullptr;
        CTaskInfo* const task = AdventureTask();
        return task && GetAdventureWorkOfTask(task, &work) == S_OK ? work : nullptr;
    }
    TaskFunction State()
    {
        CTaskInfo* const task = AdventureTask();
        return task ? task->Function() : nullptr;
    }
    LONG Global(UINT index) const { return GetGlobalVariables()->Slots()[index]; }

    // The game start's first step on the root task, then frames until the
    // adventure runs; answers the adventure's states frame by frame.
    std::vector<TaskFunction> StartNewGame(int limit = 120)
    {
        Root()->SetMoveFunc(Initial_Restart, nullptr);
        std::vector<TaskFunction> states;
        for (int i = 0; i < limit && State() != AdvPart::RunningState; ++i) {
            if (const TaskFunction state = State(); state && (states.empty() || states.back() != state))
                states.push_back(state);
            Frame();
        }
        if (State())
            states.push_back(State());
        return states;
    }
    // Frames from the game start until a frame fails; answers whether one did.
    bool RunUntilFailure(int limit = 120)
    {
        Root()->SetMoveFunc(Initial_Restart, nullptr);
        for (int i = 0; i < limit; ++i) {
            uif_test::g_clock += step;
            g_FrameTimer.timeStep = step;
            if (!g_TaskController->Run())
                return true;
        }
        return false;
    }

    TempFolder saves;
    RecordingWindow recording;
    size_t baseline = 0;
};
