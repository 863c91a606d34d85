#pragma once
// The small 3D compass in the strategy map's top-right corner: a dial tilting
// with the camera's elevation, a needle turning with its azimuth and wobbling,
// and a light wedge for the view; shown when the view turns and, when the
// settings ask, faded out two seconds after the last turn.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/sazamiutility/MeshObject.h"
#include "Game/slgpart/SLGCommonWork.h"

constexpr LONG SLG_COMPASS_FADE_MS = 250;
constexpr LONG SLG_COMPASS_HIDE_MS = 2000;
constexpr float SLG_COMPASS_WOBBLE_SECONDS = 1.2f;
constexpr int SLG_COMPASS_SUBSETS = 3;

class CWork_SLGAzimuth : public CWork_SlgCommon {
public:
    int corner = 1;
    SceneMeshObject mesh;
    SLGRamp visibility{};
    int fadingOut = 0;
    int wobbleDirection = 1;
    SceneInterpolator wobble{};
    SLGRamp hideTimer{};
    // The vertex alphas were last scaled by this visibility.
    int shownVisibility = -1;
    SceneMaterial materials[SLG_COMPASS_SUBSETS];
};

// Made hidden when the slot is empty.
HRESULT TMakeAzimuth(CTaskInfo* parent, CTaskInfo** slot);
// Shows the compass (when the settings show it at all) and restarts its hide timer. E_FAIL without a task.
HRESULT TCtrlChild_Azimuth_Show(CTaskInfo* task);
// The task ends at its next move; 0, also for null.
HRESULT TCtrlChild_Azimuth_Kill(CTaskInfo* task);
