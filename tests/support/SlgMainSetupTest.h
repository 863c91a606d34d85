#pragma once
// A test of the strategy main screen on a generated installation, on the
// place work test's device, worker and task tree.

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
};
