// The map windows on llvmpipe: choosing another building in the construction
// window (three pictures decoded into the holder's picture 0 and the window
// texture uploaded twice, on the main thread) and the unit information
// window's rebuild of its name and face texture (three names decoded, three
// faces copied, one upload), each beside plain libpng decoding the same
// pictures, and one frame of each open window with its sprite batch beside
// the bare frame of the same loop. The shares of the 33 ms frame interval are
// the figures that matter.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Game/Construction/ConstructionWnd.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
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

// Each canvas is encoded as PNG and appended in the vector's order, so a picture's position in the
// vector is also its position in the container.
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
        // The remainder starts the building numbers again at 1 after every ARCHITECT_BUILDINGS
        // rows, so each of the ARCHITECT_LEVELS runs names every building once.
        for (UINT j = 0; j < ARCHITECT_LEVELS * ARCHITECT_BUILDINGS; ++j)
            rows.push_back({{type, 0, j % ARCHITECT_BUILDINGS + 1, 2, 0, 0}});
        char name[32];
        std::snprintf(name, sizeof name, "Architect%03u.bin", type);
        tables.push_back({name, TableOf(rows).Content()});
    }
    for (UINT n = 1; n <= ARCHITECT_BUILDINGS; ++n) {
        // Both rows carry the file's own number n; only the last value, 1 and then 2, tells them
        // apart.
        const std::vector<BuildingRow> rows = {BuildingRow{n, "b", 1}, BuildingRow{n, "b", 2}};
        char name[32];
        std::snprintf(name, sizeof name, "building_%03u.bin", n);
        tables.push_back({name, TableOf(rows).Content()});
    }
    std::vector<GrowthRow> growth;
    // The loop stops before 99, which gives 98 rows; the second value grows by ten per level, from
    // 10 at level 1 to 980 at level 98.
    for (DWORD level = 1; level < 99; ++level)
        growth.push_back({level, 10 * level, {level, level, level, level}, 0});
    tables.push_back({"Growthk.bin", TableOf(growth).Content()});
    return tables;
}

const std::filesystem::path& DataFolder()
{
    // The static's initializer runs once per process, on the first call, so the archives are built
    // before the first window opens and later benchmarks reuse them. Nothing here removes the
    // folder afterwards.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "hoshizue-constructionbench";
        WriteBenchFile(made / "gd.arc",
                       BuildZpak({{CONSTRUCTION_PICTURE_SET,
                                   PictureSet(ConstructionWindowPictures(), CONSTRUCTION_PICTURE_SET)},
                                  {BUILDING_PREVIEW_PICTURES,
                                   PictureSet(BuildingPreviewPictures(), BUILDING_PREVIEW_PICTURES)},
                                  {BUILDING_NAME_PICTURES, PictureSet(BuildingNamePictures(), BUILDING_NAME_PICTURES)},
                                  {BUILDING_EXPLANATION_PICTURES,
                                   PictureSet(BuildingExplanationPictures(), BUILDING_EXPLANATION_PICTURES)},
                                  {TRAINING_PICTURE_SET, PictureSet(TrainingWindowPictures(), TRAINING_PICTURE_SET)},
                                  {PARTY_INFO_PICTURE_SET, PictureSet(PartyInfoWindowPictures(), PARTY_INFO_PICTURE_SET)},
                                  {PARTY_INFO_FACE_PICTURES,
                                   PictureSet(PartyInfoFacePictures(), PARTY_INFO_FACE_PICTURES)},
                                  {PARTY_WND_NAME_PICTURES, PictureSet(CharaNamePictures(), PARTY_WND_NAME_PICTURES)}})
                           .main.bytes);
        WriteBenchFile(made / "Info000.zpak", BuildInfo000(Tables()).main.bytes);
        WriteBenchFile(made / TRAINER_ARCHIVE, BuildZpak({{"Training01.bin", SampleTrainerTable()}}).main.bytes);
        CSampleCanvas digits("digits", 256, 64);
        digits.Fill({0, 0, 256, 64}, 0xFFFFFFFF);
        WriteBenchFile(made / "SG000.zpak", BuildZpak({{"0.png", digits.Png()}, {"1.png", digits.Png()}}).main.bytes);
        return made;
    }();
    return folder;
}

