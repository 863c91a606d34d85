/*
 * Builds the shared list of places offered to a unit next, and refreshes the screen positions of
 * places and stationed units. SearchNextPlace refills the list with the neighbours first, then
 * with the results SearchNextBase leaves in g_SLGPlaceSearch. SLGGetNextPlaceList returns a
 * reference, so its holders see each new search.
 */
#include "Game/slgpart/SLGNextPlaces.h"

#include <algorithm>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGPlaceSearch.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kAnyBase = 5;

SLGNextPlaceList g_nextPlaces{};

void Append(CSLGPlace* const place)
{
    // Places beyond the limit are dropped without an error.
    if (g_nextPlaces.count < SLG_NEXT_PLACE_LIMIT)
        g_nextPlaces.places[g_nextPlaces.count++] = place;
}

}  // namespace

const SLGNextPlaceList& SLGGetNextPlaceList()
{
    return g_nextPlaces;
}

HRESULT SearchNextPlace(const CSLGPlace* const place)
{
    if (!place)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Emptied before searching, so a failed search does not leave the previous place's list
    // behind. A null place returns earlier and keeps the old list.
    g_nextPlaces = {};
    int count = 0;
    CSLGPlace* neighbours[SLG_PLACE_LINKS] = {};
    if (const HRESULT hr = place->GetNextPointList(&count, neighbours, nullptr, FALSE, FALSE); FAILED(hr))
        return hr;
    if (count <= 0)
        return S_OK;
    if (const HRESULT hr = SearchNextBase(place, kAnyBase); FAILED(hr))
        return hr;
    std::for_each(neighbours, neighbours + std::min(count, SLG_PLACE_LINKS), Append);
    for (int i = 0; i < g_SLGPlaceSearch.ResultCount(); ++i)
        Append(g_SLGPlaceSearch.Result(i));
    return S_OK;
}

HRESULT SLGCalcPlaceScreenPositions()
{
    return g_SLGPlaceCtrl.CalcScreenPositions(SLGGetMapCamera());
}

HRESULT CalcStationingUnitToScreen(const void* const owner, CSLGUnit* const currentUnit)
{
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    const int count = places ? g_SLGPlaceCtrl.GetPlaceCount() : 0;
    SLGPlaceUnitList list{};
    for (int i = 0; i < count; ++i)
        if (const HRESULT hr = CalcPlaceUnitsScreenPos(owner, &list, &places[i]); FAILED(hr))
            return hr;
    // A unit that is not acting or stands on no place is skipped, not an error.
    if (currentUnit && (currentUnit->flags & SLG_UNIT_ACTING) && currentUnit->place)
        return CalcUnitScreenPos(owner, currentUnit, nullptr, nullptr, nullptr);
    return S_OK;
}
