// The scene's frame at 800x600 on the Direct3D layer (Mesa llvmpipe where there
// is no GPU): the adventure started as a new game on the sample installation,
// with a "main" that shows a background, the bust-up and the message window
// with three lines under a cross-fade that runs through the measured frames;
// beside the bare frame of the same loop (the controller's clear with an idle
// tree, and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <initializer_list>
#include <vector>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/FrameTimer.h"
#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/InitialTask.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/TextControl/FontTable.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Common/main.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/File.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/DSound/DSoundTesting.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/sample/SampleBenchLoop.h"
#include "fixtures/Cd3Writer.h"
#include "sample/SampleInstallation.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

namespace {

// bg 1; the bust-up at once; the window; a cross-fade of the longest kind to
// background 2; a page of three lines that waits for a click no one gives.
std::vector<BYTE> MainScript()
{
    Cd3Script script;
    const auto ints = [](std::initializer_list<LONG> values) {
        std::vector<Cd3Argument> arguments;
        for (const LONG value : values)
            arguments.push_back(Cd3Argument::Int(value));
        return arguments;
    };
    script.Command(97, ints({0, 1, 0}));
    script.Command(151, ints({0, 1, 1, 1, 10, 400, 600}), 1);
    script.Command(61);
    script.Command(124, ints({0, 0, 0, 0, 30000}));
    script.Command(97, ints({0, 2, 0}));
    // The page's record: text number 1, no voice.
    const DWORD record = script.DataOffset();
    script.Data({1, 0, 0, 0, 0, 0, 0, 0});
    script.Command(Cd3Command{1,
                              {Cd3Argument::Raw(ARG_RECORD, 0, record), Cd3Argument::Str("今夜は星がよく見えるね。"),
                               Cd3Argument::Str("丘の上まで歩いてみようか。"), Cd3Argument::Str("風が少し冷たいけれど。")},
                              3});
    script.Command(102, ints({86400000, 0}));
    return script.Build().bytes;
}

constexpr int kSettleFrames = 120;

class SceneLoop : public SampleBenchLoop {
public:
    explicit SceneLoop(bool withScene) : SampleBenchLoop("SampleSceneBench")
    {
        if (Prepared())
            Finish(withScene ? Start() : nullptr);
    }
    ~SceneLoop()
    {
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        g_SoundStack.Release();
        GlobalSoundManager.Release();
        g_AdvObjectManager.Release();
        ReleaseTransManager();
        ReleaseScreenWorkTexture();
        ReleaseWindowSkins();
        g_ThreadWorker.Stop();
        ShutdownSound();
        DSoundUseNullOutput(false);
        ReleaseFonts();
        UnloadScenarioVariables();
        g_LocalSceneParam.Reset();
    }
    SceneLoop(const SceneLoop&) = delete;
    SceneLoop& operator=(const SceneLoop&) = delete;

private:
    // The step that failed, or null.
    const char* Start()
    {
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        std::filesystem::create_directories(m_data.Host("CDFiles"));
        m_data.WriteBytes("CDFiles/main.cd3", MainScript());
        std::filesystem::create_directories(m_saves.Host(""));
        CPartialFile definitions;
        DWORD job = 0;
        g_SystemInf.SetScreenEffectEnabled(true);
        DSoundUseNullOutput(true);
        const struct {
            const char* name;
            std::function<bool()> run;
        } steps[] = {
            {"fonts", [&] { return SUCCEEDED(RegisterFontRows(m_data.Game("").c_str(), rows)); }},
            {"save folder", [&] { return SetAppFolder(AppFolder::Save, m_saves.Game("").c_str()); }},
            {"variables",
             [&] {
                 return SUCCEEDED(OpenArchiveContent(&definitions, GetGameConstString(GCS_SCENARIO_ARCHIVE),
                                                     GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr)) &&
                        SUCCEEDED(LoadVariableDefinitions(&definitions));
             }},
            {"skins",
             [&] {
                 return SUCCEEDED(StartWindowSkinInit(&job)) && g_ThreadWorker.WaitJob(job) == TWR_OK &&
                        SUCCEEDED(PollWorkerJob(job));
             }},
            {"objects",
             [&] {
                 return SUCCEEDED(g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10));
             }},
            {"sound",
             [&] {
                 return InitSound(m_graphics.Window()) &&
                        SUCCEEDED(GlobalSoundManager.Initialize(g_TaskController.get(), true)) &&
                        RegisterSoundBanks(&GlobalSoundManager) && RegisterSoundTypes(&GlobalSoundManager) &&
                        SUCCEEDED(g_SoundStack.Initialize(&GlobalSoundManager));
             }},
            {"transitions", [] { return SUCCEEDED(CreateScreenWorkTexture()) && SUCCEEDED(InitTransManager()); }},
            {"wait screen", [] { return SUCCEEDED(CreateWaitScreen()) && SUCCEEDED(ShowWaitScreen(0)); }},
        };
        for (const auto& step : steps)
            if (!step.run())
                return step.name;
        ResetAutoSaveState();
        g_StartSlot = 0;
        g_TaskController->Root()->SetMoveFunc(Initial_Restart, nullptr);
        // The pictures load on the worker and the text runs out; the cross-fade goes on.
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
        CTWork_AdvPart* part = nullptr;
        AdvPart::CTWork_Adventure* adventure = nullptr;
        if (GetTaskWorkAs(g_TaskController->Root(), &part) != S_OK || !part->adventureTask ||
            GetAdventureWorkOfTask(part->adventureTask, &adventure) != S_OK ||
            part->adventureTask->Function() != AdvPart::RunningState)
            return "the adventure does not run";
        for (int i = 0; i < 600 && !adventure->Effects().transition; ++i)
            Frame();
        if (!adventure->Effects().transition)
            return "no cross-fade runs";
        return nullptr;
    }

    TempFolder m_saves;
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<SceneLoop>("BM_SampleSceneFrame", "BM_BareFrame");

}  // namespace
