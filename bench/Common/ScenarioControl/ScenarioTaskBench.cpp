// Arithmetic commands per millisecond under the scenario task: a compiled
// loop of additions on ten local variables, one frame of the real task
// controller per iteration, beside a plain loop doing the same additions on
// the same slots. The ratio is the interpreter's cost per command.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Common/AppFolders.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Game/ScriptHandlers.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/Cd3Writer.h"

namespace {

constexpr int kAdditionsPerFrame = 1000;
constexpr WORD kSlots = 10;
constexpr WORD kAdd = 34;
constexpr WORD kJump = 13;
constexpr WORD kYield = 103;

Cd3Script AdditionLoop()
{
    Cd3Script script;
    script.Label("loop");
    for (int i = 0; i < kAdditionsPerFrame; ++i)
        script.Command(kAdd, {Cd3Argument::Var(static_cast<WORD>(0x8000 + i % kSlots)), Cd3Argument::Int(1)});
    script.Command(kYield).Command(kJump, {Cd3Argument::Str("loop"), Cd3Argument::Int(0)});
    return script;
}

class ScenarioRun {
public:
    ScenarioRun()
    {
        InitLog();
        SetMainThreadId(GetCurrentThreadId());
        m_folder = std::filesystem::temp_directory_path() / ("hoshizue-bench-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(m_folder / "CDFiles");
        const std::vector<BYTE> bytes = AdditionLoop().Build().bytes;
        std::ofstream(m_folder / "CDFiles" / "loop.cd3", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        SetAppFolder(AppFolder::HdData, (GamePathFromHostPath(m_folder.string()) + "\\").c_str());
        CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT);
        g_LocalScenarioVariable.Create(LOCAL_SCENARIO_VARIABLE_COUNT);
        g_TaskController = std::make_unique<CTaskController>();
        m_ready = g_TaskController->Init(&m_control, nullptr);
        if (m_ready)
            g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        m_ready = m_ready &&
                  SUCCEEDED(CreateScenarioTask(&m_task, nullptr, 100, GetGlobalVariables(), &g_LocalScenarioVariable,
                                               0x8000, ScriptCommandTable(), ScriptCommandCount(), nullptr));
        if (m_ready) {
            ShowTask(m_task);
            g_TaskController->Run();
            m_ready = SUCCEEDED(ScenarioLoadFile(m_task, "loop", 0));
        }
    }
    ~ScenarioRun()
    {
        g_TaskController.reset();
        g_LocalScenarioVariable.Release();
        ReleaseGlobalVariables();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready() const { return m_ready; }
    bool Frame() { return g_TaskController->Run(); }
    LONG* Slots() { return g_LocalScenarioVariable.Slots(); }

private:
    std::filesystem::path m_folder;
    GsUIF::CControl m_control;
    CTaskInfo* m_task = nullptr;
    bool m_ready = false;
};

void BM_ScriptAdditions(benchmark::State& state)
{
    ScenarioRun run;
    if (!run.Ready()) {
        state.SkipWithError("the scenario task did not start");
        return;
    }
    for (auto _ : state)
        if (!run.Frame()) {
            state.SkipWithError("the frame failed");
            return;
        }
    benchmark::DoNotOptimize(run.Slots()[0]);
    state.SetItemsProcessed(state.iterations() * kAdditionsPerFrame);
}

void BM_PlainAdditions(benchmark::State& state)
{
    ScenarioRun run;
    LONG* const slots = run.Slots();
    for (auto _ : state) {
        for (int i = 0; i < kAdditionsPerFrame; ++i) {
            slots[i % kSlots] += 1;
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kAdditionsPerFrame);
}

}  // namespace

BENCHMARK(BM_ScriptAdditions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainAdditions)->Unit(benchmark::kMicrosecond);
