// One frame of the sample installation's strategy map at 800x600 on the
// Direct3D layer (Mesa llvmpipe where there is no GPU): the map scene with its
// ground, five places with their markers and route ribbons, three units, the
// gauge, the state panel and the bloom pass, as the strategy main screen draws
// them once set up; beside the bare frame of the same loop (the controller with
// an idle tree, and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGProjection.h"
#include "bench/sample/SampleBenchLoop.h"
#include "support/SampleMapStart.h"

namespace {

class MapLoop : public SampleBenchLoop {
public:
    explicit MapLoop(bool withMap) : SampleBenchLoop("SampleMapBench")
    {
        if (Prepared())
            Finish(withMap ? Start() : nullptr);
    }
    ~MapLoop()
    {
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        g_ThreadWorker.Stop();
        SlgTaskTable = {};
        SLGSetMapCamera(nullptr);
        SLGCommonTextures().Release();
        SLGMoveEffectTextures().Release();
        SLGArtifactEffectTextures().Release();
        ReleaseSceneStateBlock();
        g_SLGUnitCtrl.Clear();
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
        g_SLGCtrl.Reset();
    }
    MapLoop(const MapLoop&) = delete;
    MapLoop& operator=(const MapLoop&) = delete;

private:
    // The step that failed, or null.
    const char* Start()
    {
        if (FAILED(sample_map::PrepareModel()))
            return "the map's model";
        if (!sample_map::OpenMap(g_TaskController->Root(), &m_main, [] {
                Frame();
                return true;
            }))
            return "the map does not open";
        return nullptr;
    }

    CTaskInfo* m_main = nullptr;
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<MapLoop>("BM_SampleMapFrame", "BM_SampleMapBareFrame");

}  // namespace
