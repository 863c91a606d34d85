#pragma once
// The strategy map's shared picture sets: "SIt.4ag" with the unit icons at the
// rectangles the map cuts them from, and the move and building effect frames.

#include <vector>

#include "sample/SampleCanvas.h"

constexpr int kStrategyCommonPictures = 14;
constexpr int kMoveEffectPictures = 22;
constexpr int kArtifactEffectPictures = 45;

// Picture 0 the icon sheet, the others one labelled panel each.
std::vector<CSampleCanvas> StrategyCommonPictures();
// `count` frames of an effect, a ring growing from one to the next.
std::vector<CSampleCanvas> StrategyEffectPictures(const char* setName, int count);
// The map's damage effect: a red flash over the screen, composition "出力".
std::vector<BYTE> StrategyDamageEffect();
