#pragma once
// A test of the strategy main screen on a generated installation, on the
// place work test's device, worker and task tree; the script requests the
// screen sends its parent are kept by their labels.

#include <filesystem>
#include <string>
#include <vector>

#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "support/SlgMapInstallation.h"
#include "Lib/app/ThreadWorker.h"
#include "support/PlaceWorkTest.h"


class SlgMainSetupTest : public PlaceWorkTest {
protected:
    void SetUp() override
    {
        PlaceWorkTest::SetUp();
        SlgTaskTable = {};
        Work(screen)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            if (message != TASK_NOTIFY_REQUEST)
                return 0;
            const auto& request = *reinterpret_cast<const TaskRequest*>(parameter);
            requests.push_back(request.kind);
            if (request.kind == SLG_REQUEST_SUB_ADVENTURE) {
                const auto* const labels = static_cast<const SlgSubAdventureRequest*>(request.argument);
                scripts.push_back(labels ? std::string(labels->label) + "@" + labels->scenario : "<continue>");
            }
            return answers[request.kind];
        };
    }
    void TearDown() override
    {
        if (mainSlot)
            EndTaskNow(mainSlot);
        SlgTaskTable = {};
        SLGCommonTextures().Release();
        SLGMoveEffectTextures().Release();
        SLGArtifactEffectTextures().Release();
        PlaceWorkTest::TearDown();
    }

    // The installation with the map as "map01.wed" (or the scene given in its place), made the active map.
    void Install(const MapDesc& map, const std::vector<BYTE>& scene = {}, bool aiFile = true)
    {
        slg_main_test::InstallStrategyMap(globals.data, scene.empty() ? MapSceneFile(map) : scene, aiFile);
        ASSERT_EQ(mcrSLGOpenActiveScene("map01.wed"), S_OK);
    }
    HRESULT MakeMain()
    {
        const SlgMainParam param{screen, &mainSlot, 0};
        return TMakeSlgMain(&param);
    }
    CWork_SlgMain* Main()
    {
        CWork_SlgMain* work = nullptr;
        return mainSlot && GetSlgMainWork(mainSlot, &work) == S_OK ? work : nullptr;
    }
    // Frames until the main task runs that step or the limit; the steps seen on the way. The picture jobs
    // end before each frame, so the frames a step takes do not depend on the load.
    std::vector<TaskFunction> StepUntil(TaskFunction step, int limit = 200)
    {
        std::vector<TaskFunction> seen;
        for (int i = 0; i < limit && mainSlot; ++i) {
            const TaskFunction now = mainSlot->Function();
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
            if (now == step)
                break;
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            if (!Step()) {
                ADD_FAILURE() << "a frame failed:\n" << Errors();
                break;
            }
        }
        return seen;
    }

    // The map installed and opened up to its first filter wait, where the test takes the steps over.
    void Open(const MapDesc& map)
    {
        Install(map);
        ReachFilterWait();
    }
    // The screen made on the installed map and run up to its first filter wait.
    void ReachFilterWait()
    {
        ASSERT_EQ(MakeMain(), S_OK);
        StepUntil(TMvSlgMain_LoadWait, 10);
        ASSERT_EQ(TCtrlChild_StartLoadWait(mainSlot), S_OK);
        ASSERT_EQ(StepUntil(TMvSlgMain_FilterWait, 3000).back(), TMvSlgMain_FilterWait) << Errors();
    }
    // The step installed to run in the next frame.
    void Run(TaskFunction step) { mainSlot->SetMoveFunc(step, nullptr); }
    TaskFunction Now() const { return mainSlot->Function(); }
    // One frame after the picture jobs; false when it failed.
    bool Frame(const DWORD ms = 33, const bool fastForward = false)
    {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        return Step(ms, fastForward);
    }

    // The error reports so far, one a line.
    std::string Errors() const
    {
        std::string text;
        for (const auto& entry : reports.All())
            if (entry.level == REPORT_ERROR)
                text += entry.text + "\n";
        return text;
    }

    CTaskInfo* mainSlot = nullptr;
    // "label@scenario" of each script request, "<continue>" for one without labels.
    std::vector<std::string> scripts;
};
