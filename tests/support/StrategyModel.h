#pragma once
// The strategy model's globals emptied, so that no test sees the units,
// places or map of one before it.

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

// The units first: their places and the active map go after them.
inline void ClearStrategyModel()
{
    g_SLGUnitCtrl.Clear();
    g_SLGPlaceCtrl.FreeAll();
    g_SLGPlaceCtrl.ClearCurrentMap();
    g_SLGCtrl.Reset();
}
