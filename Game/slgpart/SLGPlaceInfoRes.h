#pragma once
// What the place information window shares for as long as a map is shown:
// the sprite batch, the number glyphs of "SG000.zpak" content 0 and their
// renderer, and the cache of name pictures found in "PlaceName.4ag".

#include "Platform/Win32Types.h"

class CGsSprite;
class CTsuNumberRender;

constexpr char SLG_PLACE_NAME_PICTURES[] = "PlaceName.4ag";
constexpr char SLG_OCCUPATION_NAME_PICTURES[] = "OccupationName.4ag";
constexpr char SLG_PLACE_PICTURE_ARCHIVE[] = "gd.arc";
constexpr UINT SLG_PLACE_INFO_SPRITES = 30;

// Once per map: nothing while made. A missing name picture is only logged.
HRESULT SlgPlaceDarwInfoInit();
void SlgPlaceDarwInfoRelease();
bool SlgPlaceDarwInfoMade();
CGsSprite& SlgPlaceInfoSprites();
CTsuNumberRender& SlgPlaceInfoNumbers();

// Kinds 1 to 3 have a name picture and a panel.
int IsPlaceKindWithInfo(DWORD kind);
// The picture named "<point name>.png" in the open container, from the cache when asked before. A name
// whose picture name does not fit is missing: 0x80070490.
HRESULT FindPlaceNamePicture(UINT* index, LPCSTR pointName, HANDLE file);
