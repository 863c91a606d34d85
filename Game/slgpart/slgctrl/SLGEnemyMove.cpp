/*
 * Picks the next place of one enemy unit, either by its routine in the map-move AI or by a random
 * draw. SetupEnemyAI has to load the routines and register the procedures before a routine can
 * run. SLGEnemyMoveLogic then runs the unit's routine through g_MapMoveAIFrame, and
 * MapMoveAIApplyProc leaves the outcome in g_SLGActionPlace, which SLGEnemyMoveLogic returns. The
 * apply procedure can start a further routine, whose outcome replaces the earlier one;
 * g_MapMoveAICurrentRoutine and g_nesting stop such chains when they loop.
 */
#include "Game/slgpart/slgctrl/SLGEnemyMove.h"

#include <cstdarg>
#include <new>

#include "Game/slgpart/slgctrl/SLGMapMoveAIProcs.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/AddressText.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

WORD g_MapMoveAICurrentRoutine = 0;
CSLGPlace* g_SLGActionPlace = nullptr;

namespace {

constexpr size_t kReportSize = 2048;
constexpr char kApply[] = "MapMoveAIApplyProc";

// How deep the next-routine runs nest now.
int g_nesting = 0;

// Counts one nested run for as long as it lives, so the depth falls again however the run returns.
// A copy would lower the count without having raised it, hence the deleted copies.
class CNesting {
public:
    CNesting() { ++g_nesting; }
    ~CNesting() { --g_nesting; }
    CNesting(const CNesting&) = delete;
    CNesting& operator=(const CNesting&) = delete;
};

// A loop is reported but answered with S_OK and a cleared place, so it reads as staying put and
// not as a failed run.
HRESULT ReportLoop()
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 移動ＡＩルーチンの循環を検出しました。", kApply);
    g_SLGActionPlace = nullptr;
    return S_OK;
}

// A free neighbour, or null to stay, drawn from the runtime's generator.
HRESULT RandomMove(const CSLGUnit& unit, CSLGPlace** next)
{
    CSLGPlace* places[SLG_PLACE_LINKS];
    int count = 0;
    const HRESULT hr = unit.place->GetNextPointList(&count, places, nullptr, TRUE, unit.IsEnemy());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Staying is one more outcome beside the free neighbours: with 3 of them r is 0 to 3, and 3
    // means stay. The added 1 also keeps the divisor above zero when no neighbour is free.
    const int r = CrtRand() % (count + 1);
    *next = r < count ? places[r] : nullptr;
    return S_OK;
}

bool CanPay(const CSLGUnit& unit)
{
    return unit.place && unit.place->data && unit.ip >= unit.place->data->baseCost;
}

}  // namespace

CMapMoveDestinationInfo* MakeDestenationInfo(CSLGPlace* const place, CSLGUnit* const unit)
{
    // Set before the allocation, so the reservation stands even when null is returned.
    if (unit)
        unit->reservedPlace = place;
    CMapMoveDestinationInfo* const info = new (std::nothrow) CMapMoveDestinationInfo(place);
    if (!info)
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - new CMapMoveDestinationInfo; に失敗しました。", "MakeDestenationInfo");
    return info;
}

CMapMoveRouteInfo* MakeMoveRouteInfo(CSLGPlace* const next, const CSLGUnit* const unit)
{
    CMapMoveRouteInfo* const info = new (std::nothrow) CMapMoveRouteInfo(next ? next : unit ? unit->place : nullptr);
    if (!info)
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - new CMapMoveRouteInfo; に失敗しました。", "MakeMoveRouteInfo");
    return info;
}

void ReportMapMoveAIError(const SourceLocation& where, const SMapMoveAIContext* const context, const char* format,
                          ...)
{
    char message[kReportSize];
    va_list arguments;
    va_start(arguments, format);
    // Formatted first, so the finished message goes on as a plain %s argument and a percent sign
    // in it is not read as a format.
    FormatReportText(message, sizeof message, format, arguments);
    va_end(arguments);
    if (!context) {
        ReportMessage(where, REPORT_ERROR, "%s", message);
        return;
    }
    char text[kReportSize];
    StringCchPrintfA(text, sizeof text,
                     "%s\r\n  dwCommandIndex : %d\n  dwRoutineID    : %d\n  pContentName   : %s\n  pFileName      : %s",
                     message, static_cast<int>(context->commandIndex), static_cast<int>(context->routineId),
                     context->content ? context->content : "", context->archive ? context->archive : "");
    ReportMessage(where, REPORT_ERROR, "%s", text);
}

