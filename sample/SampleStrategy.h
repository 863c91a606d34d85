#pragma once
// The strategy map's shared picture sets: "SIt.4ag" with the unit icons at the
// rectangles the map cuts them from, and the move and building effect frames.

#include <vector>

#include "Platform/Win32Types.h"
#include "sample/SampleCanvas.h"

constexpr int kStrategyCommonPictures = 14;
constexpr int kMoveEffectPictures = 22;
constexpr int kArtifactEffectPictures = 45;

// Picture 0 the icon sheet, the others one labelled panel each.
std::vector<CSampleCanvas> StrategyCommonPictures();
// The place window's name sets: "PlaceName.4ag" with "<name>.png" for each of the places P0 to P7, and
// "OccupationName.4ag" with one name per owner 1 to 8.
std::vector<BYTE> StrategyPlaceNamePictures();
std::vector<BYTE> StrategyOccupationNamePictures();
// `count` frames of an effect, a ring growing from one to the next.
std::vector<CSampleCanvas> StrategyEffectPictures(const char* setName, int count);
