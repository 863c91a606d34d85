#pragma once
// Blocking and opening the routes between neighbouring places, and the
// ten-point trail a unit follows along a route.

#include "Platform/D3D9/D3DX9.h"

class CSLGPlace;
struct SLGRoute;

constexpr int SLG_ROUTE_TRAIL_POINTS = 10;
constexpr DWORD SLG_ROUTE_BLOCKED = 0x10000;

// The route of A's point that joins the two places' points, either way round; null without one.
SLGRoute* FindNodeBetweenPlaces(const CSLGPlace* a, const CSLGPlace* b);
// From the end at `fromPointId`: that end, the path points towards the other end, the other end.
HRESULT GetNodeTrail(D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], DWORD fromPointId, const SLGRoute* node);
// E_FAIL when no route joins them.
HRESULT GetRouteTrail(D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], const CSLGPlace* from, const CSLGPlace* to);

// Blocks or opens the route between two linked places; E_FAIL when they are not neighbours, 0 (and nothing
// changed) when no route joins them.
HRESULT SLGPlaceRouteProtection(BOOL block, CSLGPlace* a, CSLGPlace* b);
// Every route of the active map open.
HRESULT SLGPlaceRouteProtectionClear();
// The routes' blocked bits from the places' blocked slots, as a map set up from a save has them; 1.
int SLGCheckTrafficProtectionNode();
