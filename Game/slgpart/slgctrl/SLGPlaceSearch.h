#pragma once
// The one search object of the active map, shared by the route search
// (CSLGPlace::Search) and the base search: a visit table by place number and
// the path or result array.

#include <memory>

#include "Game/slgpart/slgctrl/SLGPlace.h"

struct SLGSearchVisit {
    CSLGPlace* place = nullptr;
    DWORD cost = 0;
    int depth = 0;
};

class CSLGPlaceSearch {
public:
    // Room for `capacity` places, everything cleared; E_OUTOFMEMORY leaves no room.
    HRESULT Resize(int capacity);
    void Free();
    // Every visit and path entry cleared, no best path yet.
    void StartRoute();
    // Every visit cleared, no results yet.
    void StartBases();
    void SetPathStart(CSLGPlace* start) { m_path[0] = start; }

    int Capacity() const { return m_capacity; }
    // After a route search: the start, the places in order and the target at BestDepth.
    CSLGPlace* PathAt(int index) const { return index >= 0 && index < m_capacity ? m_path[index] : nullptr; }
    int BestDepth() const { return m_bestDepth; }
    // After a base search: the bases found, and the smallest depth each visited place was reached at.
    int ResultCount() const { return m_bestDepth; }
    CSLGPlace* Result(int index) const { return PathAt(index); }
    const SLGSearchVisit* Visit(DWORD number) const;

private:
    void ClearVisits();

    friend class CRouteSearch;
    friend class CBaseSearch;

    int m_capacity = 0;
    std::unique_ptr<SLGSearchVisit[]> m_visits;
    DWORD m_bestCost = 0xFFFFFFFF;
    int m_bestDepth = 0x7FFFFFFF;
    std::unique_ptr<CSLGPlace*[]> m_path;
};

extern CSLGPlaceSearch g_SLGPlaceSearch;

// The bases of alliance type 1..3 (5: any) reachable from the start without passing another base, in the
// search object's results.
HRESULT SearchNextBase(const CSLGPlace* start, int type);
