/*
 * Walks the links between places depth first, either to find the best route to one place or to
 * collect the bases around a start. Both searches work in g_SLGPlaceSearch, which must be given
 * room by Resize first, and starting one clears what the last one left, so results have to be read
 * before the next search. A place's data number is its index in the visit table and so must be
 * unique and below the capacity. The route search keeps its path in m_path and the length in
 * m_bestDepth; the base search uses the same two as result list and count.
 */
#include "Game/slgpart/slgctrl/SLGPlaceSearch.h"

#include <algorithm>
#include <new>

#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

CSLGPlaceSearch g_SLGPlaceSearch;

namespace {

constexpr DWORD kNoCost = 0xFFFFFFFF;
constexpr int kNoDepth = 0x7FFFFFFF;
constexpr int kAnyAlliance = 5;

}  // namespace

HRESULT CSLGPlaceSearch::Resize(const int capacity)
{
    Free();
    if (capacity <= 0)
        return S_OK;
    const size_t n = static_cast<size_t>(capacity);
    m_visits.reset(new (std::nothrow) SLGSearchVisit[n]());
    m_path.reset(new (std::nothrow) CSLGPlace*[n]());
    // One allocation can fail without the other, so Free drops whichever succeeded and the
    // capacity stays 0.
    if (!m_visits || !m_path) {
        Free();
        return E_OUTOFMEMORY;
    }
    m_capacity = capacity;
    return S_OK;
}

void CSLGPlaceSearch::Free()
{
    m_visits.reset();
    m_path.reset();
    m_capacity = 0;
    m_bestCost = kNoCost;
    m_bestDepth = kNoDepth;
}

void CSLGPlaceSearch::StartRoute()
{
    ClearVisits();
    m_bestCost = kNoCost;
    m_bestDepth = kNoDepth;
}

void CSLGPlaceSearch::StartBases()
{
    ClearVisits();
    m_bestDepth = 0;
}

void CSLGPlaceSearch::ClearVisits()
{
    std::fill_n(m_visits.get(), m_capacity, SLGSearchVisit{});
    std::fill_n(m_path.get(), m_capacity, nullptr);
}

const SLGSearchVisit* CSLGPlaceSearch::Visit(const DWORD number) const
{
    return number < static_cast<DWORD>(m_capacity) && m_visits[number].place ? &m_visits[number] : nullptr;
}

// The depth-first route search: a later path of equal depth (or cost) replaces the one recorded.
class CRouteSearch {
public:
    CRouteSearch(CSLGPlaceSearch& search, const CSLGPlace* target, BOOL byCost, BOOL avoidOccupied, BOOL enemySide)
        : m_search(search), m_target(target), m_byCost(byCost), m_avoidOccupied(avoidOccupied), m_enemySide(enemySide)
    {
    }

    // S_OK found, S_FALSE not found, E_FAIL for a place without data.
    HRESULT Step(const int depth, const DWORD cost, const CSLGPlace* const from, CSLGPlace* const place)
    {
        if (!place->data)
            return E_FAIL;
        // Tested before pruning and occupancy, so a target held by opponents can still be reached.
        // The target itself gets no entry in the visit table.
        if (place == m_target)
            return Reach(depth, cost);
        // A longer path repeats a place and fits no path array.
        if (depth >= m_search.m_capacity - 1 || Pruned(depth, cost, place))
            return S_FALSE;
        m_search.m_visits[place->data->number] = {place, cost, depth};
        if (m_avoidOccupied && place->HasOpponentsOf(m_enemySide))
            return S_FALSE;
        CSLGPlace* next[SLG_PLACE_LINKS];
        int count = 0;
        place->GetNextPointList(&count, next, from, FALSE, m_enemySide);
        // A place's cost is added on leaving it, so the first step is free and the target's own
        // cost is not counted. With A costing 2 and B costing 3, the route start, A, B, target
        // reaches A at 0, B at 2 and the target at 5.
        const DWORD onward = cost + static_cast<DWORD>(place->GetMoveCost());
        HRESULT found = S_FALSE;
        for (int i = 0; i < count; ++i) {
            const HRESULT hr = Step(depth + 1, onward, place, next[i]);
            if (FAILED(hr))
                return hr;
            if (hr == S_OK) {
                // Filled in as the recursion returns, from the target back to index 1. A better
                // path found later overwrites these entries, and those past the best depth may
                // remain from a longer one.
                m_search.m_path[depth] = place;
                found = S_OK;
            }
        }
        return found;
    }

private:
    HRESULT Reach(const int depth, const DWORD cost)
    {
        if (m_byCost ? cost > m_search.m_bestCost : depth > m_search.m_bestDepth)
            return S_FALSE;
        m_search.m_bestCost = cost;
        m_search.m_bestDepth = depth;
        m_search.m_path[depth] = const_cast<CSLGPlace*>(m_target);
        return S_OK;
    }
    // Equality prunes too, so a second arrival without gain ends the branch, which also breaks
    // loops: a place recorded at depth 2 is not entered again at depth 4.
    bool Pruned(const int depth, const DWORD cost, const CSLGPlace* const place) const
    {
        const SLGSearchVisit& visit = m_search.m_visits[place->data->number];
        if (m_byCost)
            return m_search.m_bestCost <= cost || (visit.place && visit.cost <= cost);
        return m_search.m_bestDepth <= depth || (visit.place && visit.depth <= depth);
    }

