#pragma once
// The enemy units' moves: the set-up of the map-move AI with the strategy
// model's procedures, the apply procedure that records the chosen next place,
// and the decision for one acting enemy unit, by its routine or at random.

#include "Game/Ai/MapMoveAIFrame.h"

constexpr char SLG_ENEMY_AI_ARCHIVE[] = "mmai.arc";
constexpr char SLG_ENEMY_AI_CONTENT[] = "mmai.bin";
// Next-routine runs nest at most this deep; a longer chain is taken for a loop.
constexpr int SLG_ENEMY_AI_NEST_LIMIT = 64;

class CMapMoveDestinationInfo : public IMapMoveDestinationInfo {
public:
    explicit CMapMoveDestinationInfo(CSLGPlace* destination) : place(destination) {}
    // Null: no destination.
    CSLGPlace* place;
};

class CMapMoveRouteInfo : public IMapMoveRouteInfo {
public:
    explicit CMapMoveRouteInfo(CSLGPlace* next) : place(next) {}
    CSLGPlace* place;
};

// The routine SLGEnemyMoveLogic started, for the cycle check.
extern WORD g_MapMoveAICurrentRoutine;
// The place the running action moves the unit to; null keeps it where it is.
extern CSLGPlace* g_SLGActionPlace;

// Sets the unit's reserved destination, even to null; null when memory runs out.
CMapMoveDestinationInfo* MakeDestenationInfo(CSLGPlace* place, CSLGUnit* unit);
// Without a next place the unit's own place.
CMapMoveRouteInfo* MakeMoveRouteInfo(CSLGPlace* next, const CSLGUnit* unit);

// The caller's message, with the routine and entry of the context when there is one.
void ReportMapMoveAIError(const SourceLocation& where, const SMapMoveAIContext* context, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

HRESULT MapMoveAIApplyProc(IMapMoveDestinationInfo* dest, IMapMoveRouteInfo* route, int next, CSLGUnit* unit,
                           const SMapMoveAIContext* context);
HRESULT SetupEnemyAI(LPCSTR archive, LPCSTR content);
// The next place of an enemy unit, or null to stay.
CSLGPlace* SLGEnemyMoveLogic(CSLGUnit* unit);
