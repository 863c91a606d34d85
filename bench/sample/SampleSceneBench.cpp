// One frame of the sample scene's kind at 800x600 on the Direct3D layer (Mesa
// llvmpipe where there is no GPU): the installation's background and two
// bust-ups as display objects and the message window with three lines, drawn
// by the task controller and presented; beside the bare frame of the same loop
// (the controller's clear with an empty tree, and present). Headless:
// SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/FrameTimer.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/FontTable.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Common/main.h"
#include "Game/ScriptHandlers.h"
#include "Lib/app/ThreadWorker.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "fixtures/Cd3Source.h"
#include "sample/SampleInstallation.h"
#include "sample/SampleScene.h"
#include "support/DataFolder.h"

namespace {

constexpr char kScript[] = R"(
132 1 1 1 0 0 0 800 600 0 255 0xFFFFFF 0
143 1 1 1 1 0
132 2 1 0 0 40 100 300 500 0 255 0xFFFFFF 0
143 2 1 2 1 0
132 2 2 0 0 460 100 300 500 0 255 0xFFFFFF 0
143 2 2 2 1 0
145 0 0 0
134 0 0 1
33 v:1 1
*idle
102 1000 0
13 "idle" "bench"
)";

// The program's pieces that the scene draws with, on the sample installation.
class SceneLoop {
public:
    explicit SceneLoop(bool withScene) : m_graphics("SampleSceneBench", 800, 600)
    {
        if (!m_graphics.Ready())
            return;
        for (const SampleFile& file : MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample")) {
            std::filesystem::create_directories(std::filesystem::path(m_data.Host(file.path)).parent_path());
            m_data.WriteBytes(file.path, file.bytes);
        }
        SetMainThreadId(GetCurrentThreadId());
        g_ThreadWorker.Start(nullptr, 0);
        g_UIControl.InitRoot();
        g_TaskController = std::make_unique<CTaskController>();
        if (!g_TaskController->Init(&g_UIControl, &g_Graphics))
            return;
        g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        m_ready = !withScene || Start();
    }
    ~SceneLoop()
    {
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        g_AdvObjectManager.Release();
        m_buffer.Release();
        ReleaseWindowSkins();
        g_ThreadWorker.Stop();
        ReleaseFonts();
        UnloadScenarioVariables();
    }
    SceneLoop(const SceneLoop&) = delete;
    SceneLoop& operator=(const SceneLoop&) = delete;

    bool Ready() const { return m_ready; }

    static void Frame()
    {
        g_FrameTimer.timeStep = 33;
        g_TaskController->Run();
        BenchGraphics::PresentAndWait();
    }

private:
    bool Start()
    {
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        CPartialFile definitions;
        DWORD job = 0;
        std::filesystem::create_directories(m_data.Host("CDFiles"));
        m_data.WriteBytes("CDFiles/bench.cd3", CompileCd3Source(kScript).Build().bytes);
        g_SystemInf.SetWindowOpacity(192);
        g_LocalSceneParam.Reset();
        CTaskInfo* scenario = nullptr;
        if (FAILED(RegisterFontRows(m_data.Game("").c_str(), rows)) ||
            FAILED(OpenArchiveContent(&definitions, GetGameConstString(GCS_SCENARIO_ARCHIVE),
                                      GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr)) ||
            FAILED(LoadVariableDefinitions(&definitions)) || FAILED(StartWindowSkinInit(&job)) ||
            g_ThreadWorker.WaitJob(job) != TWR_OK || FAILED(PollWorkerJob(job)) ||
            FAILED(g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10)) ||
            FAILED(m_buffer.Create(&g_Graphics, 512, 2, 6)) || !g_AdvObjectManager.SetImageBuffer(&m_buffer) ||
            FAILED(CreateScenarioTask(&scenario, nullptr, 100, GetGlobalVariables(), &g_LocalScenarioVariable,
                                      SCENARIO_VARIABLE_LOCAL_ID, ScriptCommandTable(), ScriptCommandCount(),
                                      nullptr)))
            return false;
        ShowTask(scenario);
        CTaskInfo* window = nullptr;
        if (FAILED(ScenarioLoadFile(scenario, "bench", 0)) ||
            FAILED(OpenSampleMessageWindow(&window, nullptr, &m_text)) || FAILED(AdvWindowShow(window, false)) ||
            FAILED(SaySampleLines(window, 1, "ほし",
                                  {"今夜は星がよく見えるね。", "丘の上まで歩いてみようか。", "風が少し冷たいけれど。"},
                                  &m_lines)) ||
            FAILED(AdvWindowShowAllText(window)))
            return false;
        // The pictures load on the worker; the script says when all three are shown.
        const LONG* const shown = FindScenarioVariable("scene");
        for (int i = 0; i < 100000 && shown && *shown != 1; ++i) {
            std::this_thread::yield();
            Frame();
        }
        return shown && *shown == 1 && AdvWindowIsTextComplete(window);
    }

    BenchGraphics m_graphics;
    DataFolder m_data;
    AdvObject::CImageBuffer m_buffer;
    CAdvTextInfoPack m_text;
    std::vector<BYTE> m_lines;
    bool m_ready = false;
};

void RunFrames(benchmark::State& state, const bool withScene)
{
    SceneLoop loop(withScene);
    if (!loop.Ready()) {
        state.SkipWithError("no Direct3D device or no scene");
        return;
    }
    SceneLoop::Frame();
    for (auto _ : state)
        SceneLoop::Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SampleSceneFrame(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_SampleSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
