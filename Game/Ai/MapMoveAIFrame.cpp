/*
 * Runs a unit's routine entry by entry: the practice, destination and route procedures of an entry
 * are looked up by number and called in that order until one answers 1 or fails. An entry that
 * passes all three goes to the apply procedure, which ends the run. SetProc must have given the
 * tables and the apply procedure before Run is called.
 */
#include "Game/Ai/MapMoveAIFrame.h"

#include "Lib/app/GameResult.h"

CMapMoveAIFrame g_MapMoveAIFrame;

namespace {

// Looks up procedure `number` of a table; past its end, or a hole, is E_FAIL.
template <class Proc>
HRESULT Pick(const Proc* table, DWORD count, DWORD number, Proc* proc)
{
    if (number >= count || !table[number])
        return ReportError(SRC_LOC, E_FAIL);
    *proc = table[number];
    return S_OK;
}

// The infos an entry made, deleted on every way out of it.
struct SEntryInfos {
    // Both infos belong to this holder, also when the procedure that made one then answers 1 or an
    // error. Copying is deleted because two holders would delete the same infos twice.
    IMapMoveDestinationInfo* dest = nullptr;
    IMapMoveRouteInfo* route = nullptr;
    SEntryInfos() = default;
    SEntryInfos(const SEntryInfos&) = delete;
    SEntryInfos& operator=(const SEntryInfos&) = delete;
    ~SEntryInfos()
    {
        delete dest;
        delete route;
    }
};

// Negative results are logged on their way up; 1 skips the entry.
HRESULT Checked(const HRESULT hr)
{
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

}  // namespace

HRESULT CMapMoveAIFrame::SetProc(const MapMoveAIPracticeProc* practices, const DWORD practiceCount,
                                 const MapMoveAIDestinationProc* destinations, const DWORD destinationCount,
                                 const MapMoveAIRouteProc* routes, const DWORD routeCount, const MapMoveAIApply apply)
{
    // The tables are kept by pointer, not copied, so they must live as long as the frame uses
    // them.
    if (practiceCount > 0 && !practices)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_practices = practiceCount > 0 ? practices : nullptr;
    m_practiceCount = practiceCount;
    if (destinationCount > 0 && !destinations)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_destinations = destinationCount > 0 ? destinations : nullptr;
    m_destinationCount = destinationCount;
    if (routeCount > 0 && !routes)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_routes = routeCount > 0 ? routes : nullptr;
    m_routeCount = routeCount;
    m_apply = apply;
    return S_OK;
}

HRESULT CMapMoveAIFrame::Run(const WORD routineId, CSLGUnit* const unit) const
{
    if (!m_apply)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const CMapMoveAIRoutine* const routine = HasRoutine(routineId);
    if (!routine)
        return ReportError(SRC_LOC, E_NOT_FOUND);
    SMapMoveAIContext context{GetArchiveName(), GetContentName(), routineId, 0};
    const std::vector<SMapMoveAIEntry>& entries = routine->Entries();
    for (DWORD i = 0; i < entries.size(); ++i) {
        context.commandIndex = i;
        const HRESULT hr = Checked(RunEntry(entries[i], unit, context));
        if (FAILED(hr))
            return hr;
        // RunEntry turns every apply result that is no error into S_OK, so a 1 here comes from one
        // of the three procedures.
        if (hr != 1)
            return S_OK;
    }
    // With 3 entries, indexes 0 to 2, the fallback is reported as 4.
    context.commandIndex = static_cast<DWORD>(entries.size()) + 1;
    const HRESULT hr = Checked(m_apply(nullptr, nullptr, 0, unit, &context));
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CMapMoveAIFrame::RunEntry(const SMapMoveAIEntry& entry, CSLGUnit* const unit,
                                  const SMapMoveAIContext& context) const
{
    MapMoveAIPracticeProc practice = nullptr;
    // A number without a procedure is an error that ends the run, not an entry to skip.
    HRESULT hr = Pick(m_practices, m_practiceCount, entry.practice, &practice);
    if (SUCCEEDED(hr))
        hr = Checked(practice(entry.practiceParam, unit, 0, &context));
    if (FAILED(hr) || hr == 1)
        return hr;

    SEntryInfos infos;
    MapMoveAIDestinationProc destination = nullptr;
    hr = Pick(m_destinations, m_destinationCount, entry.destination, &destination);
    if (SUCCEEDED(hr))
        hr = Checked(destination(entry.destinationParam, &infos.dest, unit, 0, &context));
    if (FAILED(hr) || hr == 1)
        return hr;

    MapMoveAIRouteProc route = nullptr;
    hr = Pick(m_routes, m_routeCount, entry.route, &route);
    if (SUCCEEDED(hr))
        hr = Checked(route(entry.routeParam, infos.dest, &infos.route, unit, 0, &context));
    if (FAILED(hr) || hr == 1)
        return hr;

    // The infos are deleted when this method returns, so the apply procedure must not keep the
    // pointers.
    hr = Checked(m_apply(infos.dest, infos.route, entry.next, unit, &context));
    return FAILED(hr) ? hr : S_OK;
}
