#pragma once
// The unit icons of the strategy map with their numbers, and the spinning
// marker over the current unit.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Platform/D3D9/D3D9.h"

class CSLGUnit;

constexpr DWORD SLG_UNIT_DRAW_PRIORITY = 7104;

class CWork_UnitDraw : public CWork_SlgCommonPlace {
public:
    CWork_UnitDraw();

    // The marker's width factor, 0..1.
    SceneInterpolator markerSpin{};
};

// The unit numbers' digits 0 to 9 in picture 1 of the common list.
const DigitGlyphTable& SLGUnitNumberGlyphs();

// Made hidden, once: an occupied slot changes nothing.
HRESULT TMakeUnitDraw(CTaskInfo* parent, CTaskInfo** slot);
int* TMvUnitDraw_WaitUnit(int* result, CTaskInfo* task);
int* TMvUnitDraw_Spin(int* result, CTaskInfo* task);
int* TDrUnitDraw(int* result, CTaskInfo* task);

// Every placed on-screen unit of the map list, then the marker; E_FAIL while the common pictures load.
HRESULT DrawPlaceInUnit(IDirect3DDevice9* device, const CWork_UnitDraw* work);
HRESULT DrawCurrentUnitMarker(const CSLGUnit* unit, int kind, const CWork_UnitDraw* work);
