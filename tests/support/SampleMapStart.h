#pragma once
// The sample installation's map as the strategy main screen opens it, for a
// test and the benchmark: the map made the active scene with three units on its first places, the screen set up through
// the adventure's go-ahead and its fade, then the gauge and the state panel.

#include <functional>

#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/ThreadWorker.h"
#include "sample/SampleMap.h"

namespace sample_map {

// The sample map made the active scene, the camera far enough to see the five places.
inline HRESULT OpenScene()
{
    if (const HRESULT hr = mcrSLGOpenActiveScene(SAMPLE_MAP_SCENE); FAILED(hr))
        return hr;
    g_SLGCtrl.lookAt[0] = 0.0f;
    g_SLGCtrl.lookAt[1] = 0.0f;
    g_SLGCtrl.lookAt[2] = -60.0f;
    g_SLGCtrl.cameraDistance = 1400.0f;
    return g_SLGPlaceCtrl.GetPlaceArray() && g_SLGPlaceCtrl.GetPlaceCount() >= 4 ? S_OK : E_FAIL;
}

// The active scene and two player units and an enemy, one character each, on places 0, 1 and 3.
inline HRESULT PrepareModel()
{
    if (const HRESULT hr = OpenScene(); FAILED(hr))
        return hr;
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    const struct {
        const char* name;
        bool enemy;
        int place;
    } units[] = {{"Lark", false, 0}, {"Wren", false, 1}, {"Crow", true, 3}};
    for (const auto& [name, enemy, place] : units) {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(enemy, new CSLGCharacter, name);
        chara->SetMaxHP(100);
        chara->SetHP(100);
        CSLGUnit* unit = nullptr;
        if (const HRESULT hr = g_SLGUnitCtrl.MakeUnit(name, enemy, &places[place], nullptr, 0, 0, 0, chara, nullptr,
                                                      nullptr, 0, &unit);
            FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The screen under the parent until the map shows, held still, frame by frame; false when it never gets there.
inline bool OpenMap(CTaskInfo* const parent, CTaskInfo** const slot, const std::function<bool()>& frame)
{
    const SlgMainParam param{parent, slot, 0};
    if (FAILED(TMakeSlgMain(&param)))
        return false;
    const auto until = [&](const TaskFunction step) {
        for (int i = 0; i < 3000 && *slot; ++i) {
            if ((*slot)->Function() == step)
                return true;
            g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
            if (!frame())
                return false;
        }
        return false;
    };
    if (!until(TMvSlgMain_LoadWait) || FAILED(TCtrlChild_StartLoadWait(*slot)) || !until(TMvSlgMain_StartEvents))
        return false;
    // Time stands still, so every frame draws the same map.
    (*slot)->SetMoveFunc(TMvSlgMain_Wait, nullptr);
    if (FAILED(TMakeIPGauge(*slot, &SlgTaskTable.tasks[SLG_SLOT_IT_GAUGE])) ||
        FAILED(TMvMakeStatePanel(*slot, &SlgTaskTable.tasks[SLG_SLOT_STATE_PANEL])))
        return false;
    // The gauge and the panel load their pictures.
    for (int i = 0; i < 10; ++i) {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        if (!frame())
            return false;
    }
    return true;
}

}  // namespace sample_map