    CSLGPlaceSearch& m_search;
    const CSLGPlace* const m_target;
    const BOOL m_byCost;
    const BOOL m_avoidOccupied;
    const BOOL m_enemySide;
};

HRESULT CSLGPlace::Search(CSLGPlace** const firstStep, int* const stepCount, const CSLGPlace* const target,
                          const BOOL byCost, const BOOL avoidOccupied, const BOOL enemySide) const
{
    // *firstStep must come in null, because a non-null value after the loop is what marks a route
    // as found.
    if (!firstStep || *firstStep || !target)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (stepCount)
        *stepCount = 0;
    CSLGPlaceSearch& search = g_SLGPlaceSearch;
    if (search.Capacity() == 0)
        return ReportError(SRC_LOC, E_FAIL);
    if (target == this)
        return S_OK;
    CSLGPlace* next[SLG_PLACE_LINKS];
    int count = 0;
    GetNextPointList(&count, next, nullptr, FALSE, enemySide);
    if (count == 0)
        return S_OK;
    search.StartRoute();
    CRouteSearch route(search, target, byCost, avoidOccupied, enemySide);
    for (int i = 0; i < count; ++i) {
        const HRESULT hr = route.Step(1, 0, this, next[i]);
        if (FAILED(hr))
            return ReportError(SRC_LOC, E_FAIL);
        // A later success is at least as good as the one before and has already rewritten the
        // path, so its neighbour must replace the first step too.
        if (hr == S_OK) {
            *firstStep = next[i];
            if (stepCount)
                *stepCount = search.BestDepth();
        }
    }
    if (*firstStep)
        search.SetPathStart(const_cast<CSLGPlace*>(this));
    // Finding no route is not an error: *firstStep stays null and the step count 0, just as when
    // the target is this place.
    return S_OK;
}

// The base search: depth first, stopping at each base of the alliance type.
class CBaseSearch {
public:
    CBaseSearch(CSLGPlaceSearch& search, const CSLGPlace* start, int type) : m_search(search), m_start(start), m_type(type)
    {
    }

    HRESULT Visit(const int depth, const CSLGPlace* const from, CSLGPlace* const place)
    {
        if (!place->data)
            return E_FAIL;
        if (place == m_start)
            return S_OK;
        SLGSearchVisit& visit = m_search.m_visits[place->data->number];
        // A repeated arrival only lowers the recorded depth and does not walk on, so each place is
        // expanded and listed at most once and loops end.
        if (visit.place) {
            visit.depth = std::min(visit.depth, depth);
            return S_OK;
        }
        visit = {place, 0, depth};
        // A matching base is listed and not walked past. A place of nonzero kind whose owner type
        // differs is walked through like any other.
        if (place->data->kind != 0 && (m_type == kAnyAlliance || g_SLGCtrl.GetOwnerType(place->owner) == m_type)) {
            m_search.m_path[m_search.m_bestDepth++] = place;
            return S_OK;
        }
        CSLGPlace* next[SLG_PLACE_LINKS];
        int count = 0;
        place->GetNextPointList(&count, next, from, FALSE, FALSE);
        for (int i = 0; i < count; ++i)
            if (const HRESULT hr = Visit(depth + 1, place, next[i]); FAILED(hr))
                return hr;
        return S_OK;
    }

private:
    CSLGPlaceSearch& m_search;
    const CSLGPlace* const m_start;
    const int m_type;
};

HRESULT SearchNextBase(const CSLGPlace* const start, const int type)
{
    if (!start)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSLGPlaceSearch& search = g_SLGPlaceSearch;
    if (search.Capacity() == 0)
        return ReportError(SRC_LOC, E_FAIL);
    CSLGPlace* next[SLG_PLACE_LINKS];
    int count = 0;
    start->GetNextPointList(&count, next, nullptr, FALSE, FALSE);
    search.StartBases();
    CBaseSearch bases(search, start, type);
    for (int i = 0; i < count; ++i)
        if (FAILED(bases.Visit(0, start, next[i])))
            return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}
