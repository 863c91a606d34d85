#pragma once
// The procedures the map-move routines name by number: 20 practice
// procedures (conditions on the enemy unit), 8 destination procedures and 5
// route procedures, in the order of their tables.

#include "Game/Ai/MapMoveAIFrame.h"

constexpr DWORD MAP_MOVE_AI_PRACTICE_COUNT = 20;
constexpr DWORD MAP_MOVE_AI_DESTINATION_COUNT = 8;
constexpr DWORD MAP_MOVE_AI_ROUTE_COUNT = 5;

extern const MapMoveAIPracticeProc g_MapMoveAIPracticeProcs[MAP_MOVE_AI_PRACTICE_COUNT];
extern const MapMoveAIDestinationProc g_MapMoveAIDestinationProcs[MAP_MOVE_AI_DESTINATION_COUNT];
extern const MapMoveAIRouteProc g_MapMoveAIRouteProcs[MAP_MOVE_AI_ROUTE_COUNT];

// Arrow 0 <, 1 <=, 2 =, 3 >=, 4 > of the value against the threshold, unsigned: 0 holds, 1 not, E_FAIL for
// another arrow.
HRESULT IsArrowCheck(DWORD arrow, DWORD value, DWORD threshold);