// The device, the task controller and the worker over the bench's data folder.
class WindowBench {
public:
    WindowBench() : m_graphics("SLGWindowBench", 800, 600)
    {
        InitLog();
        SetMainThreadId(GetCurrentThreadId());
        // The folder is set before the table loads further down, so that they find the archives
        // DataFolder() has written.
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(DataFolder().string() + "/").c_str());
        g_TaskController = std::make_unique<CTaskController>();
        // The chain stops at the first failure, so each step can count on the ones before it: the
        // controller is initialised only with a working device, and the tables are loaded only
        // once the worker has started.
        m_ready = m_graphics.Ready() && g_TaskController->Init(&m_control, nullptr) && m_control.InitRoot() &&
                  g_ThreadWorker.Start(nullptr, 0) == TWR_OK && SUCCEEDED(LoadArchitectTables()) &&
                  SUCCEEDED(LoadBuildingTables());
        if (m_ready)
            g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        g_SLGCtrl.manaStock = 1000;
    }
    // This body runs before the members are destroyed, so the tasks go while the control and the
    // device still exist. The controller is dropped before the worker is stopped.
    ~WindowBench()
    {
        g_TaskController.reset();
        g_ThreadWorker.Stop();
        SetAppFolder(AppFolder::HdData, "");
    }
    WindowBench(const WindowBench&) = delete;
    WindowBench& operator=(const WindowBench&) = delete;

    bool Ready() const { return m_ready; }
    // Frames until the window's state, its loads waited for; false when it does not get there.
    template <class Work>
    bool RunTo(CTaskInfo* const& slot, const int state)
    {
        // slot refers to the caller's own pointer, so every pass reads its current value and not
        // the one it had at the call.
        Work* work = nullptr;
        // The state is tested before each frame, so a window already there costs none. The limit
        // keeps a window that never arrives from hanging the run: the last test comes after 199
        // frames, and a state reached only by the 200th counts as a failure.
        for (int i = 0; m_ready && i < 200; ++i) {
            if (SUCCEEDED(GetTaskWorkAs(slot, &work)) && work->state == state)
                return true;
            // Waiting here without a time limit keeps the 200 frames from being used up while a
            // load is still under way.
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            if (!g_TaskController->Run())
                return false;
        }
        return false;
    }
    // One presented frame: the window's draw function, or the bare scene without one.
    static void DrawFrame(CTaskInfo* const window, TaskFunction const draw)
    {
        g_Graphics.Clear();
        int result = 0;
        // The draw function is called directly and not through the controller, so no move function
        // is timed with it. No scene is opened around it here; only the bare frame opens and
        // closes one.
        if (draw) {
            draw(&result, window);
        } else {
            g_Graphics.BeginScene();
            g_Graphics.EndScene();
        }
        BenchGraphics::PresentAndWait();
    }

private:
    // Declared first and so destroyed last: the device outlives m_control.
    BenchGraphics m_graphics;
    GsUIF::CControl m_control;
    bool m_ready = false;
};

// The construction window of one architect, taking input.
class OpenConstructionWindow : public WindowBench {
public:
    OpenConstructionWindow()
    {
        m_architect.constructionAbility = 1;
        m_architect.values9to12[0] = 1;
        m_param.result = &m_result;
        // Ready() comes first because the root task can be used only if the base constructor got
        // through. State 9 is also the one ChooseNext() has to return to.
        m_open = Ready() && SUCCEEDED(m_param.AddChara(&m_architect)) &&
                 SUCCEEDED(TMakeConstructionWnd(&m_slot, g_TaskController->Root(), &m_param, nullptr)) &&
                 RunTo<CTWork_ConstructionWnd>(m_slot, 9);
    }

