// The construction window on llvmpipe: choosing another building (three
// pictures decoded into the holder's picture 0 and the window texture
// uploaded twice, on the main thread) beside plain libpng decoding the same
// three pictures, and one frame of the open window with its sprite batch
// beside the bare frame of the same loop. The building change's share of the
// 33 ms frame interval is the figure that matters.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Game/Construction/ConstructionWnd.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/HostPath.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Common/PlainPngDecode.h"
#include "fixtures/GameDataWriter.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/ZpakWriter.h"
#include "sample/SampleMapWindows.h"

namespace {

// The pictures keep the order of the vector, so an index into the vector is also the picture's
// place in the container.
std::vector<BYTE> PictureSet(const std::vector<CSampleCanvas>& pictures, const char* name)
{
    GafContainer container;
    for (const CSampleCanvas& picture : pictures)
        container.pictures.push_back(GafPlanesPicture(picture.Png(), GAF_PLANE_PNG));
    return WriteGafContainer(container, name).bytes;
}

// Every architect type raises every building up to level 2; each building has two levels.
std::vector<ZpakContent> Tables()
{
    std::vector<ZpakContent> tables;
    for (UINT type = 1; type <= ARCHITECT_TYPES; ++type) {
        std::vector<ArchitectRow> rows;
        // Walks through all building numbers once for each architect level: j = 0 gives building
        // 1, and j = ARCHITECT_BUILDINGS starts again at building 1.
        for (UINT j = 0; j < ARCHITECT_LEVELS * ARCHITECT_BUILDINGS; ++j)
            rows.push_back({{type, 0, j % ARCHITECT_BUILDINGS + 1, 2, 0, 0}});
        char name[32];
        // The number is padded to three digits, so type 1 is written as Architect001.bin.
        std::snprintf(name, sizeof name, "Architect%03u.bin", type);
        tables.push_back({name, TableOf(rows).Content()});
    }
    for (UINT n = 1; n <= ARCHITECT_BUILDINGS; ++n) {
        const std::vector<BuildingRow> rows = {BuildingRow{n, "b", 1}, BuildingRow{n, "b", 2}};
        char name[32];
        std::snprintf(name, sizeof name, "building_%03u.bin", n);
        tables.push_back({name, TableOf(rows).Content()});
    }
    return tables;
}

// The archives are built and written on the first call only; the static keeps the path, so every
// later window in the same run reuses the files.
const std::filesystem::path& DataFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "hoshizue-constructionbench";
        WriteBenchFile(made / "gd.arc",
                       BuildZpak({{CONSTRUCTION_PICTURE_SET,
                                   PictureSet(ConstructionWindowPictures(), CONSTRUCTION_PICTURE_SET)},
                                  {BUILDING_PREVIEW_PICTURES,
                                   PictureSet(BuildingPreviewPictures(), BUILDING_PREVIEW_PICTURES)},
                                  {BUILDING_NAME_PICTURES, PictureSet(BuildingNamePictures(), BUILDING_NAME_PICTURES)},
                                  {BUILDING_EXPLANATION_PICTURES,
                                   PictureSet(BuildingExplanationPictures(), BUILDING_EXPLANATION_PICTURES)}})
                           .main.bytes);
        WriteBenchFile(made / "Info000.zpak", BuildInfo000(Tables()).main.bytes);
        return made;
    }();
    return folder;
}

