#pragma once
// The place drawing task: a marker object of "placePoint.wed" on every shown
// place and on every blocked route, the route trails, and the map's unit list
// kept in drawing order. It is the parent of the target point marker.

#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGNodeLine.h"
#include "Game/slgpart/SLGScene.h"

constexpr char SLG_PLACE_MARKER_SCENE[] = "placePoint.wed";
constexpr size_t SLG_PLACE_MARKER_OBJECTS = 16;
constexpr DWORD SLG_BLOCKED_ROUTE_MARKER = 15;
// The intermediate trail point the blocked-route marker stands on.
constexpr int SLG_BLOCKED_MARKER_POINT = 5;
// The request the task sends its parent once the marker textures are in.
constexpr DWORD SLG_REQUEST_PLACE_MARKERS_READY = 4101;
constexpr HRESULT SLG_E_TOO_FEW_MARKERS = static_cast<HRESULT>(0x8007000D);

class CSLGPlace;

class CWork_PlaceDraw : public CWork_SlgCommonPlace {
public:
    CSLGScene scenePoint;
    SLGTrailDrawer trailStyle = DrawTrailRibbons;
    CTaskInfo* targetPoint = nullptr;
};

// The marker object of a place: by its main colour and cost class.
DWORD PlaceMarkerObject(const CSLGPlace& place);

HRESULT TMakePlaceDraw(CTaskInfo* parent, CTaskInfo** slot);
HRESULT TCtrlChild_PlaceDraw_SetVisible(CTaskInfo* task, BOOL show);
HRESULT TCtrlChild_PlaceDraw_SetTrailStyle(CTaskInfo* task, int style);
HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTesture(CTaskInfo* task);
HRESULT TCtrlChild_PlaceDraw_SurrenderReleaseTestureOrder(CTaskInfo* task);
HRESULT TCtrlChild_PlaceDraw_RestorTexture(CTaskInfo* task);
// Null without a task.
const std::vector<CReanderSet*>* TCtrlChild_PlaceDraw_GetObjectTable(CTaskInfo* task);
int PlaceDraw_IsTargetPointActive(CTaskInfo* task);

// The markers of the shown places in front of the camera and of the blocked routes.
HRESULT DrawPlace(IDirect3DDevice9* device, CWork_PlaceDraw& work);
