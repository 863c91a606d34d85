#pragma once
// The trails along the map's routes: every route between two visible places
// drawn twice, a base pass blended normally and a glow pass added over it, by
// one of three drawers (dots, ribbons, lines).

#include "Game/slgpart/SLGRouteProtection.h"
#include "Platform/D3D9/D3D9.h"

class CTexture;

constexpr D3DCOLOR SLG_TRAIL_COLOUR = 0xFFAAAAFF;
constexpr D3DCOLOR SLG_TRAIL_KIND_COLOUR = 0xFFFFAAAA;
// The node's route kind: it picks the glow picture and the line colour.
constexpr DWORD SLG_ROUTE_KIND = 0x1;

struct SLGTrailRecord {
    CTexture* glow;      // common picture 2
    CTexture* kindGlow;  // common picture 3
    CTexture* base;      // common picture 4
    D3DCOLOR colour;
    D3DCOLOR kindColour;
    float cameraAngleA;  // degrees
    float cameraAngleB;
    const D3DXMATRIX* viewProjection;
};

struct SLGTrailVertex {
    float x;
    float y;
    float z;
    D3DCOLOR colour;
    float u;
    float v;
};
static_assert(sizeof(SLGTrailVertex) == 24);
constexpr DWORD SLG_TRAIL_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// A quad of corners top-left, top-right, bottom-left, bottom-right as two triangles.
constexpr WORD SLG_QUAD_INDICES[6] = {2, 1, 0, 3, 1, 2};

using SLGTrailDrawer = HRESULT (*)(IDirect3DDevice9* device, const SLGRoute* node, const SLGTrailRecord& record,
                                   int pass);

// Quads facing the camera a little under 2 apart from each trail point.
HRESULT DrawTrailDots(IDirect3DDevice9* device, const SLGRoute* node, const SLGTrailRecord& record, int pass);
// A capped band along each segment; a trail wholly out of view is skipped.
HRESULT DrawTrailRibbons(IDirect3DDevice9* device, const SLGRoute* node, const SLGTrailRecord& record, int pass);
// Untextured lines in the route's colour, blended normally in both passes.
HRESULT DrawTrailLines(IDirect3DDevice9* device, const SLGRoute* node, const SLGTrailRecord& record, int pass);
// Style 0 dots, 1 ribbons, anything else lines.
SLGTrailDrawer SLGTrailDrawerOfStyle(int style);

HRESULT SetNodeLineNormalState(IDirect3DDevice9* device, BOOL linear);
HRESULT SetNodeLineAddState(IDirect3DDevice9* device, BOOL linear);
// 1 when any point, through the matrix and divided by w, falls in -1..1 on x and y.
int IsTrailInView(const D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], const D3DXMATRIX& matrix);
// Both passes over every route of the active map whose places are not hidden; E_FAIL without a drawer.
HRESULT DrawNodeLine(IDirect3DDevice9* device, SLGTrailDrawer drawer);