    bool Open() const { return m_open; }
    CTaskInfo* Task() const { return m_slot; }
    // The state the building buttons lead to, run for one frame.
    bool ChooseNext()
    {
        CTWork_ConstructionWnd* work = nullptr;
        if (FAILED(GetConstructionWndWork(m_slot, &work)))
            return false;
        // The new choice always differs from the one before, so every call is a real change: with
        // B for CONSTRUCTION_BUTTON_BUILDING, repeated calls give B, B + 1, B.
        work->selectedBuilding = work->selectedBuilding == CONSTRUCTION_BUTTON_BUILDING
                                     ? CONSTRUCTION_BUTTON_BUILDING + 1
                                     : CONSTRUCTION_BUTTON_BUILDING;
        // Writing the state directly takes the place of a button event and leaves event handling
        // out of the measured time.
        work->state = 11;
        // The window's move function, as the task controller calls it.
        int result = 0;
        m_slot->Function()(&result, m_slot);
        // The whole change has to be done within that single call: the window must ask to continue
        // and already be back in state 9. A change spread over several frames is reported as a
        // failure and not as a fast result.
        return result == TaskContinue && work->state == 9;
    }

private:
    CSLGCharacter m_architect;
    CConstructionWndParam m_param;
    ConstructionWndResult m_result;
    CTaskInfo* m_slot = nullptr;
    bool m_open = false;
};

// The training window's trainee list of nine, its first row focused.
class OpenTrainingWindow : public WindowBench {
public:
    OpenTrainingWindow()
    {
        for (size_t i = 0; i < m_characters.size(); ++i) {
            CSLGCharacter& chara = m_characters[i];
            chara.id = static_cast<DWORD>(i + 1);
            chara.level = 5;
            chara.godBeast.id = 1;
            chara.godBeast.number = 1;
            std::snprintf(chara.key, sizeof chara.key, "k");
            // After one refusal the remaining characters are still filled in but no longer added.
            // Only the first gets true as the third argument.
            m_open = m_open && SUCCEEDED(m_param.AddChara(&chara, 0, i == 0, 0));
        }
        m_characters[0].trainingAbility = 1;
        m_open = m_open && Ready() &&
                 SUCCEEDED(TMakeTrainingWnd(&m_slot, g_TaskController->Root(), &m_param, nullptr, nullptr)) &&
                 RunTo<CTWork_TrainingWnd>(m_slot, 11);
        CTWork_TrainingWnd* work = nullptr;
        m_open = m_open && SUCCEEDED(GetTrainingWndWork(m_slot, &work));
        // work may still be null here, and the events below read the buttons and the root through
        // it.
        if (!m_open)
            return;
        // This takes the place of a decision on the first row's button. The window needs further
        // frames to act on it, so RunTo() is called again, this time for state 13.
        GsUIF::ItemNotifyInfo decide{GsUIF::NT_DECIDE, work->buttons[TRAINING_FIRST_ROW].item, 0, 0};
        work->root->SendEvent(GsUIF::EV_NOTIFY, &decide);
        m_open = RunTo<CTWork_TrainingWnd>(m_slot, 13);
        GsUIF::ItemNotifyInfo focus{GsUIF::NT_FOCUS_OTHERWISE, work->buttons[TRAINING_FIRST_ROW + 1].item, 0, 0};
        work->root->SendEvent(GsUIF::EV_NOTIFY, &focus);
    }

    bool Open() const { return m_open; }
    CTaskInfo* Task() const { return m_slot; }

private:
    std::array<CSLGCharacter, TRAINING_ROWS> m_characters;
    CTrainingWndParam m_param;
    CTaskInfo* m_slot = nullptr;
    // Starts true because the constructor's loop combines each result with it; starting from
    // false, no character would be added.
    bool m_open = true;
};

