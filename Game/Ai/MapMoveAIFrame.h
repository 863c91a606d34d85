#pragma once
// The enemy units' map moves by routine: a routine is a list of entries, each
// naming a practice procedure (a condition on the unit), a destination
// procedure, a route procedure and what follows. The frame runs the first
// entry whose three procedures hold and hands its result to the apply
// procedure; the procedures themselves are the strategy model's.

#include "Game/Ai/AIRoutineFile.h"

class CSLGUnit;
class CSLGPlace;

class IMapMoveDestinationInfo {
public:
    virtual ~IMapMoveDestinationInfo() = default;
};

class IMapMoveRouteInfo {
public:
    virtual ~IMapMoveRouteInfo() = default;
};

// Where a procedure runs, for its error reports.
struct SMapMoveAIContext {
    LPCSTR archive = nullptr;
    LPCSTR content = nullptr;
    DWORD routineId = 0;
    // The entry's index in the routine; the fallback apply has the entry count plus 1.
    DWORD commandIndex = 0;
};

// 0 holds or succeeded, 1 does not hold (the entry is skipped), negative an error that ends the run.
using MapMoveAIPracticeProc = HRESULT (*)(DWORD param, CSLGUnit* unit, DWORD reserved,
                                          const SMapMoveAIContext* context);
using MapMoveAIDestinationProc = HRESULT (*)(DWORD param, IMapMoveDestinationInfo** dest, CSLGUnit* unit,
                                             DWORD reserved, const SMapMoveAIContext* context);
using MapMoveAIRouteProc = HRESULT (*)(DWORD param, IMapMoveDestinationInfo* dest, IMapMoveRouteInfo** route,
                                       CSLGUnit* unit, DWORD reserved, const SMapMoveAIContext* context);
using MapMoveAIApply = HRESULT (*)(IMapMoveDestinationInfo* dest, IMapMoveRouteInfo* route, int next,
                                   CSLGUnit* unit, const SMapMoveAIContext* context);

struct SMapMoveAIEntry {
    WORD practice = 0;
    DWORD practiceParam = 0;
    WORD destination = 0;
    DWORD destinationParam = 0;
    WORD route = 0;
    DWORD routeParam = 0;
    // 0 none; n > 0 run routine n once after applying; n < 0 make -n the unit's routine and run it.
    short next = 0;
};

class CMapMoveAIRoutine : public TAIRoutine<SMapMoveAIEntry> {};

// One record of "mmai.bin": the routine id, then the entry's fields.
struct SMapMoveAIRecord {
    static constexpr char kTag[5] = "MMAI";
    static constexpr DWORD kSize = 24;
    template <class Io>
    static void Fields(Io& io, SMapMoveAIEntry& entry)
    {
        io(entry.practice);
        io(entry.practiceParam);
        io(entry.destination);
        io(entry.destinationParam);
        io(entry.route);
        io(entry.routeParam);
        io(entry.next);
    }
};

// Its names stay empty until the first load or clear, where the role-change
// frame starts at "???": a report of a frame never loaded names no file.
class CMapMoveAIFrame : public TAIRoutineSet<CMapMoveAIRoutine> {
public:
    ~CMapMoveAIFrame() override = default;

    HRESULT Load(LPCSTR archive, LPCSTR content) { return TAIRoutineSet::Load<SMapMoveAIRecord>(archive, content); }
    // A count above 0 with a null table is E_INVALIDARG; the tables set before it stay.
    HRESULT SetProc(const MapMoveAIPracticeProc* practices, DWORD practiceCount,
                    const MapMoveAIDestinationProc* destinations, DWORD destinationCount,
                    const MapMoveAIRouteProc* routes, DWORD routeCount, MapMoveAIApply apply);
    // The first entry that holds is applied; with none, the apply procedure gets nothing.
    HRESULT Run(WORD routineId, CSLGUnit* unit) const;

private:
    HRESULT RunEntry(const SMapMoveAIEntry& entry, CSLGUnit* unit, const SMapMoveAIContext& context) const;

    const MapMoveAIPracticeProc* m_practices = nullptr;
    DWORD m_practiceCount = 0;
    const MapMoveAIDestinationProc* m_destinations = nullptr;
    DWORD m_destinationCount = 0;
    const MapMoveAIRouteProc* m_routes = nullptr;
    DWORD m_routeCount = 0;
    MapMoveAIApply m_apply = nullptr;
};

extern CMapMoveAIFrame g_MapMoveAIFrame;
