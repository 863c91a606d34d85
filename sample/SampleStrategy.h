#pragma once
// The strategy map's shared picture sets: "SIt.4ag" with the unit icons at the
// rectangles the map cuts them from and the unit number digits, and the move
// and building effect frames.

#include <vector>

#include "Platform/Win32Types.h"
#include "sample/SampleCanvas.h"

// The map's common list and, past it, the wait sign's picture 15.
constexpr int kStrategyCommonPictures = 16;
constexpr int kMoveEffectPictures = 22;
// The map draws its move effect frames from (0, 0)-(128, 128).
constexpr int kMoveEffectEdge = 128;
constexpr int kArtifactEffectPictures = 45;

// Picture 0 the icon sheet, picture 1 the unit number and panel digits, 11 the state panel, 15 the wait sign,
// the others one labelled panel each.
std::vector<CSampleCanvas> StrategyCommonPictures();
// The place window's name sets: "PlaceName.4ag" with "<name>.png" for each of the places P0 to P7 and
// those of the sample map, and "OccupationName.4ag" with one name per owner 1 to 8.
std::vector<BYTE> StrategyPlaceNamePictures();
std::vector<BYTE> StrategyOccupationNamePictures();
// `count` frames of an effect, a ring growing from one to the next, `edge` pixels square.
std::vector<CSampleCanvas> StrategyEffectPictures(const char* setName, int count, int edge = 64);
// The map's damage effect: a red flash over the screen, composition "出力".
std::vector<BYTE> StrategyDamageEffect();