// The choice before a battle: six unit tabs, both panels with three slots, every skill row with its status icons,
// the enemy's count box.
class OpenPartyInfoWindow : public WindowBench {
public:
    OpenPartyInfoWindow()
    {
        // The skill names are laid out in the built-in faces.
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        m_open = SUCCEEDED(RegisterFontRows(GamePathFromHostPath(DataFolder().string() + "/").c_str(), rows));
        m_skill.colour = 2;
        m_skill.maxUses = 5;
        // Together the bits give 0xC7FB: of the low eleven, only 0x4 is left out.
        m_skill.flags = 0x7C0 | 0x8000 | 0x4000 | 0x20 | 0x10 | 0x8 | 0x3;
        m_skill.stages = 1;
        m_skill.limited = 1;
        std::snprintf(m_skill.name, sizeof m_skill.name, "SKILL");
        for (size_t u = 0; u < m_units.size(); ++u) {
            CSLGUnit& unit = m_units[u];
            unit.infoValue = 120;
            for (int slot = 0; slot < PARTY_WND_ROLES; ++slot) {
                // The characters lie in one array, unit by unit: with three roles, slot 1 of unit
                // 2 is element 2 * 3 + 1 = 7.
                CSLGCharacter& chara = m_characters[u * PARTY_WND_ROLES + static_cast<size_t>(slot)];
                chara.id = static_cast<DWORD>(slot + 1);
                chara.level = 12;
                // Slots 0, 1 and 2 get 30, 60 and 90 of the maximum of 100, so the slots of a
                // panel differ.
                chara.hp = 30 + 30 * slot;
                chara.maxHP = 100;
                chara.godBeast.id = 1;
                chara.godBeast.number = static_cast<DWORD>(slot + 1);
                for (UINT row = 0; row < GOD_BEAST_SKILL_ROWS; ++row) {
                    // The rows of all characters share the one m_skill by address, so a change to
                    // it reaches every row at once.
                    chara.godBeast.slots[row][0] = {&m_skill, 3, 0.0f};
                    chara.godBeast.selectedColumns[row] = 0;
                }
                unit.slots[slot] = &chara;
            }
            // The last unit is the enemy and alone goes in through AddSecondUnit(); with six tabs,
            // units 0 to 5 are the first side's and unit 6 is the enemy.
            const bool enemy = u + 1 == m_units.size();
            unit.flags = enemy ? SLG_UNIT_ENEMY : 0;
            m_open = m_open && SUCCEEDED(enemy ? m_param.AddSecondUnit(&unit) : m_param.AddFirstUnit(&unit));
        }
        m_param.mode = PARTY_WND_MODE_CHOOSE;
        m_param.turnCount = 4;
        m_param.result = &m_result;
        // m_open already carries the outcome of the font registration and of adding the units, so
        // a failure there keeps the window from being made.
        m_open = m_open && Ready() &&
                 SUCCEEDED(TMakePartyInfoWnd(&m_slot, g_TaskController->Root(), &m_param, nullptr)) &&
                 RunTo<CTWork_PartyInfoWnd>(m_slot, 10);
    }

    ~OpenPartyInfoWindow() { ReleaseFonts(); }
    OpenPartyInfoWindow(const OpenPartyInfoWindow&) = delete;
    OpenPartyInfoWindow& operator=(const OpenPartyInfoWindow&) = delete;

    bool Open() const { return m_open; }
    CTaskInfo* Task() const { return m_slot; }
    // The first panel's names and faces anew, uploaded once.
    bool RebuildNames() const
    {
        CTWork_PartyInfoWnd* work = nullptr;
        // The upload is reached only if the texts were built, so a failed build is never timed as
        // a complete rebuild.
        return SUCCEEDED(GetPartyInfoWndWork(m_slot, &work)) && SUCCEEDED(BuildPartyInfoTexts(*work, 0)) &&
               SUCCEEDED(UploadPartyInfoNames(*work));
    }

private:
    CSkillInfo m_skill;
    std::array<CSLGCharacter, (PARTY_WND_UNITS + 1) * PARTY_WND_ROLES> m_characters;
    std::array<CSLGUnit, PARTY_WND_UNITS + 1> m_units;
    CPartyInfoWndParam m_param;
    CTaskInfo* m_slot = nullptr;
    int m_result = 0;
    bool m_open = true;
};

