#pragma once
// The pictures of the map's IT gauge and command menus in "SIt.4ag": the
// gauge pieces and markers, the counter plate, and the menu strip with one
// row of three frames per command code.

#include "sample/SampleCanvas.h"

constexpr int kGaugePicture = 9;
constexpr int kMapMenuPicture = 12;
// Codes 1 to 31, one 16-pixel row each.
constexpr int kMapMenuRows = 31;

CSampleCanvas StrategyGaugePicture();
// The counter plate and its icon, on the picture the state panel's pieces share.
void DrawGaugeCounterPlate(CSampleCanvas& picture);
CSampleCanvas StrategyMapMenuStrip();
// The enemy marker digits and the counter glyphs below the unit number digits.
void DrawGaugeDigits(CSampleCanvas& sheet);
