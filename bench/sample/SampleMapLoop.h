#pragma once
// The sample installation's strategy map opened as the strategy main screen
// opens it, in the benchmarks' main loop: the map scene with its places, three
// units, the gauge, the state panel and the bloom pass, held still. A derived
// loop adds its own tasks under `MainTask` once `Ready`.

#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGProjection.h"
#include "bench/sample/SampleBenchLoop.h"
#include "support/SampleMapStart.h"

class SampleMapLoop : public SampleBenchLoop {
public:
    SampleMapLoop(const SampleMapLoop&) = delete;
    SampleMapLoop& operator=(const SampleMapLoop&) = delete;

protected:
    SampleMapLoop(const char* name, bool withMap) : SampleBenchLoop(name)
    {
        if (Prepared())
            Finish(withMap ? Start() : nullptr);
    }
    ~SampleMapLoop()
    {
        g_TaskController.reset();
        ReleaseBloomTextures();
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

    CTaskInfo* MainTask() const { return m_main; }

private:
    // The step that failed, or null.
    const char* Start()
    {
        // The game makes the bloom pass's textures at start-up, before any map.
        if (FAILED(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture)))
            return "the bloom textures";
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