void BM_PartyInfoNamesRebuild(benchmark::State& state)
{
    // The window is opened, and its loads waited for, ahead of the loop, which keeps both out of
    // the measured time.
    OpenPartyInfoWindow window;
    if (!window.Open()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        if (!window.RebuildNames()) {
            state.SkipWithError("the names could not be rebuilt");
            return;
        }
}

void BM_PlainPngDecodeOfTheNamePictures(benchmark::State& state)
{
    const std::vector<CSampleCanvas> names = CharaNamePictures();
    // Encoding the canvases to PNG happens here, before the loop, so that only decoding is timed.
    const std::vector<std::vector<BYTE>> streams = {names[0].Png(), names[1].Png(), names[2].Png()};
    // Room for 256 by 23 pixels of four bytes, 23,552 bytes in all, allocated once for all
    // iterations.
    std::vector<BYTE> pixels(256 * 23 * 4);
    for (auto _ : state) {
        if (!DecodePngStreamsPlain(streams, pixels)) {
            state.SkipWithError("libpng refused the stream");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_ConstructionBuildingChange(benchmark::State& state)
{
    OpenConstructionWindow window;
    if (!window.Open()) {
        state.SkipWithError("no window");
        return;
    }
    // One window serves all iterations; ChooseNext() switches between two buildings, so none
    // repeats the choice before it.
    for (auto _ : state)
        if (!window.ChooseNext()) {
            state.SkipWithError("the building could not be chosen");
            return;
        }
}

void BM_PlainPngDecodeOfTheBuildingPictures(benchmark::State& state)
{
    // One picture from each of the three sets, to match the three that a change of building
    // decodes.
    const std::vector<std::vector<BYTE>> streams = {BuildingPreviewPictures()[1].Png(),
                                                    BuildingNamePictures()[1].Png(),
                                                    BuildingExplanationPictures()[2].Png()};
    std::vector<BYTE> pixels(293 * 128 * 4);
    for (auto _ : state) {
        if (!DecodePngStreamsPlain(streams, pixels)) {
            state.SkipWithError("libpng refused the stream");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Window has to offer Open() and Task(). draw is handed on to DrawFrame() unchanged, so null gives
// the bare frame.
template <class Window>
void RunWindowFrames(benchmark::State& state, const TaskFunction draw)
{
    Window window;
    if (!window.Open()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        WindowBench::DrawFrame(window.Task(), draw);
}

void BM_ConstructionWindowFrame(benchmark::State& state)
{
    RunWindowFrames<OpenConstructionWindow>(state, TDrConstructionWnd);
}

void BM_TrainingWindowFrame(benchmark::State& state)
{
    RunWindowFrames<OpenTrainingWindow>(state, TDrTrainingWnd);
}

void BM_PartyInfoWindowFrame(benchmark::State& state)
{
    RunWindowFrames<OpenPartyInfoWindow>(state, TDrPartyInfoWnd);
}

void BM_WindowBareFrame(benchmark::State& state)
{
    // The construction window is opened but not drawn, so setup and loop match the other frame
    // benchmarks and the difference in time is what a window's drawing costs.
    RunWindowFrames<OpenConstructionWindow>(state, nullptr);
}

}  // namespace

// Each decoding reference is registered right after the work it is compared with. Milliseconds let
// the figures be read directly against the frame interval.
BENCHMARK(BM_ConstructionBuildingChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPngDecodeOfTheBuildingPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructionWindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrainingWindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartyInfoNamesRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPngDecodeOfTheNamePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartyInfoWindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowBareFrame)->Unit(benchmark::kMillisecond);