HRESULT MapMoveAIApplyProc(IMapMoveDestinationInfo* const dest, IMapMoveRouteInfo* const route, const int next,
                           CSLGUnit* const unit, const SMapMoveAIContext* const context)
{
    if (!unit) {
        ReportMapMoveAIError(SRC_LOC, context,
                             "%s - 関数の呼び出しが不正です。 vpUnit = (%08X) / pDest = (%08X) / pRoute = (%08X)", kApply,
                             0u, static_cast<unsigned>(AddressText(dest)), static_cast<unsigned>(AddressText(route)));
        return E_INVALIDARG;
    }
    // The cast relies on route objects being CMapMoveRouteInfo, the type MakeMoveRouteInfo
    // creates. Without both a destination and a route there is no move.
    const CMapMoveRouteInfo* const step = dest && route ? static_cast<const CMapMoveRouteInfo*>(route) : nullptr;
    g_SLGActionPlace = step ? step->place : nullptr;
    if (next == 0)
        return S_OK;
    // The sign tells how long the change lasts: 5 runs routine 5 just for this action, -5 also
    // makes it the routine the unit starts with next time.
    const int routine = next < 0 ? -next : next;
    if (next < 0)
        unit->moveRoutine = static_cast<DWORD>(routine);
    // Nested runs leave the current routine at the one first started. The chain 3, 5, 3 therefore
    // stops at the second 3, while 3, 5, 7, 5 goes on until the depth limit ends it.
    if (routine == g_MapMoveAICurrentRoutine || g_nesting >= SLG_ENEMY_AI_NEST_LIMIT)
        return ReportLoop();
    const CNesting nesting;
    return g_MapMoveAIFrame.Run(static_cast<WORD>(routine), unit);
}

HRESULT SetupEnemyAI(LPCSTR archive, LPCSTR content)
{
    if (!archive || !content) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - 引数が不正です。lpszFileName : 0x%08X  lpszContentName : 0x%08X",
                      "SetupEnemyAI", static_cast<unsigned>(AddressText(archive)),
                      static_cast<unsigned>(AddressText(content)));
        return E_INVALIDARG;
    }
    HRESULT hr = g_MapMoveAIFrame.Load(archive, content);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - CMapMoveAIFrame::Load() の実行に失敗しました。[%s / %s]",
                             "SetupEnemyAI", archive, content);
    hr = g_MapMoveAIFrame.SetProc(g_MapMoveAIPracticeProcs, MAP_MOVE_AI_PRACTICE_COUNT, g_MapMoveAIDestinationProcs,
                                  MAP_MOVE_AI_DESTINATION_COUNT, g_MapMoveAIRouteProcs, MAP_MOVE_AI_ROUTE_COUNT,
                                  MapMoveAIApplyProc);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - CMapMoveAIFrame::SetProc() の実行に失敗しました。",
                             "SetupEnemyAI");
    return S_OK;
}

CSLGPlace* SLGEnemyMoveLogic(CSLGUnit* const unit)
{
    if (!unit || !CanPay(*unit))
        return nullptr;
    // A routine the file does not hold leaves the unit to random moves from now on.
    if (unit->moveRoutine > 0xFFFF || !g_MapMoveAIFrame.HasRoutine(static_cast<WORD>(unit->moveRoutine)))
        unit->moveRoutine = 0;
    if (unit->moveRoutine == 0) {
        CSLGPlace* next = nullptr;
        return SUCCEEDED(RandomMove(*unit, &next)) ? next : nullptr;
    }
    // Both must be set before Run: the loop check compares with the first, and the second could
    // otherwise still hold the place chosen for an earlier unit.
    g_MapMoveAICurrentRoutine = static_cast<WORD>(unit->moveRoutine);
    g_SLGActionPlace = nullptr;
    const HRESULT hr = g_MapMoveAIFrame.Run(g_MapMoveAICurrentRoutine, unit);
    // A failed run discards any place already applied, and the unit stays.
    if (FAILED(hr)) {
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s - CMapMoveAIFrame::Run() の実行に失敗しました。",
                      "SLGEnemyMoveLogic");
        return nullptr;
    }
    return g_SLGActionPlace;
}
