/*
 * Recomputes the mana rate from the base each time instead of adjusting the stored one, so
 * repeated calls do not add a bonus twice; map entries without places are skipped.
 */
#include "Game/slgpart/SLGManaRate.h"

#include <algorithm>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

HRESULT mcrSLGCheckChangeMana()
{
    int rate = g_SLGCtrl.baseManaRate;
    for (int n = 0; n < g_SLGPlaceCtrl.GetMapEntryCount(); ++n) {
        const SLGMapEntry& entry = g_SLGPlaceCtrl.GetMapEntry(n);
        for (int i = 0; entry.places && i < entry.count; ++i)
            if (entry.places[i].owner == SLG_PLAYER_OWNER)
                rate += entry.places[i].GetManaRateBonus();
    }
    g_SLGCtrl.SetManaRate(std::max(rate, 0));
    return S_OK;
}