// The window opened on the bench's tables, run until it takes input.
class OpenWindow {
public:
    // The steps depend on one another: the graphics come up as the first member, the data folder
    // is set before the tables are loaded, and the task controller has to exist before the window
    // can be hung under its root. A failure leaves m_ready false and skips the remaining steps
    // that need it.
    OpenWindow() : m_graphics("ConstructionWndBench", 800, 600)
    {
        InitLog();
        SetMainThreadId(GetCurrentThreadId());
        // Evaluating the argument calls DataFolder(), so the archives are on disk by the time the
        // folder is set.
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(DataFolder().string() + "/").c_str());
        g_TaskController = std::make_unique<CTaskController>();
        // Evaluated from left to right and cut short at the first failure, so the tables are
        // loaded only once the controller, the control root and the worker thread are running.
        m_ready = m_graphics.Ready() && g_TaskController->Init(&m_control, nullptr) && m_control.InitRoot() &&
                  g_ThreadWorker.Start(nullptr, 0) == TWR_OK && SUCCEEDED(LoadArchitectTables()) &&
                  SUCCEEDED(LoadBuildingTables());
        if (m_ready)
            g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        m_architect.constructionAbility = 1;
        m_architect.values9to12[0] = 1;
        g_SLGCtrl.manaStock = 1000;
        // The window gets a pointer to a member, so the result lives as long as this object does.
        m_param.result = &m_result;
        m_ready = m_ready && SUCCEEDED(m_param.AddChara(&m_architect)) &&
                  SUCCEEDED(TMakeConstructionWnd(&m_slot, g_TaskController->Root(), &m_param, nullptr));
        // Runs frames until the window reaches state 9, in which it takes input. The limit of 200
        // frames keeps a window that never gets there from hanging the benchmark, and the loop
        // also ends if the work data disappears.
        for (int i = 0; m_ready && i < 200 && Work() && Work()->state != 9; ++i) {
            // Waits for the worker before each frame, with the value of Win32's INFINITE, so the
            // frames are not used up while a job is still loading.
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            g_TaskController->Run();
        }
        // Checked once more because the loop also ends on its frame limit or without work data.
        m_ready = m_ready && Work() && Work()->state == 9;
    }
    // The tasks go first, while the worker thread and the graphics still exist; m_graphics is
    // destroyed only after this body, being a member.
    ~OpenWindow()
    {
        g_TaskController.reset();
        g_ThreadWorker.Stop();
        SetAppFolder(AppFolder::HdData, "");
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    bool Ready() const { return m_ready; }
    // Looks the work data up anew on each call and gives null when there is no slot or the lookup
    // fails.
    CTWork_ConstructionWnd* Work() const
    {
        CTWork_ConstructionWnd* work = nullptr;
        return m_slot && SUCCEEDED(GetConstructionWndWork(m_slot, &work)) ? work : nullptr;
    }
    // The state the building buttons lead to, run for one frame.
    bool ChooseNext()
    {
        // Dereferenced without a test, so the caller must have seen Ready() return true.
        CTWork_ConstructionWnd& work = *Work();
        // Switches between two neighbouring buttons, so each call really changes the building. Any
        // other selection falls back to the first of the two.
        work.selectedBuilding = work.selectedBuilding == CONSTRUCTION_BUTTON_BUILDING ? CONSTRUCTION_BUTTON_BUILDING + 1
                                                                                      : CONSTRUCTION_BUTTON_BUILDING;
        work.state = 11;
        // The window's move function, as the task controller calls it.
        int result = 0;
        // Calling the function directly leaves the other tasks out of the measurement. A
        // successful change returns TaskContinue and is back in state 9 after this one call, so
        // anything else counts as a failure.
        m_slot->Function()(&result, m_slot);
        return result == TaskContinue && work.state == 9;
    }
    void DrawFrame()
    {
        g_Graphics.Clear();
        int result = 0;
        // The draw function is likewise called directly on the window's slot, without a pass of
        // the task controller.
        TDrConstructionWnd(&result, m_slot);
        BenchGraphics::PresentAndWait();
    }

private:
    BenchGraphics m_graphics;
    GsUIF::CControl m_control;
    CSLGCharacter m_architect;
    CConstructionWndParam m_param;
    ConstructionWndResult m_result;
    CTaskInfo* m_slot = nullptr;
    bool m_ready = false;
};

void BM_ConstructionBuildingChange(benchmark::State& state)
{
    OpenWindow window;
    if (!window.Ready()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        if (!window.ChooseNext()) {
            state.SkipWithError("the building could not be chosen");
            return;
        }
}

void BM_PlainPngDecodeOfTheBuildingPictures(benchmark::State& state)
{
    // The pictures are drawn and encoded here, outside the loop, so that only the decoding is
    // timed.
    const std::vector<std::vector<BYTE>> streams = {BuildingPreviewPictures()[1].Png(),
                                                    BuildingNamePictures()[1].Png(),
                                                    BuildingExplanationPictures()[2].Png()};
    // Room for 293 x 128 pixels of four bytes, 150,016 bytes in all, allocated once and reused by
    // every iteration.
    std::vector<BYTE> pixels(293 * 128 * 4);
    for (auto _ : state) {
        if (!DecodePngStreamsPlain(streams, pixels)) {
            state.SkipWithError("libpng refused the stream");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_ConstructionWindowFrame(benchmark::State& state)
{
    OpenWindow window;
    if (!window.Ready()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        window.DrawFrame();
}

void BM_ConstructionBareFrame(benchmark::State& state)
{
    // The window is opened here too although it is not drawn, so both frame benchmarks run with
    // the same tasks, textures and memory in place and differ only in the drawing.
    OpenWindow window;
    if (!window.Ready()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        // The same clear and present as in DrawFrame around an empty scene; subtracting this time
        // leaves the cost of the window's draw function.
        g_Graphics.Clear();
        g_Graphics.BeginScene();
        g_Graphics.EndScene();
        BenchGraphics::PresentAndWait();
    }
}

}  // namespace

BENCHMARK(BM_ConstructionBuildingChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPngDecodeOfTheBuildingPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructionWindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructionBareFrame)->Unit(benchmark::kMillisecond);
